/*
 * Reads three page sources into one flat list of ImportedPage in tree order: a folder of text
 * files, a Zim notebook folder and a CherryTree SQLite document. Each page has a level, a title,
 * text with CR LF breaks, and creation and modification stamps of 14 digits or empty. The folder
 * readers walk the disk recursively in name order and skip hidden entries and links. The
 * CherryTree reader loads every node with its parent and sequence, then lists them depth first.
 * ImportPages turns the list into one-section notes, makes a folder of each page that deeper pages
 * follow, and writes them with WriteImportBatch.
 */
#include "imports/PageImport.h"

#include "text/LinkWords.h"
#include "text/StoredText.h"
#include "text/TextEncoding.h"
#include "text/Trim.h"
#include "trees/NameOrder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>

namespace norvo {

namespace fs = std::filesystem;

namespace {

// Larger files are not read; readText then reports failure with empty text.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024 * 1024;
// A first line longer than this many bytes stays body text and is not used as a title.
constexpr std::size_t kLongestFirstLineTitle = 100;

// `ok` is false when the size cannot be found, the size is over the limit, or the stream fails
// before its end.
std::string readText(const fs::path& path, bool& ok)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    ok = !error && size <= kMaxFileSize;
    if (!ok)
        return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    std::string bytes = all.str();
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return OutsideTextToUtf8(bytes);
}

// Each CR, LF or CR LF becomes one CR LF: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n", and an existing
// pair is never doubled.
std::string crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string stampOf(std::time_t seconds)
{
    std::tm parts{};
    // A time that cannot be converted gives an empty stamp, as does a failed stat in fileStamp.
    if (!localtime_r(&seconds, &parts))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    return text;
}

std::string fileStamp(const fs::path& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return stampOf(status.st_mtime);
}

// The extension is lowercased first, so "Notes.MD" counts; any other regular file is skipped.
bool isTextFile(const fs::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".txt" || ext == ".text" || ext == ".md" || ext == ".markdown";
}

// The entries of a folder worth reading, by name: no hidden ones, no links.
std::vector<fs::directory_entry> entriesOf(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || it->is_symlink(error))
            continue;
        entries.push_back(*it);
    }
    // In the order a person reads the names, as the tree would show them.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return NameLess(a.path().filename().string(), b.path().filename().string());
    });
    return entries;
}

// A heading of one to six hashes and a blank loses its marks, so "## Plans" gives "Plans", while
// "#tag" or seven hashes stay as written. An empty first line, or one over the limit, gives the
// file's stem.
std::string titleOfText(const std::string& text, const std::string& fileTitle)
{
    const std::size_t end = text.find('\n');
    std::string first = TrimWhitespace(text.substr(0, end));
    const std::size_t hashes = first.find_first_not_of('#');
    if (hashes != std::string::npos && hashes > 0 && hashes <= 6 && first[hashes] == ' ')
        first = TrimWhitespace(first.substr(hashes));
    if (first.empty() || first.size() > kLongestFirstLineTitle)
        return fileTitle;
    return first;
}

void readTextFolder(const fs::path& folder, int level, std::vector<ImportedPage>& out)
{
    for (const fs::directory_entry& entry : entriesOf(folder)) {
        std::error_code error;
        // A folder becomes a page without text and without a creation stamp, which ImportPages
        // fills with the import time; its modification stamp is the folder's own.
        if (entry.is_directory(error)) {
            const std::size_t at = out.size();
            out.push_back(
                {level, entry.path().filename().string(), {}, {}, fileStamp(entry.path())});
            // The folder name goes through the same conversion as file text and stems.
            out[at].title = OutsideTextToUtf8(out[at].title);
            // A folder at the deepest allowed level is listed, but its contents are not read.
            if (level + 1 < kMaxPageDepth)
                readTextFolder(entry.path(), level + 1, out);
        } else if (entry.is_regular_file(error) && isTextFile(entry.path())) {
            bool ok = false;
            const std::string text = readText(entry.path(), ok);
            // A file that cannot be read or is over the size limit makes no page.
            if (!ok)
                continue;
            const std::string stem = OutsideTextToUtf8(entry.path().stem().string());
            const std::string stamp = fileStamp(entry.path());
            // The file's modification time serves as both its creation and its modification stamp.
            out.push_back({level, titleOfText(text, stem), crlf(text), stamp, stamp});
        }
    }
}

