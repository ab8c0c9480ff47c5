/*
 * Drives the three import wizards through their named child widgets, clicking Next, Finish, Import
 * and Cancel as a user would, then checks the notes, folders and styles that land in a TreeHarness
 * session. Each test builds a fresh TreeHarness, whose user port records messages and beeps and
 * returns scripted answers, so no dialog blocks. Style dialogs are replaced by a chooser lambda
 * that logs the mode and preselected key it was asked with. A cancel during a run is made with a
 * zero-delay QTimer, which clicks cmdCancel once the import spins the event loop.
 */
#include "imports/ui/frmCSV.h"
#include "imports/ui/frmImport.h"
#include "imports/ui/frmImportPages.h"
#include "session/TreeHarness.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::TempDir;
using test::TreeHarness;

// Linear search by shown text that returns the first match or -1; tests use a result above 0 to
// mean found below the root.
int indexOf(const TreeList& tree, const std::string& text)
{
    for (int i = 0; i < tree.count(); ++i)
        if (tree.item(i).text == text)
            return i;
    return -1;
}

// Collects the list widget's item texts in order, so a whole list can be compared at once.
QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST(frmCSV, SevenStepsFromTheFirstRowToTheNotes)
{
    TreeHarness h;
    const std::string path = h.fx.dir.file("people.csv");
    // The quoted "Lee, Ann" holds a comma that must not split the field, and Bob has an empty
    // Phone.
    TempDir::writeTo(path, "Name,Phone,Skip\r\n\"Lee, Ann\",555,x\r\nBob,,y\r\n");
    frmCSV w(*h.session, *h.notes);
    ASSERT_TRUE(w.Init(path));
    EXPECT_EQ(w.windowTitle().toStdString(), "Importing - " + path);
    auto* next = child<QPushButton>(&w, "cmdNext");
    auto* finish = child<QPushButton>(&w, "cmdFinish");
    auto* input = child<QListWidget>(&w, "tlInput");
    // The first row is offered as the columns, each one checkable.
    EXPECT_EQ(texts(input), (QStringList{"Name", "Phone", "Skip"}));
    EXPECT_FALSE(next->isEnabled()); // no answer to the first question yet
    // Next stays disabled until one of the optIsDefn choices is set.
    child<QRadioButton>(&w, "optIsDefn_0")->setChecked(true);
    EXPECT_TRUE(next->isEnabled());
    // Unchecking Skip drops that column, so step 1 lists only Name and Phone.
    input->item(2)->setCheckState(Qt::Unchecked);
    next->click();

    auto* order = child<QListWidget>(&w, "tlInput2");
    EXPECT_EQ(w.step(), 1);
    EXPECT_EQ(texts(order), (QStringList{"Name", "Phone"}));
    next->click();
    // Each field is given a two-digit section number and is shown in double brackets; at the start
    // they are in sections 01 and 02.
    EXPECT_EQ(texts(order), (QStringList{"01 [[Name]]", "02 [[Phone]]"}));
    // Both fields into section 1; a text that is not a number beeps and keeps the old one.
    order->item(1)->setText("x");
    EXPECT_EQ(order->item(1)->text(), "02 [[Phone]]");
    EXPECT_EQ(h.port.beeps(), 1);
    // The typed "1" is shown back in two-digit form, "01".
    order->item(1)->setText("1");
    EXPECT_EQ(order->item(1)->text(), "01 [[Phone]]");
    next->click();
    // Once every field is in one section, optStyle_1 is the preselected choice.
    EXPECT_TRUE(child<QRadioButton>(&w, "optStyle_1")->isChecked());
    next->click();
    // The one section gives one label line, "Phone:".
    EXPECT_EQ(texts(child<QListWidget>(&w, "tlStyle")), (QStringList{"Phone:"}));
    EXPECT_EQ(child<QLabel>(&w, "lbl_3")->text(), "6. Double-click to change Style label");
    next->click();
    EXPECT_EQ(w.step(), 5);
    EXPECT_FALSE(next->isEnabled()); // no target chosen
    // Choosing optFile_1 and then clearing txtFName keeps Next disabled.
    child<QRadioButton>(&w, "optFile_1")->setChecked(true);
    child<QLineEdit>(&w, "txtFName")->clear();
    EXPECT_FALSE(next->isEnabled());
    child<QRadioButton>(&w, "optFile_0")->setChecked(true);
    next->click();
    EXPECT_EQ(child<QLabel>(&w, "lblFinish")->text().toStdString(),
              "Press \"Finish\" below to begin import of file: \n\n" + path);
    ASSERT_TRUE(finish->isEnabled());
    finish->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The two data rows give two notes; the header row is not counted.
    EXPECT_EQ(w.imported(), 2);

    // Into the shown file, under the folder the shown item is in.
    TreeList& tree = h.t();
    // The note title joins the section's fields with a space: "Lee, Ann" and "555".
    const int lee = indexOf(tree, "Lee, Ann 555");
    ASSERT_GT(lee, 0);
    const NoteRecord note = h.record(std::atol(tree.item(lee).data.c_str()));
    EXPECT_EQ(note.sectionCount, 1);
    EXPECT_EQ(note.sectionLabel(1), "Phone:");
    EXPECT_EQ(note.sectionText(1), "Lee, Ann 555");
    EXPECT_GT(indexOf(tree, "Bob"), 0);
    // A style named after the file's stem, "people", is added to the style tree.
    EXPECT_GT(indexOf(h.session->styleTree(), "people"), 0);
}

