// Commands of the main window driven through its menus and toolbars the way a user reaches them:
// the spell check, the file commands and the style asked for a new note or folder.

#include "dataset/Records.h"
#include "mainwindow/HandedFile.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "records/StyleInterchange.h"
#include "session/NotesTree.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "setup/StandardStyles.h"
#include "styles/ui/frmNVS.h"
#include "support/MainInstallation.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace norvo;
using norvo::test::child;
using norvo::test::Installation;
using norvo::test::ModalDriver;
using norvo::test::TempDir;

namespace {

struct Window
{
    // `prepare` changes the installation before the program starts.
    explicit Window(const std::function<void(Installation&)>& prepare = {})
        : controller(start(prepare)), w(controller->window())
    {
        // The window gets a fixed size and must be exposed before any test runs, because `click`
        // aims at `visualRect` positions in the tree view and needs laid-out, visible rows to hit.
        w.resize(1000, 700);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // The destructor body runs before any member is destroyed, so the window is closed while
    // `controller`, which owns it, is still alive.
    ~Window() { w.close(); }

    // Runs `prepare` first and only then installs the chooser hook, so a style chooser set by
    // `prepare` is replaced. The members `install`, `chooserAnswers` and `chooserCalls` are
    // declared before `controller`, so they exist when this runs from the initializer list.
    std::unique_ptr<MainController> start(const std::function<void(Installation&)>& prepare)
    {
        if (prepare)
            prepare(install);
        // Every call is logged as (mode, preselected) in call order. The answer is the front of
        // the queue, or the preselected value once the queue is empty. For example, with answers
        // {kStyleBookmarks, kStyleLocalFiles} and calls (2, -104), (3, -102), the hook returns
        // kStyleBookmarks and then kStyleLocalFiles.
        install.options.styleChooser = [this](int mode, long preselected) {
            chooserCalls.emplace_back(mode, preselected);
            if (chooserAnswers.empty())
                return preselected;
            const long answer = chooserAnswers.front();
            chooserAnswers.pop_front();
            return answer;
        };
        return install.start();
    }
    // The tool's instance in a menu (or, with `inToolBar`, in a toolbar), checked to be
    // clickable, then clicked.
    void command(const char* tool, bool inToolBar = false)
    {
        QAction* found = nullptr;
        // Looks at every action registered under the tool name and keeps the last one whose parent
        // is of the asked kind, a toolbar or a menu.
        for (QAction* action : w.tools().actions(QString::fromLatin1(tool)))
            if (inToolBar ? qobject_cast<QToolBar*>(action->parent()) != nullptr
                          : qobject_cast<QMenu*>(action->parent()) != nullptr)
                found = action;
        // An ASSERT in a void helper only returns from the helper, so a missing or disabled tool
        // is reported without triggering anything.
        ASSERT_NE(found, nullptr) << tool;
        ASSERT_TRUE(found->isEnabled()) << tool;
        found->trigger();
    }
    // Asks the tool set for the tool's state rather than looking at any one action, so it answers
    // for menu and toolbar instances alike.
    bool enabled(const char* tool) { return w.tools().isActive(QString::fromLatin1(tool)); }
    // The new note's item data (the tree is sorted, so its place may change later).
    std::string newNote(const QString& title)
    {
        command("btnNewNote", true);
        SectionTextBox* box = w.noteEditor()->liveBox();
        EXPECT_FALSE(box->isHidden());
        QTest::keyClicks(box, title);
        command("btnSave", true);
        return tree().item(tree().currentIndex()).data;
    }
    // Gives a negative index when the data is not in the tree, as the deleted-file check relies
    // on.
    int at(const std::string& data) { return tree().findData(data); }
    void click(const std::string& data, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const int item = at(data);
        // Item 0 holds the file's own name, as other tests check, so a note's item must lie above
        // it.
        ASSERT_GT(item, 0);
        TreeListView* view = w.noteTreeView();
        const QModelIndex index = view->treeListModel()->indexOf(item);
        // The view is scrolled first so the item's `visualRect` lies inside the viewport and the
        // click lands on it.
        view->scrollTo(index);
        // A real mouse click on the viewport, so the view's own selection handling applies the
        // modifiers. With Ctrl held, the click adds to the selection.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(index).center());
    }
    TreeList& tree() { return controller->session().noteTree(); }
    // Reads the stored record, keyed by the record number held in the item's data, so the result
    // is what was saved and not what the editor shows.
    std::string titleOf(const std::string& data)
    {
        const int item = at(data);
        NoteRecord note;
        EXPECT_TRUE(controller->session().records().ReadRecordByKey(
            std::to_string(RecordNumberOf(tree().item(item).data)), note));
        return UnescapeDelims(note.title);
    }

    Installation install;
    // The style chooser's answers in turn (0 cancels); when none is left it takes the offered one.
    std::deque<long> chooserAnswers;
    // The log of every call to the chooser hook, in order, as (mode, preselected) pairs.
    std::vector<std::pair<int, long>> chooserCalls;
    std::unique_ptr<MainController> controller;
    frm1& w;
};

// Answers every question of the spelling window with the spelling `fixes` gives the misspelt
// word shown in its context line, and counts the questions.
struct SpellingAnswers
{
    // Maps a misspelt word to its replacement. A question whose context holds none of the keys is
    // still answered with Change, leaving the box as it was.
    explicit SpellingAnswers(std::map<QString, QString> fixes) : m_fixes(std::move(fixes)) {}

