/*
 * Tests for the splash and about dialog frmStart and the tips dialog frmTips. The modal dialogs
 * are driven by ModalDriver, which runs its callback on the dialog once it is open and records
 * whether it ran. Tips are read from SysData/NrvTips in a temporary folder. The show flag written
 * back through SystemParmsFile is checked by reading the file again.
 */
#include "mainwindow/ui/frmStart.h"
#include "mainwindow/ui/frmTips.h"
#include "platform/ModalCount.h"
#include "settings/SystemParmsFile.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::ModalDriver;

TEST(frmStart, SplashShowsTheBuildVersionAndTheAboutBoxCloses)
{
    // The version label must read "Version: " followed by the build's version macro.
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVO_VERSION));
    frmStart splash;
    auto* version = child<QLabel>(&splash, "lblVersion");
    auto* close = child<QPushButton>(&splash, "cmdClose");
    auto* picture = child<QLabel>(&splash, "picLogo");
    ASSERT_TRUE(version && close && picture);
    EXPECT_EQ(version->text(), QStringLiteral("Version: " NORVO_VERSION));
    splash.showSplash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(close->isVisible());
    splash.close();

    frmStart about;
    about.InitAbout();
    ModalDriver driver([](QWidget* d) {
        auto* button = child<QPushButton>(d, "cmdClose");
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisible());
        button->click();
    });
    // Clicking Close makes exec return Accepted.
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.acted());
}

TEST(frmStart, ShowsThePictureOnlyWhenThereIsOne)
{
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("Splash.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(path));

    // The second argument is the picture path; when that file is missing, the logo label is
    // hidden.
    frmStart with(nullptr, path);
    frmStart without(nullptr, QString::fromStdString(dir.file("missing.png")));
    EXPECT_FALSE(child<QLabel>(&with, "picLogo")->isHidden());
    EXPECT_EQ(child<QLabel>(&with, "picLogo")->pixmap().width(), 40);
    EXPECT_TRUE(child<QLabel>(&without, "picLogo")->isHidden());
}

TEST(frmTips, NextShowsTheFollowingTipAndCloseStoresTheFlag)
{
    test::TempDir dir;
    // The tips file has a language section, a max count and numbered tips.
    dir.write("SysData/NrvTips", "[English]\nmax=2\n1=Tip one.\n2=Tip two.\n");
    SystemParmsFile file(dir.path().string());
    // With nextTip at 2, the dialog opens on tip two.
    file.parms().nextTip = 2;
    file.parms().showTips = 1;
    ScriptedUserPort port;

    frmTips tips(file, port);
    ModalDriver driver([](QWidget* d) {
        auto* text = child<QLabel>(d, "lblTip");
        auto* next = child<QPushButton>(d, "cmdNext");
        auto* close = child<QPushButton>(d, "cmdClose");
        auto* show = child<QCheckBox>(d, "chkShow");
        ASSERT_TRUE(text && next && close && show);
        EXPECT_EQ(ModalCount::value(), 1);
        EXPECT_EQ(text->text(), QStringLiteral("Tip two."));
        EXPECT_EQ(show->text(), QStringLiteral("Show Tips each time Norvo! starts"));
        EXPECT_TRUE(show->isChecked());
        next->click();
        // Next past max wraps around to tip 1.
        EXPECT_EQ(text->text(), QStringLiteral("Tip one.")); // past max: back to 1
        show->setChecked(false);
        close->click();
    });
    tips.ShowTips();
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(ModalCount::value(), 0);

    SystemParmsFile reread(dir.path().string());
    ASSERT_TRUE(reread.ReadSystemParms(port));
    EXPECT_EQ(reread.parms().showTips, 0);
    // The cleared checkbox is saved as showTips 0, and nextTip is read back as 2.
    EXPECT_EQ(reread.parms().nextTip, 2);
}

TEST(frmTips, EscapeStoresTheFlagToo)
{
    test::TempDir dir;
    SystemParmsFile file(dir.path().string());
    // SysData exists but holds no tips file, so the dialog shows the fallback text.
    std::filesystem::create_directories(dir.path() / "SysData");
    file.parms().showTips = 0;
    ScriptedUserPort port;
    frmTips tips(file, port);
    EXPECT_EQ(tips.tipText(), QStringLiteral("Tips data file missing or corrupt."));
    ModalDriver driver([](QWidget* d) {
        child<QCheckBox>(d, "chkShow")->setChecked(true);
        // Rejecting the dialog, as Escape would, still stores the checkbox state.
        static_cast<QDialog*>(d)->reject();
    });
    tips.ShowTips();

    SystemParmsFile reread(dir.path().string());
    ASSERT_TRUE(reread.ReadSystemParms(port));
    EXPECT_EQ(reread.parms().showTips, 1);
}

} // namespace
} // namespace norvo
