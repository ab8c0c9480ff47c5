#pragma once
// Notes from other note programs and from plain files, as one tree of pages into a file:
//
//   a folder of text files   every ".txt", ".text", ".md" and ".markdown" file a note, every
//                            folder a folder (hidden ones and links passed over); the title is
//                            the first line (a Markdown heading without its "#"s) when it is
//                            short, else the file's name; the text is the whole file
//   a CherryTree document    ".ctb" (SQLite): the nodes with their parents and sequence, rich text
//                            kept as plain text with each link's target after its words, the
//                            creation and last-save times; opened read-only, never written
//   a Zim notebook           a folder with "notebook.zim": each page a wiki-syntax ".txt" file
//                            whose header gives its creation date, its sub-pages in the folder of
//                            the same name; "_" in a name is a blank
//
// A page with pages below it is a folder; every page keeps its text in one free-form section.
// Everything read comes from outside: depth is limited, text is UTF-8 or else Windows-1252, and a
// source that cannot be read gives a message naming it.

#include "imports/ImportBatch.h"

#include <string>
#include <vector>

namespace norvo {

struct ImportedPage
{
    int level = 0;
    std::string title;
    std::string text;     // line breaks as CR LF
    std::string created;  // "YYYYMMDDhhmmss", or empty
    std::string modified; // the same
    bool operator==(const ImportedPage&) const = default;
};

struct [[nodiscard]] PageReadResult
{
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

inline constexpr int kMaxPageDepth = 64;

PageReadResult ReadTextFolder(const std::string& folder, std::vector<ImportedPage>& out);
PageReadResult ReadCherryTree(const std::string& path, std::vector<ImportedPage>& out);
PageReadResult ReadZimNotebook(const std::string& folder, std::vector<ImportedPage>& out);

// The plain text of CherryTree rich text (its XML form).
std::string CherryTreePlainText(const std::string& xml);

// Writes the pages into `target` (WriteImportBatch); `now` stands for missing dates.
ImportOutcome ImportPages(DataSet& dataSet, Records& records,
                          const std::vector<ImportedPage>& pages, const std::string& now,
                          ImportTarget& target, const ImportProgress& progress = {});

} // namespace norvo
