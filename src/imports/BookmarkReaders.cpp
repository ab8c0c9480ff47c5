/*
 * Reads bookmarks from several browser formats into one flat list of BookmarkEntry: folder path,
 * folder-only flag, title, address and description. ReadBookmarks picks the reader by kind: a
 * folder of .url files, a copy of Firefox's places database, or a file read whole within a size
 * cap and parsed as Chromium JSON, Netscape HTML or an Opera hotlist. Each reader cuts folder
 * paths at kMaxBookmarkDepth and converts outside text to UTF-8. The Firefox, Chromium and newer
 * Opera readers also emit one entry per folder, so empty folders survive.
 */
#include "imports/BookmarkReaders.h"

#include "platform/CFiles.h"
#include "platform/PrivateTempFolder.h"
#include "text/TextEncoding.h"
#include "text/Trim.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>

namespace norvo {

namespace {

// A bookmark store larger than this is not one.
constexpr std::uintmax_t kMaxStoreSize = 256u * 1024 * 1024;

BookmarkReadResult failure(std::string message)
{
    return {false, std::move(message)};
}

// Refuses a file that cannot be sized, or one larger than kMaxStoreSize, before opening it, so an
// oversized file is never loaded.
bool readWhole(const std::string& path, std::string& out)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxStoreSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    out = all.str();
    return !in.bad();
}

std::string lower(std::string_view text)
{
    // Lowercases byte by byte; the unsigned char cast keeps bytes above 127 valid arguments for
    // tolower.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void appendUtf8(std::string& out, unsigned long code)
{
    // Encodes one code point as 1 to 4 UTF-8 bytes; 0, surrogates and values above U+10FFFF become
    // U+FFFD. For example, 0xE9 is below 0x800 and gives the bytes 0xC3 0xA9.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character references bookmark exports write: the five named ones and numeric ones.
std::string decodeEntities(std::string_view text)
{
    static const std::map<std::string, std::string, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A reference needs a ';' within 10 characters of its '&'. Otherwise the '&' is copied as
        // text and the scan goes on from the next character.
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (!name.empty() && name.front() == '#') {
            // Numeric references are decimal (&#233;) or hex (&#xE9;). An empty number, or one
            // with stray characters, leaves the '&' as text.
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const std::string digits(name.substr(hex ? 2 : 1));
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop != '\0') {
                out += text[i];
                continue;
            }
            appendUtf8(out, code);
        } else if (const auto found = named.find(lower(name)); found != named.end()) {
            out += found->second;
        } else {
            out += text[i];
            continue;
        }
        // Jumps to the ';'; the loop's increment then moves past it.
        i = end;
    }
    return out;
}

std::vector<std::string> depthPath(const std::vector<std::string>& names, std::size_t depth)
{
    // Takes the first depth names, or all of them when there are fewer. Names A, B, C with depth 2
    // give A, B.
    return {names.begin(),
            names.begin() + static_cast<std::ptrdiff_t>(std::min(depth, names.size()))};
}

// The value of attribute `name` in the text of one tag (after its name, before its ">").
std::string attribute(std::string_view tag, std::string_view name)
{
    // Searches a lowercased copy for the name but returns text from the original tag, so the value
    // keeps its case. Offsets match because lowering keeps the length.
    const std::string low = lower(tag);
    std::size_t at = 0;
    while ((at = low.find(name, at)) != std::string::npos) {
        // A match counts only at the start or after whitespace, and only when '=' follows, spaces
        // allowed. So href inside data-href is passed over.
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(low[at - 1]));
        std::size_t p = at + name.size();
        while (p < low.size() && low[p] == ' ')
            ++p;
        if (!starts || p >= low.size() || low[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < low.size() && low[p] == ' ')
            ++p;
        // A quoted value runs to the matching quote, or to the end of the tag. An unquoted one
        // runs to the next whitespace. In a HREF="X.html" id=1, href gives X.html.
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
            const char quote = tag[p];
            const std::size_t end = tag.find(quote, p + 1);
            return std::string(
                tag.substr(p + 1, (end == std::string_view::npos ? tag.size() : end) - p - 1));
        }
        std::size_t end = p;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])))
            ++end;
        return std::string(tag.substr(p, end - p));
    }
    return {};
}

// Where a tag that opens at `at` ends (its ">"), skipping quoted attribute values.
std::size_t tagEnd(std::string_view text, std::size_t at)
{
    // A '>' inside quotes does not end the tag. With no '>', the text's length is returned, so
    // callers read to the end.
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return text.size();
}

