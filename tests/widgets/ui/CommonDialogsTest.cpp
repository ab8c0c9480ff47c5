/*
 * Tests for the modal dialogs and message helpers. Each test first builds a ModalDriver with a
 * callback, then calls the blocking dialog function. The callback gets the dialog widget, checks
 * its labels, buttons and state, and ends by clicking a button or pressing Escape, which lets the
 * blocking call return its answer. The shared state that tests change, the override cursor and the
 * help viewer's folder and opener, is put back inside the same test. The file-filter and
 * buildMessageBox tests call their functions directly and need no driver.
 */
#include "platform/UserPort.h"
#include "support/ModalDriver.h"
#include "widgets/ui/DialogOwner.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/QtUserPort.h"
#include "widgets/ui/frmGenMsg.h"
#include "widgets/ui/frmGetPwd2.h"
#include "widgets/ui/frmModNm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::ModalDriver;

// ---- password dialog -------------------------------------------------------------------------

TEST(PasswordDialog, CaptureEnablesOkOnlyPastTheMinimumAndReturnsTheEntry)
{
    // Setting a wait cursor first lets the test check two things: Resolve shows an arrow while its
    // dialog is open, and it puts the caller's cursor back when it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ModalDriver driver([](QWidget* d) {
        auto* txt = child<QLineEdit>(d, "txtPwd");
        auto* ok = child<QPushButton>(d, "cmdOK");
        auto* help = child<QPushButton>(d, "cmdHelp");
        auto* label = child<QLabel>(d, "lblPrompt");
        ASSERT_TRUE(txt && ok && help && label);
        // The window title and the prompt label are the caption and label arguments passed to
        // Resolve below, unchanged.
        EXPECT_EQ(d->windowTitle(), " Norvo! - Define Note Encrypt Key");
        EXPECT_EQ(label->text(), "Enter a KeyWord");
        EXPECT_EQ(txt->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(help->isHidden()); // no topic, no Help button
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        // The last Resolve argument is 5, and OK stays disabled until the entry is longer than
        // that; typing "abcdef" crosses the limit at the sixth character.
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClicks(txt, "abcde");
        EXPECT_FALSE(ok->isEnabled()); // five characters is not longer than five
        QTest::keyClicks(txt, "f");
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    frmGetPwd2 dialog;
    QString password;
    // The password starts empty and comes back holding the typed entry. OK answers -1.
    const int result = dialog.Resolve(nullptr, " Norvo! - Define Note Encrypt Key", password,
                                      "Enter a KeyWord", 0, 5);
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(password, "abcdef");
    // The caller's busy pointer is back.
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Types each entry in turn and presses OK; records the label after each mismatch.
struct VerifyRun
{
    // 99 matches neither answer Resolve gives in these tests (-1 or 0), so a wrong result shows up
    // as a clear difference.
    int result = 99;
    QString password;
    QStringList labels;
};

VerifyRun verify(const QStringList& entries)
{
    VerifyRun run;
    // The stored password that each typed entry is compared with. Resolve takes it by reference,
    // so the caller can check that it comes back unchanged.
    run.password = "Secret7";
    ModalDriver driver([&](QWidget* d) {
        auto* txt = child<QLineEdit>(d, "txtPwd");
        auto* ok = child<QPushButton>(d, "cmdOK");
        auto* label = child<QLabel>(d, "lblPrompt");
        ASSERT_TRUE(txt && ok && label);
        // Entries left after the dialog has closed are skipped, so a list may hold more attempts
        // than the dialog accepts.
        for (const QString& entry : entries) {
            if (!d->isVisible())
                break;
            txt->clear();
            QTest::keyClicks(txt, entry);
            ok->click();
            // Only a rejected entry leaves the dialog open, so labels gains one item for each
            // mismatch that the dialog lets the user retry.
            if (d->isVisible()) {
                run.labels << label->text();
                EXPECT_TRUE(txt->text().isEmpty()); // a mismatch clears the entry
            }
        }
    });
    frmGetPwd2 dialog;
    // Topic 0 and minimum 0 here. After a mismatch the label argument gets a second line added, as
    // the tests below check.
    run.result = dialog.Resolve(nullptr, "Norvo! - Enter Update Password", run.password,
                                "Data Set Name: - Home", 0, 0);
    return run;
}

TEST(PasswordDialog, VerifyAcceptsTheRightEntryAfterTwoMismatches)
{
    // "wrong" and "secret7" both fail, the second only by case, so two labels are recorded;
    // "Secret7" then closes the dialog with -1.
    const VerifyRun run = verify({"wrong", "secret7", "Secret7"});
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.password, "Secret7"); // verify mode leaves the password as it was
    ASSERT_EQ(run.labels.size(), 2);
    EXPECT_EQ(run.labels[0], "Data Set Name: - Home\nINCORRECT - RE ENTER");
    EXPECT_EQ(run.labels[1], "Data Set Name: - Home\nINCORRECT - RE ENTER");
}

TEST(PasswordDialog, VerifyFailsOnTheThirdMismatch)
{
    // The third mismatch closes the dialog with 0, so "Secret7" is never typed. The third failure
    // records no label because the dialog is no longer visible.
    const VerifyRun run = verify({"one", "two", "three", "Secret7"});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.labels.size(), 2);
}