    // Arms one modal driver for one question. Each answer arms the next one, so any number of
    // questions are answered until the checking stops.
    void answerNext()
    {
        m_driver = std::make_unique<ModalDriver>([this](QWidget* dialog) {
            ++asked;
            const QString context = child<QTextEdit>(dialog, "txtContext")->toPlainText();
            auto* changeTo = child<QLineEdit>(dialog, "txtChangeTo");
            // For each fix whose wrong word appears in the context, the Change To box is emptied
            // by selecting all and then retyped with the right word.
            for (const auto& [wrong, right] : m_fixes)
                if (context.contains(wrong)) {
                    changeTo->selectAll();
                    QTest::keyClicks(changeTo, right);
                }
            // The next question may come while this answer is being carried out.
            QTimer::singleShot(0, &m_context, [this] { answerNext(); });
            // The re-arming timer is queued before this click, so it can fire while the click is
            // still being handled.
            child<QPushButton>(dialog, "cmdChange")->click();
        });
    }

    int asked = 0;

private:
    std::map<QString, QString> m_fixes;
    std::unique_ptr<ModalDriver> m_driver;
    QObject m_context; // drops a pending answer once the test is done
};

// The second note is made so that clicking the first really changes the shown note before the
// check. The correction stays in the editor as an unsaved edit until Save writes it to the record.
TEST(WindowCommands, CheckSpellingFromTheToolsMenuCorrectsTheShownNote)
{
    Window win;
    // The note's data is kept because the tree is sorted and its place may change.
    const std::string note = win.newNote("Shoping list");
    win.newNote("Other");
    win.click(note);
    ASSERT_TRUE(win.enabled("btnSpellCheck"));
    SpellingAnswers answers(std::map<QString, QString>{{"Shoping", "Shopping"}});
    answers.answerNext();
    win.command("btnSpellCheck");
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(win.w.noteEditor()->title(), "Shopping list");
    EXPECT_TRUE(win.controller->session().noteDirty());
    win.command("btnSave");
    EXPECT_EQ(win.titleOf(note), "Shopping list");
}

// Three notes are saved, and a Ctrl-click adds the last one to the selection of the first. The
// toolbar check asks once per selected note and saves each one, so nothing is left dirty and the
// unselected note keeps its stored misspelling.
TEST(WindowCommands, CheckSpellingFromTheToolbarChecksEachSelectedNoteAndSavesIt)
{
    Window win;
    const std::string first = win.newNote("Recieve parcel");
    const std::string between = win.newNote("Wrod untouched");
    const std::string last = win.newNote("Shoping list");
    win.click(first);
    win.click(last, Qt::ControlModifier);
    // The selection is compared as an ordered vector: first note's index, then last note's index.
    ASSERT_EQ(win.tree().selectedIndexes(), (std::vector<int>{win.at(first), win.at(last)}));
    SpellingAnswers answers(
        std::map<QString, QString>{{"Recieve", "Receive"}, {"Shoping", "Shopping"}});
    answers.answerNext();
    win.command("btnSpellCheck", true);
    EXPECT_EQ(answers.asked, 2);
    // Both were saved as they were left, and the note that was not selected was not looked at.
    EXPECT_FALSE(win.controller->session().noteDirty());
    EXPECT_EQ(win.titleOf(first), "Receive parcel");
    EXPECT_EQ(win.titleOf(last), "Shopping list");
    EXPECT_EQ(win.titleOf(between), "Wrod untouched");
}

// Toggling mnuSwStyles once shows the styles, where the file commands are off. Toggling it again
// returns to the notes view, where Change File Name is back.
TEST(WindowCommands, ChangeFileNameIsOfferedAgainAfterTheStylesAndWaitsForAnUnsavedEdit)
{
    Window win;
    win.command("mnuSwStyles");
    EXPECT_FALSE(win.enabled("mnuChgName"));
    EXPECT_FALSE(win.enabled("mnuDeleteFile"));
    win.command("mnuSwStyles");
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kNotesView);
    EXPECT_TRUE(win.enabled("mnuChgName"));
    // The only file besides Deleted Items cannot be deleted.
    EXPECT_FALSE(win.enabled("mnuDeleteFile"));

