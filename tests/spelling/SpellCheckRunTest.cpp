/*
 * Drives SpellCheckRun against fake targets and a scripted spelling window, to check what each
 * answer does to the text. FakeNote records which sections were shown, the text selected at the
 * moment of selection, and whether any section was replaced. ScriptedQuestions hands out its
 * answers in order and cancels once they run out. FakeNotes stands for several notes shown one
 * after another: it records which were shown and saved, and it can refuse to show a note or to
 * save one. The fixture opens the en_US dictionary before each test and skips the test when that
 * dictionary is not installed.
 */
#include "spelling/SpellCheckRun.h"

#include "SpellTestSupport.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <deque>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

// A note editor with plain sections that records what the run did to it.
class FakeNote : public SpellTarget
{
public:
    explicit FakeNote(std::vector<std::string> sections) : sections(std::move(sections)) {}

    int sectionCount() const override { return static_cast<int>(sections.size()); }
    std::string sectionText(int i) const override { return sections.at(i); }
    void showSection(int i) override { shown.push_back(i); }
    void selectRange(int i, std::size_t start, std::size_t length) override
    {
        // Reads the substring from the section as it stands now. A selection made after an earlier
        // replacement therefore shows whether the run recomputed its positions.
        selected.push_back(sections.at(i).substr(start, length));
    }
    void replaceSectionText(int i, const std::string& text) override
    {
        sections.at(i) = text;
        // Set on every replacement, even one that writes the same text. Tests read it to tell
        // whether the run wrote anything at all.
        modified = true;
    }

    std::vector<std::string> sections;
    std::vector<int> shown;
    std::vector<std::string> selected; // the selected text, read from the section at the time
    bool modified = false;
};

// The spelling window, answering from a script; an unscripted question cancels.
class ScriptedQuestions : public SpellQuestions
{
public:
    ScriptedQuestions(std::initializer_list<SpellAnswer> answers) : m_answers(answers) {}

    SpellAnswer ask(const SpellQuestion& question) override
    {
        // Every question is recorded, including the one answered by the implicit cancel.
        asked.push_back(question);
        // An empty script answers Cancel. A test therefore lists only the answers it wants before
        // the run stops.
        if (m_answers.empty())
            return {SpellAction::Cancel, {}};
        SpellAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::vector<std::string> words() const
    {
        std::vector<std::string> list;
        for (const SpellQuestion& q : asked)
            list.push_back(q.word);
        return list;
    }

    std::vector<SpellQuestion> asked;

private:
    std::deque<SpellAnswer> m_answers;
};

using Words = std::vector<std::string>;

class SpellCheckRunTest : public ::testing::Test
{
protected:
    // A missing dictionary skips the whole test before its body runs.
    void SetUp() override { NORVO_OPEN_EN_US(checker); }

    SpellChecker checker;
    // Collects the messages the run shows to the person, such as a user word file that cannot be
    // written.
    ScriptedUserPort port;
};

} // namespace

TEST_F(SpellCheckRunTest, ChangeReplacesTheWordSelectsByTheCurrentTextAndMarksModified)
{
    FakeNote note({"A qick fox and a qick dgo."});
    ScriptedQuestions questions{
        {SpellAction::Change, "quick"}, {SpellAction::Ignore, {}}, {SpellAction::Change, "dog"}};
    SpellCheckRun run(checker, questions, port);

    EXPECT_EQ(run.checkSection(note, 0), SpellResult::Passed);
    EXPECT_EQ(note.sections[0], "A quick fox and a qick dog.");
    EXPECT_TRUE(note.modified);
    EXPECT_EQ(note.shown, (std::vector<int>{0}));
    // Each selection lands on the word even after an earlier change moved it by a byte.
    EXPECT_EQ(note.selected, (Words{"qick", "qick", "dgo"}));
    EXPECT_EQ(questions.words(), (Words{"qick", "qick", "dgo"}));

    const SpellQuestion& first = questions.asked.front();
    // The suggestions for the first word include the replacement the script chose, and the context
    // holds the word at wordStart.
    EXPECT_NE(std::find(first.suggestions.begin(), first.suggestions.end(), "quick"),
              first.suggestions.end());
    EXPECT_EQ(first.context.text.substr(first.context.wordStart, 4), "qick");
}