BookmarkReadResult readUrlFolder(const std::string& folder, std::vector<BookmarkEntry>& out)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return failure("The folder " + folder + " can not be read.");
    CFiles files;
    files.setSearchDir(folder);
    files.setSearchSpec("*");
    files.setRecurse(true);
    files.Refresh();
    const std::filesystem::path base = std::filesystem::path(folder).lexically_normal();
    std::vector<std::pair<std::string, BookmarkEntry>> found;
    for (long i = 0; i < files.Count(); ++i) {
        const std::string name = files.File(i);
        // A name of four characters or fewer has no stem before .url.
        if (name.size() <= 4 || lower(name.substr(name.size() - 4)) != ".url")
            continue;
        const std::string full = files.PathFile(i);
        std::string bytes;
        if (!readWhole(full, bytes))
            continue;
        std::istringstream lines(OutsideTextToUtf8(bytes));
        std::string line;
        std::string url;
        bool have = false;
        for (int n = 0; n < 2 && !have && std::getline(lines, line); ++n) {
            if (const std::size_t eq = line.find('='); eq != std::string::npos) {
                url = line.substr(eq + 1);
                have = true;
            }
        }
        if (!have)
            continue;
        // Line ends left in the address are removed.
        std::erase(url, '\r');
        std::erase(url, '\n');
        BookmarkEntry entry;
        // The title is the file name without .url.
        entry.title = OutsideTextToUtf8(name.substr(0, name.size() - 4));
        entry.url = url;
        // The folders are the file's directory relative to the chosen folder, one name per part,
        // up to kMaxBookmarkDepth. A file directly in the chosen folder gives "." and so no
        // folders.
        const std::filesystem::path relative =
            std::filesystem::path(full).parent_path().lexically_normal().lexically_relative(base);
        for (const auto& part : relative) {
            const std::string text = part.string();
            if (!text.empty() && text != "." && entry.folders.size() < kMaxBookmarkDepth)
                entry.folders.push_back(OutsideTextToUtf8(text));
        }
        // Each entry is kept with its full path, which is the sort key below.
        found.emplace_back(full, std::move(entry));
    }
    // The file system's order is no order at all: by path, so a run is repeatable.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& item : found)
        out.push_back(std::move(item.second));
    return {};
}

// Copies places.sqlite (and its write-ahead log) into `folder` and opens the copy read-only.
sqlite3* openFirefoxCopy(const std::string& path, PrivateTempFolder& folder, std::string& why)
{
    // The database is copied into a private temporary folder and opened there, so the browser's
    // own file is never opened. The -wal log is copied when present so that changes not yet in the
    // main file are read; a failed log copy is ignored.
    const std::string dir = folder.path();
    if (dir.empty()) {
        why = "no private folder for a copy";
        return nullptr;
    }
    std::error_code error;
    const std::string copy = dir + "/places.sqlite";
    if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                                    error)) {
        why = error.message();
        return nullptr;
    }
    if (std::filesystem::exists(path + "-wal", error))
        (void)std::filesystem::copy_file(path + "-wal", copy + "-wal",
                                         std::filesystem::copy_options::overwrite_existing, error);
    sqlite3* db = nullptr;
    // Read-only, yet SQLite may fold the copied log into the copy: that is why it is a copy.
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even on failure, and that handle must still be
        // closed; a null handle means memory ran out.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string column(sqlite3_stmt* statement, int index)
{
    // A NULL column reads as an empty string.
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text ? OutsideTextToUtf8(reinterpret_cast<const char*>(text)) : std::string();
}

struct PlaceNode
{
    long long id = 0;
    int type = 0; // 1 bookmark, 2 folder, 3 separator
    std::string title, url, guid;
    std::vector<std::size_t> children;
};

