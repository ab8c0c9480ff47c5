// The exporter windows driven by their controls: the settings they read and keep, the rules
// between their controls, a run with its meter, and Cancel during a run.

#include "export/HtmlText.h"
#include "export/ui/frmHTML.h"
#include "export/ui/frmText.h"
#include "settings/PrivateIni.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace norvo;
using norvo::test::child;
using norvo::test::TempDir;

namespace {

// Serves every number as a readable one-section note whose text holds quotes, to test escaping.
// Each read overwrites the same member, so a returned pointer holds only until the next read.
class Notes : public NoteSource
{
public:
    const NoteRecord* readNote(long number) override
    {
        m_note = NoteRecord();
        m_note.number = static_cast<std::int32_t>(number);
        m_note.sectionCount = 1;
        m_note.setSectionLabel(1, "Title");
        m_note.setSectionText(1, "Note " + std::to_string(number) + " \"quoted\"");
        return &m_note;
    }
    int lockedSkipped() const override { return 0; }

private:
    NoteRecord m_note;
};

// Builds an ini file in a temporary folder and a tree of a record-less root with 60 children
// numbered 1 to 60. Only the root is selected, so an export covers all of them. It also creates an
// app folder for the HTML window's default output path.
struct Installation
{
    Installation()
    {
        ini.FileName(dir.file("Norvo.ini"));
        tree.addItem("File");
        tree.setData(0, PutField2("0", 2, "Z2"));
        for (int i = 1; i <= 60; ++i) {
            int item = tree.addChild(0, "Item " + std::to_string(i));
            tree.setData(item, std::to_string(i));
        }
        tree.setSelected(0, true);
        std::filesystem::create_directories(dir.file("app"));
    }
    // Returns "(none)" for a missing key, so a test can tell a setting never written from an empty
    // one.
    std::string iniValue(const char* section, const char* key)
    {
        ini.SectionName(section);
        return ini.GetString(key, "(none)");
    }

    TempDir dir;
    PrivateIni ini;
    ScriptedUserPort port;
    TreeList tree;
    Notes notes;
};

// The folder-notes box is enabled only while One File is checked. Unchecking One File checks it
// again and disables it. Clearing the base name disables the export button. A picked pattern with
// a relative path is ignored.
TEST(frmHTML, ReadsItsDefaultsAndTiesTheFolderNotesBoxToOneFile)
{
    Installation s;
    frmHTML w(s.ini, s.port, s.dir.file("app"), "/shipped/HtmlOut.html");
    EXPECT_EQ(w.windowTitle(), " Norvo! HTML Exporter");
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text().toStdString(), "/shipped/HtmlOut.html");
    EXPECT_EQ(child<QLineEdit>(&w, "txtExFolder")->text().toStdString(),
              s.dir.file("app") + "/HTMLOUT");
    EXPECT_EQ(child<QLineEdit>(&w, "txtBase")->text(), "NorvoHTML");
    EXPECT_EQ(child<QLineEdit>(&w, "txtSuffix")->text(), "html");
    EXPECT_TRUE(child<QCheckBox>(&w, "chkExpand")->isChecked());

    auto* oneFile = child<QCheckBox>(&w, "chkOneFile");
    auto* folderNotes = child<QCheckBox>(&w, "chkFldrOut");
    EXPECT_FALSE(folderNotes->isEnabled());
    oneFile->setChecked(true);
    EXPECT_TRUE(folderNotes->isEnabled());
    folderNotes->setChecked(false);
    oneFile->setChecked(false);
    EXPECT_TRUE(folderNotes->isChecked());
    EXPECT_FALSE(folderNotes->isEnabled());

    child<QLineEdit>(&w, "txtBase")->clear();
    EXPECT_FALSE(child<QPushButton>(&w, "cmd_2")->isEnabled());

    // A picked pattern is taken only as a full path.
    s.port.answerFile("relative.html");
    child<QPushButton>(&w, "cmd_0")->click();
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text().toStdString(), "/shipped/HtmlOut.html");
    s.port.answerFile("/patterns/Mine.html");
    child<QPushButton>(&w, "cmd_0")->click();
    EXPECT_EQ(child<QLabel>(&w, "lbl_1")->text(), "/patterns/Mine.html");
}

// The output folder does not exist, so Yes answers the question about creating it. The meter
// handler checks that the window is exporting with the export button disabled at each step. Pages
// are the index plus 60 notes, the meter is hidden afterwards, and the settings are written to the
// HTMLFiles section.
TEST(frmHTML, ExportsWithTheMeterAndKeepsTheSettings)
{
    Installation s;
    frmHTML w(s.ini, s.port, s.dir.file("app"), std::string(NORVO_DATA_DIR) + "/HtmlOut.html");
    w.TLInit(s.tree, s.notes, false);
    child<QLineEdit>(&w, "txtExFolder")->setText(QString::fromStdString(s.dir.file("out")));
    child<QLineEdit>(&w, "txtBase")->setText("Page");
    s.port.answerMessage(Answer::Yes); // create the folder
    std::vector<int> meter;
    auto* progress = child<QProgressBar>(&w, "lblProgress");
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        meter.push_back(value);
        EXPECT_TRUE(w.exporting());
        EXPECT_FALSE(child<QPushButton>(&w, "cmd_2")->isEnabled());
    });
    child<QPushButton>(&w, "cmd_2")->click();

    EXPECT_EQ(w.lastResult().outcome, HtmlExportResult::Outcome::Done);
    EXPECT_EQ(w.lastResult().pagesWritten, 61);
    EXPECT_GE(meter.size(), 5u);
    EXPECT_TRUE(progress->isHidden());
    const std::string page = TempDir::read(s.dir.file("out") + "/Page0007.html");
    EXPECT_NE(page.find("Note 7 &quot;quoted&quot;"), std::string::npos);
    EXPECT_EQ(s.iniValue("HTMLFiles", "HTMLPrefix"), "Page");
    EXPECT_EQ(s.iniValue("HTMLFiles", "HTMLDirOut"), s.dir.file("out"));
    EXPECT_EQ(s.iniValue("HTMLFiles", "OneFileOut"), "0");
}

