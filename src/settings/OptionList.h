#pragma once
// The installation's options: a level-1 delimited text kept in the system parameter record,
// field n holding option n. An empty field means the option's default. Flags are "-1" or "0"
// and are read as the number at the start of the text, true when not 0; four later options
// (45, 46, 48, 49) and the dial-up switch (42) are stored as "1" or "0" instead. The list is
// decoded on every read, so what is stored is always exactly what the setters wrote.

#include <string>
#include <string_view>
#include <utility>

namespace norvo {

class OptionList
{
public:
    enum Option : int
    {
        HideOnLinking = 1,
        SameBrowserWindow = 2,
        AutoLinkOnDoubleClick = 3,
        UserText1 = 4,
        UserText2 = 5,
        UserText3 = 6,
        AutoSaveTree = 7,
        ShowNoteDates = 8,
        AutoCaptureClipboard = 9,
        AutoPopupFromBrowser = 10,
        LinkTitleChoice = 11,
        RunFromTray = 12,
        InvertSystemKey = 13,
        LinkShowTips = 14,
        DownloadStyle = 15,
        BookmarkStyle = 16,
        NewFolderStyle = 17,
        DroppedFileStyle = 18,
        ClipboardStyle = 19,
        PathFormat = 20,
        LargeToolbar = 21,
        SmallToolbar = 22,
        CleanText = 23,
        PromptForStyle = 24,
        LineAccessCode1 = 25,
        LineAccessCode2 = 26,
        DialCode3 = 27,
        DialCode4 = 28,
        DownloadFolder = 29,
        ScanFolder = 30,
        BackupReminder = 31,
        SmtpHost = 32,
        MailAccountName = 33,
        MailPassword = 34,
        MailUserName = 35,
        ReplyToAddress = 36,
        Pop3Host = 37,
        DialUpEntry = 38,
        AutoPopupAlways = 39,
        ShowRemindersAtStartup = 40,
        BackupDays = 41,
        UseDialUp = 42,
        AlarmCheckMinutes = 43,
        AlarmDueMinutes = 44,
        AskEncryptKey = 45,
        WarnOnDeleteSection = 46,
        PowerToolbar = 47,
        EscapeCancels = 48,
        WarnOnDeleteNote = 49,
    };
    static constexpr int kCount = 49;

    // Link window titles (option 11).
    static constexpr long kNoTitle = 0;
    static constexpr long kThisTitle = 1;
    static constexpr long kFirstLineOfText = 2;
    // Option 15..19 value meaning "the style of the folder the note goes into".
    static constexpr long kTargetFolderStyle = 0;

    OptionList() = default;
    // `appDir` is the program directory that the download and scan folders default into.
    explicit OptionList(std::string text, std::string appDir = {});

    // The whole list, for writing back into the system parameter record.
    const std::string& text() const { return m_text; }
    const std::string& appDir() const { return m_appDir; }
    void setAppDir(std::string appDir) { m_appDir = std::move(appDir); }

    // Field n as stored (delimiter escapes undone); empty for n outside 1..49 or beyond the list.
    std::string field(int n) const;
    // Replaces field n, padding the list with empty fields when it is shorter. The value is
    // escaped, so it can never split into two fields. n outside 1..49 is ignored.
    void setField(int n, std::string_view value);

    // Typed writers. setFlag stores "-1"/"0", or "1"/"0" for the options stored that way.
    void setFlag(Option option, bool on);
    void setNumber(Option option, long value);

    // The decoded options.
    bool hideOnLinking() const { return flag(HideOnLinking, true); }
    bool sameBrowserWindow() const { return flag(SameBrowserWindow, true); }
    bool autoLinkOnDoubleClick() const { return flag(AutoLinkOnDoubleClick, false); }
    std::string userText(int which) const; // which = 1, 2 or 3
    bool autoSaveTree() const { return flag(AutoSaveTree, true); }
    bool showNoteDates() const { return flag(ShowNoteDates, true); }
    bool autoCaptureClipboard() const { return flag(AutoCaptureClipboard, false); }
    bool autoPopupFromBrowser() const { return flag(AutoPopupFromBrowser, false); }
    long linkTitleChoice() const; // kNoTitle, kThisTitle or kFirstLineOfText
    bool runFromTray() const { return flag(RunFromTray, false); }
    bool invertSystemKey() const { return flag(InvertSystemKey, false); }
    bool linkShowTips() const { return flag(LinkShowTips, false); }
    // Options 15..19: kTargetFolderStyle, or the standard style -100..-104 of that option.
    long noteStyle(Option option) const;
    long downloadStyle() const { return noteStyle(DownloadStyle); }
    long bookmarkStyle() const { return noteStyle(BookmarkStyle); }
    long newFolderStyle() const { return noteStyle(NewFolderStyle); }
    long droppedFileStyle() const { return noteStyle(DroppedFileStyle); }
    long clipboardStyle() const { return noteStyle(ClipboardStyle); }
    void setNoteStyle(Option option, bool targetFolderStyle);
    long pathFormat() const; // 0..4
    bool largeToolbar() const { return flag(LargeToolbar, true); }
    bool smallToolbar() const { return flag(SmallToolbar, false); }
    bool cleanText() const { return flag(CleanText, true); }
    bool promptForStyle() const { return flag(PromptForStyle, true); }
    std::string lineAccessCode1() const { return textOr(LineAccessCode1, "\\9,"); }
    std::string lineAccessCode2() const { return textOr(LineAccessCode2, "\\7,"); }
    std::string dialCode3() const { return field(DialCode3); }
    std::string dialCode4() const { return field(DialCode4); }
    std::string downloadFolder() const;
    std::string scanFolder() const;
    bool backupReminder() const;
    void setBackupReminder(bool on);
    std::string smtpHost() const { return field(SmtpHost); }
    std::string mailAccountName() const { return field(MailAccountName); }
    // Kept as stored for now; moving it out of the option list is a separate change.
    std::string mailPassword() const { return field(MailPassword); }
    std::string mailUserName() const { return field(MailUserName); }
    std::string replyToAddress() const { return field(ReplyToAddress); }
    std::string pop3Host() const { return field(Pop3Host); }
    std::string dialUpEntry() const { return field(DialUpEntry); }
    bool autoPopupAlways() const { return flag(AutoPopupAlways, !autoPopupFromBrowser()); }
    bool showRemindersAtStartup() const { return flag(ShowRemindersAtStartup, true); }
    long backupDays() const;
    bool useDialUp() const { return flag(UseDialUp, true); }
    long alarmCheckMinutes() const;
    long alarmDueMinutes() const;
    bool askEncryptKey() const { return flag(AskEncryptKey, true); }
    bool warnOnDeleteSection() const { return flag(WarnOnDeleteSection, true); }
    bool powerToolbar() const { return flag(PowerToolbar, true); }
    bool escapeCancels() const { return flag(EscapeCancels, true); }
    bool warnOnDeleteNote() const { return flag(WarnOnDeleteNote, true); }

    // The number at the start of a stored text: optional blanks, an optional sign and digits;
    // 0 when there is none.
    static long leadingNumber(std::string_view text);
    // Whether the option is a flag stored as "1"/"0" rather than "-1"/"0".
    static bool storedAsOne(Option option);

private:
    bool flag(Option option, bool byDefault) const;
    long number(Option option, long byDefault) const;
    std::string textOr(Option option, std::string_view byDefault) const;
    std::string folderOr(Option option, std::string_view name) const;

    std::string m_text;
    std::string m_appDir;
};

} // namespace norvo
