/*
 * Tests four replacement paths. ReplaceAllInText works on one string and counts its replacements,
 * and ReplaceInNotes rewrites stored notes by key, including sealed ones. ReplaceWalk drives
 * find-next and replace through a NoteTextTarget, and the selection helpers keep named file lists
 * in DataSetParms. WrapSealer seals a body as "S<record number>:" followed by the text. Its locked
 * and refuse flags make opening or sealing fail, so the tests can check how ReplaceInNotes treats
 * sealed notes it cannot open or write back. FakeNotes holds notes as lists of section texts and
 * records every shown match and save, so a walk can be checked step by step.
 */
#include "crypto/BodySealer.h"
#include "find/Selections.h"
#include "find/TextReplace.h"
#include "records/NoteRecord.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norvo {
namespace {

using norvo::test::TempDir;

struct ReplaceCase
{
    const char* text;
    const char* find;
    const char* replacement;
    bool matchCase;
    const char* expected;
    // count is the number of replacements the call reports, checked separately from the resulting
    // text.
    long count;
};

TEST(ReplaceAllInTextTest, ReplacesLeftToRightWithoutSearchingItsOwnReplacements)
{
    // Traces: "aaa" with "a" replaced by "aa" gives 3 replacements, because scanning resumes after
    // each inserted copy. An empty text or an empty find text changes nothing and counts 0.
    const ReplaceCase cases[] = {
        // A replacement holding the find text is never searched again.
        {"aaa", "a", "aa", false, "aaaaaa", 3},
        {"Note note NOTE", "note", "x", false, "x x x", 3},
        {"Note note NOTE", "Note", "x", true, "x note NOTE", 1},
        {"abcabc", "bc", "", false, "aa", 2},
        {"nothing here", "zz", "y", false, "nothing here", 0},
        {"", "a", "b", false, "", 0},
        {"text", "", "b", false, "text", 0},
        // Bytes beyond ASCII compare exactly; the letters around them without case.
        {"Café CAFÉ", "café", "tea", false, "tea CAFÉ", 1},
        // The clean-text marker, in any case, cleans and counts nothing.
        {"one\r\ntwo\r\n\r\nthree", "(crlf)", "", false, "one two\r\nthree", 0},
        {" \tone\ntwo\r\r\nthree  ", "(CRLF)", "", false, "one two\r\nthree", 0},
    };
    for (const ReplaceCase& c : cases) {
        long count = 0;
        EXPECT_EQ(ReplaceAllInText(c.text, c.find, c.replacement, count, c.matchCase), c.expected)
            << c.text << " / " << c.find;
        EXPECT_EQ(count, c.count) << c.text << " / " << c.find;
    }
}

// Seals by wrapping the texts with the owner's number, as a real sealer binds them to it.
class WrapSealer : public BodySealer
{
public:
    // Binds the sealed form to owner.recordNumber, so a body sealed for record 1 reads "S1:...".
    // With refuse set, sealing fails.
    std::optional<std::string> seal(std::string_view texts, const BodyOwner& owner) override
    {
        if (refuse)
            return std::nullopt;
        return "S" + std::to_string(owner.recordNumber) + ":" + std::string(texts);
    }
    std::optional<std::string> open(std::string_view sealed, const BodyOwner& owner) override
    {
        const std::string prefix = "S" + std::to_string(owner.recordNumber) + ":";
        // Opening fails when the sealer is locked or when the prefix names another record number,
        // so a body cannot be opened under the wrong owner.
        if (locked || sealed.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        return std::string(sealed.substr(prefix.size()));
    }
    bool passcodeMatches(const std::string&) override { return true; }

    bool locked = false;
    bool refuse = false;
};

class ReplaceInNotesTest : public ::testing::Test
{
protected:
    // Same store setup as FindTest, but the base path is only needed here, to create and open the
    // store.
    void SetUp() override
    {
        const std::string base = m_dir.file("Nrv");
        ASSERT_EQ(RecordStore::VmxCreate(base, kNoteDescriptor, std::string(kDefaultStorePassword)),
                  kStoreOk);
        ASSERT_EQ(
            m_store.VmxOpen(base, RecordStore::kOpenUpdate, std::string(kDefaultStorePassword)),
            kStoreOk);
    }

