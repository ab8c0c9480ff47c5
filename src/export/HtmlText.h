#pragma once
// The pieces of HTML the exporter makes from stored text: escaped text, a section's label and
// data with its link words made into links, and a tree entry that links to a page.
//
// Everything a note holds is text, never markup: labels, data and titles are escaped, so a
// note that holds "<script>" shows it rather than runs it, and no text of a note can be taken
// for one of the pattern's markers. The only markup written is the exporter's own: the list
// mark of a bullet section, line breaks, tabs as blanks, and links. A word becomes a link only
// for the schemes http, https, ftp, file and mailto (and "www." words as http), and the address
// is percent-encoded where it holds characters an address may not hold, then escaped for the
// attribute: a link can neither leave its attribute nor run script ("javascript:").

#include "records/NoteRecord.h"

#include <string>
#include <string_view>

namespace norvo {

// & < > " ' as character references; everything else (UTF-8 included) unchanged.
std::string HtmlEscape(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);
// Percent-encodes what an address may not hold as it is: blanks, controls, bytes above 127,
// " < > \ ^ ` { | }, and a "%" that does not start an escape.
std::string PercentEncodeUrl(std::string_view url);

// The address a word of section data links to, or the empty text when it is no link word:
// "http://", "https://", "ftp://", "file://" or "mailto:" followed by at least two characters
// (the word itself), "www." and two more ("HTTP://" + word), or a word whose first "@" is not
// its first character and has a letter or digit on both sides ("mailto:" + word). Prefixes are
// compared without regard to case.
std::string LinkTarget(std::string_view word);

// Finding and replacing the way the pattern language does: without regard to ASCII case.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);
// Replaces the first occurrence of `what` (if any) by `with`.
std::string ReplaceFirstNoCase(std::string_view text, std::string_view what, std::string_view with);

struct SectionHtml
{
    std::string label;
    std::string data;
};

// Section k (from 1) of a note read for output. The kind is its numeric kind, 0 for every
// section of a style: 1 has no label, 2 the bullet "&bull;&nbsp;", 3 the label trimmed, any
// other the label. The data's line breaks become " <BR> ", its tabs five non-breaking blanks;
// it is rebuilt word by word (split at single blanks), each word followed by one blank, link
// words as links.
SectionHtml SectionToHtml(const NoteRecord& note, int k, bool stylesTree);

// Every section of the note through the section template (its first "[[NoteLabel]]" replaced
// by the label, then the first "[[NoteData]]" by the data), one per line.
std::string NoteSectionsHtml(const NoteRecord& note, std::string_view sectionTemplate,
                             bool stylesTree);

// The name of the page of work-list position `position`: prefix, four digits, ".", suffix.
std::string PageFileName(std::string_view prefix, int position, std::string_view suffix);

// The entry template with its first "[[TreeEntryTitle]]" replaced by a link to the item's page
// whose text is the item's text.
std::string MakeTreeEntry(std::string_view entryTemplate, std::string_view prefix, int position,
                          std::string_view suffix, std::string_view itemText);

} // namespace norvo
