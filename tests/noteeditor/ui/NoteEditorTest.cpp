/*
 * Drives a real, visible NoteEditor with Qt Test key and mouse events, then checks both the stored
 * sections and the laid-out stack. Notes are built with BuildNote from {kind, label, text} triples
 * and a flag that allows editing when true, as the read-only test shows. Sections are counted two
 * ways: sections() and texts() count from zero, while stack().at, focusSection and currentSection
 * count from one, so stack().at(2) lays out sections()[1]. currentSection() is 0 when no section
 * is live. Editing happens in one live box placed over the current section, and typed text reaches
 * the stored section at once.
 */
#include "noteeditor/ui/NoteEditor.h"

#include "noteeditor/TypingEdits.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "spelling/SpellChecker.h"
#include "support/ScriptedUserPort.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

class NoteEditorTest : public ::testing::Test
{
protected:
    // The editor is sized and shown, and the test waits until its window is exposed, because pixel
    // layout, repaints, grabs and mouse clicks all need a visible widget.
    NoteEditorTest()
    {
        editor.resize(600, 400);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // Makes the section live, moves the caret to the end of its text and types there, so each call
    // appends to what the section already holds.
    void type(int section, const QString& text)
    {
        editor.focusSection(section);
        QTextCursor cursor = editor.liveBox()->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor.liveBox()->setTextCursor(cursor);
        QTest::keyClicks(editor.liveBox(), text);
    }

    // Copies the stored text of every section, in note order, for whole-note comparisons.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const NoteSection& s : editor.sections())
            out.push_back(s.text);
        return out;
    }

    NoteEditor editor;
};

TEST_F(NoteEditorTest, TypingGrowsTheSectionAndMovesTheOnesBelow)
{
    editor.BuildNote({{1, "", "Title"}, {0, "Note:", "short"}, {1, "", "last"}}, true);
    QSignalSpy modified(&editor, &NoteEditor::modified);
    // Kept as a copy so the height and line count from before the typing survive the growth.
    const StackSection before = editor.stack().at(2);
    const int lastTop = editor.stack().at(3).top;

    QString words;
    // Appends words until the section wraps onto one more line; the 2000-character bound ends the
    // loop with a failure if wrapping never happens.
    while (editor.stack().at(2).lineCount == before.lineCount) {
        type(2, QStringLiteral(" more words"));
        words += QStringLiteral(" more words");
        ASSERT_LT(words.size(), 2000);
    }
    const StackSection& grown = editor.stack().at(2);
    const int lineHeight = editor.stack().metrics().lineHeight;
    // One extra line adds exactly one line height to the section, and the section below moves down
    // by the same amount.
    EXPECT_EQ(grown.height, before.height + lineHeight);
    EXPECT_EQ(editor.stack().at(3).top, lastTop + lineHeight);
    // The live box covers the grown section.
    EXPECT_NEAR(editor.liveBox()->height(), editor.px(grown.height), 1.5);
    // modified fires once for the whole run of keystrokes, not once per key.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(editor.isModified());
    // The second stack section is texts()[1], since sections() counts from zero.
    EXPECT_EQ(texts()[1], "short" + words.toStdString());
}

TEST_F(NoteEditorTest, TheSpellCheckCountsSectionsFromZero)
{
    editor.BuildNote({{1, "", "Title"}, {0, "Note:", "speling"}}, true);
    SpellTarget& target = editor;
    // The SpellTarget interface counts from zero: showSection(1) makes the editor's section 2
    // current, and sectionText(1) reads that same section.
    target.showSection(1);
    EXPECT_EQ(editor.currentSection(), 2);
    EXPECT_EQ(target.sectionText(1), "speling");
}

TEST_F(NoteEditorTest, EnterBreaksLinesAsStoredLineBreaks)
{
    editor.BuildNote({{1, "", "Title"}}, true);
    // Typing nothing just makes section 1 live with the caret at its end.
    type(1, QString());
    QTest::keyClick(editor.liveBox(), Qt::Key_Return);
    QTest::keyClicks(editor.liveBox(), QStringLiteral("second"));
    // Enter is stored as a CR LF pair and the section lays out as two lines; title() still gives
    // only the first line.
    EXPECT_EQ(texts()[0], "Title\r\nsecond");
    EXPECT_EQ(editor.stack().at(1).lineCount, 2);
    EXPECT_EQ(editor.title(), "Title");
}

