#pragma once
// Interchange files and the open data set: making one from items of the shown tree, and
// importing one under a folder of the shown file or as the tree of a new file.
//
// Import keeps the data set whole: every record is numbered and built first, all of them are
// written in one transaction that also marks the file's tree pending, and the tree file is
// written after it; when the tree cannot be written the records are taken back, so a failed
// import leaves the data set as it was. An interchange file comes from outside, so what it says
// is not taken on trust: record numbers and file keys are the data set's own, a mail message
// number (the message file stays in the data set it came from) is dropped, and no imported item
// can claim to be a file's root.

#include "records/InterchangeFile.h"

#include <string>

namespace norvo {

class BodySealer;
class DataSet;
class Records;
class StylePaths;
class TreeList;
class UserPort;

// What is exported: the selected items of `tree` each with everything below it, or the current
// item with everything below it when nothing is selected. When the root (item 0) is among them,
// the whole file goes, with the file's name as the root's text and in header field 5. Every
// item's data string becomes its record's string; the root's is a fresh record of the file
// (FreshImportRecord). Fills the items and header fields 2, 3 and 5 to 9; the caller gives the
// file name and the description. False, having said why, when the selected items are not all
// at one level (the selection is then reduced to the current item) or nothing can be exported.
bool MakeInterchangeItems(DataSet& dataSet, Records& records, UserPort& port,
                          const StylePaths& styles, TreeList& tree, const std::string& fileKey,
                          const std::string& now, InterchangeFile& out);

struct InterchangeImport
{
    // The import mode of header field 7: "1" sets the Sorted flag of every imported folder.
    std::string mode;
    // True: `tree` is the tree of a file just made for the import and is replaced as a whole.
    bool newFile = false;
    // True: when the current item is a note of an unsorted folder, the items go right after it
    // (a paste lands where the user points); otherwise under the folder, as its last children.
    bool afterCurrentNote = false;
    // The shown file's name: the root's text of a new file.
    std::string fileName;
    // "YYYYMMDDhhmmss", for records made for items that carry none.
    std::string now;
    // Opens a sealed body under its old record number and seals it again under the new one.
    // Without it, or when it does not open (sealed in another data set), the body is kept as
    // it came: nothing is lost, but it only opens where it was made.
    BodySealer* sealer = nullptr;
};

// Imports `items` (an interchange file's list) into `tree`, the shown tree of `fileKey`: under
// the current folder (the folder holding the current note; see `afterCurrentNote`), or as the
// whole tree when `options.newFile`. Returns the number of items imported; 0 when nothing was
// changed (read-only data set, empty list, no record number, a failed write; the user has been
// told).
long ImportInterchangeItems(DataSet& dataSet, Records& records, UserPort& port,
                            const StylePaths& styles, TreeList& tree, const std::string& fileKey,
                            const std::vector<TreeItem>& items, const InterchangeImport& options);

} // namespace norvo
