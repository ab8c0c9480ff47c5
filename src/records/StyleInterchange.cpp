/*
 * Turns a style interchange file into entries and back. ParseStyleInterchange splits the text on
 * byte 3 and checks the field count, the mark and the style count N. It splits each of the nine
 * lists on kDelim1 and requires exactly N entries in each, then checks every number of every
 * style. Everything is built in a local object and handed over only when the whole file passes.
 * WriteStyleInterchange builds the same nine lists per style, blanks stray delimiters and joins
 * them. The two file functions wrap these in a binary read and an atomic write.
 */
#include "records/StyleInterchange.h"

#include "platform/AtomicFile.h"
#include "text/StoredText.h"
#include "text/TextEncoding.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace norvo {

namespace {

// Gives one more part than there are delimiters, and empty parts are kept: with ',' as delimiter,
// "a,,b" gives three parts and "" gives one empty part.
std::vector<std::string_view> splitOn(std::string_view text, char delim)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delim, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Blanks around the number and one leading plus are allowed, and all that remains must be
// consumed. " 12 " and "+7" pass; "", "12a" and a value beyond long's range fail.
bool parseNumber(std::string_view text, long& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Older files were written in Windows-1252; each piece of user text is decoded on its own,
// since the delimiters between them are never valid UTF-8.
std::string subfieldsToUtf8(std::string_view list)
{
    // Text that is valid UTF-8 as a whole is taken as already converted. Otherwise each level-2
    // part is converted on its own and rejoined with the same delimiter.
    if (IsValidUtf8(list))
        return std::string(list);
    std::string out;
    bool first = true;
    for (std::string_view part : splitOn(list, kDelim2)) {
        if (!first)
            out += kDelim2;
        first = false;
        out += OutsideTextToUtf8(part);
    }
    return out;
}

// An empty vector gives an empty string, which the parser reads back as zero entries when N is 0.
std::string join1(const std::vector<std::string>& entries)
{
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i)
            out += kDelim1;
        out += entries[i];
    }
    return out;
}

// A byte 3 or 255 inside an entry would split the file in the wrong place; neither belongs in a
// stored style, so the writer turns a stray one into a blank rather than write a broken file.
std::string entryText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == kStyleFieldDelim || c == kDelim1)
            c = ' ';
    return out;
}

// Indexed by field number minus 5, naming the lists of fields 5 to 13 in refusal messages.
const char* const kListNames[] = {"section counts",  "names",        "section kinds",
                                  "link parameters", "labels",       "default texts",
                                  "link flags",      "icon numbers", "record numbers"};

} // namespace