    // Unlike FindTest's helper, this one escapes the title and writes several sections, numbered
    // from 1, each of kind 1 and without links.
    void put(int number, const std::string& title, const std::vector<std::string>& texts,
             bool sealed = false)
    {
        NoteRecord note;
        ClearRecord(note);
        note.number = number;
        note.fileKey = "00001";
        note.title = EscapeDelims(title);
        note.created = "20240101120000";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            note.setSectionKind(static_cast<int>(i + 1), 1);
            note.setSectionText(static_cast<int>(i + 1), texts[i]);
            note.setSectionHasLinks(static_cast<int>(i + 1), false);
        }
        note.sectionCount = static_cast<std::int16_t>(texts.size());
        if (sealed) {
            note.flags = NoteRecord::kSealedFlag;
            // Seals all section texts as one string. The owner is built from the note number and
            // section count, so open later needs that same record number.
            note.sectionTexts = *m_sealer.seal(note.sectionTexts, {number, note.sectionCount});
        }
        ASSERT_EQ(m_store.VmxPut(note.key(), note.toStoreRecord()), kStoreOk);
    }

    NoteRecord get(int number)
    {
        // Notes are keyed by their decimal number. p1 and p2 are passed only because VmxGet
        // requires them.
        std::string key = std::to_string(number), p1, p2;
        StoreRecord record;
        EXPECT_EQ(m_store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
        return NoteRecord::fromStoreRecord(record);
    }

    NotesReplaceResult replace(const std::string& find, const std::string& replacement,
                               const std::vector<std::string>& keys)
    {
        NotesReplace request;
        request.find = find;
        request.replacement = replacement;
        // A fixed now lets the tests compare the modified stamp of changed notes exactly.
        request.now = "20250202101010";
        return ReplaceInNotes(m_store, &m_sealer, keys, request);
    }

    TempDir m_dir;
    RecordStore m_store;
    WrapSealer m_sealer;
};

TEST_F(ReplaceInNotesTest, ChangesContentsAndTitlesWithStoredTextEscapedAndLinksFlagged)
{
    put(1, "Plan for cats", {"cats sleep", "no pets here"});
    put(2, "Untouched", {"dogs only"});
    // Delimiter bytes typed in the find and replacement texts stay text: they never split a
    // field or a section.
    const std::string odd = std::string("x") + kDelim2 + "y" + kDelim1 + "z";
    // Key "9" names no stored note. The call still returns kStoreOk, and the missing key adds
    // nothing to the results.
    const NotesReplaceResult result = replace("cats", odd + " www.example.com", {"1", "2", "9"});
    ASSERT_EQ(result.status, kStoreOk);
    // Two replacements: one in the title and one in section 1. Section 2 holds no "cats".
    EXPECT_EQ(result.replacements, 2);
    EXPECT_EQ(result.changed, (std::vector<std::string>{"1"}));
    ASSERT_EQ(result.retitled.size(), 1u);
    EXPECT_EQ(result.retitled[0].second, "Plan for " + odd + " www.example.com");

    const NoteRecord note = get(1);
    EXPECT_EQ(note.sectionCount, 2);
    // Two fields after the edit show that the delimiter bytes inside the replacement did not add a
    // section.
    EXPECT_EQ(CountFields2(note.sectionTexts), 2);
    EXPECT_EQ(note.sectionText(1), odd + " www.example.com sleep");
    EXPECT_EQ(note.sectionText(2), "no pets here");
    EXPECT_EQ(UnescapeDelims(note.title), "Plan for " + odd + " www.example.com");
    // The replacement brought a web address into section 1, so that section's link flag is set.
    EXPECT_TRUE(note.sectionHasLinks(1));
    EXPECT_FALSE(note.sectionHasLinks(2));
    EXPECT_EQ(note.modified, "20250202101010");
    // Only changed notes get the new modified stamp. Note 2 keeps its cleared, empty value.
    EXPECT_EQ(get(2).modified, "");

    // Replacing the link away clears its flag again.
    ASSERT_EQ(replace("www.example.com", "gone", {"1"}).status, kStoreOk);
    EXPECT_FALSE(get(1).sectionHasLinks(1));
}

TEST_F(ReplaceInNotesTest, SealedNotesAreChangedOnlyWhenTheyOpenAndNeverRewrittenInTheClear)
{
    put(1, "Secret cats", {"cats inside"}, true);
    put(2, "Plain cats", {"cats outside"});

    // With the sealer locked, note 1 cannot be opened and ends up in skippedSealed. The plain note
    // 2 is still changed in the same call.
    m_sealer.locked = true;
    const std::string sealedBefore = get(1).sectionTexts;
    NotesReplaceResult locked = replace("cats", "dogs", {"1", "2"});
    EXPECT_EQ(locked.skippedSealed, (std::vector<std::string>{"1"}));
    EXPECT_EQ(locked.changed, (std::vector<std::string>{"2"}));
    EXPECT_EQ(get(1).sectionTexts, sealedBefore);
    // The title of the skipped note is left alone as well, even though titles are not sealed.
    EXPECT_EQ(UnescapeDelims(get(1).title), "Secret cats");

    m_sealer.locked = false;
    NotesReplaceResult opened = replace("cats", "birds", {"1"});
    EXPECT_EQ(opened.changed, (std::vector<std::string>{"1"}));
    const NoteRecord sealed = get(1);
    EXPECT_TRUE(sealed.isSealed());
    // The edited body is sealed again for record 1, so the stored form carries its prefix and the
    // note keeps its sealed flag.
    EXPECT_EQ(sealed.sectionTexts, "S1:birds inside");
    EXPECT_EQ(UnescapeDelims(sealed.title), "Secret birds");

    // A note that cannot be sealed again is not written at all.
    m_sealer.refuse = true;
    NotesReplaceResult refused = replace("birds", "fish", {"1"});
    // When sealing fails, the note is neither reported as changed nor stored, so its plain text is
    // never written out.
    EXPECT_TRUE(refused.changed.empty());
    EXPECT_EQ(get(1).sectionTexts, "S1:birds inside");
}

// Notes as lists of section texts; the open one is edited in place.
class FakeNotes : public NoteTextTarget
{
public:
    // Sections are indexed from 0 here, and only the currently open note is read or written.
    int sectionCount() const override { return static_cast<int>(notes[open].size()); }
    std::string sectionText(int section) const override
    {
        return notes[open][static_cast<std::size_t>(section)];
    }
    void showMatch(int section, std::size_t start, std::size_t length) override
    {
        // Each shown match is recorded as "note:section:start+length" so the tests can compare the
        // whole sequence of steps.
        shown.push_back(std::to_string(open) + ":" + std::to_string(section) + ":" +
                        std::to_string(start) + "+" + std::to_string(length));
    }
    void setSectionText(int section, const std::string& text) override
    {
        notes[open][static_cast<std::size_t>(section)] = text;
        dirty = true;
    }
    // Only a note actually edited since the last save is recorded, so saves lists the changed
    // notes.
    void saveNote() override
    {
        if (dirty)
            saves.push_back(open);
        dirty = false;
    }
    bool openNote(int index) override
    {
        // Lets a test mark one note as unreadable so that openNote fails for it.
        if (unreadable == index)
            return false;
        open = static_cast<std::size_t>(index);
        return true;
    }

