/*
 * Parsing starts from the built-in layout and overlays what each band line says, so anything the
 * file leaves out keeps its default. Serialising writes the same records back. The file functions
 * wrap both: reading caps the size, hands the text to ParseToolBarLayout and sorts the result into
 * Read, Missing or Damaged. Writing serialises and replaces the file atomically.
 */
#include "mainwindow/ToolBarLayout.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace norvo {

namespace {

constexpr std::string_view kHeader = "NorvoToolBarLayout";
// The window's record for a handful of bars is well under a kilobyte of base64.
constexpr std::size_t kMaxStateChars = 16 * 1024;

// Compares byte by byte through tolower. The cast to unsigned char keeps bytes above 0x7F from
// reaching tolower as negative values.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Splits on spaces and tabs only, and runs of blanks give no empty words: "band  Main\tshown"
// yields three words.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool isBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    // Counts the trailing '=' characters: "AAA=" gives 1. Text made only of '=' makes
    // find_last_not_of return npos, the subtraction wraps round to the full length, and the text
    // is refused as padding over 2.
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    if (padding > 2)
        return false;
    // Only the characters before the padding are checked, so an '=' in the middle fails because it
    // is neither alphanumeric nor '+' or '/'.
    return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
    });
}

// Returns a pointer into the catalogue itself; the parser turns it back into an index by pointer
// difference.
const ToolBarBand* findBand(const ToolBarCatalogue& catalogue, std::string_view name)
{
    for (const ToolBarBand& band : catalogue)
        if (sameName(band.name, name))
            return &band;
    return nullptr;
}

ToolBarLayoutParse damaged(std::string error)
{
    return {std::nullopt, std::move(error)};
}

std::string lineRef(std::size_t number)
{
    return "line " + std::to_string(number) + ": ";
}

} // namespace

const BandLayout* ToolBarLayout::band(std::string_view name) const
{
    for (const BandLayout& b : bands)
        if (sameName(b.name, name))
            return &b;
    return nullptr;
}

ToolBarLayout BuiltInToolBarLayout(const ToolBarCatalogue& catalogue)
{
    ToolBarLayout layout;
    for (const ToolBarBand& band : catalogue)
        layout.bands.push_back({band.name, band.shownByDefault, band.tools});
    return layout;
}

