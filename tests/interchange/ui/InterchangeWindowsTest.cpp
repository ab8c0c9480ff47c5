/*
 * Drives the nvxFile picker and the NvxImport window through their named child widgets.
 * nvxFileInit sets Make or Import mode, which decides the title, whether the description can be
 * edited and what OK does. ImportWindow extends the tree harness with a helper that exports folder
 * 5 to folder.nvx under a chosen version. NvxImport::InitImport then reads that file before a
 * target is chosen.
 */
#include "interchange/InterchangeSession.h"
#include "interchange/ui/NvxImport.h"
#include "interchange/ui/nvxFile.h"
#include "session/TreeHarness.h"
#include "settings/PrivateIni.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::folderData;
using test::TempDir;
using test::TreeHarness;

// Bundles the temp folder, scripted port and private ini that nvxFile needs, with the ini pointed
// at a file in the temp folder.
struct Picker
{
    Picker() { ini.FileName(dir.file("Norvo.ini")); }
    TempDir dir;
    ScriptedUserPort port;
    PrivateIni ini;
};

TEST(nvxFileWindow, MakesTheFileUnderTheTypedNameAndRemembersTheFolder)
{
    Picker p;
    InterchangeFile file;
    file.items.push_back(TreeItem{});
    file.items.back().text = "Trips";
    file.header.itemCount = "1";
    file.header.version = file.header.importMode = "V5";
    {
        // The inner scope closes the window before the written file is checked.
        nvxFile w(p.port, p.ini, p.dir.path().string());
        w.nvxFileInit(NvxMode::Make, &file, "Trips");
        EXPECT_EQ(w.windowTitle(), "Enter a Name and Description for Norvo! Interchange File");
        auto* ok = child<QPushButton>(&w, "cmd_0");
        // OK stays disabled until a name is typed; the description starts as the proposed "Trips".
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(child<QPlainTextEdit>(&w, "txtFN_1")->toPlainText(), "Trips");
        child<QLineEdit>(&w, "txtFN_0")->setText("trips");
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(p.port.messages().back(), "1 Items Exported to Interchange File");
    InterchangeHeader header;
    ASSERT_TRUE(ReadInterchangeHeaderFile(p.dir.file("trips.nvx"), header));
    EXPECT_EQ(header.fileName, "trips.nvx");
    EXPECT_EQ(header.description, "Trips");
    // Make mode stored the chosen folder, so the start folder no longer falls back to
    // "/elsewhere".
    EXPECT_EQ(NvxStartDir(p.ini, NvxMode::Make, "/elsewhere"), p.dir.path().string());
}

TEST(nvxFileWindow, ImportModeShowsTheClickedFilesHeaderAndPicksIt)
{
    Picker p;
    InterchangeFile file;
    file.items.push_back(TreeItem{});
    file.header.itemCount = "7";
    file.header.dateMade = "01 Feb 2025";
    file.header.description = "Seven notes";
    file.header.importMode = "V5";
    // An uppercase extension is still listed, and the broken file is listed too, which makes two
    // entries.
    ASSERT_TRUE(WriteInterchangeFile(p.dir.file("seven.NVX"), file));
    TempDir::writeTo(p.dir.file("broken.nvx"), "no trailer");
    // The stored Import folder is used instead of the "/elsewhere" passed in.
    StoreNvxDir(p.ini, NvxMode::Import, p.dir.path().string());

    nvxFile w(p.port, p.ini, "/elsewhere");
    w.nvxFileInit(NvxMode::Import, nullptr, {});
    EXPECT_EQ(w.windowTitle(), "Select Norvo! Interchange File to Import");
    auto* files = child<QListWidget>(&w, "fileList");
    ASSERT_EQ(files->count(), 2);
    auto* description = child<QPlainTextEdit>(&w, "txtFN_1");
    EXPECT_TRUE(description->isReadOnly());

    // Clicking the broken file shows kNoInformation and a blank item count.
    emit files->itemClicked(files->findItems("broken.nvx", Qt::MatchExactly).front());
    EXPECT_EQ(description->toPlainText(), kNoInformation);
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text(), "");

    emit files->itemClicked(files->findItems("seven.NVX", Qt::MatchExactly).front());
    EXPECT_EQ(description->toPlainText(), "Seven notes");
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text(), "7 Items");
    EXPECT_EQ(child<QLabel>(&w, "lbl_3")->text(), "Last Modified on: 01 Feb 2025");
    // Typing after a click clears what was shown.
    auto* name = child<QLineEdit>(&w, "txtFN_0");
    name->setText("seven.NV");
    EXPECT_EQ(child<QLabel>(&w, "lbl_3")->text(), "");
    name->setText("seven.NVX");

    child<QPushButton>(&w, "cmd_0")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // chosenPath keeps the file name with its case as listed.
    EXPECT_EQ(w.chosenPath(), p.dir.file("seven.NVX"));
}

