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
#include "styles/StylesView.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

struct EditorWindow
{
    EditorWindow() : controller(start()), w(controller->window()), editor(*w.noteEditor())
    {
        w.resize(1000, 700);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    ~EditorWindow() { w.close(); }

    std::unique_ptr<MainController> start()
    {
        install.options.styleChooser = [this](int, long preselected) {
            return chosenStyle != 0 ? chosenStyle : preselected;
        };
        return install.start();
    }
    void command(const char* tool)
    {
        const QList<QAction*> actions = w.tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        ASSERT_TRUE(actions.first()->isEnabled()) << tool;
        actions.first()->trigger();
    }
    void typeInBox(const QString& text)
    {
        ASSERT_FALSE(editor.liveBox()->isHidden());
        QTest::keyClicks(editor.liveBox(), text);
    }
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
    const int groceries = win.newNote("Groceries");
    const int other = win.newNote("Other");
    ASSERT_GT(groceries, 0);
    ASSERT_NE(groceries, other);
    EXPECT_EQ(UnescapeDelims(win.noteAt(groceries).title), "Groceries");
    EXPECT_FALSE(win.controller->session().noteDirty());

    // Selecting another item saves the edit.
    win.controller->ShowItem(groceries);
    win.editor.focusSection(1);
    QTest::keyClick(win.editor.liveBox(), Qt::Key_End);
    win.typeInBox(" for Friday");
    EXPECT_TRUE(win.controller->session().noteDirty());
    EXPECT_TRUE(win.w.isToolEnabled(QStringLiteral("btnSave")));
    win.controller->ShowItem(other);
    EXPECT_FALSE(win.controller->session().noteDirty());
    EXPECT_EQ(UnescapeDelims(win.noteAt(groceries).title), "Groceries for Friday");
    EXPECT_EQ(win.tree().item(groceries).text, "Groceries for Friday");

    // So does switching to another file (here the styles).
    win.editor.focusSection(1);
    QTest::keyClick(win.editor.liveBox(), Qt::Key_End);
    win.typeInBox(" things");
    emit win.w.fileChosen(QStringLiteral("00000"));
    EXPECT_EQ(win.controller->session().view(), DataSetSession::kStylesView);
    EXPECT_EQ(UnescapeDelims(win.noteAt(other).title), "Other things");
}

TEST(EditorWindow, SectionsAddedToANoteAreStoredInOrder)
{
    EditorWindow win;
    const int note = win.newNote("Trip");
    win.controller->ShowItem(note);
    const int before = win.editor.sectionCount();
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

    win.install.port.answerName("Contact");
    win.command("btnNewNote"); // "New Style" in this view
    ASSERT_TRUE(win.controller->stylesView().creationPending());
    // The first label is being edited: type it, then add a second labelled section.
    ASSERT_FALSE(win.editor.labelBox()->isHidden());
    win.editor.labelBox()->selectAll();
    QTest::keyClicks(win.editor.labelBox(), "Name:");
    win.command("btnLabel");
    ASSERT_FALSE(win.editor.labelBox()->isHidden());
    win.editor.labelBox()->selectAll();
    QTest::keyClicks(win.editor.labelBox(), "Phone:");
    win.command("btnSave");
    ASSERT_FALSE(win.controller->stylesView().creationPending());

    const TreeList& styles = win.controller->session().styleTree();
    int item = 0;
    for (int i = 1; i < styles.count() && item == 0; ++i)
        item = styles.item(i).text == "Contact" ? i : 0;
    ASSERT_GT(item, 0);
    const long id = static_cast<long>(styles.item(item).value);
    const NoteRecord style = win.record(std::to_string(id));
    ASSERT_EQ(style.sectionCount, 2);
    EXPECT_EQ(style.sectionLabel(1), "Name:");
    EXPECT_EQ(style.sectionLabel(2), "Phone:");

    // Back in the notes, a new note from the Contact style has its labels.
    emit win.w.fileChosen(QStringLiteral("00001"));
    win.chosenStyle = id;
    ASSERT_TRUE(win.controller->notesTree().NewNote(4));
    ASSERT_EQ(win.editor.sectionCount(), 2);
    EXPECT_EQ(win.editor.sections()[0].label, "Name:");
    win.typeInBox("Ann Smith");
    win.command("btnSave");
    const NoteRecord note = win.noteAt(win.tree().currentIndex());
    EXPECT_EQ(UnescapeDelims(note.title), "Ann Smith");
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
    win.controller->ShowItem(0);
    QAction* setStyle = win.controller->notesTreeUi().treeMenu()->findChild<QAction*>(
        QStringLiteral("mnuSetStyle_0"));
    ASSERT_NE(setStyle, nullptr);
    setStyle->trigger();
    EXPECT_EQ(win.controller->session().defaultNoteStyle(), chosen);
    EXPECT_EQ(win.w.statBar()->panelText(NrvStatBar::StylePanel).toStdString(),
              " Style: " + chosenName);

    NoteRecord style;
    ASSERT_TRUE(win.controller->session().records().ReadRecordByKey(std::to_string(chosen), style));
    win.command("btnNewNote");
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
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &drop);
    EXPECT_TRUE(win.controller->notesTree().creationPending());
    EXPECT_EQ(win.editor.sections()[0].text, "Dropped from the browser");
    win.command("btnSave");
    EXPECT_EQ(win.tree().count(), before + 1);
    EXPECT_EQ(UnescapeDelims(win.noteAt(win.tree().currentIndex()).title),
              "Dropped from the browser");

    // In the styles view a drop is refused with a word.
    emit win.w.fileChosen(QStringLiteral("00000"));
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kStylesView);
    QDragEnterEvent reenter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &reenter);
    QDropEvent again(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &again);
    ASSERT_FALSE(win.install.port.shown().empty());
    EXPECT_EQ(win.install.port.shown().back().text, "You can not drop data onto the Styles file");
}

} // namespace
