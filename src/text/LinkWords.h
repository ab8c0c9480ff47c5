#pragma once
// Which words of a note are links: web and file addresses, news groups, phone numbers written
// "ph#...", and mail addresses. The editor underlines them and opens them on a click; the record
// keeps a flag per section telling whether its text holds any, so that notes can be searched
// and printed without measuring every word again.

#include <string_view>

namespace norvo {

// The word, compared without regard to case, starts with "http://", "https://", "www.",
// "ftp://", "file://", "news:" or "ph#" followed by at least two characters; or its first "@"
// stands at the second character or later between two letters or digits.
bool IsLinkWord(std::string_view word);

// The same tests anywhere in a text: one of the beginnings followed by at least two
// characters, or a first "@" between two letters or digits.
bool HasLinks(std::string_view text);

} // namespace norvo
