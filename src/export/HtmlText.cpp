/*
 * Turns a note's stored text into the HTML pieces the exporter writes. sectionData rebuilds
 * section data word by word. appendWord splits each word at its tabs, and appendPiece asks
 * LinkTarget whether a piece is a link word: a link gets a percent-encoded, escaped address and
 * escaped text, and any other piece is only escaped. NoteSectionsHtml finds the label and data
 * places in the section template once, then fills them for each section from SectionToHtml.
 * MakeTreeEntry builds a link to the page named by PageFileName and puts it into the entry
 * template.
 */
#include "export/HtmlText.h"

#include "text/StoredText.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace norvo {

namespace {

// Written in place of each tab character, between the pieces that appendWord splits a word into.
constexpr std::string_view kTabHtml = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr std::string_view kBreakHtml = "<BR>";

// Lowers ASCII letters only, so every byte of a UTF-8 sequence passes through and case-blind
// matching never changes a multi-byte character.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}

bool isAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f');
}

// One piece of a word (a word split at its tabs): a link or escaped text.
void appendPiece(std::string& out, std::string_view piece)
{
    std::string target = LinkTarget(piece);
    if (target.empty()) {
        AppendHtmlEscaped(out, piece);
        return;
    }
    out += "<A HREF=\"";
    AppendHtmlEscaped(out, PercentEncodeUrl(target));
    out += "\">";
    AppendHtmlEscaped(out, piece);
    out += "</A>";
}

void appendWord(std::string& out, std::string_view word)
{
    std::size_t begin = 0;
    for (;;) {
        std::size_t tab = word.find('\t', begin);
        // With no tab left, npos makes substr take the rest of the word. A word with n tabs gives
        // n+1 pieces, and these may be empty: "\t" gives an empty piece, the tab blanks, and
        // another empty piece.
        appendPiece(out, word.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
        if (tab == std::string_view::npos)
            return;
        out += kTabHtml;
        begin = tab + 1;
    }
}

// Example: "a  b\r\nc" gives "a  b <BR> c ". The second blank ends an empty word, so a run of
// blanks survives, and the output always ends with a blank.
std::string sectionData(std::string_view text)
{
    std::string out;
    // Leaves about a quarter more room than the input, because escapes and tags lengthen it. This
    // is only a size hint.
    out.reserve(text.size() + text.size() / 4 + 16);
    // Words are split at single blanks, and a line break is a word of its own, as if it had
    // been written " <BR> ".
    std::size_t begin = 0;
    auto endWord = [&](std::size_t end) {
        appendWord(out, text.substr(begin, end - begin));
        out += ' ';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') {
            endWord(i);
            begin = i + 1;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            endWord(i);
            out += kBreakHtml;
            out += ' ';
            // Steps over the LF of a CR LF pair so it is not taken for a second break.
            if (c == '\r')
                ++i;
            begin = i + 1;
        }
    }
    endWord(text.size());
    return out;
}

} // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}

std::string PercentEncodeUrl(std::string_view url)
{
    // These are printable ASCII characters that are still encoded; blanks, controls and bytes
    // above 127 are caught by the byte test below.
    static constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        auto byte = static_cast<unsigned char>(url[i]);
        // A "%" with two hex digits after it is already an escape and is kept, so "a%20b" stays as
        // it is while "100%" becomes "100%25". The i + 2 < size test makes sure both digits exist.
        bool escapeStart =
            url[i] == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]);
        if (byte <= 0x20 || byte >= 0x7F || kUnsafe.find(url[i]) != std::string_view::npos ||
            (url[i] == '%' && !escapeStart)) {
            char hex[4];
            // Always two upper-case hex digits: byte 0xE9 gives "%E9". Four bytes hold the "%",
            // the two digits and the terminator.
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += url[i];
        }
    }
    return out;
}

