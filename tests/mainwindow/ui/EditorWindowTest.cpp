// The note editor inside the main window: notes written, saved when the user leaves them, and
// styles made and used, the way a user goes about it.

#include "dataset/Records.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/NotesTree.h"
#include "settings/DataSetParms.h"
#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStore.h"
#include "styles/StylesView.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

// Starts a full installation and main window, shows the window at 1000 by 700, and gives helpers
// to run toolbar commands and type into the editor. Members are initialised in declaration order,
// so install and chosenStyle exist before start() uses them. w and editor refer into the
// controller's window and are valid only while controller lives.
struct EditorWindow
{
    // `options` changes the stored option list before the program starts.
    explicit EditorWindow(const std::function<void(OptionList&)>& options = {})
        : controller(start(options)), w(controller->window()), editor(*w.noteEditor())
    {
        w.resize(1000, 700);
        w.show();
        // Waits until the window is on screen before anything is typed into it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    ~EditorWindow() { w.close(); }

    std::unique_ptr<MainController> start(const std::function<void(OptionList&)>& options)
    {
        // When given, the option list is read from the stored parameters, changed and written back
        // before the program starts.
        if (options) {
            SystemParmsFile file(install.appDir);
            EXPECT_TRUE(file.ReadSystemParms(install.port));
            OptionList list(file.parms().options, install.appDir);
            options(list);
            file.parms().options = list.text();
            EXPECT_TRUE(file.WriteSystemParms(install.port));
        }
        // The style chooser returns chosenStyle once one has been set, and otherwise the
        // preselected style.
        install.options.styleChooser = [this](int, long preselected) {
            return chosenStyle != 0 ? chosenStyle : preselected;
        };
        return install.start();
    }
    void command(const char* tool)
    {
        // Runs a tool the way the user would, through its first action. It fails if the tool has
        // no action or the action is disabled.
        const QList<QAction*> actions = w.tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        ASSERT_TRUE(actions.first()->isEnabled()) << tool;
        actions.first()->trigger();
    }
    void typeInBox(const QString& text)
    {
        // Typing goes to the editor's live box, which must be visible.
        ASSERT_FALSE(editor.liveBox()->isHidden());
        QTest::keyClicks(editor.liveBox(), text);
    }
    // Creates a note with the given title, saves it and returns the tree index the note ends up
    // at.
    int newNote(const QString& title)
    {
        command("btnNewNote");
        typeInBox(title);
        command("btnSave");
        return tree().currentIndex();
    }
    TreeList& tree() { return controller->session().noteTree(); }
    NoteRecord record(const std::string& key)
    {
        NoteRecord note;
        EXPECT_TRUE(controller->session().records().ReadRecordByKey(key, note)) << key;
        return note;
    }
    NoteRecord noteAt(int item)
    {
        // Reads the stored record for a tree item, keyed by the record number held in the item's
        // data.
        return record(std::to_string(RecordNumberOf(tree().item(item).data)));
    }

    Installation install;
    long chosenStyle = 0;
    std::unique_ptr<MainController> controller;
    frm1& w;
    NoteEditor& editor;
};

TEST(EditorWindow, ANoteIsSavedWhenTheUserLeavesIt)
{
    EditorWindow win;
    // Both notes must get distinct indices above 0, the tree's root, under which showOldNote also
    // adds its note.
    const int groceries = win.newNote("Groceries");
    const int other = win.newNote("Other");
    ASSERT_GT(groceries, 0);
    ASSERT_NE(groceries, other);
    // Titles are stored with delimiters escaped, so they are compared after UnescapeDelims.
    EXPECT_EQ(UnescapeDelims(win.noteAt(groceries).title), "Groceries");
    EXPECT_FALSE(win.controller->session().noteDirty());

    // Selecting another item saves the edit.
    win.controller->ShowItem(groceries);
    // Section 1 holds the title, and End puts the cursor after the existing text.
    win.editor.focusSection(1);
    QTest::keyClick(win.editor.liveBox(), Qt::Key_End);
    win.typeInBox(" for Friday");
    EXPECT_TRUE(win.controller->session().noteDirty());
    EXPECT_TRUE(win.w.isToolEnabled(QStringLiteral("btnSave")));
    // Showing another item saves the dirty note first, which updates both the record and the tree
    // text.
    win.controller->ShowItem(other);
    EXPECT_FALSE(win.controller->session().noteDirty());
    EXPECT_EQ(UnescapeDelims(win.noteAt(groceries).title), "Groceries for Friday");
    EXPECT_EQ(win.tree().item(groceries).text, "Groceries for Friday");

    // So does switching to another file (here the styles).
    win.editor.focusSection(1);
    QTest::keyClick(win.editor.liveBox(), Qt::Key_End);
    win.typeInBox(" things");
    // Choosing file key 00000 switches to the styles view, and the pending edit to Other is saved
    // on the way.
    emit win.w.fileChosen(QStringLiteral("00000"));
    EXPECT_EQ(win.controller->session().view(), DataSetSession::kStylesView);
    EXPECT_EQ(UnescapeDelims(win.noteAt(other).title), "Other things");
}

TEST(EditorWindow, SectionsAddedToANoteAreStoredInOrder)
{
    EditorWindow win;
    const int note = win.newNote("Trip");
    win.controller->ShowItem(note);
    // Sections are counted before adding, so the checks below hold however many sections a new
    // note starts with.
    const int before = win.editor.sectionCount();
    // Each btnNumbered adds a section that is stored with kind 3 and a label holding its number,
    // such as "      2." for the second.
    win.command("btnNumbered");
    win.typeInBox("Book train");
    win.command("btnNumbered");
    win.typeInBox("Pack");
    win.command("btnSave");
    const NoteRecord saved = win.noteAt(note);
    ASSERT_EQ(saved.sectionCount, before + 2);
    EXPECT_EQ(saved.sectionKind(before + 1), 3);
    EXPECT_EQ(saved.sectionText(before + 1), "Book train");
    EXPECT_EQ(saved.sectionLabel(before + 2), "      2.");
    EXPECT_EQ(saved.sectionText(before + 2), "Pack");
}

TEST(EditorWindow, ANewContactStyleShapesNewNotes)
{
    EditorWindow win;
    emit win.w.fileChosen(QStringLiteral("00000"));
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kStylesView);