TEST_F(SpellCheckRunTest, IgnoringEverythingLeavesTheNoteUnmodified)
{
    // The empty section is still shown, so showSection is called for every index from 0 to 3,
    // whether or not the section has a misspelling.
    FakeNote note({"wrods", "", "fine words only", "zorp"});
    ScriptedQuestions questions{{SpellAction::Ignore, {}}, {SpellAction::Ignore, {}}};
    SpellCheckRun run(checker, questions, port);
    EXPECT_EQ(run.checkAllSections(note), SpellResult::Passed);
    EXPECT_FALSE(note.modified);
    EXPECT_EQ(note.shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(questions.words(), (Words{"wrods", "zorp"}));
}

TEST_F(SpellCheckRunTest, ChangeAllAndIgnoreAllHoldAcrossSections)
{
    FakeNote note({"Some wrods and zorp.", "More wrods, more zorp, and a misteak."});
    // ChangeAll on wrods also rewrites the wrods in the second section without asking, and
    // IgnoreAll on zorp skips the later zorp. Only three questions are asked for five
    // misspellings.
    ScriptedQuestions questions{{SpellAction::ChangeAll, "words"},
                                {SpellAction::IgnoreAll, {}},
                                {SpellAction::Change, "mistake"}};
    SpellCheckRun run(checker, questions, port);

    EXPECT_EQ(run.checkAllSections(note), SpellResult::Passed);
    EXPECT_EQ(note.sections,
              (Words{"Some words and zorp.", "More words, more zorp, and a mistake."}));
    EXPECT_EQ(questions.words(), (Words{"wrods", "zorp", "misteak"}));
    EXPECT_TRUE(checker.check("zorp")); // ignored for the rest of the session
}

TEST_F(SpellCheckRunTest, CancelStopsTheWholeRun)
{
    FakeNote note({"One wrod.", "Fine.", "Another wrod."});
    ScriptedQuestions questions{}; // the first question is cancelled
    SpellCheckRun run(checker, questions, port);
    EXPECT_EQ(run.checkAllSections(note), SpellResult::Cancelled);
    EXPECT_EQ(questions.words(), Words{"wrod"});
    // The run stops at the first question, so sections 1 and 2 are never shown.
    EXPECT_EQ(note.shown, (std::vector<int>{0}));
    EXPECT_FALSE(note.modified);
}

TEST_F(SpellCheckRunTest, AWordThatCannotBeStoredIsReportedAndTheRunGoesOn)
{
    test::TempDir dir;
    // This folder does not exist, so storing an added word in the user word file fails.
    checker.setUserWordFile(dir.file("no/such/folder/UserWords.txt"));
    FakeNote note({"Norvo has a wrod."});
    // The Add answer cannot be stored. The run reports that once through the port, then goes on to
    // the next misspelling and changes it.
    ScriptedQuestions questions{{SpellAction::Add, {}}, {SpellAction::Change, "word"}};
    SpellCheckRun run(checker, questions, port);
    EXPECT_EQ(run.checkSection(note, 0), SpellResult::Passed);
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find("UserWords.txt"), std::string::npos);
    EXPECT_EQ(note.sections[0], "Norvo has a word.");
}

namespace {

// Notes selected in the tree: each is shown in turn; saving is recorded per note.
class FakeNotes : public SpellNotes
{
public:
    int noteCount() const override { return static_cast<int>(notes.size()); }
    // Returns null for the index set as unshowable, standing for a note that cannot be opened.
    // current still moves to that index.
    SpellTarget* showNote(int index) override
    {
        shownNotes.push_back(index);
        current = index;
        return unshowable == index ? nullptr : &notes.at(index);
    }
    // Saves only the note last shown, and only when it was modified, then clears its flag. With
    // failSave set, a needed save returns false, but an unchanged note still reports success.
    bool saveIfModified() override
    {
        FakeNote& note = notes.at(current);
        if (note.modified) {
            if (failSave)
                return false;
            saved.push_back(current);
            note.modified = false;
        }
        return true;
    }