    std::vector<std::vector<std::string>> notes;
    std::size_t open = 0;
    int unreadable = -1;
    bool dirty = false;
    std::vector<std::string> shown;
    std::vector<std::size_t> saves;
};

TEST(ReplaceWalkTest, FindNextWalksSectionsThenNotesAndReplaceAllSavesEachChangedNote)
{
    FakeNotes target;
    target.notes = {{"a cat", "no"}, {"x"}, {"cat cat"}, {"cat"}};
    target.unreadable = 3;
    // As used here, the first three values are the find text, the replacement and match case, and
    // the last is the number of notes to walk. Note 0 matches at 2, note 1 has no match, note 2
    // matches at 0 and 4, and note 3 fails to open.
    ReplaceWalk walk(target, {"CAT", "dog", false, 0, false, 4});
    EXPECT_TRUE(walk.next(false));
    EXPECT_TRUE(walk.next(false));
    EXPECT_TRUE(walk.next(false));
    EXPECT_FALSE(walk.next(false)); // note 3 does not open: the walk ends
    EXPECT_EQ(target.shown, (std::vector<std::string>{"0:0:2+3", "2:0:0+3", "2:0:4+3"}));
    // Find-next only shows matches and never saves.
    EXPECT_TRUE(target.saves.empty());

    target.open = 0;
    // The walk starts again from note 0. With match case on, "cat" matches once in note 0 and
    // twice in note 2, giving 3, and note 1 is not saved because nothing in it changed.
    ReplaceWalk all(target, {"cat", "cats", true, 0, false, 3});
    EXPECT_EQ(all.replaceAll(), 3);
    EXPECT_EQ(target.notes[0][0], "a cats");
    EXPECT_EQ(target.notes[2][0], "cats cats");
    EXPECT_EQ(target.saves, (std::vector<std::size_t>{0, 2}));
}

TEST(ReplaceWalkTest, OneSectionAndReplacingTheShownMatch)
{
    FakeNotes target;
    target.notes = {{"note", "Note note", "note"}};
    // Match Case: "Note" is not "note".
    ReplaceWalk walk(target, {"note", "memo", true, 1, true, 1});
    EXPECT_TRUE(walk.next(false));
    EXPECT_EQ(target.shown.back(), "0:1:5+4");
    // Replacing the shown match also saves note 0. The false return means the section holds no
    // further match.
    EXPECT_FALSE(walk.replaceShown()); // replaced, and no further match in the section
    EXPECT_EQ(target.notes[0], (std::vector<std::string>{"note", "Note memo", "note"}));
    EXPECT_EQ(target.saves, (std::vector<std::size_t>{0}));
}

TEST(SelectionsTest, PutReplaceAndRemoveKeepTheTwoListsParallel)
{
    DataSetParms parms;
    EXPECT_TRUE(SelectionNames(parms).empty());
    // The name contains a delimiter byte, yet it must come back unchanged and must not split the
    // list.
    const std::string odd = std::string("A") + kDelim1 + "B";
    // Index -1 appends and returns the new selection's 1-based position.
    EXPECT_EQ(PutSelection(parms, -1, "Work", {"00001", "00003"}), 1);
    EXPECT_EQ(PutSelection(parms, -1, odd, {"00002"}), 2);
    EXPECT_EQ(SelectionNames(parms), (std::vector<std::string>{"Work", odd}));
    EXPECT_EQ(SelectionFiles(parms, 1), (std::vector<std::string>{"00001", "00003"}));
    EXPECT_EQ(SelectionFiles(parms, 2), (std::vector<std::string>{"00002"}));

    // Passing an existing index replaces that selection's name and files in place, and returns the
    // same index.
    EXPECT_EQ(PutSelection(parms, 1, "Jobs", {"LISTS"}), 1);
    EXPECT_EQ(SelectionNames(parms), (std::vector<std::string>{"Jobs", odd}));
    EXPECT_EQ(SelectionFiles(parms, 1), (std::vector<std::string>{"LISTS"}));

    // Removing selection 1 moves the next one down to 1, as the following checks show. Removing an
    // index beyond the end fails, and reading one returns no files.
    EXPECT_TRUE(RemoveSelection(parms, 1));
    EXPECT_EQ(SelectionNames(parms), (std::vector<std::string>{odd}));
    EXPECT_EQ(SelectionFiles(parms, 1), (std::vector<std::string>{"00002"}));
    EXPECT_FALSE(RemoveSelection(parms, 5));
    EXPECT_TRUE(SelectionFiles(parms, 7).empty());
}

} // namespace
} // namespace norvo