std::string LinkTarget(std::string_view word)
{
    static constexpr std::array<std::string_view, 5> kSchemes = {"http://", "https://", "ftp://",
                                                                 "file://", "mailto:"};
    for (std::string_view scheme : kSchemes)
        if (startsWithNoCase(word, scheme) && word.size() >= scheme.size() + 2)
            return std::string(word);
    if (startsWithNoCase(word, "www.") && word.size() >= 6)
        return "HTTP://" + std::string(word);
    // Only the first "@" is checked. "a@b" becomes "mailto:a@b", while "@b", "a@" and "a.@b" stay
    // text.
    std::size_t at = word.find('@');
    if (at != std::string_view::npos && at >= 1 && at + 1 < word.size() && isAlnum(word[at - 1]) &&
        isAlnum(word[at + 1]))
        return "mailto:" + std::string(word);
    return {};
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from)
{
    // An empty search text finds nothing; it does not match at `from`.
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    const char first = lower(what[0]);
    // The loop bound keeps i + k inside text, and a start from beyond the end finds nothing. The
    // first character is compared before the rest as a quick skip.
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (lower(text[i]) != first)
            continue;
        std::size_t k = 1;
        while (k < what.size() && lower(text[i + k]) == lower(what[k]))
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

std::string ReplaceFirstNoCase(std::string_view text, std::string_view what, std::string_view with)
{
    std::size_t at = FindNoCase(text, what);
    if (at == std::string_view::npos)
        return std::string(text);
    std::string out;
    // text holds `what` at this point, so text.size() - what.size() cannot wrap around.
    out.reserve(text.size() - what.size() + with.size());
    out.append(text.substr(0, at));
    out.append(with);
    out.append(text.substr(at + what.size()));
    return out;
}

SectionHtml SectionToHtml(const NoteRecord& note, int k, bool stylesTree)
{
    // A styles tree ignores stored kinds, so every section there takes the default branch and
    // shows its label as it is.
    const int kind = stylesTree ? 0 : note.sectionKind(k);
    SectionHtml html;
    switch (kind) {
    case 1:
        break;
    case 2:
        // A bullet mark of its own: a list item outside a list is not valid HTML.
        html.label = "&bull;&nbsp;";
        break;
    case 3:
        html.label = HtmlEscape(US_Trim(note.sectionLabel(k)));
        break;
    default:
        html.label = HtmlEscape(note.sectionLabel(k));
    }
    html.data = sectionData(note.sectionText(k));
    return html;
}

std::string NoteSectionsHtml(const NoteRecord& note, std::string_view sectionTemplate,
                             bool stylesTree)
{
    // Both places are found in the template itself, so a label that reads "[[NoteData]]" is
    // written as it is instead of taking the data's place.
    constexpr std::string_view kLabel = "[[NoteLabel]]";
    constexpr std::string_view kData = "[[NoteData]]";
    std::size_t labelAt = FindNoCase(sectionTemplate, kLabel);
    std::size_t dataAt = FindNoCase(sectionTemplate, kData);
    struct Slot
    {
        std::size_t at;
        std::size_t length;
        bool label;
    };
    std::vector<Slot> slots;
    if (labelAt != std::string_view::npos)
        slots.push_back({labelAt, kLabel.size(), true});
    if (dataAt != std::string_view::npos)
        slots.push_back({dataAt, kData.size(), false});
    // The slots are written in template order, so a template with [[NoteData]] before
    // [[NoteLabel]] also works: the text between and after the slots is copied around them.
    if (slots.size() == 2 && slots[1].at < slots[0].at)
        std::swap(slots[0], slots[1]);

    std::string out;
    // Sections are numbered from 1; a note with no sections gives the empty text.
    for (int k = 1; k <= note.sectionCount; ++k) {
        SectionHtml html = SectionToHtml(note, k, stylesTree);
        // Sections are joined by one newline, with none after the last.
        if (k > 1)
            out += '\n';
        std::size_t from = 0;
        for (const Slot& slot : slots) {
            out.append(sectionTemplate.substr(from, slot.at - from));
            out.append(slot.label ? html.label : html.data);
            from = slot.at + slot.length;
        }
        out.append(sectionTemplate.substr(from));
    }
    return out;
}

std::string PageFileName(std::string_view prefix, int position, std::string_view suffix)
{
    char digits[16];
    // %04d pads to at least four digits. Position 7 with prefix "Norvo" and suffix "html" gives
    // "Norvo0007.html", and 12345 is written in full.
    std::snprintf(digits, sizeof digits, "%04d", position);
    std::string name(prefix);
    name += digits;
    name += '.';
    name += suffix;
    return name;
}

std::string MakeTreeEntry(std::string_view entryTemplate, std::string_view prefix, int position,
                          std::string_view suffix, std::string_view itemText)
{
    std::string link = "<A HREF=\"";
    AppendHtmlEscaped(link, PercentEncodeUrl(PageFileName(prefix, position, suffix)));
    link += "\">";
    AppendHtmlEscaped(link, itemText);
    link += "</A>";
    // Only the first placeholder is replaced. A template without one is returned unchanged, so the
    // entry then holds no link.
    return ReplaceFirstNoCase(entryTemplate, "[[TreeEntryTitle]]", link);
}

} // namespace norvo
