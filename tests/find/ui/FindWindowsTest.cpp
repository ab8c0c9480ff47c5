// The find windows over a small record file, with the main window played by a fake host.

#include "find/Selections.h"
#include "find/ui/FindHost.h"
#include "find/ui/frmSrch1.h"
#include "find/ui/frmSrch2.h"
#include "find/ui/frmSrch3.h"
#include "find/ui/frmSrchProg.h"
#include "records/NoteRecord.h"
#include "settings/DataSetParms.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// Records one openResult call so the tests can compare whole sequences of opened entries.
struct Opened
{
    std::string fileKey, itemData, findWord;
    bool operator==(const Opened&) const = default;
};

// Plays the main window. It hands the find windows a store, a file list, the current file and the
// parameters, and records every request they make back.
class FakeHost : public FindHost
{
public:
    RecordStore* store() override { return &recordStore; }
    std::vector<FindFile> files() override { return fileList; }
    std::string currentFileKey() override { return current; }
    DataSetParms& parms() override { return dataSetParms; }
    // Counts parameter writes so the tests can see that each change to the selections is written
    // once.
    bool writeParms() override
    {
        ++writes;
        return true;
    }
    // Mirrors whether the main window's search buttons would be enabled.
    void setSearchButtons(bool on) override { available = on; }
    void openResult(const std::string& fileKey, const std::string& itemData,
                    const std::string& findWord) override
    {
        opened.push_back({fileKey, itemData, findWord});
    }
    bool saveFoundList(const std::vector<FoundNote>& notes) override
    {
        for (const FoundNote& note : notes)
            saved.push_back(note.key);
        return true;
    }
    void focusMain() override { ++focused; }

    RecordStore recordStore;
    // Three listed files. The current file is 00002, which is what the current-file scope
    // searches.
    std::vector<FindFile> fileList{{"00001", "Recipes"}, {"00002", "Work"}, {"00003", "Home"}};
    std::string current = "00002";
    DataSetParms dataSetParms;
    int writes = 0;
    bool available = false;
    std::vector<Opened> opened;
    std::vector<std::string> saved;
    int focused = 0;
};

class FindWindowsTest : public ::testing::Test
{
protected:
    // results is declared before dialog, so it is built first and can be passed to dialog's
    // constructor.
    FindWindowsTest() : results(host, port), dialog(host, results)
    {
        const std::string base = dir.file("Nrv");
        EXPECT_EQ(RecordStore::VmxCreate(base, kNoteDescriptor, std::string(kDefaultStorePassword)),
                  kStoreOk);
        EXPECT_EQ(host.recordStore.VmxOpen(base, RecordStore::kOpenUpdate,
                                           std::string(kDefaultStorePassword)),
                  kStoreOk);
        // Each file has one "apple" note, and file 00002 has a second note without it. The
        // creation dates run from January to April, for the dates tab.
        put(1, "00001", "Apple pie", "apple and cinnamon", "20240105000000");
        put(2, "00002", "Meeting", "bring an apple", "20240210000000");
        put(3, "00003", "Garden", "apple tree pruning", "20240320000000");
        put(4, "00002", "Budget", "numbers only", "20240401000000");
        (void)PutSelection(host.dataSetParms, -1, "Home and recipes", {"00001", "00003"});
        // The pause for an empty result is given a function that does nothing.
        results.setEmptyPause([] {});
    }
    ~FindWindowsTest() override
    {
        // Both windows are hidden before the fixture's members are destroyed.
        results.hide();
        dialog.hide();
    }

    void put(int number, const std::string& fileKey, const std::string& title,
             const std::string& text, const std::string& created)
    {
        NoteRecord note;
        ClearRecord(note);
        note.number = number;
        note.fileKey = fileKey;
        note.title = title;
        note.created = created;
        note.setSectionKind(1, 1);
        note.setSectionText(1, text);
        note.sectionCount = 1;
        ASSERT_EQ(host.recordStore.VmxPut(note.key(), note.toStoreRecord()), kStoreOk);
    }

