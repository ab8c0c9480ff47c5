// The keyboard route through a note: Tab and Shift+Tab from stop to stop (a label being edited,
// a text), the arrows running on at a section's first and last line, and the way out to the
// tree at either end.

#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

class NoteEditorRouteTest : public ::testing::Test
{
protected:
    NoteEditorRouteTest() : left(&editor, &NoteEditor::leaveToTree)
    {
        editor.resize(600, 400);
        editor.show();
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.BuildNote(
            {{1, "", "Title"}, {0, "When:", "May"}, {2, "  n", "milk\r\nbread"}, {1, "", "last"}},
            true);
    }

    // Where the focus is: "text 2", "label 2", or "out" once the route left the note.
    std::string where() const
    {
        if (left.count() > 0)
            return "out";
        const QWidget* focus = QApplication::focusWidget();
        const std::string section = std::to_string(editor.currentSection());
        if (focus == editor.liveBox())
            return "text " + section;
        if (focus == editor.labelBox())
            return "label " + section;
        return "elsewhere";
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    int caret() const { return editor.liveBox()->textCursor().position(); }

    NoteEditor editor;
    QSignalSpy left;
};

TEST_F(NoteEditorRouteTest, TabAndShiftTabWalkTheSectionsAndLeaveAtEitherEnd)
{
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
    };
    // Labels not edited since the note was shown are not stops.
    const Step forward[] = {{Qt::Key_Tab, Qt::NoModifier, "text 2"},
                            {Qt::Key_Tab, Qt::NoModifier, "text 3"},
                            {Qt::Key_Tab, Qt::NoModifier, "text 4"},
                            {Qt::Key_Tab, Qt::NoModifier, "out"}};
    editor.focusSection(1);
    for (const Step& step : forward) {
        press(step.key, step.mods);
        EXPECT_EQ(where(), step.expected);
    }
    // Leaving from the end shows the note from its top again.
    EXPECT_EQ(editor.scrollBar()->value(), 0);

    // An edited label is a stop both ways.
    left.clear();
    editor.focusSection(2);
    editor.editLabel(2);
    editor.focusSection(1);
    const Step withLabel[] = {{Qt::Key_Tab, Qt::NoModifier, "label 2"},
                              {Qt::Key_Tab, Qt::NoModifier, "text 2"},
                              {Qt::Key_Backtab, Qt::ShiftModifier, "label 2"},
                              {Qt::Key_Backtab, Qt::ShiftModifier, "text 1"},
                              {Qt::Key_Backtab, Qt::ShiftModifier, "out"}};
    for (const Step& step : withLabel) {
        press(step.key, step.mods);
        EXPECT_EQ(where(), step.expected);
    }
    // Tab never typed a character.
    for (const NoteSection& s : editor.sections())
        EXPECT_EQ(s.text.find('\t'), std::string::npos) << s.text;
}

TEST_F(NoteEditorRouteTest, ALabelIsFinishedByTabOrReturnAndTheTextIsTypedNext)
{
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        editor.focusSection(2);
        editor.editLabel(2);
        QTest::keyClicks(editor.labelBox(), QStringLiteral("Due:"));
        press(key);
        ASSERT_EQ(where(), "text 2");
        EXPECT_EQ(caret(), 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        EXPECT_EQ(editor.sections()[1].label, "Due:");
        EXPECT_EQ(editor.sections()[1].text.substr(0, 1), "x");
    }
    EXPECT_EQ(editor.sections()[1].text, "xxMay");
}

TEST_F(NoteEditorRouteTest, TheArrowsRunOnIntoTheNextAndPreviousSectionAtTheEdges)
{
    editor.focusSection(2);
    // One line: Down leaves at once, to the next section's start.
    press(Qt::Key_Down);
    ASSERT_EQ(where(), "text 3");
    EXPECT_EQ(caret(), 0);
    // Two lines: Down first moves to the second line.
    press(Qt::Key_Down);
    EXPECT_EQ(where(), "text 3");
    press(Qt::Key_Down);
    EXPECT_EQ(where(), "text 4");
    // The last section's last line stays.
    press(Qt::Key_Down);
    EXPECT_EQ(where(), "text 4");

    // Up goes to the previous section's end; within a section it moves line by line.
    press(Qt::Key_Up);
    ASSERT_EQ(where(), "text 3");
    EXPECT_EQ(caret(), QStringLiteral("milk\nbread").size());
    press(Qt::Key_Up);
    EXPECT_EQ(where(), "text 3");
    press(Qt::Key_Up);
    EXPECT_EQ(where(), "text 2");
    press(Qt::Key_Up);
    EXPECT_EQ(where(), "text 1");
    press(Qt::Key_Up);
    EXPECT_EQ(where(), "text 1");
    EXPECT_EQ(left.count(), 0);
}

TEST_F(NoteEditorRouteTest, CtrlTabTypesATabCharacter)
{
    editor.focusSection(4);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(where(), "text 4");
    EXPECT_EQ(editor.sections()[3].text, "\tlast");
}

TEST_F(NoteEditorRouteTest, InTheStylesViewLabelledSectionsLabelsAreStops)
{
    editor.setStylesView(true);
    editor.focusSection(1);
    press(Qt::Key_Tab);
    EXPECT_EQ(where(), "label 2");
    press(Qt::Key_Tab);
    EXPECT_EQ(where(), "text 2");
    press(Qt::Key_Tab);
    EXPECT_EQ(where(), "text 3"); // a bullet's label is never one
}

TEST_F(NoteEditorRouteTest, FromOutsideTabEntersAtTheFirstOrTheLastSection)
{
    ASSERT_TRUE(editor.tabInto(true));
    EXPECT_EQ(where(), "text 1");
    ASSERT_TRUE(editor.tabInto(false));
    EXPECT_EQ(where(), "text 4");
    editor.NoNotes();
    EXPECT_FALSE(editor.tabInto(true));
}

} // namespace
} // namespace norvo
