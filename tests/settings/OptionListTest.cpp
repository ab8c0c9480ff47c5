/*
 * Tests OptionList, which reads typed settings from one text of numbered fields built with
 * PutField1, and uses the program directory it is given to form default folder paths. withFields
 * builds that text from number/value pairs, so each test sets only the fields it needs. The tests
 * cover four things: the defaults for empty fields, how flags and numbers are read from the start
 * of a field's text, defaults that depend on another field or on the directory, and setters that
 * write each field in its stored form without changing the field count.
 */
#include "settings/OptionList.h"

#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// An option list with the given fields set and every other field empty.
OptionList withFields(std::initializer_list<std::pair<int, std::string>> fields,
                      std::string appDir = "/home/u/.local/share/norvo")
{
    // Starting from an empty text means every field not named in fields stays empty, which is what
    // lets a getter fall back to its default.
    std::string text;
    for (const auto& [n, value] : fields)
        text = PutField1(text, n, value);
    return OptionList(text, std::move(appDir));
}

} // namespace

TEST(OptionList, EmptyFieldsGiveTheDefaults)
{
    // An empty text leaves every field empty, so each getter below returns its default.
    const OptionList o("", "/home/u/.local/share/norvo");
    EXPECT_TRUE(o.hideOnLinking());
    EXPECT_TRUE(o.sameBrowserWindow());
    EXPECT_FALSE(o.autoLinkOnDoubleClick());
    EXPECT_EQ(o.userText(1), "");
    EXPECT_TRUE(o.autoSaveTree());
    EXPECT_TRUE(o.showNoteDates());
    EXPECT_FALSE(o.autoCaptureClipboard());
    EXPECT_FALSE(o.autoPopupFromBrowser());
    // The number-decoding test expects 1 from the same empty field, so kThisTitle and 1 must stay
    // equal.
    EXPECT_EQ(o.linkTitleChoice(), OptionList::kThisTitle);
    EXPECT_FALSE(o.runFromTray());
    EXPECT_FALSE(o.invertSystemKey());
    EXPECT_FALSE(o.linkShowTips());
    // Each note kind has its own negative standard style, from -100 to -104; only a stored "0"
    // replaces it.
    EXPECT_EQ(o.downloadStyle(), -100);
    EXPECT_EQ(o.bookmarkStyle(), -101);
    EXPECT_EQ(o.newFolderStyle(), -102);
    EXPECT_EQ(o.droppedFileStyle(), -103);
    EXPECT_EQ(o.clipboardStyle(), -104);
    EXPECT_EQ(o.pathFormat(), 2);
    EXPECT_TRUE(o.largeToolbar());
    EXPECT_FALSE(o.smallToolbar());
    EXPECT_TRUE(o.cleanText());
    EXPECT_TRUE(o.promptForStyle());
    // The stored default holds a literal backslash, escaped once here for C++.
    EXPECT_EQ(o.lineAccessCode1(), "\\9,");
    EXPECT_EQ(o.lineAccessCode2(), "\\7,");
    EXPECT_EQ(o.dialCode3(), "");
    // Folder defaults append a fixed subfolder and a trailing slash to the directory given to the
    // constructor.
    EXPECT_EQ(o.downloadFolder(), "/home/u/.local/share/norvo/NorvoDownLoads/");
    EXPECT_EQ(o.scanFolder(), "/home/u/.local/share/norvo/ScannedImages/");
    EXPECT_TRUE(o.backupReminder());
    EXPECT_EQ(o.smtpHost(), "");
    // This is true here only because the browser pop-up field is empty and so false; the
    // dependency is checked in its own test.
    EXPECT_TRUE(o.autoPopupAlways());
    EXPECT_TRUE(o.showRemindersAtStartup());
    EXPECT_EQ(o.backupDays(), 3);
    EXPECT_TRUE(o.useDialUp());
    EXPECT_EQ(o.alarmCheckMinutes(), 30);
    EXPECT_EQ(o.alarmDueMinutes(), 60);
    EXPECT_TRUE(o.askEncryptKey());
    EXPECT_TRUE(o.warnOnDeleteSection());
    EXPECT_TRUE(o.powerToolbar());
    EXPECT_TRUE(o.escapeCancels());
    EXPECT_TRUE(o.warnOnDeleteNote());
}

