/*
 * Decodes and encodes the installation options held in one delimited text, in which field n holds
 * option n. Every getter goes through field(), which pulls the field out of m_text and undoes its
 * escapes on each call. When that field is empty, the getter returns its own default. Every setter
 * goes through setField, which escapes the value and replaces the field in m_text. Flags and
 * numbers are parsed by leadingNumber, so a flag reads true for any nonzero leading number. The
 * folder defaults are built under m_appDir.
 */
#include "settings/OptionList.h"

#include "text/StoredText.h"

#include <climits>

namespace norvo {

OptionList::OptionList(std::string text, std::string appDir)
    : m_text(std::move(text)), m_appDir(std::move(appDir))
{
}

std::string OptionList::field(int n) const
{
    // An n outside 1..kCount reads as empty, so the typed getters fall back to their defaults.
    if (n < 1 || n > kCount)
        return {};
    return UnescapeDelims(GetField1(m_text, n));
}

void OptionList::setField(int n, std::string_view value)
{
    if (n < 1 || n > kCount)
        return;
    m_text = PutField1(m_text, n, EscapeDelims(value));
}

bool OptionList::storedAsOne(Option option)
{
    return option == UseDialUp || option == AskEncryptKey || option == WarnOnDeleteSection ||
           option == EscapeCancels || option == WarnOnDeleteNote;
}

void OptionList::setFlag(Option option, bool on)
{
    // For example, setFlag(UseDialUp, true) stores "1" and setFlag(AutoSaveTree, true) stores
    // "-1"; both read back true because flag() tests only for a nonzero leading number.
    setField(option, on ? (storedAsOne(option) ? "1" : "-1") : "0");
}

void OptionList::setNumber(Option option, long value)
{
    setField(option, std::to_string(value));
}

long OptionList::leadingNumber(std::string_view text)
{
    // Worked examples: " -7" gives -7, "12x" gives 12, and "abc" or "+" gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // The test checks value * 10 + digit <= LONG_MAX after rearranging it, so the check itself
        // cannot overflow.
        if (value > (LONG_MAX - digit) / 10) {
            value = LONG_MAX; // a run of digits no option can mean: saturate, never overflow
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool OptionList::flag(Option option, bool byDefault) const
{
    std::string stored = field(option);
    // A stored "0" reads false even where the default is true; only an empty field yields the
    // default.
    return stored.empty() ? byDefault : leadingNumber(stored) != 0;
}

long OptionList::number(Option option, long byDefault) const
{
    std::string stored = field(option);
    return stored.empty() ? byDefault : leadingNumber(stored);
}

std::string OptionList::textOr(Option option, std::string_view byDefault) const
{
    std::string stored = field(option);
    return stored.empty() ? std::string(byDefault) : stored;
}

std::string OptionList::folderOr(Option option, std::string_view name) const
{
    std::string stored = field(option);
    if (!stored.empty())
        return stored;
    // For example, an appDir of "/opt/app" with the name "ScannedImages" gives
    // "/opt/app/ScannedImages/". A stored folder is returned as written, without a slash added.
    std::string folder = m_appDir;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + std::string(name) + "/";
}

std::string OptionList::userText(int which) const
{
    // For example, which = 2 reads field 5; any other value of which gives an empty text.
    return which >= 1 && which <= 3 ? field(UserText1 + which - 1) : std::string();
}

long OptionList::linkTitleChoice() const
{
    return number(LinkTitleChoice, kThisTitle);
}

long OptionList::noteStyle(Option option) const
{
    if (option < DownloadStyle || option > ClipboardStyle)
        return kTargetFolderStyle;
    // Only the exact text "0" selects the folder's style. Empty or any other text gives the
    // option's standard style.
    if (field(option) == "0")
        return kTargetFolderStyle;
    // For example, BookmarkStyle (16) gives -101 and ClipboardStyle (19) gives -104.
    return -100 - (option - DownloadStyle);
}

void OptionList::setNoteStyle(Option option, bool targetFolderStyle)
{
    if (option >= DownloadStyle && option <= ClipboardStyle)
        setField(option, targetFolderStyle ? "0" : "1");
}

long OptionList::pathFormat() const
{
    long format = number(PathFormat, 2);
    // A stored "9" or "-1" reads as 2, the same as an empty field.
    return format >= 0 && format <= 4 ? format : 2;
}

std::string OptionList::downloadFolder() const
{
    return folderOr(DownloadFolder, "NorvoDownLoads");
}

std::string OptionList::scanFolder() const
{
    return folderOr(ScanFolder, "ScannedImages");
}

bool OptionList::backupReminder() const
{
    std::string stored = field(BackupReminder);
    // Only the text "X" turns the reminder off. An empty field, which is the default, reads true.
    return stored != "X";
}

void OptionList::setBackupReminder(bool on)
{
    // Switching the reminder on stores an empty field rather than a flag, so the default applies
    // again.
    setField(BackupReminder, on ? "" : "X");
}

long OptionList::backupDays() const
{
    // 0 days is stored by an options dialog left blank and means the default.
    long days = number(BackupDays, 3);
    return days != 0 ? days : 3;
}

long OptionList::alarmCheckMinutes() const
{
    return number(AlarmCheckMinutes, 30);
}

long OptionList::alarmDueMinutes() const
{
    return number(AlarmDueMinutes, 60);
}

} // namespace norvo