    // An unsaved edit first has to be saved.
    win.command("btnNewNote", true);
    // Typing into the new note's live box makes an unsaved edit, which turns Change File Name off
    // until Save.
    QTest::keyClicks(win.w.noteEditor()->liveBox(), "Draft");
    EXPECT_FALSE(win.enabled("mnuChgName"));
    win.command("btnSave", true);
    EXPECT_TRUE(win.enabled("mnuChgName"));

    // The name is queued on the port before the command, because the command asks for it while it
    // runs.
    win.install.port.answerName("Work");
    win.command("mnuChgName");
    // The new name shows as item 0 of the notes tree.
    EXPECT_EQ(win.tree().item(0).text, "Work");
}

TEST(WindowCommands, NewFileAsksItsNameAndDefaultStylesAndDeleteFileTakesItAway)
{
    Window win;
    DataSetSession& session = win.controller->session();
    // Counted before the new file is made, so that after deleting it the list is back to this
    // size.
    const std::size_t filesBefore = static_cast<std::size_t>(session.fileList().count());
    win.install.port.answerName("Projects");
    // The first queued answer is taken for the first chooser call, the second for the second.
    win.chooserAnswers = {kStyleBookmarks, kStyleLocalFiles};
    win.command("mnuNewFile");
    // Two chooser calls are made, in this order, with these modes and preselected values.
    EXPECT_EQ(win.chooserCalls, (std::vector<std::pair<int, long>>{{2, -104}, {3, -102}}));
    // The new file gets key "00002", the next after the "00001" that later tests show is current
    // at start.
    ASSERT_EQ(session.currentFileKey(), "00002");
    EXPECT_EQ(win.w.windowTitle(), QString::fromUtf8("Projects \u2014 Norvo!"));
    EXPECT_EQ(win.tree().item(0).text, "Projects");
    EXPECT_EQ(session.fileList().item(session.fileList().currentIndex()).text, "Projects");
    EXPECT_EQ(session.defaultNoteStyle(), kStyleBookmarks);
    EXPECT_EQ(session.defaultFolderStyle(), kStyleLocalFiles);
    DataSetParms stored;
    ASSERT_TRUE(stored.readFile(win.install.dataSetPath() + "/NrvParms.Dir").ok);
    // A position above 0 means the key was found. The same position then picks the name and both
    // styles from the parallel field lists in the stored parameters.
    const long position = FindField1(stored.fileKeys, "00002");
    ASSERT_GT(position, 0);
    EXPECT_EQ(GetField1(stored.fileNames, position), "Projects");
    EXPECT_EQ(GetField1(stored.fileNoteStyles, position), std::to_string(kStyleBookmarks));
    EXPECT_EQ(GetField1(stored.fileFolderStyles, position), std::to_string(kStyleLocalFiles));
    // Making a file also creates its data directory, named after its key.
    EXPECT_TRUE(std::filesystem::exists(win.install.dataSetPath() + "/Nrv00002"));

    // A note of the new file goes with it.
    const std::string note = win.newNote("Plan");
    // The key is taken now, while the note exists, to check afterwards that its record went with
    // the file.
    const std::string key = std::to_string(RecordNumberOf(note));
    ASSERT_TRUE(win.enabled("mnuDeleteFile"));
    // Two Ok answers are queued for the two confirmations that Delete File asks, in order.
    win.install.port.answerMessage(Answer::Ok);
    win.install.port.answerMessage(Answer::Ok);
    win.command("mnuDeleteFile");
    const std::vector<std::string> messages = win.install.port.messages();
    ASSERT_GE(messages.size(), 2u);
    // Only the last two messages are compared, since earlier steps may have added messages of
    // their own.
    const std::vector<std::string> asked(messages.end() - 2, messages.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Delete File : Projects ?",
                                               "Delete of a File CAN NOT BE UNDONE - Continue?"}));
    // The file list's second entry (after the styles) is shown next.
    EXPECT_EQ(session.currentFileKey(), session.fileList().item(2).data);
    EXPECT_EQ(static_cast<std::size_t>(session.fileList().count()), filesBefore);
    // The deleted key is gone from the file list, its directory is gone, and the note's record no
    // longer exists.
    EXPECT_LT(session.fileList().findData("00002"), 0);
    EXPECT_FALSE(std::filesystem::exists(win.install.dataSetPath() + "/Nrv00002"));
    EXPECT_FALSE(session.records().RecordExistsExactly(key));
    // Delete File is off again because the remaining file is the only one besides Deleted Items.
    EXPECT_FALSE(win.enabled("mnuDeleteFile"));
}

