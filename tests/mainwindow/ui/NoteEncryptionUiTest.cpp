#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// The encrypt command on the shown note of a fresh installation, through the main window.
TEST(NoteEncryptionUi, EncryptCommandLocksTheShownNote)
{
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
    note.number = static_cast<std::int32_t>(session.dataSet().NextRecordNumber());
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
    EXPECT_FALSE(bodyText().contains(QStringLiteral("pin 4321")));
    EXPECT_TRUE(bodyText().contains(QStringLiteral("NOTE IS ENCRYPTED")));

    // The lock panel asks for the passcode and shows the note open.
    port.answerPassword("marmalade7");
    controller.LockPanelClick();
    EXPECT_TRUE(bodyText().contains(QStringLiteral("pin 4321")));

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

} // namespace