// Reads every row of moz_bookmarks with its address, builds the parent tree in memory, then walks
// it depth first from the top nodes. Nothing is written to out until the database has been read in
// full.
BookmarkReadResult readFirefox(const std::string& path, std::vector<BookmarkEntry>& out)
{
    const std::string cannot = "The Firefox bookmarks " + path + " can not be read";
    PrivateTempFolder folder;
    std::string why;
    sqlite3* db = openFirefoxCopy(path, folder, why);
    if (!db)
        return failure(cannot + ": " + why + ".");
    std::vector<PlaceNode> nodes;
    std::map<long long, std::size_t> byId;
    std::vector<std::pair<long long, long long>> parents; // child node index, parent id
    // Sorted by parent and position, so each folder's children are linked in the browser's order.
    const char* sql = "SELECT b.id, b.type, b.parent, IFNULL(b.title, ''), IFNULL(p.url, ''), "
                      "IFNULL(b.guid, '') FROM moz_bookmarks b LEFT JOIN moz_places p "
                      "ON b.fk = p.id ORDER BY b.parent, b.position, b.id";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return failure(cannot + ": " + why + ".");
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        PlaceNode node;
        node.id = sqlite3_column_int64(statement, 0);
        node.type = sqlite3_column_int(statement, 1);
        const long long parent = sqlite3_column_int64(statement, 2);
        node.title = column(statement, 3);
        node.url = column(statement, 4);
        node.guid = column(statement, 5);
        // A repeated id keeps its first row.
        if (byId.count(node.id))
            continue;
        byId[node.id] = nodes.size();
        parents.emplace_back(static_cast<long long>(nodes.size()), parent);
        nodes.push_back(std::move(node));
    }
    sqlite3_finalize(statement);
    // A step that ends in anything but SQLITE_DONE is a read error, even after rows were taken.
    if (step != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return failure(cannot + ": " + why + ".");
    }
    sqlite3_close(db);
    std::vector<std::size_t> tops;
    // Links each node under its parent. A node whose parent is missing is a top, and so is the
    // root. A node that names itself as parent, other than the root, is linked nowhere and never
    // visited.
    for (const auto& [child, parent] : parents) {
        const auto found = byId.find(parent);
        const std::size_t index = static_cast<std::size_t>(child);
        if (found != byId.end() && found->second != index)
            nodes[found->second].children.push_back(index);
        else if (nodes[index].guid == "root________" || found == byId.end())
            tops.push_back(index);
    }
    // The built-in folders take fixed names in place of their stored titles.
    static const std::map<std::string, std::string> rootNames = {
        {"menu________", "Bookmarks Menu"},
        {"toolbar_____", "Bookmarks Toolbar"},
        {"unfiled_____", "Other Bookmarks"},
        {"mobile______", "Mobile Bookmarks"}};
    // Depth first with an explicit stack: a parent loop in a damaged file ends at the depth
    // limit and at nodes already seen.
    std::vector<bool> seen(nodes.size(), false);
    struct Visit
    {
        std::size_t node;
        std::vector<std::string> path;
    };
    std::vector<Visit> stack;
    // Tops are pushed in reverse so they are visited in their stored order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        stack.push_back({*it, {}});
    while (!stack.empty()) {
        Visit visit = std::move(stack.back());
        stack.pop_back();
        // Each node is taken once, so a loop between parents cannot repeat.
        if (seen[visit.node])
            continue;
        seen[visit.node] = true;
        const PlaceNode& node = nodes[visit.node];
        if (node.guid == "tags________")
            continue; // tags are not folders of bookmarks
        std::vector<std::string> path = visit.path;
        // The root folder adds no name, so the built-in folders form the first level. Other
        // folders append their title, or "(no name)", up to the depth cap; past the cap they share
        // their parent's path.
        if (node.type == 2 && node.guid != "root________") {
            const auto named = rootNames.find(node.guid);
            std::string title = named != rootNames.end() ? named->second : node.title;
            if (path.size() < kMaxBookmarkDepth)
                path.push_back(title.empty() ? "(no name)" : title);
            out.push_back({path, true, {}, {}, {}});
        } else if (node.type == 1) {
            if (node.url.rfind("place:", 0) == 0)
                continue; // a saved query, not an address
            // A bookmark without a title uses its address. Bookmarks have no children, so the walk
            // does not go below them.
            out.push_back({path, false, node.title.empty() ? node.url : node.title, node.url, {}});
            continue;
        }
        // Separators emit nothing, but any children they list are still walked.
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.push_back({*it, path});
    }
    return {};
}

