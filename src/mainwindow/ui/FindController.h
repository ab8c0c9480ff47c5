#pragma once
// Finding notes from the main window: Find (btnSearch, Ctrl+F, F3), Find Results (btnFound,
// Ctrl+G), Prior and Next Note Found (btnPriorFnd, btnNextFnd, Alt+Up, Alt+Down), and what the
// find windows ask of the window (FindHost): the open data set, opening a found note with its
// word selected, saving the found list in the saved-lists file and found notes dropped on the
// notes tree.
//
// The saved-lists file has one name on the disk, "Nrv" + "LISTS", like every file of a data set.
//
// Search & Replace (btnSrchRep, Ctrl+H) and Clean Text (btnClean) open frmSRx over the note
// being edited and the notes selected in the tree (ReplaceHost).

#include "find/ui/FindHost.h"
#include "find/ui/ReplaceHost.h"
#include "find/ui/frmSRx.h"
#include "find/ui/frmSrch1.h"
#include "find/ui/frmSrch3.h"
#include "mainwindow/ui/MainParts.h"

#include <QPointer>
#include <QString>
#include <string>
#include <vector>

namespace norvo {

class CommandRouter;

class FindController : public FindHost, public ReplaceHost
{
public:
    static constexpr const char* kSavedListsKey = "LISTS";
    static constexpr const char* kSavedListsName = "**Saved Lists**";

    explicit FindController(MainParts& parts);
    ~FindController() override;

    void addCommands(CommandRouter& router);
    // Joins the notes tree's drop of found notes and the data set's changes.
    void connectWindow();

    // Command 13: the search dialog, offered the text selected in the current section.
    void Find();
    // Command 14: the results window.
    void ShowFound();
    void PriorFound();
    void NextFound();

    // Copies the notes `keys` into the folder of item `target` of the notes tree (a note's
    // folder when it is a note); false when nothing was copied.
    bool dropFoundNotes(int target, const std::vector<std::string>& keys);

    // Search & Replace (mode 1) or Clean Text (mode 0) over the shown note.
    void SearchReplace(int mode);
    frmSRx& replaceDialog();
    bool replacePending() const { return m_replacePending; }

    frmSrch1& searchDialog();
    frmSrch3& resultsWindow();
    bool searchAvailable() const { return m_available; }

    // FindHost
    RecordStore* store() override;
    std::vector<FindFile> files() override;
    std::string currentFileKey() override;
    DataSetParms& parms() override;
    bool writeParms() override;
    void setSearchButtons(bool available) override;
    void openResult(const std::string& fileKey, const std::string& itemData,
                    const std::string& findWord) override;
    bool saveFoundList(const std::vector<FoundNote>& notes) override;
    void focusMain() override;

    // ReplaceHost
    int sectionCount() const override;
    std::string sectionText(int section) const override;
    void showMatch(int section, std::size_t start, std::size_t length) override;
    void setSectionText(int section, const std::string& text) override;
    void saveNote() override;
    bool openNote(int index) override;
    int currentSection() const override;
    std::string selectedText() const override;
    void replaceSelection(const std::string& text) override;
    bool notesSelectable() const override;
    int prepareSelectedNotes() override;
    NotesReplaceResult replaceInSelectedNotes(const NotesReplace& request) override;
    void setReplacePending(bool pending) override { m_replacePending = pending; }

private:
    void dataLoaded(bool loaded);
    // The selected tree items (the current one when fewer than two are selected), without the
    // root and a pending creation.
    std::vector<int> selectedNotes() const;
    void selectWord(const std::string& findWord);
    // Opens the saved-lists file (making it after asking when there is none) and asks the
    // folder's name; empty when the user cancelled or the file could not be made.
    std::string prepareSavedLists();
    // Copies the notes into the notes tree as new notes below `folder` (a folder item), with
    // `folderTitle` a new folder made there first when not empty. The index of the folder that
    // holds them; -1 when nothing was written.
    int copyNotes(int folder, const std::string& folderTitle, const std::vector<std::string>& keys);

    MainParts& m_parts;
    QPointer<frmSrch3> m_results;
    QPointer<frmSrch1> m_dialog;
    QPointer<frmSRx> m_replace;
    // The data strings of the notes the replace walk visits.
    std::vector<std::string> m_walk;
    bool m_replacePending = false;
    bool m_available = false;
};

} // namespace norvo
