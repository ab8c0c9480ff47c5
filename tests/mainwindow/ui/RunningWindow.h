#pragma once
// The main window started on a test installation, and what most window tests do with it: run a
// command as its tool would, and add a note or folder titled in the note editor. A test sets
// `install.options` first when it needs to, then calls start().

#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/DataSetSession.h"
#include "support/MainInstallation.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace norvo::test {

struct RunningWindow
{
    RunningWindow() = default;
    ~RunningWindow()
    {
        if (controller)
            controller->window().close();
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    void start() { controller = install.start(); }
    frm1& w() { return controller->window(); }
    TreeList& tree() { return controller->session().noteTree(); }
    void command(const char* tool)
    {
        const QList<QAction*> actions = w().tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        actions.first()->trigger();
    }
    // The new item's index, titled and saved.
    int add(const char* tool, const QString& title)
    {
        command(tool);
        QTest::keyClicks(w().noteEditor()->liveBox(), title);
        command("btnSave");
        return tree().currentIndex();
    }

    Installation install;
    std::unique_ptr<MainController> controller;
};

} // namespace norvo::test
