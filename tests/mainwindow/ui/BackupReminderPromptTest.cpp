/*
 * Drives the modal backup reminder through each of its answers with a real Qt dialog. ModalDriver
 * acts inside the dialog once it appears, while run() blocks. A shell script takes the place of
 * the backup program and writes its arguments to a file that is renamed into place when complete,
 * so the test can wait for it. Afterwards the system parameter file is reread to see whether the
 * tick in the box was saved in the reminder option.
 */
#include "mainwindow/ui/BackupReminderPrompt.h"

#include "settings/OptionList.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "widgets/ui/QtUserPort.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::ModalDriver;

TEST(BackupReminderPrompt, TheThreeAnswers)
{
    const struct
    {
        const char* button;
        bool tick;
        bool started;
        const char* option31;
    } cases[] = {
        {"cmdOK", false, true, ""},
        {"cmdCancel", false, false, ""},
        {"cmdCancel", true, false, "X"},
    };
    // OK starts the backup and Cancel does not. Only Cancel with the box ticked stores "X" in the
    // reminder option.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.tick ? " ticked" : ""));
        test::TempDir dir;
        // The stored last backup is 19 days before the date given to run(), more than the 7 days
        // set below, so the prompt is due.
        dir.write("Norvo.ini", "[Backup]\nLastBackupDone=2026/01/01\n");
        std::filesystem::create_directories(dir.path() / "SysData");
        // Stands in for the backup utility and records what it was started with.
        const std::string program =
            dir.write("nrvbackup", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\n"
                                   "mv \"$0.args.tmp\" \"$0.args\"\n");
        // The script needs execute permission to be started as the backup program.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);

        SystemParmsFile file(dir.path().string());
        OptionList options;
        // BackupDays of 7 is the number the dialog text is expected to report.
        options.setField(OptionList::BackupDays, "7");
        file.parms().options = options.text();
        PrivateIni settings;
        settings.FileName(dir.file("Norvo.ini"));
        QtUserPort port;

        ModalDriver driver([&](QWidget* d) {
            auto* text = child<QLabel>(d, "lblDesc");
            auto* box = child<QCheckBox>(d, "chkNoShow");
            auto* button = child<QPushButton>(d, c.button);
            ASSERT_TRUE(text && box && button);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Norvo Backup"));
            EXPECT_EQ(text->text(), QStringLiteral("You have not done a backup for more than 7 "
                                                   "day(s)\nWould you like to do a backup now?"));
            EXPECT_TRUE(box->isVisible());
            box->setChecked(c.tick);
            button->click();
        });
        const auto result = BackupReminderPrompt::run(
            nullptr, file, port, settings, QDate(2026, 1, 20), QString::fromStdString(program));
        EXPECT_TRUE(driver.acted());
        EXPECT_TRUE(result.shown);
        EXPECT_EQ(result.backupStarted, c.started);

        const std::string args = program + ".args";
        if (c.started) {
            // The script runs as a separate process, so events are pumped for up to five seconds
            // until the args file appears. The mv in the script makes the file appear only once it
            // is complete.
            const QDeadlineTimer deadline(5000);
            while (!std::filesystem::exists(args) && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The backup program is started with the single argument /R/A.
            EXPECT_EQ(test::TempDir::read(args), "/R/A\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(args));
        }

        ScriptedUserPort quiet;
        SystemParmsFile reread(dir.path().string());
        // An empty option31 means the answer leaves the options untouched, and then no parameter
        // file is written at all.
        if (*c.option31) {
            EXPECT_TRUE(result.optionsChanged);
            ASSERT_TRUE(reread.ReadSystemParms(quiet));
            EXPECT_EQ(OptionList(reread.parms().options).field(OptionList::BackupReminder), "X");
        } else {
            EXPECT_FALSE(result.optionsChanged);
            EXPECT_FALSE(std::filesystem::exists(reread.path())); // nothing to write
        }
    }
}

} // namespace
} // namespace norvo