// Three ways to stop: no name given; a name, then the first style cancelled with 0; a name and a
// first style, then the second cancelled.
TEST(WindowCommands, ANewFileIsNotMadeWhenAnAnswerIsCancelled)
{
    struct Case
    {
        const char* name;
        std::deque<long> styles;
    };
    for (const Case& c : {Case{"", {}}, Case{"Projects", {0}}, Case{"Projects", {-104, 0}}}) {
        // A fresh Window per case, so no case sees a file or answer left by another.
        Window win;
        const int files = win.controller->session().fileList().count();
        win.install.port.answerName(c.name);
        win.chooserAnswers = c.styles;
        win.command("mnuNewFile");
        EXPECT_EQ(win.controller->session().fileList().count(), files) << c.name;
        // The current file stays "00001" and no Nrv00002 directory is created in any case.
        EXPECT_EQ(win.controller->session().currentFileKey(), "00001");
        EXPECT_FALSE(std::filesystem::exists(win.install.dataSetPath() + "/Nrv00002"));
    }
}

// With option 24 on by default, New Note asks for one style and New Folder asks for two. Turning
// the option off in the system parameters before start stops both questions.
TEST(WindowCommands, TheToolbarAsksForTheStylesOfANewNoteOrFolderWhenOption24IsOn)
{
    {
        Window win;
        win.chooserAnswers = {kStyleLocalFiles};
        win.command("btnNewNote", true);
        // New Note asks once, with mode 4, and the answer is taken. Until it is saved, the note's
        // item carries data "-111".
        EXPECT_EQ(win.chooserCalls, (std::vector<std::pair<int, long>>{{4, -104}}));
        EXPECT_EQ(win.tree().item(win.tree().currentIndex()).data, "-111");
        // The pending note is cancelled so the folder command starts from a clean editor.
        win.command("btnCancel", true);

        // The folder's own style, then the style of the notes in it; a cancel drops it.
        win.chooserCalls.clear();
        win.chooserAnswers = {kStyleFolders, kStyleBookmarks};
        win.command("btnNewFldr", true);
        EXPECT_EQ(win.chooserCalls, (std::vector<std::pair<int, long>>{{7, -102}, {4, -104}}));
        QTest::keyClicks(win.w.noteEditor()->liveBox(), "Links");
        win.command("btnSave", true);
        // The reference is only read before the tree changes again.
        const TreeItem& folder = win.tree().item(win.tree().currentIndex());
        EXPECT_EQ(folder.text, "Links");
        // Field 3 of the folder's item data holds the note style chosen for it, here the second
        // answer.
        EXPECT_EQ(GetField2(folder.data, 3), std::to_string(kStyleBookmarks));

        const int items = win.tree().count();
        // A 0 answer cancels, so no item is added and no edit is left pending.
        win.chooserAnswers = {0};
        win.command("btnNewNote", true);
        EXPECT_EQ(win.tree().count(), items);
        EXPECT_FALSE(win.controller->session().noteDirty());
    }
    // Runs before the program starts: reads the system parameters, sets field 24 of the options to
    // "0" and writes them back. An ASSERT here returns only from the lambda.
    Window off([](Installation& install) {
        SystemParmsFile file(install.appDir);
        ASSERT_TRUE(file.ReadSystemParms(install.port));
        file.parms().options = PutField1(file.parms().options, 24, "0");
        ASSERT_TRUE(file.WriteSystemParms(install.port));
    });
    // The note is cancelled before the folder is started. Neither command calls the chooser, and
    // the folder still starts as a pending item with data "-111".
    off.command("btnNewNote", true);
    off.command("btnCancel", true);
    off.command("btnNewFldr", true);
    EXPECT_TRUE(off.chooserCalls.empty());
    EXPECT_EQ(off.tree().item(off.tree().currentIndex()).data, "-111");
}