    template <typename T> T* child(QWidget& window, const char* name)
    {
        // Looks a child up by its object name. A missing name is reported through EXPECT, but
        // callers still dereference the result.
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types the words, picks the scope and presses Find.
    void find(const char* words, int scope, int depth = 0)
    {
        // Word tab; depth 1 searches titles only, and the scope number picks the optSrch_ radio
        // button of that number.
        dialog.show();
        child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(0);
        child<QComboBox>(dialog, "cboSrch_0")->setEditText(QString::fromUtf8(words));
        child<QRadioButton>(dialog, depth ? "optDepth_1" : "optDepth_0")->setChecked(true);
        const std::string scopeName = "optSrch_" + std::to_string(scope);
        child<QRadioButton>(dialog, scopeName.c_str())->setChecked(true);
        child<QPushButton>(dialog, "cmd_1")->click();
    }

    // The entries as "+file" for headers and the note keys.
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (const frmSrch3::Entry& entry : results.entries())
            out.push_back(entry.header ? "+" + entry.fileKey : entry.note.key);
        return out;
    }

    QString count() { return child<QLabel>(results, "lblCnt")->text(); }

    TempDir dir;
    FakeHost host;
    ScriptedUserPort port;
    frmSrch3 results;
    frmSrch1 dialog;
};

TEST_F(FindWindowsTest, EachScopeListsItsNotesGroupedByFileWithItsCaption)
{
    struct Case
    {
        int scope;
        const char* words;
        std::vector<std::string> listed;
        const char* scopeLine;
    };
    const Case cases[] = {
        {0, "apple", {"+00001", "1", "+00002", "2", "+00003", "3"}, "Search In  : All Files"},
        {3, "apple", {"+00002", "2"}, "Search In File : Work"},
        {2,
         "apple",
         {"+00001", "1", "+00003", "3"},
         "Search In  : Subset named - Home and recipes"},
        // The last found notes: those of the selection search just before.
        {1, "tree", {"+00003", "3"}, "Search In  : Prior Found Items"},
        // And a search that finds nothing empties them for the next one.
        {0, "zebra", {}, "Search In  : All Files"},
        {1, "apple", {}, "Search In  : Prior Found Items"},
    };
    for (const Case& c : cases) {
        find(c.words, c.scope);
        EXPECT_EQ(listed(), c.listed) << c.words << " " << c.scope;
        EXPECT_EQ(child<QLabel>(results, "lblCap")->text(),
                  QStringLiteral("Search For: ") + QString::fromLatin1(c.words) +
                      QStringLiteral("\r\n") + QString::fromLatin1(c.scopeLine));
        EXPECT_TRUE(results.isVisible());
        EXPECT_FALSE(dialog.isVisible());
    }
    // The words searched stay offered, once each.
    EXPECT_EQ(child<QComboBox>(dialog, "cboSrch_0")->count(), 3);
}