TEST(PasswordDialog, CancelFailsAndKeepsThePassword)
{
    // Cancel answers 0 and the typed text never reaches the password.
    ModalDriver driver([](QWidget* d) {
        auto* txt = child<QLineEdit>(d, "txtPwd");
        auto* cancel = child<QPushButton>(d, "cmdCancel");
        ASSERT_TRUE(txt && cancel);
        QTest::keyClicks(txt, "typed but cancelled");
        cancel->click();
    });
    frmGetPwd2 dialog;
    QString password;
    EXPECT_EQ(dialog.Resolve(nullptr, "caption", password, "label", 0, 0), 0);
    EXPECT_TRUE(password.isEmpty());
}

TEST(PasswordDialog, HelpButtonOpensItsTopic)
{
    // The shared help viewer gets a test folder and an opener that records URLs instead of opening
    // them. Both are reset after Resolve returns so later tests see the defaults.
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFolder(QStringLiteral(NORVO_DATA_DIR "/help"));
    QList<QUrl> opened;
    help.setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ModalDriver driver([](QWidget* d) {
        auto* button = child<QPushButton>(d, "cmdHelp");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isHidden());
        button->click();
        EXPECT_TRUE(d->isVisible()); // help leaves the dialog open
        child<QPushButton>(d, "cmdCancel")->click();
    });
    frmGetPwd2 dialog;
    QString password;
    // A nonzero topic shows the Help button. The opened file is named after the topic, 999.html in
    // the help folder.
    dialog.Resolve(nullptr, "caption", password, "label", 999, 5);
    help.setOpener({});
    help.setHelpFolder({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/999.html"))
        << opened[0].toString().toStdString();
}

// ---- general message box ---------------------------------------------------------------------

TEST(GeneralMessageBox, AnswersOkOrCancelPlusEightWhenTicked)
{
    struct Case
    {
        bool showBox;
        bool tick;
        const char* button;
        int expected;
    };
    // The answer is 1 for OK and 2 for Cancel, with 8 added when the box is ticked: 1 + 8 = 9, 2 +
    // 8 = 10. The last case hides the box, and OK then gives plain 1.
    const Case cases[] = {
        {true, true, "cmdOK", 9},      {true, true, "cmdCancel", 10}, {true, false, "cmdOK", 1},
        {true, false, "cmdCancel", 2}, {false, false, "cmdOK", 1},
    };
    for (const Case& c : cases) {
        ModalDriver driver([&](QWidget* d) {
            auto* box = child<QCheckBox>(d, "chkNoShow");
            auto* desc = child<QLabel>(d, "lblDesc");
            ASSERT_TRUE(box && desc);
            EXPECT_EQ(box->isHidden(), !c.showBox);
            EXPECT_EQ(box->text(), "Don't show me this again");
            EXPECT_EQ(desc->text(), "You have not done a backup\nWould you like to do one now?");
            EXPECT_TRUE(desc->alignment() & Qt::AlignHCenter);
            if (c.tick)
                box->setChecked(true);
            child<QPushButton>(d, c.button)->click();
        });
        frmGenMsg dialog;
        // The CRLF in the message turns into a single newline in the description label. The final
        // argument decides whether the tick box is shown.
        EXPECT_EQ(dialog.ShowMsg(nullptr,
                                 "You have not done a backup\r\nWould you like to do one now?",
                                 "Norvo Backup", 113, c.showBox),
                  c.expected)
            << c.button << (c.tick ? " ticked" : "");
    }
}

TEST(GeneralMessageBox, DefaultsPictureAndCaption)
{
    ModalDriver driver([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), " ");
        auto* picture = child<QLabel>(d, "picIcon");
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->pixmap().isNull()); // 0 stands for picture 110
        EXPECT_FALSE(picture->isHidden());
        // Escape answers 2, as Cancel does, and an empty caption becomes a single space in the
        // title.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    frmGenMsg dialog;
    EXPECT_EQ(dialog.ShowMsg(nullptr, "text", "", 0, false), 2);
}