    // The scripted port answers the name prompt with Contact.
    win.install.port.answerName("Contact");
    win.command("btnNewNote"); // "New Style" in this view
    // The style is not created until it is saved, so creationPending stays true until then.
    ASSERT_TRUE(win.controller->stylesView().creationPending());
    // The first label is being edited: type it, then add a second labelled section.
    ASSERT_FALSE(win.editor.labelBox()->isHidden());
    // selectAll makes the typed text replace whatever the label box holds.
    win.editor.labelBox()->selectAll();
    QTest::keyClicks(win.editor.labelBox(), "Name:");
    // btnLabel adds a second labelled section and opens its label for editing.
    win.command("btnLabel");
    ASSERT_FALSE(win.editor.labelBox()->isHidden());
    win.editor.labelBox()->selectAll();
    QTest::keyClicks(win.editor.labelBox(), "Phone:");
    win.command("btnSave");
    ASSERT_FALSE(win.controller->stylesView().creationPending());

    const TreeList& styles = win.controller->session().styleTree();
    int item = 0;
    // Searches from index 1 for the item named Contact; the loop stops at the first match because
    // item then becomes non-zero.
    for (int i = 1; i < styles.count() && item == 0; ++i)
        item = styles.item(i).text == "Contact" ? i : 0;
    ASSERT_GT(item, 0);
    // A style item's value is its record number, which serves as the record key.
    const long id = static_cast<long>(styles.item(item).value);
    const NoteRecord style = win.record(std::to_string(id));
    ASSERT_EQ(style.sectionCount, 2);
    EXPECT_EQ(style.sectionLabel(1), "Name:");
    EXPECT_EQ(style.sectionLabel(2), "Phone:");

    // Back in the notes, a new note from the Contact style has its labels.
    emit win.w.fileChosen(QStringLiteral("00001"));
    // chosenStyle makes the chooser return the new style, so NewNote builds the note from it.
    win.chosenStyle = id;
    ASSERT_TRUE(win.controller->notesTree().NewNote(4));
    ASSERT_EQ(win.editor.sectionCount(), 2);
    EXPECT_EQ(win.editor.sections()[0].label, "Name:");
    win.typeInBox("Ann Smith");
    win.command("btnSave");
    const NoteRecord note = win.noteAt(win.tree().currentIndex());
    EXPECT_EQ(UnescapeDelims(note.title), "Ann Smith");
    // The second, untouched section keeps its Phone: label in the stored note.
    EXPECT_EQ(note.sectionLabel(2), "Phone:");
}

} // namespace

