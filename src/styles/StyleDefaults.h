#pragma once
// The default styles seen from the notes view: which style a new note takes where the user is
// (shown in the status strip after every item change), and the tree menu's "Set Default Style"
// submenu, which chooses the defaults of the shown file and of a folder.
//
// Where the defaults live: the file's default note and folder styles in the data set's
// parameter record (at the file's position); a folder's default note style as subfield 3 of
// its item data string, copied into the folder's record (its tree string).

#include "session/NotesTree.h"

namespace norvo {

class DataSetSession;
class StyleDefaultsView;

class StyleDefaults
{
public:
    // Chooser modes of the submenu.
    static constexpr int kModeFolderNotes = 1;
    static constexpr int kModeFileNotes = 2;
    static constexpr int kModeFileFolders = 3;
    // Items of the "Set Default Style" submenu (mnuSetStyle).
    static constexpr int kMenuNotes = 0;
    static constexpr int kMenuFolders = 1;

    StyleDefaults(DataSetSession& session, StyleDefaultsView& view, NotesTree& notes);

    // SetUpStyles: the default note style for the current item, shown in status panel 3 as
    // " Style: " and its name. Returns it.
    long SetUpStyles();
    long currentNoteStyle() const { return m_current; }

    // mnuSetStyle: 0 "Notes in this File" (on the root) or "Notes in this Folder" (on a folder),
    // 1 "Folders in this File".
    MenuResult PopMnuSetStyle(int index);

private:
    bool storeFileStyle(bool folders, long id);
    bool storeFolderStyle(int index, long id);

    DataSetSession& m_session;
    StyleDefaultsView& m_view;
    NotesTree& m_notes;
    long m_current = 0;
};

} // namespace norvo