TEST_F(NoteEditorTest, NewSectionsAreNumberedAfterTheSectionAbove)
{
    editor.BuildNote({{1, "", "Steps"}, {3, "      9.", "nine"}}, true);
    // Without insert mode a new section is added at the end of the note. Kind 3 labels are
    // numbered by place in the run of such sections, so the new one after the section labelled 9
    // is 2.
    ASSERT_TRUE(editor.NewSection(3));
    EXPECT_EQ(editor.stack().at(3).label, "      2."); // renumbered from the one above
    editor.focusSection(2);
    ASSERT_TRUE(editor.NewSection(0));
    // A new kind 0 section takes the label "Note:".
    EXPECT_EQ(editor.stack().at(4).label, "Note:");
    // A new labelled section starts with its label being edited.
    EXPECT_FALSE(editor.labelBox()->isHidden());
    // The section above is now kind 0, so the kind 3 count starts again at 1.
    ASSERT_TRUE(editor.NewSection(3));
    EXPECT_EQ(editor.stack().at(5).label, "      1.");
}

TEST_F(NoteEditorTest, InsertCopyDeleteAndMoveSections)
{
    editor.BuildNote({{1, "", "Title"}, {2, "", "a"}, {2, "", "b"}}, true);
    editor.focusSection(2);
    // In insert mode NewSection puts the new section where the current one is, pushes that one
    // down, and the new section becomes current.
    editor.setInsertMode(true);
    ASSERT_TRUE(editor.NewSection(1));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Title", "", "a", "b"}));
    EXPECT_EQ(editor.currentSection(), 2);

    ASSERT_TRUE(editor.CopySection()); // the current section's kind, added at the end
    EXPECT_EQ(editor.stack().at(5).kind, 1);

    // Section 4 holds "b"; moving it up swaps it with "a", and the caret follows it to section 3.
    editor.focusSection(4);
    EXPECT_TRUE(editor.DoMoveSection(true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Title", "", "b", "a", ""}));
    EXPECT_EQ(editor.currentSection(), 3);

    int beeps = 0;
    // beep and confirmDeleteSection are replaceable callbacks, so beeps can be counted and the
    // delete question answered without a dialog.
    editor.beep = [&] { ++beeps; };
    editor.focusSection(1);
    // The first section cannot move up, so the move fails and beeps once.
    EXPECT_FALSE(editor.DoMoveSection(true));
    EXPECT_EQ(beeps, 1);

    bool asked = false;
    editor.confirmDeleteSection = [&] {
        asked = true;
        return false;
    };
    editor.focusSection(2);
    // Refusing the confirmation leaves the note as it was and DeleteSection returns false.
    EXPECT_FALSE(editor.DeleteSection());
    EXPECT_TRUE(asked);
    editor.confirmDeleteSection = [] { return true; };
    editor.focusSection(2);
    EXPECT_TRUE(editor.DeleteSection());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Title", "b", "a", ""}));
    // After the delete the sections below close up: each top is one section gap below the bottom
    // of the section above.
    EXPECT_EQ(editor.stack().at(2).top,
              editor.stack().at(1).bottom + editor.stack().metrics().sectionGap);
}

TEST_F(NoteEditorTest, AWrappedLinkIsClickableOnBothPartsAndOpensWhole)
{
    // A URL of more than 300 characters, far wider than the 600-pixel editor, so it has to wrap
    // over at least two lines.
    const QString url = QStringLiteral("https://example.com/") + QString(300, QLatin1Char('x'));
    editor.BuildNote({{1, "", "Links"}, {1, "", ("see " + url + " and ph#5551234").toStdString()}},
                     true);
    // The hits are read after a forced repaint, so they match the current layout.
    editor.pane()->repaint();
    std::vector<LinkHit> parts;
    LinkHit phone;
    // Phone hits go to phone and every other hit is appended to parts; both branches of the
    // conditional yield a LinkHit that the hit is assigned to.
    for (const LinkHit& hit : editor.linkHits())
        (hit.phone ? phone : parts.emplace_back()) = hit;
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(phone.text, QStringLiteral("ph#5551234"));
    // With true, linkColour gives the palette's visited-link colour, which the dark-palette test
    // shows phone links are drawn in.
    EXPECT_EQ(SectionTextLayout::linkColour(true, editor.palette()),
              editor.palette().color(QPalette::LinkVisited));
    // Each wrapped part reports the whole URL as its text, and the first part lies above the
    // second.
    for (const LinkHit& part : parts)
        EXPECT_EQ(part.text, url);
    EXPECT_LT(parts[0].rect.top(), parts[1].rect.top());

    QSignalSpy opened(&editor, &NoteEditor::linkActivated);
    // Clicking the second, lower part still emits linkActivated with the whole URL.
    QTest::mouseClick(editor.pane(), Qt::LeftButton, {}, parts[1].rect.center().toPoint());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), url);
    // A click on a link opens it and does not start editing.
    EXPECT_TRUE(editor.liveBox()->isHidden());
}