TEST(OptionList, FlagsReadTheNumberAtTheStartOfTheText)
{
    // A value is true when the number at its start is nonzero: "abc" reads 0, "-0" reads 0, and
    // the over-long number still reads as nonzero.
    const std::pair<const char*, bool> cases[] = {
        {"-1", true},   {"0", false},  {"1", true},  {" 5 and more", true},
        {"abc", false}, {"-0", false}, {"+2", true}, {"99999999999999999999999", true},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // Two flags with opposite defaults, and two stored as "1"/"0".
        OptionList o = withFields({{OptionList::HideOnLinking, stored},
                                   {OptionList::AutoLinkOnDoubleClick, stored},
                                   {OptionList::UseDialUp, stored},
                                   {OptionList::WarnOnDeleteNote, stored}});
        // A non-empty field decides the value whatever the default, so "abc" gives false even for
        // HideOnLinking, whose default is true.
        EXPECT_EQ(o.hideOnLinking(), expected);
        EXPECT_EQ(o.autoLinkOnDoubleClick(), expected);
        EXPECT_EQ(o.useDialUp(), expected);
        EXPECT_EQ(o.warnOnDeleteNote(), expected);
    }
    // leadingNumber skips leading blanks, reads an optional sign and digits, and stops at the
    // first other byte; a text that starts with a non-digit gives 0.
    EXPECT_EQ(OptionList::leadingNumber("  -42x"), -42);
    EXPECT_EQ(OptionList::leadingNumber("x42"), 0);
}

TEST(OptionList, DecodesNumbersWithTheirOwnRules)
{
    struct Case
    {
        int option;
        const char* stored;
        long expected;
    };
    // Each option has its own rule. PathFormat turns 7 and -1 into 2 but keeps 0 and 4. BackupDays
    // replaces only 0. An empty AlarmCheckMinutes gives 30. For AlarmDueMinutes, "x" reads as 0
    // rather than as the empty-field default of 60.
    const Case cases[] = {
        {OptionList::PathFormat, "7", 2},          {OptionList::PathFormat, "-1", 2},
        {OptionList::PathFormat, "0", 0},          {OptionList::PathFormat, "4", 4},
        {OptionList::BackupDays, "0", 3},          {OptionList::BackupDays, "-5", -5},
        {OptionList::BackupDays, "14", 14},        {OptionList::AlarmCheckMinutes, "5", 5},
        {OptionList::AlarmCheckMinutes, "", 30},   {OptionList::AlarmDueMinutes, "0", 0},
        {OptionList::AlarmDueMinutes, "120", 120}, {OptionList::AlarmDueMinutes, "x", 0},
        {OptionList::LinkTitleChoice, "0", 0},     {OptionList::LinkTitleChoice, "2", 2},
        {OptionList::LinkTitleChoice, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " = " + c.stored);
        OptionList o = withFields({{c.option, c.stored}});
        // Any option other than the first four falls through to linkTitleChoice, so a new case for
        // another option would be checked against the wrong getter.
        long actual = c.option == OptionList::PathFormat          ? o.pathFormat()
                      : c.option == OptionList::BackupDays        ? o.backupDays()
                      : c.option == OptionList::AlarmCheckMinutes ? o.alarmCheckMinutes()
                      : c.option == OptionList::AlarmDueMinutes   ? o.alarmDueMinutes()
                                                                  : o.linkTitleChoice();
        EXPECT_EQ(actual, c.expected);
    }
}