TEST(WindowCommands, TypingInANewNoteTurnsItsToolsOnAndSavingKeepsThemOn)
{
    Window win;
    // The four tools checked after typing and after saving.
    const char* tools[] = {"btnLabel", "mnuAddSection", "btnSpellCheck", "btnEncrypt"};
    win.command("btnNewNote", true);
    ASSERT_EQ(win.tree().item(win.tree().currentIndex()).data, "-111");
    // Sections can be added to the new note at once; checking and encrypting wait for text.
    EXPECT_TRUE(win.enabled("btnLabel"));
    EXPECT_TRUE(win.enabled("mnuAddSection"));
    EXPECT_FALSE(win.enabled("btnSpellCheck"));
    EXPECT_FALSE(win.enabled("btnEncrypt"));
    QTest::keyClicks(win.w.noteEditor()->liveBox(), "Groceries");
    for (const char* tool : tools)
        EXPECT_TRUE(win.enabled(tool)) << tool << " after typing";
    win.command("btnSave", true);
    for (const char* tool : tools)
        EXPECT_TRUE(win.enabled(tool)) << tool << " after saving";
    // They work on the saved note without clicking it first.
    const int sections = win.w.noteEditor()->sectionCount();
    win.command("btnLabel");
    EXPECT_EQ(win.w.noteEditor()->sectionCount(), sections + 1);
}

// A style file with an ordinary style ("Recipe": a labelled and a free-form section) and the
// standard style -104 under another name, so that its replacing the one on file shows.
std::string writeStyleFile(const std::string& dir)
{
    // Starts from the shipped standard styles to get a complete entry for kStyleNotes. The file
    // finally written holds only the recipe and that renamed standard entry.
    StyleInterchangeFile file = ShippedStandardStyles("20240101");
    StyleInterchangeEntry standard;
    for (const StyleInterchangeEntry& entry : file.styles)
        if (entry.recordNumber == kStyleNotes)
            standard = entry;
    standard.name = "Plain Notes 2";
    StyleInterchangeEntry recipe;
    recipe.name = "Recipe";
    recipe.sectionCount = 2;
    // The literal is split after the escape because a hex escape takes every hex digit that
    // follows it, so "\xFE1" would not stop at FE.
    recipe.sectionKinds = "0\xFE"
                          "1";
    // Split for the same reason: "0" is a hex digit too.
    recipe.linkFlags = "0\xFE"
                       "0";
    // The first section has the label "Dish:", the second has none and only free text, which is
    // what the import preview shows later.
    recipe.sectionLabels = "Dish:\xFE";
    recipe.sectionTexts = "\xFE"
                          "Mix everything and bake it for forty minutes or so";
    // Recipe comes first, so it is list item 0, and the standard style is item 1.
    file.styles = {recipe, standard};
    const std::string path = dir + "/Kitchen.nvs";
    EXPECT_TRUE(WriteStyleInterchangeFile(path, file));
    return path;
}

// Style names from item 1 on. Item 0 of the style tree is skipped.
std::vector<std::string> styleNames(Window& win)
{
    std::vector<std::string> names;
    const TreeList& styles = win.controller->session().styleTree();
    for (int i = 1; i < styles.count(); ++i)
        names.push_back(styles.item(i).text);
    return names;
}

long countOf(const std::vector<std::string>& names, const std::string& name)
{
    // `std::count` returns the iterator difference type, which is converted to long.
    return std::count(names.begin(), names.end(), name);
}

// Handing the path to the controller opens the style import. Only Recipe is checked, so the
// renamed standard style is not imported and no warning message is shown.
TEST(WindowCommands, AHandedOverStyleFileOpensTheStyleImportForTheCheckedStyles)
{
    Window win;
    const std::string path = writeStyleFile(win.install.appDir);
    bool shown = false;
    ModalDriver driver([&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(dialog->objectName(), "frmNVS");
        EXPECT_EQ(dialog->windowTitle(), "Kitchen.nvs -  Import Norvo! Styles ");
        auto* list = child<QListWidget>(dialog, "tlStyles");
        EXPECT_EQ(list->count(), 2);
        // Bold marks the standard style, as the warning text in the drop test says.
        EXPECT_FALSE(list->item(0)->font().bold());
        EXPECT_TRUE(list->item(1)->font().bold());
        // The first style is previewed: the label, then a free text cut at 34 characters.
        EXPECT_EQ(static_cast<frmNVS*>(dialog)->previewLines(),
                  (QStringList{"Dish: ", "Mix everything and bake it for for"}));
        auto* checked = child<QPushButton>(dialog, "cmd_0");
        EXPECT_FALSE(checked->isEnabled());
        // Import Checked is off until a style is checked, then it is clicked with Recipe alone.
        list->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(checked->isEnabled());
        checked->click();
    });
    win.controller->handOffReceived(QString::fromStdString(path));
    // The dialog may open only once the event loop runs, so the flag is polled for up to 3000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(shown, 3000);
    const std::vector<std::string> names = styleNames(win);
    EXPECT_EQ(countOf(names, "Recipe"), 1);
    EXPECT_EQ(countOf(names, "Plain Notes 2"), 0);
    EXPECT_TRUE(win.install.port.messages().empty());
    // The new style is stored and shapes notes.
    const TreeList& styles = win.controller->session().styleTree();
    // Linear search from item 1. Reaching `count()` means Recipe is missing.
    int item = 1;
    while (item < styles.count() && styles.item(item).text != "Recipe")
        ++item;
    ASSERT_LT(item, styles.count());
    // The item's value is a record number above 0, used as the key to read the style record.
    EXPECT_GT(styles.item(item).value, 0);
    NoteRecord style;
    ASSERT_TRUE(win.controller->session().records().ReadRecordByKey(
        std::to_string(styles.item(item).value), style));
    EXPECT_EQ(style.sectionCount, 2);
}