namespace {

TEST(EditorWindow, TheFilesDefaultStyleIsChosenFromTheTreeMenu)
{
    EditorWindow win;
    const TreeList& styles = win.controller->session().styleTree();
    // Any standard style other than the file's present default.
    long chosen = 0;
    std::string chosenName;
    for (int i = 1; i < styles.count() && chosen == 0; ++i) {
        const long id = static_cast<long>(styles.item(i).value);
        if (id != win.controller->session().defaultNoteStyle()) {
            chosen = id;
            chosenName = styles.item(i).text;
        }
    }
    ASSERT_NE(chosen, 0);
    win.chosenStyle = chosen;
    // Item 0 is shown before the tree menu's set-style action is triggered.
    win.controller->ShowItem(0);
    QAction* setStyle = win.controller->notesTreeUi().treeMenu()->findChild<QAction*>(
        QStringLiteral("mnuSetStyle_0"));
    ASSERT_NE(setStyle, nullptr);
    // The chooser returns chosen, which becomes the data set's default style and is named in the
    // status bar's style panel.
    setStyle->trigger();
    EXPECT_EQ(win.controller->session().defaultNoteStyle(), chosen);
    EXPECT_EQ(win.w.statBar()->panelText(NrvStatBar::StylePanel).toStdString(),
              " Style: " + chosenName);

    NoteRecord style;
    ASSERT_TRUE(win.controller->session().records().ReadRecordByKey(std::to_string(chosen), style));
    win.command("btnNewNote");
    // A new note now takes its section count from the chosen style's record.
    EXPECT_EQ(win.editor.sectionCount(), style.sectionCount);
}

} // namespace

namespace {

TEST(EditorWindow, TextDroppedOnThePaneBecomesANewNote)
{
    EditorWindow win;
    const int before = win.tree().count();
    QMimeData data;
    data.setText(QStringLiteral("Dropped from the browser"));
    QWidget* pane = win.editor.pane();
    // A drag enter must be accepted before the drop is delivered, as in a real drag.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &drop);
    // The dropped text opens a new, still pending note with the text as its first section; saving
    // it adds one tree item.
    EXPECT_TRUE(win.controller->notesTree().creationPending());
    EXPECT_EQ(win.editor.sections()[0].text, "Dropped from the browser");
    win.command("btnSave");
    EXPECT_EQ(win.tree().count(), before + 1);
    EXPECT_EQ(UnescapeDelims(win.noteAt(win.tree().currentIndex()).title),
              "Dropped from the browser");

    // In the styles view a drop is refused with a word.
    emit win.w.fileChosen(QStringLiteral("00000"));
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kStylesView);
    // The same data dropped over the styles view is refused, and the user is shown the message
    // checked below.
    QDragEnterEvent reenter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &reenter);
    QDropEvent again(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &again);
    ASSERT_FALSE(win.install.port.shown().empty());
    EXPECT_EQ(win.install.port.shown().back().text, "You can not drop data onto the Styles file");
}

} // namespace