// "2021-03-04T05:06:07+01:00" as "20210304050607".
std::string isoStamp(const std::string& text)
{
    // Collects the first 14 digits. A '+' or 'Z' reached before that ends the scan with an empty
    // stamp, so "2021-03-04+01" gives nothing.
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        if (digits.size() == 14)
            break;
        if (c == '+' || c == 'Z' || (c == '-' && digits.size() >= 14))
            break;
    }
    return digits.size() == 14 ? digits : std::string();
}

std::string zimName(const std::string& fileName)
{
    std::string name = OutsideTextToUtf8(fileName);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

void readZimFolder(const fs::path& folder, int level, std::vector<ImportedPage>& out)
{
    const std::vector<fs::directory_entry> entries = entriesOf(folder);
    // Pages by name: a page file, its folder of sub-pages, or both.
    std::vector<std::string> names;
    // A page may be a .txt file (extension matched exactly), a folder of sub-pages, or both under
    // one name; sorting and removing duplicates merges them into one name.
    for (const auto& entry : entries) {
        std::error_code error;
        const fs::path& path = entry.path();
        if (entry.is_directory(error))
            names.push_back(path.filename().string());
        else if (path.extension() == ".txt")
            names.push_back(path.stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The stable sort keeps byte order among names that NameLess holds equal.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    for (const std::string& name : names) {
        ImportedPage page;
        page.level = level;
        page.title = zimName(name);
        const fs::path file = folder / (name + ".txt");
        std::error_code error;
        // A name known only from a folder gets a page with a title and no text or stamps.
        if (fs::is_regular_file(file, error) && !fs::is_symlink(file, error)) {
            bool ok = false;
            const std::string text = readText(file, ok);
            std::size_t body = 0;
            // The header: "Key: value" lines up to the first blank line.
            if (text.starts_with("Content-Type:")) {
                // Each line adds its length plus the LF that getline removed, so `body` lands just
                // after the blank line. A CR before the LF stays in the line and is counted. A
                // header with no blank line leaves no body.
                std::istringstream lines(text);
                std::string line;
                body = text.size();
                std::size_t at = 0;
                while (std::getline(lines, line)) {
                    at += line.size() + 1;
                    if (TrimWhitespace(line).empty()) {
                        body = std::min(at, text.size());
                        break;
                    }
                    // "Creation-Date:" is 14 characters, so the rest of the line goes to isoStamp.
                    if (line.starts_with("Creation-Date:"))
                        page.created = isoStamp(line.substr(14));
                }
            }
            // The body is trimmed before its breaks become CR LF. The creation stamp comes only
            // from the header.
            page.text = crlf(TrimWhitespace(text.substr(body)));
            page.modified = fileStamp(file);
        }
        out.push_back(std::move(page));
        const fs::path sub = folder / name;
        // Sub-pages follow their page directly, one level deeper, up to the level limit.
        if (fs::is_directory(sub, error) && !fs::is_symlink(sub, error) &&
            level + 1 < kMaxPageDepth)
            readZimFolder(sub, level + 1, out);
    }
}

// Decodes the five named entities and numeric references: "&#x41;" gives "A", "&#10;" gives a line
// break, and any other number outside 32 to 127 is dropped with its reference. An unknown name, or
// a ';' more than eight characters after the '&', leaves the '&' as text and reading goes on after
// it.
std::string decodeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 8) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (!name.empty() && name.front() == '#') {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const unsigned long code =
                std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
            if (code == 10)
                out += '\n';
            else if (code >= 32 && code < 128)
                out += static_cast<char>(code);
        } else {
            out += text[i];
            continue;
        }
        i = end;
    }
    return out;
}

} // namespace