// Counts the pane's pixels of exactly that colour inside `rect` (the links' underlines are solid).
int pixelsOf(const QImage& image, const QRectF& rect, QColor colour)
{
    int count = 0;
    // Rounds the link rectangle outward to whole pixels and clips it to the image, so pixelColor
    // is only asked for points inside it.
    const QRect r = rect.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return count;
}

TEST_F(NoteEditorTest, LinksTakeTheirColoursFromTheDarkPaletteAndKeepPhoneLinksApart)
{
    editor.BuildNote({{1, "", "see https://example.com/page and ph#5551234"}}, true);
    editor.pane()->repaint();
    // The dark palette starts from the editor's own, with only the backgrounds, the text and both
    // link colours changed.
    QPalette dark = editor.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Link, QColor(120, 170, 255));
    dark.setColor(QPalette::LinkVisited, QColor(200, 140, 255));
    // After a first paint in the light palette, so cached layouts must follow the change.
    editor.setPalette(dark);
    editor.pane()->repaint();
    const QImage image = editor.pane()->grab().toImage();
    LinkHit web;
    LinkHit phone;
    for (const LinkHit& hit : editor.linkHits())
        (hit.phone ? phone : web) = hit;
    ASSERT_FALSE(web.text.isEmpty());
    ASSERT_FALSE(phone.text.isEmpty());
    // Web links use Link and not LinkVisited, and phone links use LinkVisited. The pure-blue count
    // shows the web link is not drawn in a fixed colour that ignores the palette.
    EXPECT_GT(pixelsOf(image, web.rect, dark.color(QPalette::Link)), 10);
    EXPECT_EQ(pixelsOf(image, web.rect, dark.color(QPalette::LinkVisited)), 0);
    EXPECT_GT(pixelsOf(image, phone.rect, dark.color(QPalette::LinkVisited)), 10);
    EXPECT_EQ(pixelsOf(image, web.rect, QColor(0, 0, 255)), 0);
}

TEST_F(NoteEditorTest, ClickOnTextMakesTheSectionLiveAndLeavingPaintsItAgain)
{
    editor.BuildNote({{1, "", "Title"}, {0, "Name:", "Ann"}}, true);
    const StackSection& s = editor.stack().at(2);
    // A point three pixels inside the top left of section 2's text column; px turns stack units
    // into widget pixels.
    const QPoint inText(static_cast<int>(editor.px(s.textLeft)) + 3,
                        static_cast<int>(editor.px(s.top)) + 3);
    QTest::mouseClick(editor.pane(), Qt::LeftButton, {}, inText);
    EXPECT_FALSE(editor.liveBox()->isHidden());
    EXPECT_EQ(editor.currentSection(), 2);
    EXPECT_EQ(editor.liveBox()->toPlainText(), QStringLiteral("Ann"));
    // RefreshBox leaves the live box: it hides it and leaves no section current.
    editor.RefreshBox();
    EXPECT_TRUE(editor.liveBox()->isHidden());
    EXPECT_EQ(editor.currentSection(), 0);
}