namespace {

// A note written long ago, with `lines` lines of text after its title, shown in the tree.
int showOldNote(EditorWindow& win, int lines)
{
    // Writes a record directly with fixed creation and modification stamps, then adds it to the
    // tree under item 0 and shows it.
    DataSetSession& session = win.controller->session();
    NoteRecord note;
    // The record key is the number the data set hands out next.
    note.number = static_cast<std::int32_t>(*session.dataSet().NextRecordNumber());
    note.fileKey = session.currentFileKey();
    note.created = "20200102030405";
    note.modified = "20210203040506";
    note.sectionCount = 2;
    note.setSectionText(1, "Old");
    // Lines are joined with CR LF; with 80 lines, the section is long enough to scroll the pane.
    std::string text = "line";
    for (int i = 1; i < lines; ++i)
        text += "\r\nline";
    note.setSectionText(2, text);
    note.title = "Old";
    EXPECT_EQ(session.records().WriteRecord(note), kStoreOk);
    const int item = win.tree().addChild(0, "Old");
    // The tree item's data holds the record number, which noteAt reads back.
    win.tree().setData(item, std::to_string(note.number));
    win.controller->ShowItem(item);
    return item;
}

// Formats the date part of a stamp, its first eight characters, as Short Date, which is what the
// date line is expected to show.
std::string shortDate(const std::string& stamp)
{
    return FormatStamp(stamp.substr(0, 8), "Short Date");
}

TEST(EditorWindow, SavingShowsTheNoteFromItsTopWithTheDatesItWasSavedWith)
{
    EditorWindow win;
    const int old = showOldNote(win, 80);
    const QString oldLine = win.editor.dateLine();
    ASSERT_TRUE(oldLine.contains(QString::fromStdString(shortDate("20200102"))));

    // Typed at the foot of a long note, saved: the note is shown from its top, nothing current,
    // and the line says when it was modified now.
    win.editor.focusSection(2);
    // Ctrl+End moves to the end of the long section and scrolls the pane down.
    QTest::keyClick(win.editor.liveBox(), Qt::Key_End, Qt::ControlModifier);
    win.typeInBox(" more");
    // The pane must have scrolled for the later check of 0 to show a reset.
    ASSERT_GT(win.editor.scrollBar()->value(), 0);
    win.command("btnSave");
    EXPECT_EQ(win.editor.scrollBar()->value(), 0);
    EXPECT_EQ(win.editor.currentSection(), 0);
    const NoteRecord saved = win.noteAt(old);
    // Saving must give a new modification date; otherwise the date-line check below could pass on
    // the old value.
    ASSERT_NE(shortDate(saved.modified), shortDate("20210203"));
    EXPECT_EQ(win.editor.dateLine().toStdString(), "Note Created: " + shortDate("20200102") +
                                                       "   Modified: " + shortDate(saved.modified));

    // A new note saved shows its own dates, not those of the note shown before it.
    win.command("btnNewNote");
    win.typeInBox("Fresh");
    win.command("btnSave");
    const NoteRecord fresh = win.noteAt(win.tree().currentIndex());
    ASSERT_EQ(UnescapeDelims(fresh.title), "Fresh");
    const QString line = win.editor.dateLine();
    EXPECT_TRUE(
        line.startsWith(QString::fromStdString("Note Created: " + shortDate(fresh.created))))
        << line.toStdString();
    // The old note's creation date must no longer be in the line.
    EXPECT_FALSE(line.contains(QString::fromStdString(shortDate("20200102"))));
}

// The label box takes the text box's keys: Ctrl+D, Ctrl+T, Shift+F3 and Ctrl+Backspace.
TEST(EditorWindow, TheLabelBoxTakesTheEditorsKeys)
{
    EditorWindow win;
    // Fixed date and time text make the results of Ctrl+D and Ctrl+T predictable.
    win.editor.dateText = [] { return QStringLiteral("13/12/2026"); };
    win.editor.timeText = [] { return QStringLiteral("09:30 AM"); };
    const int note = win.newNote("Labels");
    win.controller->ShowItem(note);
    struct Case
    {
        const char* typed;
        QKeyCombination key;
        const char* label;
    };
    const Case cases[] = {
        {"Due ", Qt::CTRL | Qt::Key_D, "Due 13/12/2026"},
        {"At ", Qt::CTRL | Qt::Key_T, "At 09:30 AM"},
        {"phone", Qt::SHIFT | Qt::Key_F3, "PHONE"},
        {"call back", Qt::CTRL | Qt::Key_Backspace, "call "},
    };
    // Each case opens a new label, replaces its text, presses one key and checks the result. All
    // the labels are kept, so the saved note gains one section per case and one more below.
    for (const Case& c : cases) {
        win.command("btnLabel");
        QLineEdit* box = win.editor.labelBox();
        ASSERT_FALSE(box->isHidden()) << c.typed;
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(box->text().toStdString(), c.label) << c.typed;
    }
    // Shift+F3 again on the same word steps on to lower case, then proper case.
    win.command("btnLabel");
    QLineEdit* box = win.editor.labelBox();
    box->selectAll();
    QTest::keyClicks(box, "home phone");
    // The cursor is put inside the first word before each Shift+F3. The word cycles from upper to
    // lower to proper case, then back to upper.
    for (const char* expected : {"HOME phone", "home phone", "Home phone", "HOME phone"}) {
        box->setCursorPosition(2);
        QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(box->text().toStdString(), expected);
    }
    win.command("btnSave");
    const NoteRecord saved = win.noteAt(win.tree().currentIndex());
    // The last five sections are the labels added here, in order, so the fourth case's label sits
    // one before the last.
    const int last = saved.sectionCount;
    ASSERT_GE(last, 5);
    EXPECT_EQ(saved.sectionLabel(last - 4), "Due 13/12/2026");
    EXPECT_EQ(saved.sectionLabel(last - 1), "call ");
    EXPECT_EQ(saved.sectionLabel(last), "HOME phone");
}

// Escape cancels the edit in progress when option 48 says so, and leaves it alone otherwise.
TEST(EditorWindow, EscapeCancelsAnEditWhenTheOptionSaysSo)
{
    for (const bool escapeCancels : {true, false}) {
        SCOPED_TRACE(escapeCancels);
        // The flag is set in the stored options before the program starts.
        EditorWindow win([escapeCancels](OptionList& options) {
            options.setFlag(OptionList::EscapeCancels, escapeCancels);
        });
        const int note = win.newNote("Kept");
        win.controller->ShowItem(note);
        const int sections = win.editor.sectionCount();
        win.editor.focusSection(1);
        QTest::keyClick(win.editor.liveBox(), Qt::Key_End);
        win.typeInBox(" changed");
        ASSERT_TRUE(win.controller->session().noteDirty());
        // With the option on, Escape drops the typed text and clears the dirty state; with it off,
        // the edit and the enabled Save tool both remain.
        QTest::keyClick(win.editor.liveBox(), Qt::Key_Escape);
        EXPECT_EQ(win.controller->session().noteDirty(), !escapeCancels);
        EXPECT_EQ(win.editor.sections()[0].text, escapeCancels ? "Kept" : "Kept changed");
        EXPECT_EQ(win.w.isToolEnabled(QStringLiteral("btnSave")), !escapeCancels);

        // The same from a label being typed.
        win.command("btnLabel");
        ASSERT_FALSE(win.editor.labelBox()->isHidden());
        QTest::keyClicks(win.editor.labelBox(), "Where:");
        QTest::keyClick(win.editor.labelBox(), Qt::Key_Escape);
        EXPECT_EQ(win.controller->session().noteDirty(), !escapeCancels);
        // Escape while typing a label removes the new labelled section only when the option is on.
        EXPECT_EQ(win.editor.sectionCount(), escapeCancels ? sections : sections + 1);
        // Either way the stored title is unchanged, because nothing was saved.
        EXPECT_EQ(UnescapeDelims(win.noteAt(note).title), "Kept");
    }
}

// NrvParms.Dir stops being writable while the program runs (here: a symbolic link put in its
// place, which the writer refuses). The new note cannot get a number that is on disk: the user
// is told once, the note is not saved, and the program ends.
TEST(EditorWindow, ANewNoteAfterTheParameterFileFailsIsNotSavedAndTheProgramEnds)
{
    EditorWindow win;
    const std::string parms = win.install.dataSetPath() + "/NrvParms.Dir";
    const std::string kept = win.install.dir.file("parms-kept");
    DataSetParms onDisk;
    ASSERT_TRUE(onDisk.readFile(parms).ok);
    const std::string next = std::to_string(onDisk.nextRecordNumber);
    // The parameter file is moved aside and a symbolic link to it is put in its place, which the
    // writer refuses.
    std::filesystem::rename(parms, kept);
    std::filesystem::create_symlink(kept, parms);
    // Earlier messages are cleared so that exactly one message can be counted.
    win.install.port.clear();
    // Counts finished signals to check that the controller ends once.
    QSignalSpy finished(win.controller.get(), &MainController::finished);

    win.command("btnNewNote");
    win.typeInBox("Typed after the failure");
    win.command("btnSave");

    const std::vector<std::string> messages = win.install.port.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Fatal Error - NrvParms.Dir File I/O error\n\n"));
    EXPECT_NE(messages[0].find(parms), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("The new item was not saved"), std::string::npos) << messages[0];
    // The window closes as the program ends, and qWaitFor runs events until it does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !win.w.isVisible(); }));
    EXPECT_EQ(finished.count(), 1);
    // Still one message after the shutdown, so the failure is reported only once.
    EXPECT_EQ(win.install.port.messages().size(), 1u);

    // Nothing was written under the number the note would have had: the next start hands it
    // out again and overwrites nothing.
    std::filesystem::remove(parms);
    // The link is replaced by the kept file so that the stored next number can be checked as it is
    // on disk.
    std::filesystem::rename(kept, parms);
    ASSERT_TRUE(onDisk.readFile(parms).ok);
    EXPECT_EQ(std::to_string(onDisk.nextRecordNumber), next);
    RecordStore store;
    // Opens the record store read-only and looks up the next number as a key; not finding it shows
    // nothing was written under that number.
    ASSERT_EQ(store.VmxOpen(win.install.dataSetPath() + "/Nrv", RecordStore::kOpenReadOnly,
                            kDefaultStorePassword),
              kStoreOk);
    std::string key = next, position1, position2;
    StoreRecord found;
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, position1, position2, found),
              kStoreNotFound);

    // The program's end asked the application to leave its event loop, and with no loop
    // running Qt keeps that request: every later modal dialog of this process would return at
    // once. A loop run here takes it up.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