// Joins the decoded text of every rich_text element, leaving the formatting out. Empty elements
// are skipped, and an element without a closing tag runs to the end of the input.
std::string CherryTreePlainText(const std::string& xml)
{
    std::string out;
    std::size_t at = 0;
    while ((at = xml.find("<rich_text", at)) != std::string::npos) {
        const std::size_t close = xml.find('>', at);
        if (close == std::string::npos)
            break;
        const std::string_view tag(xml.data() + at, close - at);
        if (xml[close - 1] == '/') { // an empty element
            at = close + 1;
            continue;
        }
        const std::size_t end = xml.find("</rich_text>", close);
        const std::string words = decodeXml(std::string_view(xml).substr(
            close + 1, (end == std::string::npos ? xml.size() : end) - close - 1));
        out += words;
        // link="webs https://..." or "file ..." or "node 12": keep the target of outside links.
        const std::size_t link = tag.find("link=\"");
        if (link != std::string_view::npos) {
            const std::size_t valueEnd = tag.find('"', link + 6);
            const std::string value(tag.substr(link + 6, valueEnd == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : valueEnd - link - 6));
            const std::size_t blank = value.find(' ');
            const std::string kind = value.substr(0, blank);
            const std::string target =
                blank == std::string::npos ? std::string() : decodeXml(value.substr(blank + 1));
            if ((kind == "webs" || kind == "file" || kind == "fold") && !target.empty() &&
                target != words)
                out += " (" + target + ")";
        }
        // 12 is the length of "</rich_text>", so the search resumes after the closing tag.
        at = end == std::string::npos ? xml.size() : end + 12;
    }
    return out;
}

PageReadResult ReadTextFolder(const std::string& folder, std::vector<ImportedPage>& out)
{
    out.clear();
    std::error_code error;
    // `out` is cleared first, so a failure leaves it empty; for a folder that exists, files that
    // cannot be read are left out and the read still succeeds.
    if (!fs::is_directory(folder, error))
        return {false, "The folder " + folder + " can not be read."};
    readTextFolder(folder, 0, out);
    return {};
}

PageReadResult ReadZimNotebook(const std::string& folder, std::vector<ImportedPage>& out)
{
    out.clear();
    std::error_code error;
    // Only the notebook.zim file marks the folder as a Zim notebook; the pages are read from the
    // folder itself.
    if (!fs::is_regular_file(fs::path(folder) / "notebook.zim", error))
        return {false, "The folder " + folder + " is not a Zim notebook (it has no notebook.zim)."};
    readZimFolder(folder, 0, out);
    return {};
}

