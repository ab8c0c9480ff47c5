#include "noteeditor/SectionStack.h"

#include <gtest/gtest.h>

namespace norvo {
namespace {

// Every character is 100 twips wide; a line break starts a new line.
class FixedMeasurer : public SectionMeasurer
{
public:
    int lineCount(int, const std::string& text, int width) override
    {
        ++measured;
        const int perLine = std::max(1, width / 100);
        int lines = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            const int length =
                static_cast<int>((end == std::string::npos ? text.size() : end) - start);
            lines += std::max(1, (length + perLine - 1) / perLine);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }
    int labelWidth(const std::string& label) override
    {
        return static_cast<int>(label.size() + 1) * 100;
    }
    int measured = 0;
};

class SectionStackTest : public ::testing::Test
{
protected:
    SectionStackTest() : stack(measurer)
    {
        stack.metrics().lineHeight = 200;
        stack.metrics().sectionGap = 67;
        stack.metrics().labelColumnWidth = 1200;
        stack.metrics().setPane(8000, 3000, 255);
    }
    FixedMeasurer measurer;
    SectionStack stack;
};

TEST(CheckTitleTest, FirstLineTrimmedAndLimited)
{
    struct Case
    {
        std::string text;
        std::string title;
    } cases[] = {
        {"  Shopping list \r\nmilk", "Shopping list"},
        {"first\nsecond", "first"},
        {"", "* No Title *"},
        {"   \r\nbody", "* No Title *"},
        {std::string(80, 'x'), std::string(70, 'x')},
        // 70 characters, not 70 bytes: a two-byte letter is never cut in half.
        {std::string(69, 'a') + "\xC3\xA9\xC3\xA9", std::string(69, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTitle(c.text), c.title) << c.text;
}

TEST_F(SectionStackTest, LayoutStacksSectionsOneGapApart)
{
    stack.load({{1, "", "Title"}, {0, "Phone:", std::string(120, 'x')}, {2, "", "item"}});
    stack.layoutAll();
    const EditorMetrics& m = stack.metrics();
    EXPECT_EQ(stack.at(1).top, m.sectionGap);
    EXPECT_EQ(stack.at(1).textLeft, SectionStack::kFreeFormLeft);
    EXPECT_EQ(stack.at(1).height, m.lineHeight + 60);
    // The label "Phone:" is 700 twips, narrower than the column: text starts after the column.
    EXPECT_EQ(stack.at(2).textLeft, m.labelColumnWidth + SectionStack::kLabelGap);
    const int width = m.fullTextWidth - m.labelColumnWidth - m.scrollBarWidth + 30;
    EXPECT_EQ(stack.at(2).lineCount, (120 * 100 + width - 1) / width);
    EXPECT_EQ(stack.at(2).top, stack.at(1).bottom + m.sectionGap);
    EXPECT_EQ(stack.at(3).label, kBulletLabel);
    EXPECT_EQ(stack.at(3).textLeft, m.labelColumnWidth + SectionStack::kLabelGap);
}

TEST_F(SectionStackTest, WideLabelPushesTextRight)
{
    stack.load({{0, std::string(20, 'L'), "x"}});
    stack.layoutAll();
    EXPECT_EQ(stack.at(1).textLeft, 21 * 100 + SectionStack::kLabelGap);
}

TEST_F(SectionStackTest, GrowthMovesFollowingSections)
{
    stack.load({{1, "", "a"}, {1, "", "b"}, {1, "", "c"}});
    stack.layoutAll();
    const int thirdTop = stack.at(3).top;
    EXPECT_TRUE(stack.growSection(1, 2));
    EXPECT_EQ(stack.at(1).height, 2 * 200 + 60);
    EXPECT_EQ(stack.at(2).top, stack.at(1).bottom + stack.metrics().sectionGap);
    EXPECT_EQ(stack.at(3).top, thirdTop + 200);
    EXPECT_FALSE(stack.growSection(1, 2));
}

TEST_F(SectionStackTest, NumberingFollowsTheSectionAbove)
{
    stack.load({{3, "      9.", "nine"}, {3, "", "ten"}, {0, "Note:", ""}, {3, "", "one"}});
    stack.layoutAll();
    EXPECT_EQ(stack.at(1).label, "      1."); // renumbered: nothing numbered above it
    stack.at(1).label = "      9.";
    stack.layoutSection(2);
    EXPECT_EQ(stack.at(2).label, "      10.");
    EXPECT_EQ(stack.at(4).label, "      1.");
}

TEST_F(SectionStackTest, InsertDeleteAndMoveKeepOrderAndNumbers)
{
    stack.load({{1, "", "title"}, {3, "", "a"}, {3, "", "b"}});
    stack.layoutAll();
    stack.insertSection(3, 3);
    ASSERT_EQ(stack.count(), 4);
    EXPECT_EQ(stack.at(3).text, "");
    EXPECT_EQ(stack.at(3).label, "      2.");
    EXPECT_EQ(stack.at(4).label, "      3.");
    EXPECT_EQ(stack.at(4).text, "b");

    EXPECT_EQ(stack.deleteSection(3), 3);
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.at(3).text, "b");
    EXPECT_EQ(stack.at(3).label, "      2.");

    EXPECT_FALSE(stack.moveSection(1, true));
    EXPECT_FALSE(stack.moveSection(3, false));
    EXPECT_TRUE(stack.moveSection(3, true));
    EXPECT_EQ(stack.at(2).text, "b");
    EXPECT_EQ(stack.at(2).label, "      1.");
    EXPECT_EQ(stack.at(3).text, "a");
    EXPECT_EQ(stack.at(3).label, "      2.");
    EXPECT_EQ(stack.at(3).top, stack.at(2).bottom + stack.metrics().sectionGap);

    EXPECT_EQ(stack.deleteSection(3), 2);
    EXPECT_EQ(stack.deleteSection(2), 1);
    EXPECT_EQ(stack.deleteSection(1), 0);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(SectionStackTest, NewSectionsAndCopyKind)
{
    EXPECT_EQ(stack.copyKind(0), 0);
    stack.appendSection(1);
    EXPECT_EQ(stack.appendSection(0), 2);
    EXPECT_EQ(stack.at(2).label, "Note:");
    EXPECT_EQ(stack.copyKind(0), 0);
    stack.appendSection(2);
    EXPECT_EQ(stack.copyKind(1), 2); // the first section copies the last one's kind
    EXPECT_EQ(stack.copyKind(2), 0);
}

TEST_F(SectionStackTest, ScrollingMovesSectionsAndClamps)
{
    stack.load({{1, "", "a"}});
    stack.layoutAll();
    stack.updateScrollRange(true);
    EXPECT_FALSE(stack.scrollEnabled()); // fits the pane

    std::vector<NoteSection> many(40, NoteSection{1, "", "line"});
    stack.load(many);
    stack.layoutAll();
    stack.updateScrollRange(true);
    ASSERT_TRUE(stack.scrollEnabled());
    EXPECT_EQ(stack.scrollMaximum(), (stack.totalHeight() + 5) / 10);
    const int top = stack.at(20).top;
    EXPECT_TRUE(stack.scrollTo(100));
    EXPECT_EQ(stack.at(20).top, top - 1000);
    EXPECT_FALSE(stack.scrollTo(100));
    stack.scrollTo(1000000);
    EXPECT_EQ(stack.scrollValue(), stack.scrollMaximum());
    EXPECT_TRUE(stack.page(false));
    EXPECT_EQ(stack.scrollValue(), stack.scrollMaximum() - stack.metrics().largeChange);
}

TEST_F(SectionStackTest, SectionIntoViewShowsSectionOrItsCaretLine)
{
    std::vector<NoteSection> notes(30, NoteSection{1, "", "line"});
    notes[20].text = std::string(100 * 60, 'x'); // much taller than the pane
    stack.load(notes);
    stack.layoutAll();
    stack.updateScrollRange(true);
    const int limit = stack.metrics().visibleLimit();

    EXPECT_TRUE(stack.scrollSectionIntoView(10, -1));
    EXPECT_GE(stack.at(10).top, 0);
    EXPECT_LE(stack.at(10).bottom, limit + 10);

    // The tall section comes into view at its caret line, not at its bottom.
    ASSERT_TRUE(stack.scrollSectionIntoView(21, 30));
    const int caretY = stack.at(21).top + 30 * stack.metrics().lineHeight + 60;
    EXPECT_GE(caretY, 0);
    EXPECT_LE(caretY, limit + 10);
    EXPECT_GT(stack.at(21).bottom, stack.metrics().paneHeight);

    // A caret line above the pane brings the line back, not the top of the note.
    stack.scrollTo(stack.scrollMaximum());
    EXPECT_TRUE(stack.scrollToCaret(21, 2));
    const int lineY = stack.at(21).top + 2 * stack.metrics().lineHeight + 60;
    EXPECT_GE(lineY, 0);
    EXPECT_GT(stack.scrollValue(), 0);
}

TEST(EstimateLineCountTest, CountsCharactersBreaksAndTabs)
{
    EditorMetrics m;
    m.averageCharWidth = 100;
    m.tabWidth = 800;
    // 3000 twips wide, of which the last 300 go to the word that does not fit: 27 characters.
    struct Case
    {
        std::string text;
        int lines;
    };
    const std::vector<Case> cases = {
        {"", 1},
        {std::string(27, 'x'), 1},
        {std::string(28, 'x'), 2},
        {"one\r\ntwo\r\n", 3},               // CR LF is one break; an empty last line counts
        {"a\rb\nc", 3},                      // a lone CR or LF breaks too
        {"\t\t\t" + std::string(4, 'x'), 2}, // three tab stops and four characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateLineCount(c.text, 3000, m), c.lines) << c.text;
    // A two-byte letter is one character.
    std::string letters;
    for (int i = 0; i < 27; ++i)
        letters += "\xC3\xA9";
    EXPECT_EQ(EstimateLineCount(letters, 3000, m), 1);
    EXPECT_EQ(EstimateLineCount(letters + "x", 3000, m), 2);
}

// Estimated at half the true character width: every estimate is short of the measured lines.
class EstimatedStackTest : public SectionStackTest
{
protected:
    EstimatedStackTest()
    {
        stack.metrics().averageCharWidth = 50;
        // Heights that change by no whole number of scroll units.
        stack.metrics().lineHeight = 195;
        for (int i = 0; i < 60; ++i)
            notes.push_back(
                {1, "", std::string(static_cast<std::size_t>(60 + (i % 12) * 25), 'x')});
        stack.load(notes);
        stack.layoutAll(SectionStack::Sizing::Estimate);
        stack.updateScrollRange(true);
    }
    void expectStacked() const
    {
        for (int i = 2; i <= stack.count(); ++i)
            ASSERT_EQ(stack.at(i).top, stack.at(i - 1).bottom + stack.metrics().sectionGap) << i;
    }
    std::vector<NoteSection> notes;
};

TEST_F(EstimatedStackTest, EstimatesFirstAndMeasuresOnDemand)
{
    EXPECT_EQ(measurer.measured, 0);
    EXPECT_TRUE(stack.at(30).estimated);
    ASSERT_TRUE(stack.measure(30));
    EXPECT_FALSE(stack.at(30).estimated);
    EXPECT_EQ(measurer.measured, 1);
    // Its exact place and size: those of a stack measured whole.
    FixedMeasurer exactMeasurer;
    SectionStack exact(exactMeasurer);
    exact.metrics() = stack.metrics();
    exact.load(notes);
    exact.layoutAll();
    EXPECT_EQ(stack.at(30).lineCount, exact.at(30).lineCount);
    EXPECT_EQ(stack.at(30).height, exact.at(30).height);
    expectStacked();
    EXPECT_FALSE(stack.measure(30)); // measured once
    EXPECT_EQ(stack.nextEstimated(30), 31);
}

TEST_F(EstimatedStackTest, MeasuringAboveTheViewKeepsTheViewStill)
{
    stack.scrollTo(stack.scrollMaximum() / 2);
    stack.measureView(0);
    const int first = stack.firstInView();
    ASSERT_GT(first, 5);
    for (int k = first; k <= stack.count() && stack.at(k).top < stack.metrics().paneHeight; ++k)
        EXPECT_FALSE(stack.at(k).estimated) << k;
    EXPECT_TRUE(stack.at(first - 2).estimated); // above the view and its margin of 0
    const int top = stack.at(first).top;
    const int value = stack.scrollValue();
    for (int k = first - 1; k >= 1; --k)
        (void)stack.measure(k);
    EXPECT_GT(stack.nextEstimated(), first); // nothing above the view is left estimated
    EXPECT_EQ(stack.firstInView(), first);
    EXPECT_EQ(stack.at(first).top, top);
    EXPECT_GT(stack.scrollValue(), value);
    expectStacked();
    // Back at the top, the first section sits exactly one gap down.
    stack.scrollTo(0);
    EXPECT_EQ(stack.at(1).top, stack.metrics().sectionGap);
}

TEST_F(EstimatedStackTest, TheLastSectionScrollsIntoViewExactly)
{
    ASSERT_TRUE(stack.scrollSectionIntoView(stack.count(), -1));
    const int limit = stack.metrics().visibleLimit();
    const StackSection& last = stack.at(stack.count());
    EXPECT_FALSE(last.estimated);
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, limit + 10);
    // What shares the view with it was measured before scrolling, so nothing there moves.
    for (int k = stack.firstInView(); k <= stack.count(); ++k)
        EXPECT_FALSE(stack.at(k).estimated) << k;
    expectStacked();

    // The end of the stack: the tail measured, the maximum shows the last section's bottom.
    stack.scrollTo(0);
    stack.load(notes);
    stack.layoutAll(SectionStack::Sizing::Estimate);
    stack.updateScrollRange(true);
    stack.measureTail(stack.metrics().paneHeight);
    stack.scrollTo(stack.scrollMaximum());
    EXPECT_FALSE(stack.at(stack.count()).estimated);
    // At the maximum the whole stack has scrolled by its height.
    EXPECT_NEAR(stack.at(stack.count()).bottom, 0, 5);
}

TEST_F(SectionStackTest, HitTestFindsTheSectionUnderAPoint)
{
    stack.load({{1, "", "a"}, {1, "", "b"}});
    stack.layoutAll();
    EXPECT_EQ(stack.sectionAt(500, stack.at(1).top + 1), 1);
    EXPECT_EQ(stack.sectionAt(500, stack.at(2).bottom - 1), 2);
    EXPECT_EQ(stack.sectionAt(500, stack.at(1).bottom + 1), 0); // in the gap
    EXPECT_EQ(stack.sectionAt(500, stack.at(2).bottom + 100), 0);
}

class FixedText : public NoteTextSource
{
public:
    int labelPrintWidth(const std::string& label) override
    {
        return static_cast<int>(label.size()) * 100;
    }
    std::vector<std::string> displayLines(int section) override { return lines.at(section - 1); }
    std::vector<std::vector<std::string>> lines;
};

TEST_F(SectionStackTest, NoteAsTextAlignsLabelsWithTabs)
{
    stack.metrics().tabWidth = 960;
    stack.load({{1, "", "Title"},
                {0, "Address:", "1 Main St"}, // 800 twips: two tabs, two more per line
                {0, "Description:", "long"},  // 1200 twips: one tab, q + 1 = 2 per line
                {2, "", "milk"}});
    FixedText source;
    source.lines = {{"Title"}, {"1 Main St\r", "Springfield"}, {"long\r", "text"}, {"milk"}};
    EXPECT_EQ(NoteAsText(stack, source), "Title\r\n\r\n"
                                         "Address:\t\t1 Main St\r\r\n\t\tSpringfield\r\n\r\n"
                                         "Description:\tlong\r\r\n\t\ttext\r\n\r\n"
                                         "  .\t\tmilk");
}

} // namespace
} // namespace norvo
