/*
 * Parses an HTML pattern into the marker positions and templates that the exporter splices. The
 * folder start and end blocks are cut out first. Each marker pair is then found case-insensitively
 * in what remains and checked for order and nesting, and the body bounds and the section and entry
 * templates are derived. parse returns the empty text on success, otherwise a message naming the
 * refused marker pair.
 */
#include "export/HtmlPattern.h"

#include "export/HtmlText.h"

#include <algorithm>

namespace norvo {

namespace {

constexpr auto npos = std::string::npos;

// Cuts the block from `open` through the end of `close` out of `text` into `block`. False when
// the opening marker is there without a closing marker after it.
bool cutBlock(std::string& text, std::string_view open, std::string_view close, std::string& block)
{
    std::size_t begin = FindNoCase(text, open);
    if (begin == npos)
        return true;
    std::size_t end = FindNoCase(text, close);
    // Each marker is found by its first occurrence, so a closing marker that also appears before
    // the opening one refuses the block.
    if (end == npos || end < begin)
        return false;
    end += close.size();
    block = text.substr(begin, end - begin);
    // Erasing the block shifts all later text, which is why both blocks are cut before any other
    // position is taken.
    text.erase(begin, end - begin);
    return true;
}

bool between(std::size_t at, std::size_t after, std::size_t before)
{
    return at != npos && at > after && at < before;
}

} // namespace

std::string_view HtmlPattern::slice(std::size_t from, std::size_t to) const
{
    // Bounds are clamped: slice(5, npos) runs to the end, and a reversed or out-of-range pair
    // gives an empty view.
    if (from >= to || from >= text.size())
        return {};
    return std::string_view(text).substr(from, std::min(to, text.size()) - from);
}

std::string HtmlPattern::parse(std::string_view raw, HtmlPattern& p)
{
    // p is reset first; after a refusal its fields are only partly set.
    p = HtmlPattern();
    p.text = std::string(raw);
    if (!cutBlock(p.text, "<!--NorvoFolderStart-->", "<!--/NorvoFolderStart-->", p.folderStart))
        return "NorvoFolderStart entries invalid in HTML Pattern";
    if (!cutBlock(p.text, "<!--NorvoFolderEnd-->", "<!--/NorvoFolderEnd-->", p.folderEnd))
        return "NorvoFolderEnd entries invalid in HTML Pattern";

    const std::string& t = p.text;
    p.n1 = FindNoCase(t, kNoteOpen);
    p.n2 = FindNoCase(t, kNoteClose);
    if (p.n1 == npos || p.n2 == npos || p.n2 < p.n1)
        return "NorvoNote entries invalid in HTML Pattern";
    p.s1 = FindNoCase(t, kSectionOpen);
    p.s2 = FindNoCase(t, kSectionClose);
    // The section pair must lie inside the note block: n1 ≤ s1 ≤ s2 ≤ n2.
    if (p.s1 == npos || p.s2 == npos || p.s2 < p.s1 || p.s1 < p.n1 || p.n2 < p.s2)
        return "NorvoSection entries invalid in HTML Pattern";
    if (!between(FindNoCase(t, "[[NoteLabel]]"), p.s1, p.s2))
        return "Norvo NoteLabel entry invalid in HTML Pattern";
    if (!between(FindNoCase(t, "[[NoteData]]"), p.s1, p.s2))
        return "Norvo NoteData entry invalid in HTML Pattern";
    p.t1 = FindNoCase(t, kTreeOpen);
    p.t2 = FindNoCase(t, kTreeClose);
    if (p.t1 == npos || p.t2 == npos || p.t2 < p.t1)
        return "NorvoTree entries invalid in HTML Pattern";
    p.e1 = FindNoCase(t, kEntryOpen);
    p.e2 = FindNoCase(t, kEntryClose);
    if (p.e1 == npos || p.e2 == npos || p.e2 < p.e1)
        return "NorvoTreeEntry entries invalid in HTML Pattern";
    if (!between(FindNoCase(t, kEntryTitle), p.e1, p.e2))
        return "Norvo TreeEntryTitle entry invalid in HTML Pattern";

    p.noteFirst = p.n1 < p.t1;
    p.b1 = FindNoCase(t, kBodyOpen);
    if (p.b1 == npos)
        p.b1 = p.noteFirst ? p.n1 : p.t1;
    p.b2 = FindNoCase(t, kBodyClose);
    if (p.b2 == npos)
        p.b2 = p.noteFirst ? p.t2 + kTreeClose.size() : p.n2 + kNoteClose.size();
    if (p.b2 < p.b1)
        return "NorvoBody entries are invalid in HTML Pattern";

    // Both templates exclude their own markers.
    p.sectionTemplate = t.substr(p.s1 + kSectionOpen.size(), p.s2 - p.s1 - kSectionOpen.size());
    p.entryTemplate = t.substr(p.e1 + kEntryOpen.size(), p.e2 - p.e1 - kEntryOpen.size());
    return {};
}

} // namespace norvo