// Walks one JSON node recursively. A "url" node becomes a bookmark. A "folder" node becomes a
// folder entry followed by its children. Anything else, including a non-object, is ignored. path
// is shared across calls and restored before each return.
void chromiumNode(const nlohmann::json& node, std::vector<std::string>& path,
                  std::vector<BookmarkEntry>& out)
{
    if (!node.is_object())
        return;
    // A missing or non-string field reads as an empty string.
    const auto text = [&](const char* key) {
        const auto found = node.find(key);
        return found != node.end() && found->is_string() ? found->get<std::string>()
                                                         : std::string();
    };
    const std::string type = text("type");
    if (type == "url") {
        const std::string url = text("url");
        const std::string name = text("name");
        out.push_back({path, false, name.empty() ? url : name, url, {}});
        return;
    }
    if (type != "folder")
        return;
    const bool deeper = path.size() < kMaxBookmarkDepth;
    if (deeper) {
        const std::string name = text("name");
        path.push_back(name.empty() ? "(no name)" : name);
    }
    out.push_back({path, true, {}, {}, {}});
    const auto children = node.find("children");
    // Past the depth cap a folder is still listed, but its contents are not read, so recursion
    // stays bounded by kMaxBookmarkDepth.
    if (children != node.end() && children->is_array() && deeper)
        for (const nlohmann::json& child : *children)
            chromiumNode(child, path, out);
    if (deeper)
        path.pop_back();
}

} // namespace

std::string BookmarkKindName(BookmarkKind kind)
{
    // An unlisted value gives an empty name.
    switch (kind) {
    case BookmarkKind::Url:
        return "Internet Explorer";
    case BookmarkKind::Netscape:
        return "Netscape";
    case BookmarkKind::Opera:
        return "Opera";
    case BookmarkKind::Firefox:
        return "Firefox";
    case BookmarkKind::Chromium:
        return "Chromium";
    }
    return {};
}

bool BookmarkKindFromName(const std::string& name, BookmarkKind& kind)
{
    // Exact, case-sensitive match. kind is left unchanged when nothing matches.
    static const std::map<std::string, BookmarkKind> kinds = {{"url", BookmarkKind::Url},
                                                              {"netscape", BookmarkKind::Netscape},
                                                              {"opera", BookmarkKind::Opera},
                                                              {"firefox", BookmarkKind::Firefox},
                                                              {"chromium", BookmarkKind::Chromium}};
    const auto found = kinds.find(name);
    if (found == kinds.end())
        return false;
    kind = found->second;
    return true;
}

// Looks under home for the usual file of the kind. It returns that file's path, or an empty string
// when home is empty, no file exists, or the kind has no place to look (Url and Netscape).
std::string LocateBookmarkFile(BookmarkKind kind, const std::string& home)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto exists = [&](const fs::path& path) { return fs::is_regular_file(path, error); };
    if (home.empty())
        return {};
    if (kind == BookmarkKind::Firefox) {
        // Collects every profile that has a places.sqlite and sorts them so the choice is
        // repeatable. A profile whose folder name ends in .default-release wins; otherwise the
        // first by name is used. A listing error just ends the scan.
        std::vector<fs::path> found;
        for (fs::directory_iterator it(fs::path(home) / ".mozilla/firefox", error), end;
             !error && it != end; it.increment(error))
            if (exists(it->path() / "places.sqlite"))
                found.push_back(it->path() / "places.sqlite");
        std::sort(found.begin(), found.end());
        // The profile Firefox makes for everyday use first.
        for (const fs::path& path : found)
            if (path.parent_path().filename().string().ends_with(".default-release"))
                return path.string();
        return found.empty() ? std::string() : found.front().string();
    }
    std::vector<fs::path> candidates;
    if (kind == BookmarkKind::Chromium)
        candidates = {fs::path(home) / ".config/chromium/Default/Bookmarks",
                      fs::path(home) / ".config/google-chrome/Default/Bookmarks"};
    else if (kind == BookmarkKind::Opera)
        candidates = {fs::path(home) / ".opera/bookmarks.adr",
                      fs::path(home) / ".opera/opera6.adr"};
    // Candidates are tried in order, and the first existing file wins.
    for (const fs::path& path : candidates)
        if (exists(path))
            return path.string();
    return {};
}