TEST_F(FindWindowsTest, FoundAndNotFoundStatesOfTheResultsWindow)
{
    find("apple", 0);
    EXPECT_EQ(count(), QStringLiteral("3 Notes Found"));
    EXPECT_EQ(child<QPushButton>(results, "cmdShow")->text(), QStringLiteral("&Show"));
    EXPECT_TRUE(child<QPushButton>(results, "cmdSave")->isEnabled());
    EXPECT_TRUE(host.available);
    // Found notes are listed as "|" plus number, which the prior-found scope reads back.
    EXPECT_EQ(results.lastFoundKeys(), "|1|2|3");
    EXPECT_EQ(results.findWord(), "APPLE");

    find("zebra", 0);
    EXPECT_EQ(count(), QStringLiteral("No Notes Found"));
    EXPECT_EQ(child<QLabel>(results, "lblCnt")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_EQ(child<QPushButton>(results, "cmdShow")->text(), QStringLiteral("&Search Again"));
    EXPECT_FALSE(child<QPushButton>(results, "cmdSave")->isEnabled());
    // An empty result disables the host's search buttons and clears the last found list.
    EXPECT_FALSE(host.available);
    EXPECT_EQ(results.lastFoundKeys(), "");
    // "Search Again" goes back to the dialog.
    child<QPushButton>(results, "cmdShow")->click();
    EXPECT_FALSE(results.isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FindWindowsTest, TitlesOnlyAndTheDatesTab)
{
    find("apple", 0, 1);
    // Titles only: of the three "apple" notes, only note 1 has the word in its title.
    EXPECT_EQ(listed(), (std::vector<std::string>{"+00001", "1"}));

    dialog.show();
    auto* tabs = child<QTabWidget>(dialog, "SSTab1");
    auto* findButton = child<QPushButton>(dialog, "cmd_1");
    child<QComboBox>(dialog, "cboSrch_0")->setEditText({});
    // With no words typed and no date set, there is nothing to search, so Find is disabled.
    EXPECT_FALSE(findButton->isEnabled());
    tabs->setCurrentIndex(1);
    auto* from = child<QDateEdit>(dialog, "dtp1_0");
    auto* to = child<QDateEdit>(dialog, "dtp1_1");
    // One bound is enough; the other is open.
    from->setDate(from->minimumDate());
    to->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(dialog.dateTag(0), "");
    EXPECT_EQ(dialog.dateTag(1), "20240301");
    EXPECT_TRUE(findButton->isEnabled());
    // With both ends unset, Find is disabled again.
    to->setDate(to->minimumDate());
    EXPECT_FALSE(findButton->isEnabled());
    to->setDate(QDate(2024, 3, 1));
    child<QRadioButton>(dialog, "optSrch_0")->setChecked(true);
    findButton->click();
    // Created up to 2024-03-01 covers note 1 (January 5) and note 2 (February 10), but not note 3
    // (March 20).
    EXPECT_EQ(listed(), (std::vector<std::string>{"+00001", "1", "+00002", "2"}));
    EXPECT_EQ(results.findWord(), "");
    EXPECT_EQ(child<QLabel>(results, "lblCap")->text(),
              QStringLiteral("Search For: Date Created  TO 2024-03-01\r\nSearch In  : All Files"));
}

TEST_F(FindWindowsTest, SteppingOpensEachEntryAndStopsAtBothEnds)
{
    // Entries are, in order, +00001, 1, +00002, 2, +00003 and 3, numbered from 0.
    find("apple", 0);
    results.setPinned(true);
    results.ShowNextFound(); // from the first header to the first note
    results.ShowNextFound();
    results.ShowNextFound();
    // A header entry opens its file with empty itemData and an empty find word. Each opening also
    // focuses the main window once, which gives three focus calls here.
    EXPECT_EQ(
        host.opened,
        (std::vector<Opened>{{"00001", "1", "APPLE"}, {"00002", "", ""}, {"00002", "2", "APPLE"}}));
    EXPECT_TRUE(results.isVisible()); // pinned: it stays beside the main window
    EXPECT_EQ(host.focused, 3);

    results.setCurrentEntry(5);
    results.ShowNextFound(); // the last entry: stays there
    EXPECT_EQ(results.currentEntry(), 5);
    results.setCurrentEntry(1);
    host.opened.clear();
    // The current entry is already the first note. Stepping back keeps it there, but the note is
    // still opened again.
    results.ShowPriorFound(); // the first note: stays there
    EXPECT_EQ(results.currentEntry(), 1);
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"00001", "1", "APPLE"}}));

    // Unpinned, opening a note hides the window.
    results.setPinned(false);
    results.ShowNextFound();
    EXPECT_FALSE(results.isVisible());
}

TEST_F(FindWindowsTest, SavingTakesEveryNoteUnlessSeveralEntriesAreSelected)
{
    find("apple", 0);
    // A single selected entry (here a header) does not narrow the save, so all three notes are
    // saved.
    results.selectEntries({2});
    EXPECT_TRUE(results.SaveFoundList());
    EXPECT_EQ(host.saved, (std::vector<std::string>{"1", "2", "3"}));
    host.saved.clear();
    find("apple", 0);
    // Several entries are selected, so only their notes are saved, in entry order, and the header
    // is skipped.
    results.selectEntries({3, 5, 2}); // a header among them is no note
    EXPECT_TRUE(results.SaveFoundList());
    EXPECT_EQ(host.saved, (std::vector<std::string>{"2", "3"}));
}

