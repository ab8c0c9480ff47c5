#pragma once
// The contents of a ZIP archive as text for a note section: one line per entry with its name,
// the date it was last changed and its uncompressed size, the dates lined up at the first tab
// stop after the widest name.

#include <functional>
#include <string>
#include <string_view>

namespace norvo {

// Measures a name in the note pane's font, in twips.
using NameWidth = std::function<int(std::string_view)>;

// Lists the archive at `path`. Each entry gives one line: the name, as many tabs as bring the
// date to the first tab stop after the widest name, the date ("Short Date", preceded by two
// blanks when shorter than 10 characters), a tab and the size ("#,##0"); lines are joined with
// CR LF. Entries whose name measures 0 are left out. `tabWidth` is the pane's tab width in twips.
//
// A missing file, a file that is not a ZIP archive, a damaged archive and an archive without
// entries all give an empty text; the caller shows nothing then.
std::string ListZipFile(const std::string& path, const NameWidth& nameWidth, int tabWidth);

} // namespace norvo
