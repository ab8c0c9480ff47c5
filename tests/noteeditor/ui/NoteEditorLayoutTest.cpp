// Long notes in the editor: sections sized by estimate until measured, the view kept still while
// they are, exact geometry wherever it is asked for, and typing in a big section.

#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// Sections of wide letters, whose lines the average character width underestimates, of
// varied lengths with a line break now and then.
std::vector<NoteSection> longNote(int count)
{
    std::vector<NoteSection> notes;
    for (int i = 0; i < count; ++i) {
        std::string text;
        const int words = 8 + (i * 37) % 90;
        for (int w = 0; w < words; ++w)
            text += w % 23 == 22 ? "\r\n" : "WMW" + std::to_string(w) + " ";
        notes.push_back({i % 4, i % 4 == 0 ? "Note:" : "", text});
    }
    return notes;
}

class NoteEditorLayoutTest : public ::testing::Test
{
protected:
    NoteEditorLayoutTest()
    {
        editor.resize(600, 400);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void finishMeasuring()
    {
        for (int rounds = 0; editor.measuring() && rounds < 10000; ++rounds)
            QApplication::processEvents();
        ASSERT_FALSE(editor.measuring());
    }

    void expectStacked() const
    {
        const SectionStack& stack = editor.stack();
        for (int i = 2; i <= stack.count(); ++i)
            ASSERT_EQ(stack.at(i).top, stack.at(i - 1).bottom + stack.metrics().sectionGap) << i;
    }

    const SectionStack& stack() const { return editor.stack(); }

    NoteEditor editor;
};

TEST_F(NoteEditorLayoutTest, OpeningMeasuresTheViewAndTheIdlePassTheRest)
{
    editor.BuildNote(longNote(200), true);
    EXPECT_FALSE(stack().at(1).estimated);
    ASSERT_NE(editor.layoutOf(1), nullptr);
    EXPECT_TRUE(stack().at(200).estimated);
    EXPECT_EQ(editor.layoutOf(200), nullptr); // not shaped at all
    ASSERT_TRUE(editor.measuring());

    finishMeasuring();
    // Every section is as high as its painted lines.
    for (int i = 1; i <= stack().count(); ++i) {
        ASSERT_NE(editor.layoutOf(i), nullptr) << i;
        EXPECT_EQ(stack().at(i).lineCount, editor.layoutOf(i)->lineCount()) << i;
    }
    expectStacked();
    EXPECT_EQ(editor.scrollBar()->maximum(), stack().scrollMaximum());
}

TEST_F(NoteEditorLayoutTest, TheViewStaysStillWhileSectionsAboveItAreMeasured)
{
    editor.BuildNote(longNote(200), true);
    editor.scrollBar()->setValue(editor.scrollBar()->maximum() / 2);
    const int first = stack().firstInView();
    const int top = stack().at(first).top;
    const int value = stack().scrollValue();
    ASSERT_LT(stack().nextEstimated(), first);

    finishMeasuring();
    EXPECT_EQ(stack().firstInView(), first);
    EXPECT_EQ(stack().at(first).top, top);
    // The estimates above were short: the scroll value followed what they grew by.
    EXPECT_GT(stack().scrollValue(), value);
    EXPECT_EQ(editor.scrollBar()->value(), stack().scrollValue());
}

TEST_F(NoteEditorLayoutTest, FarSectionsAndTheEndShowExactly)
{
    editor.BuildNote(longNote(200), true);
    editor.focusSection(200);
    const StackSection& last = stack().at(200);
    EXPECT_FALSE(last.estimated);
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, stack().metrics().paneHeight);
    EXPECT_EQ(last.lineCount, editor.liveBox()->wrappedLineCount());
    EXPECT_NEAR(editor.liveBox()->y(), editor.px(last.top), 1);
    expectStacked();

    // Page Up and a jump to the middle land on measured sections.
    const auto expectViewMeasured = [this] {
        for (int k = stack().firstInView();
             k <= stack().count() && stack().at(k).top < stack().metrics().paneHeight; ++k)
            EXPECT_FALSE(stack().at(k).estimated) << k;
    };
    editor.page(false);
    expectViewMeasured();
    editor.scrollBar()->setValue(editor.scrollBar()->maximum() / 3);
    expectViewMeasured();

    // Dragged to the end: the scroll bar's end is the stack's measured end.
    editor.BuildNote(longNote(200), true);
    editor.scrollBar()->setValue(editor.scrollBar()->maximum());
    EXPECT_FALSE(stack().at(200).estimated);
    EXPECT_EQ(stack().scrollValue(), stack().scrollMaximum());
    EXPECT_EQ(editor.scrollBar()->maximum(), stack().scrollMaximum());
    EXPECT_NEAR(stack().at(200).bottom, 0, 5);
}

TEST_F(NoteEditorLayoutTest, TypingInABigSectionGrowsAndShrinksItByItsLines)
{
    std::string big;
    while (big.size() < 40000)
        big += big.size() % 3000 < 40 ? "\r\nparagraph " : "lorem ipsum dolor sit amet ";
    editor.BuildNote({{1, "", "Title"}, {1, "", big}, {1, "", "after"}}, true);
    editor.focusSection(2);
    SectionTextBox* box = editor.liveBox();
    box->moveCursor(QTextCursor::End);
    const int lines = stack().at(2).lineCount;
    const int lineHeight = stack().metrics().lineHeight;

    QString typed;
    while (stack().at(2).lineCount == lines) {
        QTest::keyClicks(box, QStringLiteral("xy "));
        typed += QStringLiteral("xy ");
        ASSERT_LT(typed.size(), 600);
    }
    EXPECT_EQ(stack().at(2).lineCount, lines + 1);
    EXPECT_EQ(stack().at(2).height, (lines + 1) * lineHeight + SectionStack::kBoxSlack);
    EXPECT_EQ(stack().at(3).top, stack().at(2).bottom + stack().metrics().sectionGap);
    EXPECT_EQ(box->wrappedLineCount(), lines + 1);
    // The text is the box's without leaving it.
    EXPECT_EQ(editor.sections()[1].text, big + typed.toStdString());

    // Enter at the end of a paragraph in the middle opens a new line; deleting it and the
    // typing shrinks the section back.
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(static_cast<int>(box->toPlainText().indexOf(QLatin1Char('\n'), 20000)));
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(stack().at(2).lineCount, lines + 2);
    QTest::keyClick(box, Qt::Key_Backspace);
    box->moveCursor(QTextCursor::End);
    for (int k = 0; k < typed.size(); ++k)
        QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(stack().at(2).lineCount, lines);
    EXPECT_EQ(stack().at(3).top, stack().at(2).bottom + stack().metrics().sectionGap);

    // Painted again, the text breaks where the box broke it.
    QTest::keyClicks(box, typed);
    const int boxLines = box->wrappedLineCount();
    editor.RefreshBox();
    ASSERT_NE(editor.layoutOf(2), nullptr);
    EXPECT_EQ(editor.layoutOf(2)->lineCount(), boxLines);
    EXPECT_EQ(stack().at(2).lineCount, boxLines);
    EXPECT_EQ(editor.sections()[1].text, big + typed.toStdString());
}

} // namespace
} // namespace norvo