TEST(frmCSV, AnExistingStyleIsChosenInTheStyleDialogAndCancellingItMakesANewOne)
{
    TreeHarness h;
    const std::string path = h.fx.dir.file("people.csv");
    TempDir::writeTo(path, "Name,Phone\r\nAnn,555\r\n");
    frmCSV w(*h.session, *h.notes);
    ASSERT_TRUE(w.Init(path));
    std::vector<std::pair<int, long>> asked;
    // The chooser returns this key as the chosen existing style; setting it to 0 later stands for
    // a cancelled dialog.
    long answer = -104;
    w.setStyleChooser([&](int mode, long preselected) {
        asked.emplace_back(mode, preselected);
        return answer;
    });
    auto* next = child<QPushButton>(&w, "cmdNext");
    child<QRadioButton>(&w, "optIsDefn_0")->setChecked(true);
    next->click();
    next->click();
    // Three Next clicks reach the style step, where optStyle_0 asks for an existing style on the
    // next click.
    next->click();
    child<QRadioButton>(&w, "optStyle_0")->setChecked(true);
    next->click();
    // The dialog proposes the first style of the list, for the notes of an import.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(8, -104L));
    auto* lines = child<QListWidget>(&w, "tlStyle");
    ASSERT_EQ(lines->count(), 2); // the header and the style's one section
    EXPECT_EQ(lines->item(0)->text(), "Selected Style");
    // With an existing style the label tells that extra data goes to its last section.
    EXPECT_EQ(child<QLabel>(&w, "lbl_3")->text(), "Extra data wil be put in the last section");

    // Going back and forward again asks the chooser a second time, and the 0 answer switches to a
    // new style with one label per field.
    child<QPushButton>(&w, "cmdBack")->click();
    answer = 0; // cancelled: a new style instead
    next->click();
    EXPECT_TRUE(child<QRadioButton>(&w, "optStyle_1")->isChecked());
    EXPECT_EQ(texts(lines), (QStringList{"Name:", "Phone:"}));
}