    std::vector<FakeNote> notes;
    std::vector<int> shownNotes;
    std::vector<int> saved;
    int current = -1;
    int unshowable = -1;
    bool failSave = false;
};

} // namespace

TEST_F(SpellCheckRunTest, SelectedNotesAreCheckedInTurnAndSavedWhenChanged)
{
    FakeNotes notes;
    notes.notes = {FakeNote({"A wrod.", "Clean."}), FakeNote({"Clean too."}),
                   FakeNote({"Skipped wrod."}), FakeNote({"Last zorp."})};
    // Note 2 cannot be shown, so its wrod is never asked about, and the run goes on to note 3.
    notes.unshowable = 2;
    ScriptedQuestions questions{{SpellAction::Change, "word"}, {SpellAction::Ignore, {}}};
    SpellCheckRun run(checker, questions, port);

    EXPECT_EQ(run.checkNotes(notes), SpellResult::Passed);
    EXPECT_EQ(notes.shownNotes, (std::vector<int>{0, 1, 2, 3}));
    // Only note 0 was changed, so only note 0 is saved. The zorp in note 3 is ignored, which
    // leaves that note unmodified.
    EXPECT_EQ(notes.saved, (std::vector<int>{0}));
    EXPECT_EQ(notes.notes[0].sections[0], "A word.");
    EXPECT_EQ(questions.words(), (Words{"wrod", "zorp"}));
}

TEST_F(SpellCheckRunTest, CancelOrAFailedSaveEndsTheNotesRun)
{
    {
        FakeNotes notes;
        notes.notes = {FakeNote({"A wrod and a zorp."}), FakeNote({"Another wrod."})};
        // The second question, about zorp, gets the implicit cancel. The run stops inside note 0,
        // so note 1 is never shown.
        ScriptedQuestions questions{{SpellAction::Change, "word"}}; // then cancel
        SpellCheckRun run(checker, questions, port);
        EXPECT_EQ(run.checkNotes(notes), SpellResult::Cancelled);
        EXPECT_EQ(notes.shownNotes, (std::vector<int>{0}));
        EXPECT_TRUE(notes.saved.empty()); // the changed note is left for the person to save
        EXPECT_TRUE(notes.notes[0].modified);
    }
    {
        FakeNotes notes;
        notes.notes = {FakeNote({"A wrod."}), FakeNote({"Another wrod."})};
        // Note 0 is changed and its save fails. The run treats that as Cancelled and does not go
        // on to note 1.
        notes.failSave = true;
        ScriptedQuestions questions{{SpellAction::Change, "word"}};
        SpellCheckRun run(checker, questions, port);
        EXPECT_EQ(run.checkNotes(notes), SpellResult::Cancelled);
        EXPECT_EQ(notes.shownNotes, (std::vector<int>{0}));
    }
}

TEST_F(SpellCheckRunTest, ASingleTextIsCorrectedInPlace)
{
    // An empty string asks nothing and passes.
    ScriptedQuestions none{};
    SpellCheckRun idle(checker, none, port);
    std::string empty;
    EXPECT_EQ(idle.checkText(empty), SpellResult::Passed);
    EXPECT_TRUE(none.asked.empty());

    std::string text = "Helo, the wrold and the wrold.";
    // Change fixes only Helo. ChangeAll on the first wrold also rewrites the second, so two
    // questions cover three misspellings.
    ScriptedQuestions questions{{SpellAction::Change, "Hello"}, {SpellAction::ChangeAll, "world"}};
    SpellCheckRun run(checker, questions, port);
    EXPECT_EQ(run.checkText(text), SpellResult::Passed);
    EXPECT_EQ(text, "Hello, the world and the world.");
    EXPECT_EQ(questions.asked.size(), 2u);

    std::string cancelled = "Helo wrold";
    ScriptedQuestions stop{{SpellAction::Change, "Hello"}}; // then cancel
    SpellCheckRun stopped(checker, stop, port);
    EXPECT_EQ(stopped.checkText(cancelled), SpellResult::Cancelled);
    EXPECT_EQ(cancelled, "Hello wrold"); // what was changed before the cancel stays
}