TEST(OptionList, DefaultsThatDependOnOtherValues)
{
    // The pop-up-always option defaults to the opposite of the browser pop-up option.
    EXPECT_FALSE(withFields({{OptionList::AutoPopupFromBrowser, "-1"}}).autoPopupAlways());
    // Browser pop-up stored as false flips the derived default to true; the next check shows that
    // a stored value wins over the derived one.
    EXPECT_TRUE(withFields({{OptionList::AutoPopupFromBrowser, "0"}}).autoPopupAlways());
    EXPECT_TRUE(
        withFields({{OptionList::AutoPopupFromBrowser, "-1"}, {OptionList::AutoPopupAlways, "-1"}})
            .autoPopupAlways());

    // The folders follow the program directory unless one is stored.
    EXPECT_EQ(withFields({}, "/opt/norvo/").scanFolder(), "/opt/norvo/ScannedImages/");
    // A stored folder is returned as it is, with no directory prefix added.
    EXPECT_EQ(withFields({{OptionList::DownloadFolder, "/srv/in/"}}).downloadFolder(), "/srv/in/");

    // Only "0" asks for the target folder's style; anything else is the standard style.
    EXPECT_EQ(withFields({{OptionList::BookmarkStyle, "0"}}).bookmarkStyle(), 0);
    // "1" and "-7" are not "0", so both give the standard style for their kind.
    EXPECT_EQ(withFields({{OptionList::BookmarkStyle, "1"}}).bookmarkStyle(), -101);
    EXPECT_EQ(withFields({{OptionList::ClipboardStyle, "-7"}}).clipboardStyle(), -104);

    // "X" reads as the number 0, so the flag is false even though its empty-field default is true.
    EXPECT_FALSE(withFields({{OptionList::BackupReminder, "X"}}).backupReminder());
    // A stored code replaces the default text exactly.
    EXPECT_EQ(withFields({{OptionList::LineAccessCode1, "9"}}).lineAccessCode1(), "9");
}

TEST(OptionList, SettersWriteSingleFieldsInTheirStoredForm)
{
    // Field 3 starts as "keep", so the check below shows that setFlag overwrites it.
    OptionList o(PutField1("", 3, "keep"));
    o.setFlag(OptionList::HideOnLinking, true);
    o.setFlag(OptionList::AutoLinkOnDoubleClick, false);
    o.setFlag(OptionList::AskEncryptKey, true);
    o.setFlag(OptionList::WarnOnDeleteSection, false);
    o.setFlag(OptionList::UseDialUp, true);
    // HideOnLinking stores true as "-1", while AskEncryptKey and UseDialUp store it as "1";
    // setFlag picks the stored form per option.
    EXPECT_EQ(o.field(1), "-1");
    EXPECT_EQ(o.field(3), "0");
    EXPECT_EQ(o.field(45), "1");
    EXPECT_EQ(o.field(46), "0");
    EXPECT_EQ(o.field(42), "1");
    // Writing field 46 extends the list to 46 fields, and untouched fields such as field 2 stay
    // empty.
    EXPECT_EQ(CountFields1(o.text()), 46);
    EXPECT_EQ(o.field(2), "");

    o.setNumber(OptionList::AlarmDueMinutes, 15);
    o.setNoteStyle(OptionList::DroppedFileStyle, true);
    o.setNoteStyle(OptionList::NewFolderStyle, false);
    o.setBackupReminder(false);
    EXPECT_EQ(o.alarmDueMinutes(), 15);
    // Passing true stores the target-folder style, and false keeps the kind's standard style.
    EXPECT_EQ(o.droppedFileStyle(), OptionList::kTargetFolderStyle);
    EXPECT_EQ(o.newFolderStyle(), -102);
    EXPECT_FALSE(o.backupReminder());
    o.setBackupReminder(true);
    EXPECT_TRUE(o.backupReminder());

    // A user text holding a delimiter byte stays one field and reads back as typed.
    o.setField(OptionList::SmtpHost, "mail\xFFhost");
    EXPECT_EQ(o.smtpHost(), "mail\xFFhost");
    // The other text field stays empty and the count stays at 46, so the 0xFF byte did not split
    // the field.
    EXPECT_EQ(o.mailAccountName(), "");
    EXPECT_EQ(CountFields1(o.text()), 46);

    // Numbers outside the list are ignored rather than growing it.
    o.setField(50, "x");
    o.setField(0, "x");
    EXPECT_EQ(CountFields1(o.text()), 46);
    // Out-of-range numbers also read back as empty.
    EXPECT_EQ(o.field(50), "");
}