PageReadResult ReadCherryTree(const std::string& path, std::vector<ImportedPage>& out)
{
    out.clear();
    const std::string cannot = "The CherryTree document " + path + " can not be read";
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return {false, cannot + ": there is no such file."};
    sqlite3* db = nullptr;
    // Immutable: no lock is taken and no journal looked for, so a document open in CherryTree
    // is read as it is on disk, and nothing is ever written to it.
    const std::string uri = "file:" + path + "?immutable=1";
    // A failed open may still return a handle that holds the error message; a null handle means
    // none could be allocated.
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return {false, cannot + ": " + why + "."};
    }
    struct Node
    {
        long long id = 0;
        std::string name, text;
        double created = 0, saved = 0;
        std::vector<std::pair<long long, long long>> children; // sequence, child id
    };
    std::map<long long, Node> nodes;
    std::vector<std::pair<long long, long long>> tops;
    std::string why;
    sqlite3_stmt* statement = nullptr;
    // The LEFT JOIN keeps nodes that have no children row; IFNULL gives them parent 0 and sequence
    // 0.
    const char* sql = "SELECT n.node_id, n.name, n.txt, n.syntax, n.ts_creation, n.ts_lastsave, "
                      "IFNULL(c.father_id, 0), IFNULL(c.sequence, 0) FROM node n "
                      "LEFT JOIN children c ON c.node_id = n.node_id";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return {false, cannot + ": " + why + "."};
    }
    std::vector<std::pair<long long, std::pair<long long, long long>>> links;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto column = [&](int i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
        };
        Node node;
        node.id = sqlite3_column_int64(statement, 0);
        node.name = OutsideTextToUtf8(column(1));
        const std::string body = OutsideTextToUtf8(column(2));
        // Only nodes of the custom-colors syntax go through CherryTreePlainText; other nodes keep
        // their stored text.
        node.text = column(3) == "custom-colors" ? CherryTreePlainText(body) : body;
        node.created = sqlite3_column_double(statement, 4);
        node.saved = sqlite3_column_double(statement, 5);
        links.push_back(
            {node.id, {sqlite3_column_int64(statement, 6), sqlite3_column_int64(statement, 7)}});
        nodes.emplace(node.id, std::move(node));
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return {false, cannot + ": " + why + "."};
    }
    sqlite3_close(db);
    // A node goes under its parent only when that parent exists and is not the node itself;
    // otherwise it is a top-level page.
    for (const auto& [id, parent] : links) {
        const auto father = nodes.find(parent.first);
        if (parent.first != 0 && father != nodes.end() && parent.first != id)
            father->second.children.emplace_back(parent.second, id);
        else
            tops.emplace_back(parent.second, id);
    }
    // Pairs sort by sequence and then by id, so siblings with equal sequences keep a fixed order.
    std::sort(tops.begin(), tops.end());
    for (auto& [id, node] : nodes)
        std::sort(node.children.begin(), node.children.end());
    // Depth first with an explicit stack; a loop of parents in a damaged file ends at nodes
    // already seen.
    std::map<long long, bool> seen;
    std::vector<std::pair<long long, int>> stack;
    // Pushing in reverse makes the stack pop the tops, and later each node's children, in sequence
    // order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        stack.emplace_back(it->second, 0);
    // Times outside the accepted range, 0 among them, give an empty stamp.
    const auto stamp = [](double seconds) {
        return seconds > 0 && seconds < 4e9 ? stampOf(static_cast<std::time_t>(seconds))
                                            : std::string();
    };
    while (!stack.empty()) {
        const auto [id, level] = stack.back();
        stack.pop_back();
        if (seen[id])
            continue;
        seen[id] = true;
        const Node& node = nodes[id];
        out.push_back({level, node.name.empty() ? "(no name)" : node.name, crlf(node.text),
                       stamp(node.created), stamp(node.saved)});
        // Levels stop at the deepest allowed one, so deeper nodes are listed there as siblings.
        const int below = std::min(level + 1, kMaxPageDepth - 1);
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.emplace_back(it->second, below);
    }
    return {};
}

ImportOutcome ImportPages(DataSet& dataSet, Records& records,
                          const std::vector<ImportedPage>& pages, const std::string& now,
                          ImportTarget& target, const ImportProgress& progress)
{
    // An empty list fails before any record number is taken.
    if (pages.empty()) {
        ImportOutcome outcome;
        outcome.status = ImportOutcome::Status::Failed;
        outcome.message = "There are no pages to import.";
        return outcome;
    }
    std::vector<ImportItem> items;
    items.reserve(pages.size());
    int previous = -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const ImportedPage& page = pages[i];
        ImportItem item;
        // Levels that jump (a damaged source) are brought down to one below the previous one.
        item.level = std::clamp(page.level, 0, previous + 1);
        previous = item.level;
        // A page that deeper pages follow becomes a folder and keeps its own text as well.
        item.folder = i + 1 < pages.size() && pages[i + 1].level > page.level;
        // Each folder made here takes the target's note style as its notes' default.
        item.folderNoteStyle = target.noteStyle;
        NoteRecord& record = item.record;
        ClearRecord(record);
        record.created = page.created.empty() ? now : page.created;
        record.modified = page.modified;
        record.title = EscapeDelims(page.title);
        // Every page becomes a note with one section labelled "Text:", flagged when HasLinks finds
        // links in the text.
        record.sectionCount = 1;
        record.setSectionKind(1, 1);
        record.setSectionLabel(1, "Text:");
        record.setSectionText(1, page.text);
        record.setSectionHasLinks(1, HasLinks(page.text));
        items.push_back(std::move(item));
    }
    // No style is made for pages, so the batch gets no new style.
    return WriteImportBatch(dataSet, records, std::move(items), target, nullptr, progress);
}

} // namespace norvo