struct ImportWindow : TreeHarness
{
    // Selects folder 5, exports it, and writes it under the given version so tests can reach the
    // newer-version branch.
    std::string write(const std::string& version = "V5")
    {
        select(folderData(5));
        InterchangeFile file;
        EXPECT_TRUE(MakeInterchangeFromTree(*session, file));
        file.header.fileName = "folder.nvx";
        file.header.version = version;
        EXPECT_TRUE(WriteInterchangeFile(dir.file("folder.nvx"), file));
        return dir.file("folder.nvx");
    }
    TempDir dir;
};

TEST(NvxImportWindow, ShowsTheHeaderAndChoosesAFolderOfAnotherFile)
{
    ImportWindow h;
    const std::string path = h.write();
    h.select("12");
    NvxImport w(*h.session);
    ASSERT_TRUE(w.InitImport(path));
    EXPECT_EQ(child<QLabel>(&w, "lbl_0")->text(), "folder.nvx");
    // The three items are folder 5 and its two notes.
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text(), "3 Items");
    EXPECT_EQ(child<QLabel>(&w, "lbl_3")->text(), "--- No Description Available ---");
    EXPECT_EQ(child<QLabel>(&w, "lbl_5")->text(),
              "Select the Target File and/or Folder for the Imported Notes");
    auto* files = child<QComboBox>(&w, "tlTrees");
    // The file list starts on the shown file's key.
    EXPECT_EQ(files->currentData().toString(), "00001");

    // Deleted Items is a file too; its tree shows at its root.
    w.chooseFile("DELTD");
    EXPECT_EQ(files->currentData().toString(), "DELTD");
    // The cmd_6 button takes the chosen file's tree as the target, here the root of DELTD.
    child<QPushButton>(&w, "cmd_6")->click();
    EXPECT_EQ(w.choice(), NvxImport::Choice::IntoFolder);
    EXPECT_EQ(w.chosenFileKey(), "DELTD");
    EXPECT_EQ(w.chosenFolderData(), RootItemData());
}

TEST(NvxImportWindow, ANewerVersionOnlyShowsAndAJunkFileIsRefused)
{
    ImportWindow h;
    const std::string path = h.write("V6");
    NvxImport w(*h.session);
    ASSERT_TRUE(w.InitImport(path));
    // For a V6 file both target buttons are disabled, and the label shows kNvxVersionMessage.
    EXPECT_FALSE(child<QPushButton>(&w, "cmd_6")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "cmd_2")->isEnabled());
    EXPECT_EQ(child<QLabel>(&w, "lbl_5")->text().toStdString(), kNvxVersionMessage);

    TempDir::writeTo(h.dir.file("junk.nvx"), "junk");
    NvxImport refused(*h.session);
    EXPECT_FALSE(refused.InitImport(h.dir.file("junk.nvx")));
    EXPECT_EQ(h.port.messages().back().rfind("junk.nvx is not a vaild Norvo! Interchange File", 0),
              0u);
}

TEST(NvxImportWindow, MakeANewFileAsksItsNameAndCancelStays)
{
    ImportWindow h;
    const std::string path = h.write();
    NvxImport w(*h.session);
    ASSERT_TRUE(w.InitImport(path));
    // An empty name answers the prompt as cancelled, so no choice is made.
    h.port.answerName("");
    child<QPushButton>(&w, "cmd_2")->click();
    EXPECT_EQ(w.choice(), NvxImport::Choice::None);

    h.port.answerName("Imported");
    child<QPushButton>(&w, "cmd_2")->click();
    EXPECT_EQ(w.choice(), NvxImport::Choice::NewFile);
    // The new file takes the next key, 00002, and has an entry in the file list.
    EXPECT_EQ(w.chosenFileKey(), "00002");
    EXPECT_GE(h.fileEntry("00002"), 0);
}

} // namespace
} // namespace norvo