// Both dropped paths are handled in turn: the style file opens the import, and the missing
// interchange file produces a message naming it.
TEST(WindowCommands, DroppedFilesOpenInTurnAndAMissingInterchangeFileIsNamed)
{
    Window win;
    const std::string styleFile = writeStyleFile(win.install.appDir);
    const std::string interchange = win.install.appDir + "/Export.nvx";
    const std::vector<std::string> before = styleNames(win);
    // Answers are taken in order: Cancel turns back the first Import All at the warning, Ok lets
    // the second go through.
    win.install.port.answerMessage(Answer::Cancel); // the standard-style warning, the first time
    win.install.port.answerMessage(Answer::Ok);
    int imports = 0;
    ModalDriver driver([&](QWidget* dialog) {
        auto* all = child<QPushButton>(dialog, "cmd_2");
        all->click(); // turned back at the warning: the window stays
        EXPECT_TRUE(dialog->isVisible());
        // Taken after the first click, so it counts only the warning shown so far, expected to be
        // 1.
        imports = static_cast<int>(win.install.port.messages().size());
        all->click();
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(styleFile)),
                  QUrl::fromLocalFile(QString::fromStdString(interchange))});
    QWidget* pane = win.w.noteEditor()->pane();
    // The enter event must be accepted or the pane does not take the drop. Both events are sent
    // synchronously with `sendEvent`.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &drop);
    // The import dialog was driven during the drop itself.
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(imports, 1);
    // The third message can come after the drop returns, so the count is polled for up to 3000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(win.install.port.messages().size(), std::size_t(3), 3000);
    const std::vector<std::string> messages = win.install.port.messages();
    EXPECT_EQ(messages[0], "Warning - Standard Styles (shown in Bold Face) will replace the "
                           "Standard Styles on file");
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(messages[2], "Unable to find file " + interchange);
    // The standard style replaced the one on file: one item for it, under its new name.
    const std::vector<std::string> names = styleNames(win);
    // Only Recipe adds an item. The standard style replaced its stored twin, so exactly one item
    // carries the new name.
    EXPECT_EQ(names.size(), before.size() + 1);
    EXPECT_EQ(countOf(names, "Recipe"), 1);
    EXPECT_EQ(countOf(names, "Plain Notes 2"), 1);
    const TreeList& styles = win.controller->session().styleTree();
    // `findValue(kStyleNotes)` finds the item by its record number, which now has the new name.
    EXPECT_EQ(styles.item(styles.findValue(kStyleNotes)).text, "Plain Notes 2");
}

