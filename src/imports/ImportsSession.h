#pragma once
// The imports into the data set shown in the main window. As the interchange import does, the
// target file becomes the shown one first, so the notes go into the shown tree and appear at
// once; a new file is shown when the import has made it. Nothing runs while another save does.

#include "imports/BookmarkImport.h"
#include "imports/CsvImport.h"
#include "imports/PageImport.h"

#include <string>

namespace norvo {

class DataSetSession;
class NotesTree;

struct SessionImportTarget
{
    // An existing file and the data string of its folder (empty: the root); or, with an empty
    // key, a new file of this name.
    std::string fileKey;
    std::string folderData;
    std::string newFileName;
};

ImportOutcome ImportCsvIntoSession(DataSetSession& session, NotesTree& notes, const CsvTable& table,
                                   const CsvImportPlan& plan, const SessionImportTarget& where,
                                   const ImportProgress& progress = {});

ImportOutcome ImportBookmarksIntoSession(DataSetSession& session, NotesTree& notes,
                                         const std::vector<BookmarkEntry>& bookmarks,
                                         const BookmarkImportPlan& plan,
                                         const SessionImportTarget& where,
                                         const ImportProgress& progress = {});

// Pages of a text folder, a CherryTree document or a Zim notebook. The notes take the target
// file's default note style (a new file: the shown file's).
ImportOutcome ImportPagesIntoSession(DataSetSession& session, NotesTree& notes,
                                     const std::vector<ImportedPage>& pages, const std::string& now,
                                     const SessionImportTarget& where,
                                     const ImportProgress& progress = {});

// The standard style of folders, which a new file for an import takes.
inline constexpr long kStandardFolderStyle = -102;

} // namespace norvo
