/*
 * Checks how the backup reminder decides from the last backup date in the settings file and the
 * stored day interval, and what it does once it has decided. Each test builds a Fixture that
 * writes an ini into a temporary directory, points the settings at it and fills the option list,
 * then calls check or run with a fixed today. run goes through a scripted user port, so the tests
 * can feed it answers and inspect the dialog it showed. The cases cover the reminder text, the
 * rewriting of a value that is not a date, the answers, and the path and arguments of the backup
 * utility.
 */
#include "mainwindow/BackupReminder.h"

#include "platform/ModalCount.h"
#include "settings/OptionList.h"
#include "settings/PrivateIni.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Today is fixed so that day counts stay the same on every run. For example, 2026/03/07 is exactly
// 3 days before it.
constexpr CivilDate kToday{2026, 3, 10};

// Remembers the modal count while the box is up.
class ModalWatchingPort : public ScriptedUserPort
{
public:
    // Stays -1 unless the box is shown. TheAnswers expects 1 here.
    int modalCountSeen = -1;
    int showGeneralMessage(const std::string& description, const std::string& caption, int resIcon,
                           bool showDontShowBox) override
    {
        // The count is read inside the box call, so it is the count while the dialog is up. After
        // run returns it must be back to 0.
        modalCountSeen = ModalCount::value();
        return ScriptedUserPort::showGeneralMessage(description, caption, resIcon, showDontShowBox);
    }
};

struct Fixture
{
    test::TempDir dir;
    PrivateIni settings;
    OptionList options;

    // ini is the whole file text. days and option31 go into the BackupDays and BackupReminder
    // fields of the option list and are empty by default.
    explicit Fixture(const std::string& ini, const std::string& days = {},
                     const std::string& option31 = {})
    {
        dir.write("Norvo.ini", ini);
        settings.FileName(dir.file("Norvo.ini"));
        settings.SectionName("V5Parms");
        options.setField(OptionList::BackupReminder, option31);
        options.setField(OptionList::BackupDays, days);
    }
};

// In the table, an empty or "0" interval gives 3. 2026 is not a leap year, so 2026/02/28 is
// exactly 10 days before today and does not remind, while 2026/02/27 is 11 days before and does.
TEST(BackupReminder, DecidesFromTheLastBackupAndTheInterval)
{
    const struct
    {
        const char* last;
        const char* days;
        bool remind;
        long interval;
    } cases[] = {
        {"2026/03/07", "", false, 3}, // exactly 3 days: not more than 3
        {"2026/03/06", "", true, 3},
        {"2026/03/06", "0", true, 3}, // 0 behaves as 3
        {"2026/03/06", "5", false, 5},
        {"2026/02/28", "10", false, 10}, // across the end of February
        {"2026/02/27", "10", true, 10},
        {" 2026/3/1 ", "7", true, 7},
        {"2026/04/01", "", false, 3}, // a date after today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " / " + c.days);
        Fixture f(std::string("[Backup]\nLastBackupDone=") + c.last + "\n", c.days);
        const BackupReminder::Check check = BackupReminder::check(f.options, f.settings, kToday);
        EXPECT_EQ(check.remind, c.remind);
        EXPECT_EQ(check.interval, c.interval);
    }
}

TEST(BackupReminder, TheReminderText)
{
    // 2026/01/01 is 68 days before today (31 + 28 + 9), which is more than 14, so the box is due.
    // The text uses CR LF as its line break.
    Fixture f("[Backup]\nLastBackupDone=2026/01/01\n", "14");
    const BackupReminder::Check check = BackupReminder::check(f.options, f.settings, kToday);
    ASSERT_TRUE(check.remind);
    EXPECT_EQ(check.text, "You have not done a backup for more than 14 day(s)\r\n"
                          "Would you like to do a backup now?");
}

TEST(BackupReminder, NotADateStoresTodayAndDoesNotRemind)
{
    // The four inputs are no Backup section at all, an empty value, an impossible day and a word.
    // Each one must store today's date under Backup/LastBackupDone without showing anything.
    for (const char* ini :
         {"[V5Parms]\nENStyle=2\n", "[Backup]\nLastBackupDone=\n",
          "[Backup]\nLastBackupDone=2026/02/30\n", "[Backup]\nLastBackupDone=yesterday\n"}) {
        SCOPED_TRACE(ini);
        Fixture f(ini);
        ModalWatchingPort port;
        const auto outcome = BackupReminder::run(f.options, f.settings, kToday, port);
        EXPECT_FALSE(outcome.shown);
        EXPECT_TRUE(port.shown().empty());
        // A fresh PrivateIni reads the value back from disk, so the check sees what was written
        // rather than what f.settings holds.
        PrivateIni reread;
        reread.FileName(f.dir.file("Norvo.ini"));
        reread.SectionName("Backup");
        EXPECT_EQ(reread.GetString("LastBackupDone"), "2026/03/10");
    }
}

TEST(BackupReminder, OptionSetMeansNothingIsReadOrWritten)
{
    // Any nonempty value counts as set, not only "X".
    for (const char* option31 : {"X", "anything"}) {
        Fixture f("[V5Parms]\nENStyle=2\n", "", option31);
        ModalWatchingPort port;
        EXPECT_FALSE(BackupReminder::run(f.options, f.settings, kToday, port).shown);
        // A byte-for-byte comparison proves that nothing was written, not even today's date.
        EXPECT_EQ(test::TempDir::read(f.dir.file("Norvo.ini")), "[V5Parms]\nENStyle=2\n");
    }
}

TEST(BackupReminder, TheAnswers)
{
    const struct
    {
        int answer;
        bool startBackup;
        const char* option31;
    } cases[] = {
        {GenMsgAnswer::Ok, true, ""},
        {GenMsgAnswer::Cancel, false, ""},
        {GenMsgAnswer::Cancel + GenMsgAnswer::DontShowAgain, false, "X"},
        {GenMsgAnswer::Ok + GenMsgAnswer::DontShowAgain, true, "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // 2025/12/31 is 69 days before today, well past the default 3 days, so every case shows
        // the box.
        Fixture f("[Backup]\nLastBackupDone=2025/12/31\n");
        ModalWatchingPort port;
        port.answerGeneralMessage(c.answer);
        const auto outcome = BackupReminder::run(f.options, f.settings, kToday, port);
        EXPECT_TRUE(outcome.shown);
        EXPECT_EQ(outcome.startBackup, c.startBackup);
        EXPECT_EQ(f.options.field(OptionList::BackupReminder), c.option31);
        EXPECT_EQ(outcome.optionChanged, std::string(c.option31) == "X");

        ASSERT_EQ(port.shown().size(), 1u);
        EXPECT_EQ(port.shown()[0].kind, ScriptedUserPort::Kind::GeneralMessage);
        EXPECT_EQ(port.shown()[0].title, "Norvo Backup");
        EXPECT_EQ(port.shown()[0].code, 113);
        // There is one modal level while the box is up and none after run returns, so run must
        // undo its own increment.
        EXPECT_EQ(port.modalCountSeen, 1);
        EXPECT_EQ(ModalCount::value(), 0);
    }
}

TEST(BackupReminder, TheUtilityLivesNextToTheExecutable)
{
    // The utility's path is the executable's directory with the file name nrvbackup.
    EXPECT_EQ(BackupReminder::programPath("/usr/lib/norvo/bin/norvo"),
              "/usr/lib/norvo/bin/nrvbackup");
    EXPECT_EQ(BackupReminder::arguments(), std::vector<std::string>{"/R/A"});
}

} // namespace
