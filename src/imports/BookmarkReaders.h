#pragma once
// Browser bookmark stores read into one list of bookmarks with their folder paths:
//
//   Url       a folder of Internet shortcut files (".url", any case); the folder path is the
//             file's folder below the chosen one, the title its name without ".url", the address
//             what follows the first "=" of its first line, or of its second when the first has
//             none (files without either are passed over)
//   Netscape  the bookmark HTML file that Firefox, Chromium and Netscape export: <H3> opens a
//             folder, </DL> closes one, <A HREF=...> is a bookmark, <DD> its description
//             (<BR> a line break); read by tags, so a file written on one line reads the same
//   Opera     the hotlist: the old "Version 1" layout (counts of folders, bookmarks and address
//             lines) or the newer one ("#FOLDER", "#URL", "NAME=", "URL=", "-" closing a folder)
//   Firefox   places.sqlite, copied (with its write-ahead log) to a private folder and opened
//             read-only there, so a running Firefox is neither locked out nor disturbed
//   Chromium  the "Bookmarks" JSON file: the roots' folders and "url" nodes
//
// Every store comes from outside: nothing in it is trusted. Folders nest at most kMaxDepth deep
// (deeper ones are read as the deepest), text is taken as UTF-8 or else Windows-1252, and a
// store that cannot be read gives a message naming the file instead of a crash.

#include <string>
#include <vector>

namespace norvo {

enum class BookmarkKind
{
    Url,
    Netscape,
    Opera,
    Firefox,
    Chromium
};

struct BookmarkEntry
{
    // The folder names from the outermost down; empty: the target's root.
    std::vector<std::string> folders;
    // A folder to be made even when it holds no bookmark (Opera's newer hotlist, Firefox and
    // Chromium keep empty folders); the texts below are then empty.
    bool folderOnly = false;
    std::string title;
    std::string url;
    std::string description;

    bool operator==(const BookmarkEntry&) const = default;
};

struct [[nodiscard]] BookmarkReadResult
{
    bool ok = true;
    std::string message; // names the file
    explicit operator bool() const { return ok; }
};

inline constexpr std::size_t kMaxBookmarkDepth = 64;

// The browser's name as the wizard shows it.
std::string BookmarkKindName(BookmarkKind kind);
// "netscape", "firefox", "chromium", "url", "opera"; false for anything else.
bool BookmarkKindFromName(const std::string& name, BookmarkKind& kind);

BookmarkReadResult ReadBookmarks(BookmarkKind kind, const std::string& path,
                                 std::vector<BookmarkEntry>& out);

// Where the browser keeps its bookmarks below the home folder `home`: the first Firefox profile's
// places.sqlite, Chromium's (else Chrome's) Default/Bookmarks, Opera's hotlist; empty when none
// is there (and always for the other kinds, which the user points at).
std::string LocateBookmarkFile(BookmarkKind kind, const std::string& home);

// The readers of the text formats, on bytes already read (tests, fuzzing).
std::vector<BookmarkEntry> ParseNetscapeBookmarks(const std::string& text);
std::vector<BookmarkEntry> ParseOperaHotlist(const std::string& text);
BookmarkReadResult ParseChromiumBookmarks(const std::string& text, const std::string& path,
                                          std::vector<BookmarkEntry>& out);

} // namespace norvo