TEST(frmCSV, ARefusedFileIsNamedAndExitAsksFirst)
{
    TreeHarness h;
    const std::string plain = h.fx.dir.file("plain.txt");
    TempDir::writeTo(plain, "one line without delimiters\n");
    {
        frmCSV w(*h.session, *h.notes);
        EXPECT_FALSE(w.Init(plain));
        EXPECT_FALSE(w.Init(h.fx.dir.file("missing.csv")));
    }
    // Both refusals are recorded in order: first the file with no delimiters, then the file that
    // does not exist.
    ASSERT_EQ(h.port.messages().size(), 2u);
    EXPECT_EQ(h.port.messages()[0],
              "File - " + plain + " - does not appear to be a comma or tab delimited text file");
    EXPECT_EQ(h.port.messages()[1], "Unable to open file - " + h.fx.dir.file("missing.csv"));

    const std::string csv = h.fx.dir.file("a.csv");
    TempDir::writeTo(csv, "a,b\n");
    frmCSV w(*h.session, *h.notes);
    ASSERT_TRUE(w.Init(csv));
    w.show();
    // The queued No answers the exit question, so the window stays shown; the later Yes closes it
    // as rejected.
    h.port.answerMessage(Answer::No);
    child<QPushButton>(&w, "cmdExit")->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.port.messages().back(), "Are you sure you wish to exit?");
    h.port.answerMessage(Answer::Yes);
    child<QPushButton>(&w, "cmdExit")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST(frmImport, ChromiumBookmarksFoundAtHomeGoIntoTheChosenFile)
{
    TreeHarness h;
    const std::string home = h.fx.dir.file("home");
    // The window is given this folder as home, so the Chromium choice finds its Bookmarks file
    // under .config/chromium/Default.
    std::filesystem::create_directories(home + "/.config/chromium/Default");
    TempDir::writeTo(home + "/.config/chromium/Default/Bookmarks",
                     R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bar","children":[
                        {"type":"url","name":"Site","url":"https://site.example/"}]}}})");
    frmImport w(*h.session, *h.notes, home);
    EXPECT_EQ(w.windowTitle(), "Bookmark Import Wizard");
    auto* next = child<QPushButton>(&w, "cmdNext");
    auto* location = child<QLineEdit>(&w, "txtLocation");
    // The first browser choice finds no file at this home, so Next with an empty location stays on
    // page 0 and shows a message.
    EXPECT_TRUE(location->text().isEmpty()); // Internet Explorer: nothing found at home
    next->click();
    EXPECT_EQ(w.page(), 0);
    EXPECT_EQ(h.port.messages().back(), "Unable to find the Browser Bookmark File");

    child<QRadioButton>(&w, "optBrwse_4")->setChecked(true);
    EXPECT_EQ(location->text().toStdString(), home + "/.config/chromium/Default/Bookmarks");
    next->click();
    // The target list starts on the shown file, whose name is "New File".
    EXPECT_EQ(child<QListWidget>(&w, "tlTrees")->currentItem()->text(), "New File");
    next->click();
    EXPECT_EQ(child<QLabel>(&w, "lblNoteStyle")->text(), "Standard Notes");
    next->click();
    // A one-section style: every role in section 1.
    EXPECT_EQ(child<QLineEdit>(&w, "txtIP_0")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(&w, "txtIP_1")->text(), "1");
    next->click();
    // On the last page Next is relabelled Finish, and its next click runs the import.
    EXPECT_EQ(next->text(), "&Finish");
    EXPECT_TRUE(child<QLabel>(&w, "lblSummary")->text().startsWith("Importing from : Chromium"));
    next->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The folder Bar and the bookmark Site make two items.
    EXPECT_EQ(w.imported(), 2);
    const int bar = indexOf(h.t(), "Bar");
    ASSERT_GT(bar, 0);
    const int site = indexOf(h.t(), "Site");
    ASSERT_EQ(h.t().parent(site), bar);
    const NoteRecord note = h.record(std::atol(h.t().item(site).data.c_str()));
    // The URL and the bookmark name are joined by " || " in section 1.
    EXPECT_EQ(note.sectionText(1), "https://site.example/ || Site");
    // The same index in the saved tree shows the change was written to disk.
    EXPECT_EQ(indexOf(*h.saved("00001"), "Site"), site);
}

TEST(frmImport, StylesAreChangedInTheStyleDialogAndCancelTakesTheRunBack)
{
    TreeHarness h;
    const std::string file = h.fx.dir.file("bookmarks.html");
    TempDir::writeTo(file, "<DL><p><DT><H3>Work</H3><DL><p>"
                           "<DT><A HREF=\"https://a.example/\">A</A>"
                           "<DT><A HREF=\"https://b.example/\">B</A></DL><p></DL>");
    const int itemsBefore = h.t().count();
    frmImport w(*h.session, *h.notes, h.fx.dir.file("home"));
    std::vector<std::pair<int, long>> asked;
    w.setStyleChooser([&](int mode, long preselected) {
        asked.emplace_back(mode, preselected);
        return mode == 5 ? 12345L : -102L; // 12345 is no style: the first one is taken
    });
    child<QRadioButton>(&w, "optBrwse_1")->setChecked(true);
    child<QLineEdit>(&w, "txtLocation")->setText(QString::fromStdString(file));
    auto* next = child<QPushButton>(&w, "cmdNext");
    next->click();
    next->click();
    ASSERT_EQ(w.page(), 2);
    // The cmd_3 button asks with mode 5 and cmd_4 with mode 6. The 12345 answer to mode 5 leaves
    // the folder style on the first style, Standard Notes, and -102 makes Folder the note style.
    child<QPushButton>(&w, "cmd_3")->click();
    child<QPushButton>(&w, "cmd_4")->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, 5);
    EXPECT_EQ(asked[1].first, 6);
    EXPECT_EQ(child<QLabel>(&w, "lblFolderStyle")->text(), "Standard Notes");
    EXPECT_EQ(child<QLabel>(&w, "lblNoteStyle")->text(), "Folder");
    next->click();
    next->click();
    ASSERT_EQ(w.page(), 4);

    // Cancel pressed while the meter runs: nothing of the run stays.
    QTimer::singleShot(0, child<QPushButton>(&w, "cmdCancel"), &QPushButton::click);
    next->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(w.imported(), 0);
    // Neither the shown tree nor the saved file keeps any item of the cancelled run.
    EXPECT_EQ(h.t().count(), itemsBefore);
    EXPECT_EQ(indexOf(h.t(), "Work"), -1);
    EXPECT_EQ(indexOf(*h.saved("00001"), "Work"), -1);
}