TEST(WindowCommands, InsertAltInsertAltNAndF7ReachTheirCommandsFromTheKeyboard)
{
    Window win; // option 24 is on: the toolbar's New Note would ask for the style
    QWidget* tree = win.w.noteTreeView();
    tree->setFocus();
    // Insert starts a note without calling the chooser, even with option 24 on.
    QTest::keyClick(tree, Qt::Key_Insert);
    EXPECT_TRUE(win.chooserCalls.empty());
    ASSERT_EQ(win.tree().item(win.tree().currentIndex()).data, "-111");
    SectionTextBox* box = win.w.noteEditor()->liveBox();
    QTest::keyClicks(box, "Shoping list");

    SpellingAnswers answers(std::map<QString, QString>{{"Shoping", "Shopping"}});
    answers.answerNext();
    // F7 in the live box runs the same spell check as the tool, and the correction shows in the
    // editor title.
    QTest::keyClick(box, Qt::Key_F7);
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(win.w.noteEditor()->title(), "Shopping list");
    win.command("btnSave", true);

    // The keys belong to the window: it is the active one again once the spelling window is gone.
    win.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win.w));
    tree->setFocus();
    // Alt+Insert asks once, with mode 4 and kStyleNotes preselected, and leaves a note creation
    // pending.
    QTest::keyClick(tree, Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(win.chooserCalls, (std::vector<std::pair<int, long>>{{4, kStyleNotes}}));
    EXPECT_TRUE(win.controller->notesTree().creationPending());
    EXPECT_FALSE(win.controller->notesTree().creatingFolder());
    win.command("btnCancel", true);

    win.chooserCalls.clear();
    tree->setFocus();
    // Alt+N asks for the folder style and then the note style, and starts a folder.
    QTest::keyClick(tree, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(win.chooserCalls,
              (std::vector<std::pair<int, long>>{{7, kStyleFolders}, {4, kStyleNotes}}));
    EXPECT_TRUE(win.controller->notesTree().creatingFolder());
}

TEST(WindowCommands, TheStylesViewImportsTheStandardStylesAndAStyleFileTheUserPicks)
{
    Window win;
    win.command("mnuSwStyles");
    const std::vector<std::string> before = styleNames(win);

    // The standard file again: after the warning each standard style is replaced, not doubled.
    win.install.port.answerMessage(Answer::Ok);
    {
        ModalDriver driver([](QWidget* dialog) { child<QPushButton>(dialog, "cmd_2")->click(); });
        win.command("btnStdStyles");
        EXPECT_TRUE(driver.acted());
    }
    // Same count as before, because each standard style replaced its stored copy.
    EXPECT_EQ(styleNames(win).size(), before.size());

    // The styles tree's pop-up menu asks for the file, then opens the import window.
    const std::string path = writeStyleFile(win.install.appDir);
    // The file path is queued for the file prompt the pop-up command shows.
    win.install.port.answerFile(path);
    ModalDriver driver([](QWidget* dialog) {
        auto* list = child<QListWidget>(dialog, "tlStyles");
        list->item(0)->setCheckState(Qt::Checked);
        child<QPushButton>(dialog, "cmd_0")->click();
    });
    TreeListView* view = win.w.styleTreeView();
    const int item = 1;
    // Shows style item 1, the row the context menu is requested on.
    win.controller->ShowItem(item);
    // Armed before the signal so it fires while the pop-up is open. It picks mnuTlStyle_9 and
    // presses Return. An ASSERT here returns only from the lambda.
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* import = menu->findChild<QAction*>("mnuTlStyle_9");
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(import->isEnabled());
        menu->setActiveAction(import);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QRect at = view->visualRect(view->treeListModel()->indexOf(item));
    // Emitting the signal directly opens the styles tree's pop-up menu at the item's centre.
    emit view->customContextMenuRequested(at.center());
    EXPECT_TRUE(driver.acted());
    const std::vector<std::string> names = styleNames(win);
    EXPECT_EQ(names.size(), before.size() + 1);
    EXPECT_EQ(countOf(names, "Recipe"), 1);
    // The last prompt shown is the file prompt for the style file.
    ASSERT_FALSE(win.install.port.shown().empty());
    EXPECT_EQ(win.install.port.shown().back().text, "Select Style Interchange File");
}

} // namespace

