#pragma once
// A program directory made by a first start from the shipped files, and a main window over it,
// for widget tests that drive the whole program.

#include "mainwindow/ui/MainController.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace norvo::test {

// A program directory made by a first start from the shipped files, with the tip of the day
// off (its window is modal) and a recent backup, so that loading shows no window of its own.
struct Installation
{
    explicit Installation(const std::string& commandLine = {})
    {
        appDir = dir.file("home");
        EXPECT_EQ(EnsureProgramDirectory(appDir, NORVO_DATA_DIR, port).status,
                  ProgramDirectoryStatus::Created);
        {
            SystemParmsFile file(appDir);
            EXPECT_TRUE(file.ReadSystemParms(port));
            file.parms().showTips = 0;
            EXPECT_TRUE(file.WriteSystemParms(port));
        }
        settings.FileName(appDir + "/Norvo.ini");
        settings.SectionName("Backup");
        EXPECT_TRUE(settings.IniWrite("LastBackupDone", "2026/12/12"));
        options.appDir = appDir;
        options.commandLine = CommandLine(commandLine);
        options.port = &port;
        options.today = [] { return QDate(2026, 12, 13); };
        // The style chooser (asked for a new note or folder by default) takes what it offers.
        options.styleChooser = [](int /*mode*/, long preselected) { return preselected; };
    }

    std::unique_ptr<MainController> start()
    {
        system = std::make_unique<SystemParmsFile>(appDir);
        EXPECT_TRUE(system->ReadSystemParms(port));
        auto controller = std::make_unique<MainController>(settings, *system, options);
        controller->Form_Load();
        return controller;
    }

    std::string dataSetPath() const { return appDir + "/My Notes"; }

    TempDir dir;
    std::string appDir;
    ScriptedUserPort port;
    PrivateIni settings;
    std::unique_ptr<SystemParmsFile> system;
    MainController::Options options;
};

} // namespace norvo::test
