#pragma once
// Bookmarks as notes: each bookmark folder becomes a folder of the target file (made once per
// folder path in a run, under the file's root, in the folder style), each bookmark a link note of
// the note style with its title, address and description in the sections the style's link
// parameters name (1, 2 and 3 when it names none). Two roles in one section: the later text
// comes first, then " || ", then the earlier one. Written all at once (WriteImportBatch).

#include "imports/BookmarkReaders.h"
#include "imports/ImportBatch.h"

#include <string>
#include <vector>

namespace norvo {

struct BookmarkImportPlan
{
    long noteStyle = 0;
    long folderStyle = 0;
    // "YYYYMMDDhhmmss"
    std::string now;
};

// `target` is an existing file (its root is the folder imported into) or a new file.
ImportOutcome ImportBookmarks(DataSet& dataSet, Records& records,
                              const std::vector<BookmarkEntry>& bookmarks,
                              const BookmarkImportPlan& plan, ImportTarget& target,
                              const ImportProgress& progress = {});

} // namespace norvo