TEST(WindowCommands, AnInterchangeFileMadeFromANoteIsImportedWhenHandedOver)
{
    Window win;
    // Makes and selects one note, then exports it through the Make NVX dialog under the file name
    // "alpha".
    const std::string note = win.newNote(QStringLiteral("Alpha"));
    win.click(note);
    {
        ModalDriver driver([](QWidget* dialog) {
            child<QLineEdit>(dialog, "txtFN_0")->setText(QStringLiteral("alpha"));
            child<QPushButton>(dialog, "cmd_0")->click();
        });
        win.command("mnuMakeNVX");
        ASSERT_TRUE(driver.acted());
    }
    // The export is written into the data set's directory with the given name plus ".nvx".
    const std::string path = win.controller->session().dataSetPath() + "/alpha.nvx";
    EXPECT_EQ(win.install.port.messages().back(), "1 Items Exported to Interchange File");

    const int before = win.tree().count();
    // The import dialog shows the handed file's bare name in lbl_0 and is accepted with cmd_6.
    ModalDriver driver([](QWidget* dialog) {
        EXPECT_EQ(child<QLabel>(dialog, "lbl_0")->text(), QStringLiteral("alpha.nvx"));
        child<QPushButton>(dialog, "cmd_6")->click();
    });
    EXPECT_TRUE(win.controller->openHandedFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(driver.acted(), 3000);
    // The import message arrives later, so the last message is polled for up to 3000 ms. The
    // imported note adds one item to the tree.
    QTRY_COMPARE_WITH_TIMEOUT(win.install.port.messages().back(), std::string("1  Items Imported"),
                              3000);
    EXPECT_EQ(win.tree().count(), before + 1);
}

TEST(WindowCommands, TheExportToolsWriteTheSelectedNoteAsTextAndAsHtml)
{
    Window win;
    // The title holds "<" and ">" so the HTML export's escaping can be seen.
    const std::string note = win.newNote("Export <me>");
    ASSERT_EQ(win.tree().selectedCount(), 1);

    {
        ModalDriver driver([](QWidget* dialog) {
            // The third style option is chosen, and the text goes to notes.txt in the data set's
            // directory.
            child<QRadioButton>(dialog, "optStyle_2")->setChecked(true);
            child<QLineEdit>(dialog, "txtFN_0")->setText("notes");
            child<QPushButton>(dialog, "cmd_0")->click();
        });
        win.command("btnExpText");
        EXPECT_TRUE(driver.acted());
    }
    const std::string text = TempDir::read(win.controller->session().dataSetPath() + "/notes.txt");
    // The title must appear after a comma in the written text.
    EXPECT_NE(text.find(",Export <me>"), std::string::npos) << text;

    // The HTML folder is created first, since the dialog is only given its path.
    const std::string out = win.install.dir.file("html");
    std::filesystem::create_directories(out);
    {
        ModalDriver driver([&](QWidget* dialog) {
            child<QLineEdit>(dialog, "txtExFolder")->setText(QString::fromStdString(out));
            child<QPushButton>(dialog, "cmd_2")->click();
        });
        win.command("btnExpHTML");
        EXPECT_TRUE(driver.acted());
    }
    const std::string page = TempDir::read(out + "/NorvoHTML0000.html");
    // The page holds the title with "<" and ">" written as entities, and exporting leaves the
    // selection of one note unchanged.
    EXPECT_NE(page.find("Export &lt;me&gt;"), std::string::npos) << page;
    EXPECT_EQ(win.tree().selectedCount(), 1);
}

TEST(WindowCommands, DelimitedTextOpensTheWizardFromTheToolAndWhenDropped)
{
    Window win;
    const std::string csv = win.install.appDir + "/people.csv";
    // A header row and one data row.
    test::TempDir::writeTo(csv, "Name,Phone\nAnn,555\n");
    // The tool asks for the file, then the wizard runs to the end.
    win.install.port.answerFile(csv);
    {
        // Chooses the first definition option, steps Next five times, picks the second file
        // option, then steps once more and finishes.
        ModalDriver driver([](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), "frmCSV");
            child<QRadioButton>(dialog, "optIsDefn_0")->setChecked(true);
            for (int step = 0; step < 5; ++step)
                child<QPushButton>(dialog, "cmdNext")->click();
            child<QRadioButton>(dialog, "optFile_1")->setChecked(true);
            child<QPushButton>(dialog, "cmdNext")->click();
            child<QPushButton>(dialog, "cmdFinish")->click();
        });
        win.command("btnImpText");
        EXPECT_TRUE(driver.acted());
    }
    ASSERT_FALSE(win.install.port.shown().empty());
    // The tool first asked for the file with this prompt.
    EXPECT_EQ(win.install.port.shown().back().text, "Select Delimited Text File to Import");
    // The new file is shown with the note.
    DataSetSession& session = win.controller->session();
    const TreeList& tree = session.noteTree();
    // The import leaves the notes tree with two items: the new file's name and one note taken from
    // the data row.
    ASSERT_EQ(tree.count(), 2);
    EXPECT_EQ(tree.item(0).text, "NewFile");
    EXPECT_EQ(tree.item(1).text, "Ann");

    // Dropped: the wizard opens for the file without asking for one.
    const std::size_t asked = win.install.port.shown().size();
    ModalDriver driver([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "frmCSV");
        // The wizard is rejected. Only its opening without a prompt is checked.
        static_cast<QDialog*>(dialog)->reject();
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(csv))});
    QWidget* pane = win.w.noteEditor()->pane();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &drop);
    QTRY_VERIFY_WITH_TIMEOUT(driver.acted(), 3000);
    EXPECT_EQ(win.install.port.shown().size(), asked);
}
