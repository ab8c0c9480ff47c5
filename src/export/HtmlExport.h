#pragma once
// WriteHtmlExport: the selected items of a tree as web pages shaped by a pattern (HtmlPattern).
//
// Several-files mode writes one page per exported item, "<prefix><position as 4 digits>.
// <suffix>", its position being the one in the work list; a page holds the item's note and,
// in place of the tree entry template, links to the pages of its children (a page without
// children loses the tree block). When the export starts at a file's record-less root, page
// "0000" is an index of the top-level items.
//
// One-file mode writes page "0000" alone: the pattern up to the body, then per item its note
// (a folder: the folder-start block and the tree block titled with the folder's name, and its
// note too when folderNotes is set), a folder-end block where the level falls and after the
// last item when the first item was a folder, then the rest of the pattern.

#include "export/ExportNotes.h"

#include <string>

namespace norvo {

struct HtmlExportOptions
{
    std::string patternPath;
    std::string outputFolder; // exists; pages go straight into it
    std::string prefix = "NorvoHTML";
    std::string suffix = "html";
    bool oneFile = false;
    bool folderNotes = true; // one-file mode: also the notes of folders
    bool expand = true;
    bool stylesTree = false;
};

struct HtmlExportResult
{
    enum class Outcome
    {
        NothingSelected,
        PatternRefused, // `message` says why; nothing was written
        Done,
        Cancelled
    };
    Outcome outcome = Outcome::NothingSelected;
    std::string message;
    int pagesWritten = 0;
    int notesLeftOut = 0;   // could not be read
    int lockedLeftOut = 0;  // sealed, without the passcode
    std::string writeError; // the first page that could not be written
};

// The first output file's full path (folder, prefix, "0000.", suffix).
std::string FirstHtmlOutputFile(const HtmlExportOptions& options);

// `tree` is only read (its selection); `work` is the scratch list, cleared when done.
HtmlExportResult WriteHtmlExport(const TreeList& tree, TreeList& work, NoteSource& notes,
                                 const HtmlExportOptions& options,
                                 const ExportProgress& progress = {});

} // namespace norvo