TEST_F(NoteEditorTest, TypingKeys)
{
    editor.BuildNote({{1, "", ""}}, true);
    // dateText is replaceable, so Ctrl+D inserts a fixed string that can be compared exactly.
    editor.dateText = [] { return QStringLiteral("12/13/2026"); };
    type(1, QStringLiteral("one two"));
    // Ctrl+Backspace deletes the word before the caret and keeps the blank after "one".
    QTest::keyClick(editor.liveBox(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor.liveBox()->toPlainText(), QStringLiteral("one "));
    QTest::keyClick(editor.liveBox(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor.liveBox()->toPlainText(), QStringLiteral("one 12/13/2026"));
    // Shift+F3 on the word at the caret: upper, lower, proper.
    QTextCursor cursor = editor.liveBox()->textCursor();
    // Position 1 is inside "one", so Shift+F3 works on the first word and not on the date.
    cursor.setPosition(1);
    editor.liveBox()->setTextCursor(cursor);
    QTest::keyClick(editor.liveBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(editor.liveBox()->toPlainText().startsWith(QStringLiteral("ONE ")));
    QTest::keyClick(editor.liveBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(editor.liveBox()->toPlainText().startsWith(QStringLiteral("one ")));
    QTest::keyClick(editor.liveBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(editor.liveBox()->toPlainText().startsWith(QStringLiteral("One ")));
}

TEST_F(NoteEditorTest, LongNotesScrollAndTheCaretStaysInView)
{
    // Sixty one-line sections are taller than the 400-pixel editor, so the scroll bar is enabled
    // and its range matches the stack's.
    std::vector<NoteSection> many(60, NoteSection{1, "", "line"});
    editor.BuildNote(many, true);
    ASSERT_TRUE(editor.scrollBar()->isEnabled());
    EXPECT_EQ(editor.scrollBar()->maximum(), editor.stack().scrollMaximum());
    // Stack tops are measured from the top of the visible pane: focusing section 55 scrolls until
    // it lies between 0 and paneHeight, and the bar follows the stack's scroll value.
    editor.focusSection(55);
    const StackSection& s = editor.stack().at(55);
    EXPECT_GE(s.top, 0);
    EXPECT_LE(s.bottom, editor.stack().metrics().paneHeight);
    EXPECT_EQ(editor.scrollBar()->value(), editor.stack().scrollValue());
    editor.page(false);
    EXPECT_LT(editor.stack().scrollValue(), editor.scrollBar()->maximum());

    // Selecting with the mouse past the pane's bottom edge scrolls on.
    editor.focusSection(30);
    const int value = editor.stack().scrollValue();
    // A point 5 pixels below the pane, mapped into the live box's coordinates because the event is
    // delivered to that box.
    const QPoint below =
        editor.liveBox()->mapFrom(editor.pane(), QPoint(10, editor.pane()->height() + 5));
    // A move with the left button held and no button changing is a drag-select. It goes to the
    // viewport, which receives a Qt text edit's mouse events.
    QMouseEvent move(QEvent::MouseMove, QPointF(below),
                     editor.liveBox()->mapToGlobal(QPointF(below)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor.liveBox()->viewport(), &move);
    EXPECT_GT(editor.stack().scrollValue(), value);
}

TEST_F(NoteEditorTest, LabelEditRelaysOutAWiderLabel)
{
    editor.BuildNote({{0, "Name:", "Ann"}, {0, "Phone:", "555"}}, true);
    // Where section 1's text column starts before its label grows.
    const int left = editor.stack().at(1).textLeft;
    // editLabel opens the label box over section 1 and RefreshBox commits it; the wider label then
    // pushes that section's text column to the right.
    editor.editLabel(1);
    QTest::keyClicks(editor.labelBox(), QStringLiteral("A much longer label than the column"));
    editor.RefreshBox();
    editor.focusSection(2);
    EXPECT_EQ(editor.sections()[0].label, "A much longer label than the column");
    EXPECT_GT(editor.stack().at(1).textLeft, left);
    EXPECT_TRUE(editor.isModified());
}

TEST_F(NoteEditorTest, PlainTextOfTheNote)
{
    editor.BuildNote({{1, "", "Trip"}, {0, "When:", "May"}, {2, "", "tickets"}}, false);
    const QString text = editor.NoteAsText();
    // Sections are separated by a blank CR LF line and a label is followed by a tab. A kind 2
    // section is written with a "  ." marker and a tab before its text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Trip\r\n\r\nWhen:\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("May\r\n\r\n  .\t")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("tickets")));
}

TEST_F(NoteEditorTest, ReadOnlyNotesCannotChange)
{
    editor.BuildNote({{1, "", "Locked"}}, false);
    // With editing off, NewSection fails, and a click in the pane neither opens the live box nor
    // marks the note modified.
    EXPECT_FALSE(editor.NewSection(0));
    QTest::mouseClick(editor.pane(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(editor.liveBox()->isHidden());
    EXPECT_FALSE(editor.isModified());
}

TEST_F(NoteEditorTest, TheDateLineKeepsItsOwnHeightAndTheSectionsGetTheRest)
{
    editor.setDateLine(QStringLiteral("Created 15/03/2024 10:15"));
    // activate() lays the editor out at once, so the heights below are final without waiting for
    // the event loop.
    editor.layout()->activate();
    const QLabel* dates = editor.findChild<QLabel*>(QStringLiteral("lblDates"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->height(), dates->sizeHint().height());
    // The pane takes all the height the date line leaves.
    EXPECT_EQ(editor.pane()->height(), editor.height() - dates->height());
}

} // namespace
} // namespace norvo

namespace norvo {
namespace {

// The editor as the spell check drives it: the misspelt word is selected in its live box and
// the correction lands in the right section, line breaks and all.
TEST_F(NoteEditorTest, SpellCheckCorrectsTheSectionItIsShown)
{
    SpellChecker checker;
    // Uses the default dictionary and skips the test where none can be opened.
    if (!checker.openDefault())
        GTEST_SKIP() << "no dictionary installed";
    // Answers every question by changing the word to "receive" and records each word asked about,
    // so the test can check that only the misspelling was raised.
    struct Answers : SpellQuestions
    {
        SpellAnswer ask(const SpellQuestion& question) override
        {
            asked.push_back(question.word);
            return {SpellAction::Change, "receive"};
        }
        std::vector<std::string> asked;
    } answers;
    ScriptedUserPort port;
    editor.BuildNote({{1, "", "Title"}, {1, "", "first line\r\nplease recieve it"}}, true);
    SpellCheckRun run(checker, answers, port);
    // checkSection counts from zero; the editor shows the same section as 2.
    run.checkSection(editor, 1); // the second section
    ASSERT_EQ(answers.asked, std::vector<std::string>{"recieve"});
    // The correction is made inside the second line, and the CR LF between the lines is kept.
    EXPECT_EQ(editor.sections()[1].text, "first line\r\nplease receive it");
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.currentSection(), 2);
}

} // namespace
} // namespace norvo

namespace norvo {
namespace {

TEST_F(NoteEditorTest, AShortFormTypedWithABlankIsExpanded)
{
    // An expansion that fires on a blank and knows one short form in two spellings.
    struct Expansion : WordExpansion
    {
        bool enabled() const override { return true; }
        bool isDelimiter(char c) const override { return c == ' '; }
        std::optional<std::string> expansionFor(std::string_view word) const override
        {
            if (word == "asap" || word == "Asap")
                return std::string("as soon as possible");
            return std::nullopt;
        }
    } expansion;
    editor.setWordExpansion(&expansion);
    editor.BuildNote({{1, "", ""}}, true);
    type(1, QStringLiteral("call Asap now"));
    // The typed capital is kept: expansionFor returns lower-case text, yet the result starts with
    // "As". "call" is not a known short form and stays as typed.
    EXPECT_EQ(editor.liveBox()->toPlainText(), QStringLiteral("call As soon as possible now"));
    EXPECT_EQ(editor.sections()[0].text, "call As soon as possible now");
}

} // namespace
} // namespace norvo
