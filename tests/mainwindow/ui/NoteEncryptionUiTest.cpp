#include "dataset/Records.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/TreeItems.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "support/MainInstallation.h"
#include "support/NoIconTheme.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "widgets/ui/ShippedIcons.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;
using norvo::test::TempDir;

namespace {

// The encrypt command on the shown note of a fresh installation, through the main window.
// Whether the lock panel shows the shipped lock picture (its opaque pixels), and not the
// style's warning triangle.
bool showsLock(NrvStatBar& bar)
{
    bar.resize(800, bar.sizeHint().height());
    const QRect rect = bar.iconRect(NrvStatBar::LockPanel);
    if (rect.width() < 16 || rect.height() < 16)
        return false;
    const QImage shown = bar.grab(QRect(rect.topLeft(), QSize(16, 16))).toImage();
    const auto matches = [&shown](const QIcon& icon) {
        const QImage want = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(want.pixel(x, y)) == 255) {
                    ++opaque;
                    same += (shown.pixel(x, y) & 0xffffff) == (want.pixel(x, y) & 0xffffff);
                }
        return opaque > 20 && same * 10 >= opaque * 9;
    };
    const QIcon lock = ShippedIcons::shipped(QStringLiteral("object-locked"));
    return !lock.isNull() && matches(lock) &&
           !matches(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

TEST(NoteEncryptionUi, EncryptCommandLocksTheShownNote)
{
    // As on a desktop without an icon theme, where the lock once showed a warning triangle.
    const norvo::test::NoIconTheme noTheme;
    TempDir dir;
    ScriptedUserPort port;
    const std::string appDir = dir.file("home");
    ASSERT_EQ(EnsureProgramDirectory(appDir, NORVO_DATA_DIR, port).status,
              ProgramDirectoryStatus::Created);
    SystemParmsFile system(appDir);
    ASSERT_TRUE(system.ReadSystemParms(port));
    system.parms().showTips = 0;
    PrivateIni settings;
    settings.FileName(appDir + "/Norvo.ini");
    settings.SectionName("Backup");
    ASSERT_TRUE(settings.IniWrite("LastBackupDone", "2026/12/12"));
    MainController::Options options;
    options.appDir = appDir;
    options.port = &port;
    options.today = [] { return QDate(2026, 12, 13); };
    MainController controller(settings, system, options);
    controller.Form_Load();
    ASSERT_TRUE(controller.session().dataLoaded());

    DataSetSession& session = controller.session();
    NoteRecord note;
    note.number = static_cast<std::int32_t>(*session.dataSet().NextRecordNumber());
    note.fileKey = session.currentFileKey();
    note.sectionCount = 2;
    note.setSectionText(1, "Bank");
    note.setSectionText(2, "pin 4321");
    note.title = "Bank";
    ASSERT_EQ(session.records().WriteRecord(note), kStoreOk);
    TreeList& tree = session.noteTree();
    const int item = tree.addChild(0, "Bank");
    tree.setData(item, std::to_string(note.number));
    controller.ShowItem(item);
    NoteEditor* pane = controller.window().noteEditor();
    const auto bodyText = [pane] {
        QString text;
        for (const NoteSection& section : pane->sections())
            text += QString::fromStdString(section.text) + QLatin1Char('\n');
        return text;
    };
    EXPECT_TRUE(bodyText().contains(QStringLiteral("pin 4321")));

    for (int i = 0; i < 3; ++i) // define, confirm, and option 45's question
        port.answerPassword("marmalade7");
    emit controller.window().commandTriggered(QStringLiteral("btnEncrypt"));

    EXPECT_TRUE(session.records().noteBuffer().isSealed());
    EXPECT_EQ(tree.item(item).colour, NoteEncryption::kPurple);
    EXPECT_TRUE(controller.window().statBar()->isPanelIconVisible(NrvStatBar::LockPanel));
    EXPECT_TRUE(showsLock(*controller.window().statBar()));
    EXPECT_FALSE(bodyText().contains(QStringLiteral("pin 4321")));
    EXPECT_TRUE(bodyText().contains(QStringLiteral("NOTE IS ENCRYPTED")));

    // The pane says it is locked and offers the unlock, and so does the Notes menu.
    EXPECT_EQ(pane->notice(), QString::fromUtf8("This note is encrypted \u2014 Unlock\u2026"));
    EXPECT_TRUE(controller.window().tools().isActive(QStringLiteral("mnuUnlock")));
    const QList<QAction*> menuItems =
        controller.window().tools().actions(QStringLiteral("mnuUnlock"));
    ASSERT_FALSE(menuItems.isEmpty());
    EXPECT_EQ(menuItems.first()->text(), QStringLiteral("&Unlock..."));

    // The pane's link asks for the passcode and shows the note open, as the lock panel does.
    port.answerPassword("marmalade7");
    emit pane->noticeLabel()->linkActivated(QStringLiteral("act"));
    EXPECT_TRUE(bodyText().contains(QStringLiteral("pin 4321")));
    EXPECT_TRUE(pane->notice().isEmpty());
    EXPECT_FALSE(controller.window().tools().isActive(QStringLiteral("mnuUnlock")));
    EXPECT_EQ(controller.whyDisabled(QStringLiteral("mnuUnlock")), "the shown note is not locked");

    // Dragging the open note out asks first, and No keeps its text in the program.
    port.clear();
    port.answerMessage(Answer::No);
    EXPECT_FALSE(pane->prepareDragOut());
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_TRUE(port.messages()[0].starts_with("This note is encrypted."));
    port.answerMessage(Answer::Yes);
    EXPECT_TRUE(pane->prepareDragOut());
    controller.window().close();
}

// What gets sealed or opened is what the editor holds: an edit saved a moment before and one
// still being typed, through the encrypt tool and the lock panel.
TEST(NoteEncryptionUi, TheEditorsNewestTextIsSealedAndOpened)
{
    Installation install;
    std::unique_ptr<MainController> controller = install.start();
    frm1& w = controller->window();
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    NoteEditor& editor = *w.noteEditor();
    ScriptedUserPort& port = install.port;
    const auto command = [&w](const char* tool) {
        const QList<QAction*> actions = w.tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        ASSERT_TRUE(actions.first()->isEnabled()) << tool;
        actions.first()->trigger();
    };
    // Types at the end of the note's last section.
    const auto typeAtEnd = [&editor](const char* text) {
        editor.focusSection(editor.sectionCount());
        ASSERT_FALSE(editor.liveBox()->isHidden());
        QTest::keyClick(editor.liveBox(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor.liveBox(), QString::fromLatin1(text));
    };
    const auto lastText = [&editor] {
        return editor.sectionCount() > 0 ? editor.sections().back().text : std::string();
    };
    const auto lockPanel = [&w] { emit w.statBar()->Click(NrvStatBar::LockPanel); };

    // A note shown, then a new one written and saved: the commands act on the new one.
    TreeList& tree = controller->session().noteTree();
    command("btnNewNote");
    QTest::keyClicks(editor.liveBox(), QStringLiteral("Other"));
    command("btnSave");
    controller->ShowItem(tree.currentIndex());
    command("btnNewNote");
    QTest::keyClicks(editor.liveBox(), QStringLiteral("Bank"));
    command("btnSave");
    command("btnFreeForm");
    QTest::keyClicks(editor.liveBox(), QStringLiteral("pin 4321"));
    command("btnSave");
    const std::string key = std::to_string(RecordNumberOf(tree.item(tree.currentIndex()).data));
    const auto stored = [&] {
        NoteRecord note;
        EXPECT_TRUE(controller->session().records().ReadRecordByKey(key, note));
        return note;
    };

    typeAtEnd(" saved");
    command("btnSave");
    typeAtEnd(" typed");
    for (int i = 0; i < 3; ++i) // define, confirm, and option 45's question
        port.answerPassword("marmalade7");
    command("btnEncrypt");
    ASSERT_TRUE(stored().isSealed());
    EXPECT_EQ(stored().sectionTexts.find("pin 4321"), std::string::npos);
    EXPECT_FALSE(controller->session().noteDirty());
    port.answerPassword("marmalade7");
    lockPanel();
    EXPECT_EQ(lastText(), "pin 4321 saved typed");

    // Locked again from the lock panel with an edit unsaved.
    typeAtEnd(" again");
    port.answerPassword("marmalade7");
    lockPanel();
    ASSERT_TRUE(stored().isSealed());
    EXPECT_NE(lastText(), "pin 4321 saved typed again");
    port.answerPassword("marmalade7");
    lockPanel();
    EXPECT_EQ(lastText(), "pin 4321 saved typed again");

    // Un-encrypted with an edit unsaved.
    typeAtEnd(" plain");
    port.answerPassword("marmalade7");
    command("btnEncrypt");
    const NoteRecord plain = stored();
    EXPECT_FALSE(plain.isSealed());
    EXPECT_EQ(plain.sectionText(plain.sectionCount), "pin 4321 saved typed again plain");
    EXPECT_FALSE(controller->session().noteDirty());
    w.close();
}

} // namespace
