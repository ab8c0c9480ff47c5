#pragma once
// Interchange files and the data set shown in the main window: making one from the shown tree's
// selection, importing one into the shown file, making a new file for an import, and moving a
// folder with everything below it into a new file of its own (Make File from Folder).
//
// Make File from Folder builds the new file whole before it takes anything from the old one:
// the new tree file is written first, then the notes change file in one transaction (the new
// file marked pending, so a crash in between is mended when it is next shown), and only then
// does the folder leave the old tree. Whatever fails on the way, every note stays in some tree.

#include "records/InterchangeFile.h"

#include <string>

namespace norvo {

class DataSetSession;

// The selected items of the shown file (MakeInterchangeItems). False, having said why, when
// nothing is to be written.
bool MakeInterchangeFromTree(DataSetSession& session, InterchangeFile& out);

// ImportInterchangeFile: reads the file at `path` and imports its items under the current
// folder of the shown file, or, with `newFile`, as the whole tree of the shown file (one just
// made for them). Says how many items came ("n  Items Imported"), or that the file is not one
// ("<path>  is not an Norvo Export File"). Nothing on a read-only data set. The count imported.
long ImportInterchangeFile(DataSetSession& session, const std::string& path, bool newFile);

// "&Make a new File for Imported Notes": asks the name (header field 5 as the default answer),
// takes the default styles whose names begin with fields 8 and 9 (StyleIdByNamePrefix) and makes
// the file. Its key, or empty when nothing was made (read-only, no name).
std::string NewFileForImport(DataSetSession& session, const InterchangeHeader& header);

// The current folder (which has children) with everything below it becomes a new file of the
// same name: the folder is the new file's root, its notes keep their numbers and change file.
// The new file's key, or empty when nothing was moved (read-only, a selection of several
// items, not a folder, a failure the user has been told of).
std::string MakeFileFromFolder(DataSetSession& session);

} // namespace norvo