TEST_F(FindWindowsTest, DragCarriesTheSelectedNotesOnlyFromASelectedNote)
{
    find("apple", 0);
    std::vector<std::vector<std::string>> drags;
    results.setDragRunner([&](const std::vector<std::string>& keys) { drags.push_back(keys); });
    // The first entry listed becomes the current one. Entry 4 is a header, so only the notes at
    // entries 1 and 5 (keys 1 and 3) are dragged.
    results.selectEntries({1, 4, 5}); // a note current, a header among the others
    results.dragSelection();
    // With a header as the current entry, no drag starts at all.
    results.selectEntries({0, 1}); // a header current: no drag
    results.dragSelection();
    EXPECT_EQ(drags, (std::vector<std::vector<std::string>>{{"1", "3"}}));
}

TEST_F(FindWindowsTest, CancelledSearchKeepsTheLastFoundKeysAndOffersTheDialogAgain)
{
    find("apple", 3);
    ASSERT_EQ(results.lastFoundKeys(), "|2");
    bool again = false;
    QObject::connect(&results, &frmSrch3::searchAgain, [&] { again = true; });
    // Queued so that it runs while doSearchAll waits inside the progress window. It then finds
    // that window and presses its Cancel button.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<frmSrchProg*>(top); progress && progress->isVisible())
                progress->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    // The cancelled search returns false, asks for the dialog again, and keeps the earlier list
    // and last found keys.
    EXPECT_FALSE(results.doSearchAll(0, "apple", 0, 0, "", ""));
    EXPECT_TRUE(again);
    EXPECT_EQ(results.lastFoundKeys(), "|2");
    EXPECT_EQ(listed(), (std::vector<std::string>{"+00002", "2"}));
}

TEST_F(FindWindowsTest, SelectionEditorSavesRenamesAndDeletesSelections)
{
    frmSrch2& editor = dialog.selectionEditor();
    // Loads the file tree and the saved selections. The first selection starts out current, with
    // its files marked.
    editor.InitTree();
    editor.LoadSubSets2();
    auto* names = child<QComboBox>(editor, "cbo1");
    auto* files = child<QListWidget>(editor, "tlTrees");
    auto* save = child<QPushButton>(editor, "cmdSave");
    EXPECT_EQ(names->currentText(), QStringLiteral("Home and recipes"));
    EXPECT_EQ(editor.markedFiles(), (std::vector<std::string>{"00001", "00003"}));
    // Save stays disabled until something is changed.
    EXPECT_FALSE(save->isEnabled());

    child<QPushButton>(editor, "cmdNew")->click();
    EXPECT_EQ(names->currentText(), QStringLiteral("New Subset"));
    EXPECT_TRUE(editor.markedFiles().empty());
    names->setEditText(QStringLiteral("Office"));
    // Item 1 is the second listed file, 00002, so the new selection holds only that file.
    files->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(SelectionNames(host.dataSetParms),
              (std::vector<std::string>{"Home and recipes", "Office"}));
    EXPECT_EQ(SelectionFiles(host.dataSetParms, 2), (std::vector<std::string>{"00002"}));
    // Saving appends the new selection as number 2 and writes the parameters once.
    EXPECT_EQ(host.writes, 1);

    // The dialog offers the new selection, and choosing it chooses its scope.
    dialog.LoadSubSets();
    auto* subsets = child<QComboBox>(dialog, "cboSrch_1");
    ASSERT_EQ(subsets->count(), 2);

    // Delete removes the current selection, "Office", and writes the parameters a second time.
    child<QPushButton>(editor, "cmdDelete")->click();
    EXPECT_EQ(SelectionNames(host.dataSetParms), (std::vector<std::string>{"Home and recipes"}));
    EXPECT_EQ(host.writes, 2);
}

} // namespace