TEST(frmHTML, CancelDuringARunStopsItAndKeepsTheOldSettings)
{
    Installation s;
    frmHTML w(s.ini, s.port, s.dir.file("app"), std::string(NORVO_DATA_DIR) + "/HtmlOut.html");
    w.TLInit(s.tree, s.notes, false);
    std::filesystem::create_directories(s.dir.file("out"));
    child<QLineEdit>(&w, "txtExFolder")->setText(QString::fromStdString(s.dir.file("out")));
    auto* cancel = child<QPushButton>(&w, "cmd_3");
    // The click is queued with a zero delay, so it runs only once the export lets events through.
    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    child<QPushButton>(&w, "cmd_2")->click();
    EXPECT_EQ(w.lastResult().outcome, HtmlExportResult::Outcome::Cancelled);
    EXPECT_LT(w.lastResult().pagesWritten, 61);
    // A cancelled run leaves the output folder setting unwritten.
    EXPECT_EQ(s.iniValue("HTMLFiles", "HTMLDirOut"), "(none)");
}

// The file list shows only files with the current form's extension: b.txt at first, a.csv once CSV
// is chosen. Clicking a file fills in the name and enables export. The CSV group is visible only
// for CSV.
TEST(frmText, TheFormChangesTheButtonTheFilesAndTheLabelChoice)
{
    Installation s;
    TempDir::writeTo(s.dir.file("a.csv"), "");
    TempDir::writeTo(s.dir.file("b.txt"), "");
    frmText w(s.ini, s.port, s.dir.path().string());
    EXPECT_EQ(w.windowTitle(), " Norvo! Text Exporter");
    auto* files = child<QListWidget>(&w, "fileList");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "b.txt");
    EXPECT_FALSE(child<QPushButton>(&w, "cmd_0")->isEnabled());

    child<QRadioButton>(&w, "optStyle_1")->setChecked(true);
    EXPECT_EQ(child<QPushButton>(&w, "cmd_0")->text(), "&Export as CSV File");
    EXPECT_FALSE(child<QGroupBox>(&w, "fraCsv")->isHidden());
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "a.csv");
    emit files->itemClicked(files->item(0));
    EXPECT_EQ(child<QLineEdit>(&w, "txtFN_0")->text(), "a.csv");
    EXPECT_TRUE(child<QPushButton>(&w, "cmd_0")->isEnabled());

    child<QRadioButton>(&w, "optStyle_2")->setChecked(true);
    EXPECT_EQ(child<QPushButton>(&w, "cmd_0")->text(), "&Export as Text File");
    EXPECT_TRUE(child<QGroupBox>(&w, "fraCsv")->isHidden());
}

// The first line carries the label before the data, which matches EachField for the second CSV
// choice. All 60 notes are written, the folder is remembered under TextFiles, and the description
// box shows the default text afterwards.
TEST(frmText, ExportsCsvAndRemembersTheFolder)
{
    Installation s;
    frmText w(s.ini, s.port, s.dir.path().string());
    w.TLInit(s.tree, s.notes, false, "New File");
    child<QRadioButton>(&w, "optStyle_1")->setChecked(true);
    child<QRadioButton>(&w, "optCsv_2")->setChecked(true);
    child<QLineEdit>(&w, "txtFN_0")->setText("list");
    child<QPushButton>(&w, "cmd_0")->click();

    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.lastResult().notesWritten, 60);
    const std::string csv = TempDir::read(s.dir.file("list.csv"));
    EXPECT_TRUE(csv.starts_with("\"Title\",\"Note 1 \"\"quoted\"\"\"\r\n")) << csv;
    EXPECT_EQ(s.iniValue("TextFiles", "LastTextDir"), s.dir.path().string());
    EXPECT_EQ(child<QPlainTextEdit>(&w, "txtFN_1")->toPlainText(), "No Description");
}

// Cancel on the overwrite question keeps the old file, shows the question and beeps once.
TEST(frmText, AnExistingFileIsReplacedOnlyAfterAsking)
{
    Installation s;
    TempDir::writeTo(s.dir.file("keep.txt"), "old");
    frmText w(s.ini, s.port, s.dir.path().string());
    w.TLInit(s.tree, s.notes, false, "New File");
    child<QLineEdit>(&w, "txtFN_0")->setText("keep");
    s.port.answerMessage(Answer::Cancel);
    child<QPushButton>(&w, "cmd_0")->click();
    EXPECT_EQ(TempDir::read(s.dir.file("keep.txt")), "old");
    EXPECT_EQ(s.port.messages().back(), "keep.txt Exists -- Do you wish to overwrite?");
    EXPECT_EQ(s.port.beeps(), 1);
}

} // namespace