ToolBarLayoutParse ParseToolBarLayout(std::string_view text, const ToolBarCatalogue& catalogue)
{
    // Both checks scan the whole text before any line is read, so one stray control byte anywhere
    // rejects even a file with a good header. Tab, CR and LF are allowed.
    if (text.size() > kMaxToolBarLayoutBytes)
        return damaged("too large to be a toolbar layout");
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t')
            return damaged("holds control characters");

    // `named` records, by catalogue index, which bands a line has already set, so that a second
    // line for the same band can be caught.
    ToolBarLayout layout = BuiltInToolBarLayout(catalogue);
    std::vector<bool> named(catalogue.size(), false);
    bool headerSeen = false;
    bool stateSeen = false;
    std::size_t number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a newline runs to the end of the text. A trailing newline ends the
        // loop without producing an extra empty line.
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> w = words(line);

        // The header must be the very first line. A blank line or a comment in front of it is not
        // skipped and makes the file damaged.
        if (!headerSeen) {
            if (w.size() != 2 || w[0] != kHeader)
                return damaged("not a toolbar layout (no \"" + std::string(kHeader) + "\" line)");
            // The version is compared as text, so "01" is refused just as "2" is.
            if (w[1] != std::to_string(kToolBarLayoutVersion))
                return damaged("format version " + std::string(w[1]) + " is not known here");
            headerSeen = true;
            continue;
        }
        if (w.empty() || w[0].front() == '#')
            continue;

        if (w[0] == "state") {
            if (stateSeen)
                return damaged(lineRef(number) + "a second state record");
            if (w.size() != 2 || w[1].size() > kMaxStateChars || !isBase64(w[1]))
                return damaged(lineRef(number) + "the state is not base64");
            stateSeen = true;
            layout.windowState = std::string(w[1]);
        } else if (w[0] == "band") {
            if (w.size() < 3 || (w[2] != "shown" && w[2] != "hidden"))
                return damaged(lineRef(number) + "a band needs its name and shown or hidden");
            const ToolBarBand* known = findBand(catalogue, w[1]);
            // An unknown band is skipped without being marked in `named`, so repeated lines for a
            // band the catalogue lacks are not reported as duplicates.
            if (!known)
                continue; // a band this program no longer has
            // This index is also the band's place in layout.bands, because BuiltInToolBarLayout
            // adds bands in catalogue order.
            const auto index = static_cast<std::size_t>(known - catalogue.data());
            if (named[index])
                return damaged(lineRef(number) + "band " + known->name + " is named twice");
            named[index] = true;
            BandLayout& band = layout.bands[index];
            band.shown = w[2] == "shown";
            std::vector<std::string> tools;
            // Only the catalogue's own tools are kept, in the catalogue's spelling, in file order,
            // each once. With tools {"Cut","Copy"}, the words "copy COPY Paste" give {"Copy"}. A
            // band whose catalogue lists no tools never matches, so it keeps its empty list.
            for (std::size_t t = 3; t < w.size(); ++t)
                for (const std::string& tool : known->tools)
                    if (sameName(tool, w[t]) &&
                        std::find(tools.begin(), tools.end(), tool) == tools.end())
                        tools.push_back(tool);
            // A bar left with nothing on it could not be found again to be put right.
            if (!tools.empty())
                band.tools = std::move(tools);
        } else {
            return damaged(lineRef(number) + "unknown record \"" + std::string(w[0]) + "\"");
        }
    }
    // This is reached only for empty text. A text holding just a newline fails earlier, at the
    // header check.
    if (!headerSeen)
        return damaged("the file is empty");
    return {std::move(layout), {}};
}

std::string SerialiseToolBarLayout(const ToolBarLayout& layout)
{
    // The state line is written only when windowState is not empty. Every band is written, and one
    // with no tools gets no tool words, which reads back as its built-in tools.
    std::string out = std::string(kHeader) + " " + std::to_string(kToolBarLayoutVersion) + "\n";
    if (!layout.windowState.empty())
        out += "state " + layout.windowState + "\n";
    for (const BandLayout& band : layout.bands) {
        out += "band " + band.name + (band.shown ? " shown" : " hidden");
        for (const std::string& tool : band.tools)
            out += " " + tool;
        out += "\n";
    }
    return out;
}

LayoutFileRead ReadToolBarLayoutFile(const std::string& path, const ToolBarCatalogue& catalogue)
{
    std::error_code error;
    std::ifstream in(path, std::ios::binary);
    // exists with an error_code does not throw. If the check itself fails, it returns false and
    // the file counts as Missing.
    if (!in) {
        // A file that is there but cannot be opened is as good as damaged: it is not used,
        // and the user hears why.
        if (!std::filesystem::exists(path, error))
            return {LayoutFileStatus::Missing, std::nullopt, {}};
        return {LayoutFileStatus::Damaged, std::nullopt, "Unable to read " + path};
    }
    // One byte more than the cap is read, so an oversized file arrives at more than
    // kMaxToolBarLayoutBytes and the parser rejects it without the rest being read.
    std::string text(kMaxToolBarLayoutBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes actually read. A file shorter than the buffer hits end of
    // file, and the string is cut down to its real length.
    text.resize(static_cast<std::size_t>(in.gcount()));
    ToolBarLayoutParse parsed = ParseToolBarLayout(text, catalogue);
    if (!parsed)
        return {LayoutFileStatus::Damaged, std::nullopt, path + ": " + parsed.error};
    return {LayoutFileStatus::Read, std::move(parsed.layout), {}};
}

AtomicFile::Result WriteToolBarLayoutFile(const std::string& path, const ToolBarLayout& layout,
                                          AtomicFile::WriteFunction writer)
{
    return AtomicFile::write(path, SerialiseToolBarLayout(layout), std::move(writer),
                             AtomicFile::Links::Refuse);
}

} // namespace norvo