// ---- name dialog -----------------------------------------------------------------------------

TEST(NameDialog, OkFollowsTheEntryAndReturnsIt)
{
    ModalDriver driver([](QWidget* d) {
        auto* txt = child<QLineEdit>(d, "txtName");
        auto* ok = child<QPushButton>(d, "cmdOK");
        ASSERT_TRUE(txt && ok);
        EXPECT_EQ(d->windowTitle(), "Enter New Data Set Name");
        // The question is in the dialog too, where no title bar cuts it short.
        auto* caption = child<QLabel>(d, "lblCaption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(), "Enter New Data Set Name");
        EXPECT_TRUE(caption->isVisible());
        // The default text starts selected, so typing replaces it. OK is enabled only while the
        // entry is not empty.
        EXPECT_EQ(txt->selectedText(), "My Notes");
        EXPECT_TRUE(ok->isEnabled());
        txt->clear();
        EXPECT_FALSE(ok->isEnabled());
        // 70 characters are typed but 60 are kept, so the entry is capped at 60 characters.
        QTest::keyClicks(txt, QString(70, QLatin1Char('n')));
        EXPECT_EQ(txt->text().size(), 60);
        EXPECT_TRUE(ok->isEnabled());
        txt->setText("Work");
        ok->click();
    });
    // getName returns the entry when OK is clicked.
    EXPECT_EQ(frmModNm::getName(nullptr, "Enter New Data Set Name", "My Notes"), "Work");
}

TEST(NameDialog, CancelAndAnEmptyDefaultGiveNothing)
{
    ModalDriver driver([](QWidget* d) {
        auto* txt = child<QLineEdit>(d, "txtName");
        ASSERT_TRUE(txt);
        EXPECT_FALSE(child<QPushButton>(d, "cmdOK")->isEnabled());
        QTest::keyClicks(txt, "typed");
        child<QPushButton>(d, "cmdCancel")->click();
    });
    // Cancel gives an empty string even after typing. An empty default also means OK starts
    // disabled.
    EXPECT_EQ(frmModNm::getName(nullptr, "Enter Description", ""), "");
}

TEST(NameDialog, OpensBelowAndRightOfTheActiveWindow)
{
    QWidget main;
    main.resize(500, 400);
    main.move(120, 80);
    main.show();
    main.activateWindow();
    // The position is measured from the active window, so the test is skipped rather than failed
    // where the platform will not activate it.
    if (!QTest::qWaitForWindowActive(&main))
        GTEST_SKIP() << "this platform does not activate windows";
    const double dpiX = main.screen()->logicalDotsPerInchX();
    const double dpiY = main.screen()->logicalDotsPerInchY();
    // The offset is 2000 units at 1440 per inch, converted with the screen's logical DPI. At 96
    // DPI that is 2000 * 96 / 1440 = 133.33, which rounds to 133 pixels on each axis.
    const QPoint expected = main.frameGeometry().topLeft() +
                            QPoint(qRound(2000 * dpiX / 1440.0), qRound(2000 * dpiY / 1440.0));
    QPoint shownAt;
    ModalDriver driver([&](QWidget* d) {
        shownAt = d->pos();
        child<QPushButton>(d, "cmdCancel")->click();
    });
    frmModNm::getName(&main, "caption", "x");
    EXPECT_EQ(shownAt, expected);
}

// ---- ShowMessage -----------------------------------------------------------------------------

TEST(ShowMessage, CodesChooseButtonsIconAndAnswer)
{
    // NoButton is used as the marker because no case expects it as a real button; the driver
    // presses Escape instead.
    constexpr auto Esc = QMessageBox::NoButton; // press Escape instead of a button
    struct Case
    {
        int code;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
    };
    // Yes answers 6 and No answers 7. Escape gives the matching close answer: 1 on an Ok-only box,
    // 2 on Ok/Cancel and on Yes/No/Cancel, and 7 on Yes/No.
    const Case cases[] = {
        {65552, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, 1},
        {65600, QMessageBox::Ok, QMessageBox::Information, Esc, 1},
        {65537, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Cancel, 2},
        {65569, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question, Esc, 2},
        {65604, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, QMessageBox::Yes, 6},
        {65604, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, Esc, 7},
        {65584, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok, 1},
        {65536, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, 1},
        {64, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, 1},
        {35, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::No, 7},
        {35, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, Esc,
         2},
        {0, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, 1},
    };
    for (const Case& c : cases) {
        ModalDriver driver([&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->icon(), c.icon);
            if (c.press == Esc)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        // ShowMessage takes the text, the code and the title, and returns the answer number from
        // the table.
        EXPECT_EQ(ShowMessage("text", c.code, "Norvo!"), c.answer) << "code " << c.code;
    }
}

TEST(ShowMessage, ShowsTextPlainWithItsLineBreaksAndTitle)
{
    ModalDriver driver([](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Norvo!");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The text format is plain, so the tags stay literal, and the CRLF is shortened to a
        // single newline.
        EXPECT_EQ(box->text(), "Folder '<b>x</b>' does not exist\nCreate it?");
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage("Folder '<b>x</b>' does not exist\r\nCreate it?", 65600, "Norvo!");
}

TEST(ShowMessage, TheIconStandsClearOfTheButtons)
{
    int gap = -1;
    ModalDriver driver([&](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_TRUE(box);
        auto* icon = box->findChild<QLabel*>("qt_msgboxex_icon_label");
        ASSERT_TRUE(icon && icon->isVisible());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        // The top of the OK button, mapped into the box's coordinates, minus the icon's bottom
        // edge. It must be at least half a line of the application font.
        gap = ok->mapTo(box, QPoint(0, 0)).y() - icon->geometry().bottom();
        ok->click();
    });
    ShowMessage("Please add a Note first.", 64, "Norvo!");
    EXPECT_GE(gap, QFontMetrics(QApplication::font()).height() / 2) << gap;
}

TEST(DialogOwner, ParentlessDialogsBelongToTheMainWindow)
{
    QWidget main;
    main.resize(400, 300);
    // From here on, a QMessageBox built with no parent is shown as transient for main and has no
    // minimize or maximize hints.
    OwnParentlessDialogs(&main);
    main.show();
    // Waiting until main is exposed gives it a native window before the box opens, so the
    // transient parent can be compared with it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWindow* shownFor = nullptr;
    Qt::WindowFlags flags;
    ModalDriver driver([&](QWidget* d) {
        shownFor = d->windowHandle()->transientParent();
        flags = d->windowFlags();
        qobject_cast<QMessageBox*>(d)->button(QMessageBox::Ok)->click();
    });
    QMessageBox box(QMessageBox::Information, "Norvo!", "text", QMessageBox::Ok);
    box.exec();
    EXPECT_EQ(shownFor, main.windowHandle());
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// ---- the Qt user port ------------------------------------------------------------------------

TEST(QtUserPort, PortPassesPasswordsThroughTheDialog)
{
    ModalDriver driver([](QWidget* d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtPwd"), "longenough");
        child<QPushButton>(d, "cmdOK")->click();
    });
    QtUserPort port;
    std::string password;
    // resolvePassword returns true when OK is clicked and hands back the entry as a std::string.
    EXPECT_TRUE(port.resolvePassword("caption", password, "label", 0, 5));
    EXPECT_EQ(password, "longenough");
}

TEST(QtUserPort, TurnsFileFiltersIntoDialogFilters)
{
    // The pipe form alternates a description and its pattern. Semicolons become spaces, "*.*"
    // becomes "*", a trailing pipe is ignored, an empty description takes the pattern's text, and
    // a string with no pipe passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"HTML Files (*.html;*.htm)|*.html;*.htm|All Files|*.*",
         "HTML Files (*.html *.htm);;All Files (*)"},
        {"nrv.isd|nrv.isd", "nrv.isd (nrv.isd)"},
        {"Interchange Files|*.nvx|", "Interchange Files (*.nvx)"},
        {"|*.csv", "*.csv (*.csv)"},
        {"Text Files (*.txt)", "Text Files (*.txt)"}, // already the dialog's form
        {"", ""},
    };
    for (const auto& [pipeForm, dialogForm] : cases)
        EXPECT_EQ(QtUserPort::toDialogFilter(pipeForm), dialogForm) << pipeForm;
}

} // namespace
} // namespace norvo

namespace norvo {
namespace {

TEST(MessageBox, AShortMessageStillGetsADesktopWidthAndKeepsItsText)
{
    // buildMessageBox only fills the box, so the test shows and closes it itself. Even this short
    // text gets a width of at least 40 average characters.
    QMessageBox box;
    buildMessageBox(box, QStringLiteral("Done.\r\n<b>2</b> notes"), MsgCode::OkInformation,
                    QStringLiteral("Norvo!"));
    box.show();
    EXPECT_GE(box.width(), box.fontMetrics().averageCharWidth() * 40);
    EXPECT_EQ(box.text(), "Done.\n<b>2</b> notes");
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    box.close();
}

} // namespace
} // namespace norvo