// Scans the tags in order over a lowercased copy of the same length. h3 names a folder one level
// down, /dl goes back up a level, and a starts a bookmark. The bookmark stays pending so that a
// following dd can add a description; most other tags flush it. Folders produce no entries of
// their own here.
std::vector<BookmarkEntry> ParseNetscapeBookmarks(const std::string& bytes)
{
    const std::string text = OutsideTextToUtf8(bytes);
    const std::string low = lower(text);
    std::vector<BookmarkEntry> out;
    std::vector<std::string> names;
    std::size_t depth = 0;
    bool pending = false;
    bool inDescription = false;
    BookmarkEntry bookmark;
    // Emits the pending bookmark, with its description trimmed, and resets the state for the next
    // one.
    auto flush = [&] {
        if (pending) {
            bookmark.description = TrimWhitespace(bookmark.description);
            out.push_back(std::move(bookmark));
        }
        bookmark = {};
        pending = false;
        inDescription = false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        // Text between tags: a description's words.
        const std::size_t textEnd = open == std::string::npos ? text.size() : open;
        // Text between tags counts only inside a description. Line breaks in the source are
        // dropped, and entities are decoded.
        if (inDescription && textEnd > at) {
            std::string words(text.substr(at, textEnd - at));
            std::erase(words, '\r');
            std::erase(words, '\n');
            bookmark.description += decodeEntities(words);
        }
        if (open == std::string::npos)
            break;
        const std::size_t close = tagEnd(text, open);
        // The tag's text without '<' and '>'. is() matches a name only when no letter or digit
        // follows it, so "a" does not match "abbr".
        const std::string_view tag = std::string_view(low).substr(open + 1, close - open - 1);
        const auto is = [&](std::string_view name) {
            return tag.starts_with(name) &&
                   (tag.size() == name.size() ||
                    !std::isalnum(static_cast<unsigned char>(tag[name.size()])));
        };
        // Scanning resumes after the '>', or at the end of the text when the tag never closes.
        at = std::min(close + 1, text.size());
        if (is("h3")) {
            flush();
            // The folder name is the text up to "</h3", and scanning resumes there; the closing
            // tag then matches no branch and is passed over.
            const std::size_t end = low.find("</h3", at);
            const std::string name = TrimWhitespace(decodeEntities(
                text.substr(at, (end == std::string::npos ? text.size() : end) - at)));
            // Each h3 goes one level deeper, and resize drops names below the new depth. At the
            // cap, the deepest name is replaced instead of a level being added.
            depth = std::min(depth + 1, kMaxBookmarkDepth);
            names.resize(depth);
            names[depth - 1] = name;
            at = end == std::string::npos ? text.size() : end;
        } else if (is("/dl")) {
            flush();
            // An extra closing list at depth 0 is ignored.
            if (depth > 0)
                --depth;
        } else if (is("a")) {
            flush();
            const std::string href = decodeEntities(
                attribute(std::string_view(text).substr(open + 2, close - open - 2), "href"));
            const std::size_t end = low.find("</a", at);
            const std::string title = TrimWhitespace(decodeEntities(
                text.substr(at, (end == std::string::npos ? text.size() : end) - at)));
            at = end == std::string::npos ? text.size() : end;
            // An empty or about: address is skipped, yet scanning has already moved past the link
            // text.
            if (href.empty() || href == "about:")
                continue;
            bookmark.folders = depthPath(names, depth);
            bookmark.title = title.empty() ? href : title;
            bookmark.url = href;
            pending = true;
        } else if (is("dd")) {
            // A dd counts only while a bookmark is pending, so a dd after a folder heading adds
            // nothing.
            if (pending)
                inDescription = true;
        } else if (is("br")) {
            // A br inside a description becomes a CRLF.
            if (inDescription)
                bookmark.description += "\r\n";
        } else if (is("dt") || is("dl") || is("hr") || is("h1")) {
            flush();
        }
    }
    // The last bookmark may still be pending when the text ends.
    flush();
    return out;
}

