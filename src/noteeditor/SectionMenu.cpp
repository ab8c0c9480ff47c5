/*
 * Helpers for the note pane's context menu. ChooseSectionMenu turns a description of the click
 * (section, link, selection, caption and edit state) into the menu to show and the items it
 * enables, using the link tests and path helpers here. The path helpers reduce a file: link or a
 * selected path to a plain local path. FilePropertiesText describes the file found at such a path.
 */
#include "noteeditor/SectionMenu.h"

#include "text/StoredText.h"
#include "text/Trim.h"
#include "time/DateFormat.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <sys/stat.h>

namespace norvo {

namespace {

constexpr std::string_view kNbsp = "\xC2\xA0";

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// This and containsNoCase lower only `text`, so `head` and `part` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && lower(text.substr(0, head.size())) == head;
}

bool containsNoCase(std::string_view text, std::string_view part)
{
    return lower(text).find(part) != std::string::npos;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that holds `from` is not
    // matched again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A % needs two more characters after it, and one not followed by two hex digits is kept
        // as it is; "a%20b" becomes "a b", but "100%" stays.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "file:" and what stands before the path: "//", "localhost".
std::string withoutFileScheme(std::string text)
{
    // The scheme may stand anywhere in the text; everything up to and including "file:" is
    // dropped.
    const std::size_t at = lower(text).find("file:");
    if (at == std::string::npos)
        return text;
    text.erase(0, at + 5);
    if (text.starts_with("//")) {
        text.erase(0, 2);
        if (startsWithNoCase(text, "localhost"))
            text.erase(0, 9);
        if (!text.starts_with('/'))
            text.insert(0, "/");
    }
    return percentDecoded(text);
}

} // namespace

bool IsPhoneLink(std::string_view link)
{
    return startsWithNoCase(link, "ph#");
}

bool IsAttachmentLink(std::string_view link)
{
    return startsWithNoCase(link, "file://att");
}

std::string SelectionPath(std::string_view selection)
{
    // No-break spaces become blanks between two trims, and backslashes become slashes, before any
    // file scheme is removed.
    std::string path = TrimWhitespace(replaceAll(TrimWhitespace(selection), kNbsp, " "));
    path = replaceAll(path, "\\", "/");
    if (startsWithNoCase(path, "file:"))
        path = withoutFileScheme(path);
    return path;
}

std::string CaptionFolder(std::string_view caption)
{
    // The tree joins folder names with "\"; a path starts at the first "/", and the names of
    // the folders below it continue it.
    const std::size_t slash = caption.find('/');
    if (slash == std::string_view::npos)
        return {};
    // For example, the caption "Work\/home/me\docs\" gives "/home/me/docs"; trailing slashes are
    // removed, but a lone "/" stays.
    std::string folder = replaceAll(std::string(caption.substr(slash)), "\\", "/");
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

SectionMenuState ChooseSectionMenu(const SectionMenuInput& in)
{
    SectionMenuState out;
    // Sections count from 1; a click outside 1..sectionCount gets the pane menu, or no menu when
    // the pane is read only.
    if (in.clickedSection <= 0 || in.clickedSection > in.sectionCount) {
        out.menu = in.readOnly ? PaneMenu::None : PaneMenu::Pane;
        return out;
    }
    const bool edits = in.editable && !in.readOnly;
    out.edits = edits;
    out.copy = in.hasSelection;
    out.cut = in.hasSelection && edits;
    out.undo = in.canUndo && edits;
    out.editLabel = in.sectionKind == 0 && edits;
    const auto exists = [&](const std::string& path) {
        // When no file test is given, nothing counts as existing.
        return !path.empty() && in.fileExists && in.fileExists(path);
    };
    if (!in.link.empty()) {
        out.chosenLink = in.link;
        if (IsPhoneLink(in.link)) {
            out.menu = PaneMenu::Dial;
            return out;
        }
        if (IsAttachmentLink(in.link)) {
            out.menu = PaneMenu::Attach;
            return out;
        }
        // A link that is neither a phone nor an attachment link gets the file items when it holds
        // "file:"; Link To is offered only for links that are not file links, have no "@" and are
        // not news: links.
        out.fileItems = containsNoCase(in.link, "file:");
        out.linkTo = !out.fileItems && in.link.find('@') == std::string::npos &&
                     !containsNoCase(in.link, "news:");
    } else if (in.hasSelection) {
        const std::string path = SelectionPath(in.selection);
        if (path.starts_with('/') && exists(path)) {
            out.chosenLink = path;
        } else if (!path.empty()) {
            const std::string folder = CaptionFolder(in.caption);
            if (!folder.empty()) {
                std::string relative = folder == "/" ? folder : folder + "/";
                relative += path.starts_with('/') ? path.substr(1) : path;
                if (exists(relative))
                    out.chosenLink = relative;
            }
        }
        out.fileItems = !out.chosenLink.empty();
        out.chosenFromSelection = out.fileItems;
    }
    out.separator = out.linkTo || out.fileItems;
    // A read-only pane shows its menu only when there are file items or Link To; otherwise the
    // menu is None.
    if (in.readOnly)
        out.menu = out.fileItems || out.linkTo ? PaneMenu::ReadOnly : PaneMenu::None;
    else
        out.menu = PaneMenu::Text;
    return out;
}

std::string FileActionTarget(std::string_view link)
{
    std::string target = replaceAll(std::string(link), kNbsp, " ");
    // Backslashes become slashes only in file: links; other links keep them.
    if (containsNoCase(target, "file:"))
        target = withoutFileScheme(replaceAll(target, "\\", "/"));
    return target;
}

std::string FolderOfPath(std::string_view path)
{
    const std::size_t at = path.rfind('/');
    if (at == std::string_view::npos)
        return {};
    // For example, "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty string.
    return at == 0 ? std::string("/") : std::string(path.substr(0, at));
}

std::string CleanPastedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Each kDelim1, kDelim2, kEscape1 and kEscape2 character is dropped, and all other bytes are
    // kept.
    for (const char c : text)
        if (c != kDelim1 && c != kDelim2 && c != kEscape1 && c != kEscape2)
            out += c;
    return out;
}

std::string NonBreakingAsBlanks(std::string_view text)
{
    return replaceAll(std::string(text), kNbsp, " ");
}

std::string BlanksAsNonBreaking(std::string_view text)
{
    return replaceAll(std::string(text), " ", kNbsp);
}

std::string FilePropertiesText(const std::string& path)
{
    struct stat info
    {
    };
    // An empty path, or one that stat() cannot read, gives an empty text.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return {};
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const char* kind = S_ISDIR(info.st_mode)   ? "Folder"
                       : S_ISREG(info.st_mode) ? "File"
                                               : "Special file";
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    localtime_r(&modified, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
    LocalDateTime moment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
    std::string permissions;
    const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                           S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    // Nine bits are read, owner then group then others, each as read, write and execute; i % 3
    // picks the letter, so mode 0644 gives "rw-r--r--".
    for (int i = 0; i < 9; ++i)
        permissions += (info.st_mode & bits[i]) ? "rwx"[i % 3] : '-';
    // The lines are joined with CR LF.
    return "Name: " + name + "\r\nFolder: " + FolderOfPath(path) + "\r\nKind: " + kind +
           "\r\nSize: " + FormatNumber(static_cast<std::int64_t>(info.st_size), "#,##0") +
           " bytes\r\nModified: " + FormatDate(moment, "General Date") +
           "\r\nPermissions: " + permissions;
}

} // namespace norvo