StyleInterchangeResult ParseStyleInterchange(std::string_view text, StyleInterchangeFile& out,
                                             std::vector<std::string>* renumbered)
{
    // The count check comes first, so that fields[0] through fields[12] can be indexed directly
    // below.
    std::vector<std::string_view> fields = splitOn(text, kStyleFieldDelim);
    if (fields.size() != kStyleInterchangeFields)
        return {false, "it has " + std::to_string(fields.size()) +
                           " fields where a style interchange file has 13"};
    if (fields[0] != "1")
        return {false, "it does not begin with the style interchange mark \"1\""};
    long count = 0;
    if (!parseNumber(fields[3], count) || count < 0)
        return {false, "its number of styles is not a number"};
    // Each entry takes at least one byte (its delimiter), which bounds N by the file's size
    // before anything is allocated for it.
    if (static_cast<std::size_t>(count) > text.size())
        return {false, "it claims more styles than it could hold"};

    std::vector<std::vector<std::string_view>> lists;
    // For N = 0, an empty field means zero entries, because splitOn would give one empty part; a
    // non-empty field then gives one entry and fails the count. For N = 2, a field "a" kDelim1 "b"
    // gives two entries.
    for (int f = 4; f < kStyleInterchangeFields; ++f) {
        std::vector<std::string_view> entries;
        if (count > 0)
            entries = splitOn(fields[f], kDelim1);
        else if (!fields[f].empty())
            entries.push_back(fields[f]);
        if (static_cast<long>(entries.size()) != count)
            return {false, "its list of " + std::string(kListNames[f - 4]) + " has " +
                               std::to_string(entries.size()) + " entries for " +
                               std::to_string(count) + " styles"};
        lists.push_back(std::move(entries));
    }

    // Built apart from `out` so that every refusal below leaves the caller's object as it was.
    StyleInterchangeFile read;
    std::vector<std::string> claimed;
    // The date field is copied as it stands; the empty second field is never read.
    read.written = std::string(fields[2]);
    for (long i = 0; i < count; ++i) {
        StyleInterchangeEntry entry;
        const std::string which = " of style " + std::to_string(i + 1);
        long sections = 0, icon = 0, number = 0;
        // Section and icon numbers must fit 0 to 32767, and record numbers must fit a 32-bit
        // signed value; one bad entry refuses the whole file.
        if (!parseNumber(lists[0][i], sections) || sections < 0 || sections > INT16_MAX)
            return {false, "the section count" + which + " is not a section count"};
        if (!parseNumber(lists[7][i], icon) || icon < 0 || icon > INT16_MAX)
            return {false, "the icon number" + which + " is not an icon number"};
        if (!parseNumber(lists[8][i], number) || number < INT32_MIN || number > INT32_MAX)
            return {false, "the record number" + which + " is not a number"};
        entry.sectionCount = static_cast<int>(sections);
        // Only the name is decoded from outside text and unescaped here; kinds, link parameters
        // and flags are copied byte for byte.
        entry.name = UnescapeDelims(OutsideTextToUtf8(lists[1][i]));
        entry.sectionKinds = std::string(lists[2][i]);
        entry.linkParameters = std::string(lists[3][i]);
        entry.sectionLabels = subfieldsToUtf8(lists[4][i]);
        entry.sectionTexts = subfieldsToUtf8(lists[5][i]);
        entry.linkFlags = std::string(lists[6][i]);
        entry.iconNumber = static_cast<int>(icon);
        // Only a standard style's negative number means anything; any other reads as 0, as it
        // is written.
        entry.recordNumber = number < 0 ? number : 0;
        if (number > 0)
            claimed.push_back(entry.name);
        read.styles.push_back(std::move(entry));
    }
    // `out` and `renumbered` are written only on success, after every style has passed.
    out = std::move(read);
    if (renumbered)
        *renumbered = std::move(claimed);
    return {};
}

StyleInterchangeResult ReadStyleInterchangeFile(const std::string& path, StyleInterchangeFile& out,
                                                std::vector<std::string>* renumbered)
{
    // Binary mode lets every byte, delimiters included, reach the parser unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {false, "Unable to read file " + path};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() counts as a failure, since reaching the end of the file while reading it whole
    // sets eof and fail.
    if (in.bad())
        return {false, "Unable to read file " + path};
    StyleInterchangeResult parsed = ParseStyleInterchange(text, out, renumbered);
    if (!parsed)
        parsed.message = path + " is not a style interchange file: " + parsed.message;
    return parsed;
}

std::string WriteStyleInterchange(const StyleInterchangeFile& file)
{
    // One list per field 5 to 13, in the order the parser expects.
    std::vector<std::string> lists[9];
    for (const StyleInterchangeEntry& s : file.styles) {
        lists[0].push_back(std::to_string(s.sectionCount));
        // The name is escaped first; entryText then blanks any byte 3 or kDelim1 still present.
        lists[1].push_back(entryText(EscapeDelims(s.name)));
        lists[2].push_back(entryText(s.sectionKinds));
        lists[3].push_back(entryText(s.linkParameters));
        lists[4].push_back(entryText(s.sectionLabels));
        lists[5].push_back(entryText(s.sectionTexts));
        lists[6].push_back(entryText(s.linkFlags));
        lists[7].push_back(std::to_string(s.iconNumber));
        // Record numbers above 0 are written as 0, the same rule the parser applies on reading.
        lists[8].push_back(std::to_string(s.recordNumber < 0 ? s.recordNumber : 0));
    }
    // The mark "1", an empty second field, the date and the count, followed by nine lists, give
    // the 13 fields the parser requires.
    std::string out = "1";
    out += kStyleFieldDelim;
    out += kStyleFieldDelim;
    out += file.written;
    out += kStyleFieldDelim;
    out += std::to_string(file.styles.size());
    for (const auto& list : lists) {
        out += kStyleFieldDelim;
        out += join1(list);
    }
    return out;
}

StyleInterchangeResult WriteStyleInterchangeFile(const std::string& path,
                                                 const StyleInterchangeFile& file)
{
    AtomicFile::Result written = AtomicFile::write(path, WriteStyleInterchange(file));
    // The atomic writer's message is passed on as the reason for the failure.
    if (!written)
        return {false, written.message};
    return {};
}

} // namespace norvo
