#pragma once
// The name of the plain-text file a note becomes when it is dragged out of the pane.

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo {

// The longest title part a file name keeps, in bytes; with ".txt" well inside the 255 bytes a
// file name may have.
inline constexpr std::size_t kMaxNoteFileStem = 200;

// The title with each of \ / * : ? < > | and the double quote made a blank, trimmed, plus
// ".txt"; empty when nothing usable is left (a title of only blanks or dots), so the file
// always lands as one plain file inside the folder it is written to. A longer title is cut to
// kMaxNoteFileStem bytes.
std::string NoteFileName(std::string_view title);

} // namespace norvo