// Handles two layouts. A file whose first line contains "Version 1" is a fixed sequence of counts
// and lines with one folder level. Any other file is read as blocks: #FOLDER and #URL blocks of
// NAME=value fields, each ended by a blank line, where a line "-" closes the current folder.
std::vector<BookmarkEntry> ParseOperaHotlist(const std::string& bytes)
{
    std::vector<std::string> lines;
    {
        // Lines are split after conversion to UTF-8, with a trailing CR removed from each.
        std::istringstream in(OutsideTextToUtf8(bytes));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    std::vector<BookmarkEntry> out;
    std::size_t i = 0;
    const auto next = [&]() -> std::string {
        return i < lines.size() ? lines[i++] : std::string();
    };
    // Counts are read leniently: a non-number or a negative gives 0, and anything above 100000 is
    // capped. Every loop also stops when the lines run out.
    const auto count = [](const std::string& line) {
        const long n = std::atol(TrimWhitespace(line).c_str());
        return n < 0 ? 0L : std::min(n, 100000L);
    };
    const auto afterEquals = [](const std::string& line) {
        const std::size_t eq = line.find('=');
        return eq == std::string::npos ? std::string() : TrimWhitespace(line.substr(eq + 1));
    };
    if (!lines.empty() && lines.front().find("Version 1") != std::string::npos) {
        // After the header line, one line is skipped and then the folder count is read. Each
        // folder has a name and a bookmark count. Each bookmark has a title, a line count and that
        // many address lines, joined with two spaces and CRLF.
        i = 1;
        (void)next();
        const long folders = count(next());
        for (long f = 0; f < folders && i < lines.size(); ++f) {
            const std::string name = TrimWhitespace(next());
            const long bookmarks = count(next());
            for (long b = 0; b < bookmarks && i < lines.size(); ++b) {
                const std::string title = TrimWhitespace(next());
                const long addressLines = count(next());
                std::string url;
                for (long a = 0; a < addressLines && i < lines.size(); ++a)
                    url += (a ? "  \r\n" : "") + TrimWhitespace(next());
                // Each bookmark sits in a single folder named by its folder line, which may be
                // empty.
                out.push_back({{name}, false, title.empty() ? url : title, url, {}});
            }
        }
        return out;
    }
    std::vector<std::string> path;
    while (i < lines.size()) {
        const std::string line = TrimWhitespace(next());
        // "-" closes the current folder; at the top level it is ignored.
        if (line == "-") {
            if (!path.empty())
                path.pop_back();
        } else if (line.rfind("#FOLDER", 0) == 0) {
            std::string name;
            // The fields of an entry come one a line until a blank line; NAME= is the name.
            while (i < lines.size() && !TrimWhitespace(lines[i]).empty()) {
                const std::string field = TrimWhitespace(next());
                if (field.rfind("NAME=", 0) == 0)
                    name = afterEquals(field);
            }
            // Past kMaxBookmarkDepth no level is added, but the folder entry is still listed.
            if (path.size() < kMaxBookmarkDepth)
                path.push_back(name);
            out.push_back({path, true, {}, {}, {}});
        } else if (line.rfind("#URL", 0) == 0) {
            std::string title, url, description;
            while (i < lines.size() && !TrimWhitespace(lines[i]).empty()) {
                const std::string field = TrimWhitespace(next());
                if (field.rfind("NAME=", 0) == 0)
                    title = afterEquals(field);
                else if (field.rfind("URL=", 0) == 0)
                    url = afterEquals(field);
                else if (field.rfind("DESCRIPTION=", 0) == 0)
                    description = afterEquals(field);
            }
            // A #URL block without URL= is dropped.
            if (!url.empty())
                out.push_back({path, false, title.empty() ? url : title, url, description});
        }
    }
    return out;
}

BookmarkReadResult ParseChromiumBookmarks(const std::string& text, const std::string& path,
                                          std::vector<BookmarkEntry>& out)
{
    // No exceptions: a damaged file is a discarded value, not a throw.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    // The file must be an object whose roots member is also an object; otherwise nothing is read.
    if (document.is_discarded() || !document.is_object() || !document.contains("roots") ||
        !document["roots"].is_object())
        return failure("The file " + path + " is not a Chromium bookmark file.");
    std::vector<std::string> trail;
    // Only these three roots are read, in this order. Each goes through chromiumNode like any
    // other node, starting from an empty path.
    for (const char* root : {"bookmark_bar", "other", "synced"}) {
        const auto found = document["roots"].find(root);
        if (found != document["roots"].end())
            chromiumNode(*found, trail, out);
    }
    return {};
}

BookmarkReadResult ReadBookmarks(BookmarkKind kind, const std::string& path,
                                 std::vector<BookmarkEntry>& out)
{
    // out is cleared first, so it only ever holds entries from this read.
    out.clear();
    if (kind == BookmarkKind::Url)
        return readUrlFolder(path, out);
    if (kind == BookmarkKind::Firefox)
        return readFirefox(path, out);
    // Every kind but Url and Firefox is read whole, within the size cap, before parsing. The
    // remaining kind after Chromium and Netscape is parsed as an Opera hotlist.
    std::string bytes;
    if (!readWhole(path, bytes))
        return failure("The file " + path + " can not be read.");
    if (kind == BookmarkKind::Chromium)
        return ParseChromiumBookmarks(bytes, path, out);
    if (kind == BookmarkKind::Netscape)
        out = ParseNetscapeBookmarks(bytes);
    else
        out = ParseOperaHotlist(bytes);
    return {};
}

} // namespace norvo