struct TextFolder
{
    explicit TextFolder(TreeHarness& h) : path(h.fx.dir.file("Vault"))
    {
        std::filesystem::create_directories(path + "/Trips");
        TempDir::writeTo(path + "/Trips/Oslo.md", "# Oslo\n\nFjords\n");
        TempDir::writeTo(path + "/todo.txt", "Milk\n");
    }
    std::string path;
};

TEST(frmImportPages, ATextFolderBecomesANewFileNamedAfterIt)
{
    TreeHarness h;
    TextFolder vault(h);
    frmImportPages w(*h.session, *h.notes);
    auto* import = child<QPushButton>(&w, "cmdImport");
    EXPECT_FALSE(import->isEnabled()); // nothing chosen yet
    child<QLineEdit>(&w, "txtSource")->setText(QString::fromStdString(vault.path));
    // Setting the source fills the new file name with the folder's last path part.
    EXPECT_EQ(child<QLineEdit>(&w, "txtFName")->text(), "Vault");
    ASSERT_TRUE(import->isEnabled());
    import->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.imported(), 3);
    // The new file is shown, with its folder and notes.
    const TreeList& tree = h.t();
    // The new file becomes the shown tree, and its root is named after the folder.
    EXPECT_EQ(tree.item(0).text, "Vault");
    const int trips = indexOf(tree, "Trips");
    ASSERT_GT(trips, 0);
    const int oslo = indexOf(tree, "Oslo");
    ASSERT_EQ(tree.parent(oslo), trips);
    EXPECT_EQ(h.record(std::atol(tree.item(oslo).data.c_str())).sectionText(1),
              "# Oslo\r\n\r\nFjords\r\n");
    EXPECT_GT(indexOf(h.session->fileList(), "Vault"), 0);
}

TEST(frmImportPages, PagesGoIntoTheFolderOfTheShownNoteAndABadSourceIsNamed)
{
    TreeHarness h;
    TextFolder vault(h);
    h.t().setCurrentIndex(indexOf(h.t(), "Beta")); // a note in "Folder"
    frmImportPages w(*h.session, *h.notes);
    // A CherryTree document that is not one: the window says why and stays open.
    const std::string bad = h.fx.dir.file("bad.ctb");
    TempDir::writeTo(bad, "not a database");
    w.setSource(frmImportPages::Source::CherryTree, QString::fromStdString(bad));
    child<QPushButton>(&w, "cmdImport")->click();
    // Result 0 with a message naming bad.ctb shows the read failed without the window being
    // accepted.
    EXPECT_EQ(w.result(), 0);
    ASSERT_FALSE(h.port.messages().empty());
    EXPECT_NE(h.port.messages().back().find("bad.ctb"), std::string::npos)
        << h.port.messages().back();

    w.setSource(frmImportPages::Source::TextFolder, QString::fromStdString(vault.path));
    // optTarget_1 puts the pages into the shown file, under the folder that holds the current
    // note.
    child<QRadioButton>(&w, "optTarget_1")->setChecked(true);
    child<QPushButton>(&w, "cmdImport")->click();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    const TreeList& tree = h.t();
    // The title is the file's first line.
    const int milk = indexOf(tree, "Milk");
    ASSERT_GT(milk, 0);
    EXPECT_EQ(tree.parent(milk), indexOf(tree, "Folder"));
    // The saved tree of the shown file has Milk at the same index, so the import was written to
    // disk.
    EXPECT_EQ(indexOf(*h.saved("00001"), "Milk"), milk);
}

TEST(frmImportPages, CancelDuringTheRunLeavesTheDataSetAsItWas)
{
    TreeHarness h;
    TextFolder vault(h);
    const int filesBefore = h.session->fileList().count();
    frmImportPages w(*h.session, *h.notes);
    w.setSource(frmImportPages::Source::TextFolder, QString::fromStdString(vault.path));
    // The queued click lands while the import runs inside the cmdImport click.
    QTimer::singleShot(0, child<QPushButton>(&w, "cmdCancel"), &QPushButton::click);
    child<QPushButton>(&w, "cmdImport")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(w.imported(), 0);
    // No file was added, and the shown tree is still the original one.
    EXPECT_EQ(h.session->fileList().count(), filesBefore);
    EXPECT_EQ(h.t().item(0).text, "New File");
}

} // namespace
} // namespace norvo
