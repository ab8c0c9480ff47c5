// The capture items of the window menu and the clipboard capture in the running window: the
// flags are options 9, 10 and 39, and copies reach the ring only while auto capture is on and
// the copy is not marked secret.

#include "RunningWindow.h"
#include "mainwindow/ui/ClipboardWatch.h"
#include "mainwindow/ui/TrayIcon.h"
#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

void copyText(const QString& text, bool secret = false)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QApplication::clipboard()->setMimeData(data);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QAction* windowItem(test::RunningWindow& run, const char* name)
{
    auto* action = run.w().findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

TEST(TrayAndCapture, TheWindowMenuTogglesTheCaptureFlagsAndStoresThem)
{
    test::RunningWindow run;
    run.start();
    auto* tray = run.controller->findChild<TrayIcon*>();
    ASSERT_NE(tray, nullptr);
    // No tray here: an ordinary window, sent away by minimising.
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(tray->trayMode());
    EXPECT_EQ(tray->icon(), nullptr);

    QAction* capture = windowItem(run, "sysMenu_513");
    QAction* always = windowItem(run, "sysMenu_514");
    QAction* browser = windowItem(run, "sysMenu_515");
    ASSERT_TRUE(capture && always && browser);
    EXPECT_EQ(capture->text(), "&Auto Capture Clipboard");
    EXPECT_FALSE(windowItem(run, "sysMenu_512")->isEnabled()); // no quick link window
    EXPECT_FALSE(capture->isChecked());
    EXPECT_FALSE(always->isEnabled());
    EXPECT_FALSE(browser->isEnabled());

    capture->trigger();
    QCoreApplication::processEvents(); // SetSysMenuFlags is a posted code
    EXPECT_TRUE(capture->isChecked());
    EXPECT_TRUE(always->isEnabled());
    // Option 39 defaults to on while option 10 is off: pop-up from the browser is greyed.
    EXPECT_TRUE(always->isChecked());
    EXPECT_FALSE(browser->isEnabled());
    always->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser->isEnabled());
    browser->trigger();
    QCoreApplication::processEvents();

    SystemParmsFile stored(run.install.appDir);
    ASSERT_TRUE(stored.ReadSystemParms(run.install.port));
    const OptionList options(stored.parms().options);
    EXPECT_TRUE(options.autoCaptureClipboard());
    EXPECT_FALSE(options.autoPopupAlways());
    EXPECT_TRUE(options.autoPopupFromBrowser());
    // The tray menu follows the same flags.
    tray->trayMenu()->popup({0, 0});
    const auto* trayAlways = tray->trayMenu()->findChild<QAction*>(QStringLiteral("popTray_9"));
    ASSERT_NE(trayAlways, nullptr);
    EXPECT_FALSE(trayAlways->isChecked());
    EXPECT_TRUE(tray->trayMenu()->findChild<QAction*>(QStringLiteral("popTray_10"))->isChecked());
    tray->trayMenu()->hide();

    // Without a tray "Mi&nimize" minimises, "&Restore" brings the window back.
    run.w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.w()));
    tray->trayItemChosen(1);
    EXPECT_TRUE(run.w().isMinimized());
    tray->trayItemChosen(0);
    EXPECT_FALSE(run.w().isMinimized());
    EXPECT_TRUE(run.w().isVisible());
}

TEST(TrayAndCapture, CopiesReachTheRingOnlyWithAutoCaptureOnAndNeverWhenSecret)
{
    test::RunningWindow run;
    run.start();
    auto* watch = run.controller->findChild<ClipboardWatch*>();
    ASSERT_NE(watch, nullptr);
    const ClipboardHistory& ring = watch->capture().history();

    copyText("before auto capture");
    EXPECT_EQ(ring.highestUsed(), -1);

    windowItem(run, "sysMenu_513")->trigger();
    QCoreApplication::processEvents();
    copyText("first");
    if (QApplication::clipboard()->ownsClipboard()) {
        // On a desktop clipboard (X11, Wayland) the test's copies are this program's own,
        // which are never captured; the offscreen clipboard has no owner, so they count as
        // copies made elsewhere.
        EXPECT_EQ(ring.highestUsed(), -1);
        return;
    }
    copyText("a password", true);
    copyText("first"); // the same text from the same source again
    copyText("second");
    EXPECT_EQ(ring.highestUsed(), 1);
    EXPECT_EQ(ring.at(0), "first");
    EXPECT_EQ(ring.at(1), "second");

    windowItem(run, "sysMenu_513")->trigger();
    QCoreApplication::processEvents();
    copyText("after auto capture");
    EXPECT_EQ(ring.highestUsed(), 1);
    EXPECT_EQ(ring.position(), 2);
}

TEST(TrayAndCapture, TheSystemKeySendsTheActiveWindowAwayAndNoneBindsNothing)
{
    for (const std::int32_t key : {123, 120}) {
        test::RunningWindow run;
        {
            SystemParmsFile file(run.install.appDir);
            ASSERT_TRUE(file.ReadSystemParms(run.install.port));
            file.parms().systemKey = key; // F12, or "None"
            ASSERT_TRUE(file.WriteSystemParms(run.install.port));
        }
        run.start();
        run.w().show();
        run.w().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&run.w()));
        QTest::keyClick(&run.w(), Qt::Key_F12);
        EXPECT_EQ(run.w().isMinimized(), key == 123) << key;
    }
}

} // namespace
