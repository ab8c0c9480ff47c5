/*
 * Tests the note encryption commands (encrypting, unlocking, decrypting and locking notes) through
 * NoteEncryption, with a scripted user port answering password prompts and a RecordingView
 * capturing what the editor would show. The Encryption fixture seeds notes 8 and 9 under a root
 * tree item, chooses the prompt style and supplies a clock the test can move, so unlock expiry is
 * tested without waiting. The tests cover key word rules, the three-try limit, the three prompt
 * styles, tampered and old-form bodies, and that no plain word of an encrypted note survives in
 * any file of the data set folder, even when a run is killed before its scrub.
 */
#include "dataset/NoteEncryption.h"

#include "crypto/LegacyCipher.h"
#include "support/SealedDataSet.h"
#include "trees/TreeList.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvo;
using norvo::test::SealedDataSet;
using namespace std::chrono_literals;

namespace {

// Ten characters, so it passes the six-character minimum the key word test enforces.
constexpr const char* kWord = "marmalade7";

// Records what NoteEncryption tells the editor to show, so tests can check locked or unlocked
// state without a window.
struct RecordingView : NoteEncryptionView
{
    // Clears both sections and the notice, so after a lock the tests see empty sections with the
    // notice set only by showLockedNotice.
    void clearEditor() override
    {
        sections.clear();
        notice = false;
    }
    void showLockedNotice() override { notice = true; }
    void showSections(const NoteRecord&, const std::vector<NoteSection>& shown) override
    {
        sections = shown;
    }
    void setLockPanel(bool visible, int picture) override
    {
        lockVisible = visible;
        // A hidden panel records picture 0, so a test that sees a lock picture also knows the
        // panel was shown.
        lockPicture = visible ? picture : 0;
    }

    std::vector<NoteSection> sections;
    bool notice = false;
    bool lockVisible = false;
    int lockPicture = 0;
};

// A data set with notes 8 and 9 in a tree, and the encryption commands over it.
class Encryption : public SealedDataSet
{
public:
    // Note 8 has two sections and note 9 one; the shown sections are compared with these to tell
    // which note was opened.
    const std::vector<NoteSection> eight = {{0, "Title:", "Eight"}, {1, "", "pin 1234"}};
    const std::vector<NoteSection> nine = {{0, "Title:", "Nine"}};

    // The clock lambda returns the fixture's clock member, so tests move time by adding to it.
    // Ask-to-encrypt is off by default, so EncryptNote skips its passcode prompt.
    explicit Encryption(int style = 2)
        : encryption(records, sealer, port, view, [this] { return clock; })
    {
        seed({note(8, eight), note(9, nine)});
        open();
        // Tree by index: 0 the root, 1 note 8, 2 note 9; each note item's data is its note number.
        tree.addItem("File");
        tree.setData(0, "0\xFEZ2");
        for (const char* number : {"8", "9"})
            tree.setData(tree.addChild(0, number), number);
        encryption.setPromptStyle(style);
        encryption.setAskToEncrypt(false);
    }

    // Makes the item current and shows it; false means the note was not shown open.
    bool show(int item)
    {
        tree.setCurrentIndex(item);
        return encryption.ShowNote(tree.item(item).data);
    }

    // Notes 8 and 9 encrypted, the key word defined, the unlock state as at the start.
    void encryptBoth()
    {
        // The key word is defined on the sealer directly so EncryptNote asks for nothing, and the
        // port is cleared so later checks count only the test's own prompts and messages.
        ASSERT_TRUE(sealer.defineKeyWord(kWord));
        for (int item : {1, 2}) {
            ASSERT_TRUE(show(item));
            ASSERT_TRUE(encryption.EncryptNote(tree));
        }
        port.clear();
    }

    // Counts only password prompts among everything the port has shown.
    int prompts() const
    {
        int n = 0;
        for (const auto& shown : port.shown())
            n += shown.kind == ScriptedUserPort::Kind::Password;
        return n;
    }

    std::chrono::steady_clock::time_point clock{};
    RecordingView view;
    TreeList tree;
    NoteEncryption encryption;
};

// With no key word and ask-to-encrypt on, encrypting asks three times in order: define, confirm,
// then passcode. The stored note is sealed, its tree item purple with the lock picture, the tree
// tagged changed and the editor left locked.
TEST(NoteEncryption, FirstEncryptDefinesTheKeyWordAndShowsTheNoteLocked)
{
    Encryption e;
    e.encryption.setAskToEncrypt(true);
    ASSERT_TRUE(e.show(1));
    e.port.answerPassword(kWord);
    e.port.answerPassword(kWord);
    e.port.answerPassword(kWord); // option 45
    ASSERT_TRUE(e.encryption.EncryptNote(e.tree));

    std::vector<std::string> captions;
    for (const auto& shown : e.port.shown())
        captions.push_back(shown.text);
    EXPECT_EQ(captions, (std::vector<std::string>{" Norvo! - Define Note Encrypt Key",
                                                  " Norvo! - Confirm Note Encrypt Key",
                                                  " Norvo! - Passcode Required to Encrypt"}));
    const NoteRecord stored = *e.stored(8);
    EXPECT_TRUE(stored.isSealed());
    EXPECT_EQ(stored.sectionLabels, e.note(8, e.eight).sectionLabels); // labels stay plain
    EXPECT_EQ(e.tree.item(1).colour, NoteEncryption::kPurple);
    EXPECT_EQ(e.tree.item(1).picture, NoteEncryption::kLockTreePicture);
    EXPECT_EQ(e.tree.tag(), TreeList::kChangedTag);
    EXPECT_TRUE(e.view.notice);
    EXPECT_TRUE(e.view.sections.empty());
    EXPECT_EQ(e.view.lockPicture, NoteEncryption::kLockedPicture);
    EXPECT_FALSE(e.encryption.state().shownUnlocked);
}

TEST(NoteEncryption, DefiningTheKeyWordNeedsSixCharactersAndTheSameWordTwice)
{
    const std::vector<std::vector<std::string>> entries = {
        {"abcde"},             // OK stays disabled: the dialog can only be cancelled
        {kWord, "marmalade8"}, // the confirmation fails after three tries
        {kWord},               // cancelled at the confirmation
    };
    for (const auto& typed : entries) {
        Encryption e;
        ASSERT_TRUE(e.show(1));
        for (const std::string& entry : typed)
            e.port.answerPassword(entry);
        // Each failed definition leaves no key word, note 8 plain and its tree colour unchanged.
        EXPECT_FALSE(e.encryption.EncryptNote(e.tree));
        EXPECT_FALSE(e.sealer.hasKeyWord());
        EXPECT_FALSE(e.stored(8)->isSealed());
        EXPECT_EQ(e.tree.item(1).colour, TreeItem::kDefaultColour);
    }
}

// The fourth answer, the right word, is never asked for: three wrong entries end the unlock, and
// note 9's record is unchanged.
TEST(NoteEncryption, WrongPasscodeIsRefusedAfterTheThirdTry)
{
    Encryption e;
    e.encryptBoth();
    const NoteRecord before = *e.stored(9);
    for (const char* entry : {"wrong-one", "wrong-two", "wrong-three", kWord})
        e.port.answerPassword(entry);
    EXPECT_FALSE(e.encryption.UnlockNote());
    EXPECT_EQ(e.prompts(), 3);
    EXPECT_FALSE(e.encryption.state().shownUnlocked);
    EXPECT_TRUE(e.view.sections.empty());
    EXPECT_EQ(*e.stored(9), before);
}

// Style 1 unlocks only the note being shown, so note 9 and then note 8 again both come up locked.
TEST(NoteEncryption, StyleOneAsksForEveryEncryptedNote)
{
    Encryption e(1);
    e.encryptBoth();
    EXPECT_FALSE(e.show(1));
    e.port.answerPassword(kWord);
    ASSERT_TRUE(e.encryption.UnlockNote());
    EXPECT_EQ(e.view.sections, e.eight);
    EXPECT_EQ(e.view.lockPicture, NoteEncryption::kUnlockedPicture);
    EXPECT_FALSE(e.show(2));
    EXPECT_FALSE(e.show(1)); // the unlock was spent
    EXPECT_TRUE(e.view.notice);
    EXPECT_EQ(e.view.lockPicture, NoteEncryption::kLockedPicture);
}

// Style 2 keeps an unlock for five minutes: after 4 minutes note 9 shows without a prompt, after 6
// it stays locked. Showing never prompts itself, so the count stays at 1.
TEST(NoteEncryption, StyleTwoAsksAgainAfterFiveMinutes)
{
    struct Case
    {
        std::chrono::minutes after;
        bool shown;
    };
    for (const Case c : {Case{4min, true}, Case{6min, false}}) {
        Encryption e(2);
        e.encryptBoth();
        e.show(1);
        e.port.answerPassword(kWord);
        ASSERT_TRUE(e.encryption.UnlockNote());
        e.clock += c.after;
        EXPECT_EQ(e.show(2), c.shown) << c.after.count() << " minutes";
        EXPECT_EQ(e.view.sections.empty(), !c.shown);
        EXPECT_EQ(e.prompts(), 1);
    }
}

// Trace: unlocked at 0, note 9 shown at 4 minutes, note 8 at 8 (4 since the last showing), then 14
// is 6 minutes after the last showing, so it is refused and the lasting unlock dropped.
TEST(NoteEncryption, StyleTwoCountsFromTheLastOpenShowing)
{
    Encryption e(2);
    e.encryptBoth();
    e.show(1);
    e.port.answerPassword(kWord);
    ASSERT_TRUE(e.encryption.UnlockNote());
    e.clock += 4min;
    EXPECT_TRUE(e.show(2));
    e.clock += 4min;
    EXPECT_TRUE(e.show(1));
    e.clock += 6min;
    EXPECT_FALSE(e.show(2));
    EXPECT_FALSE(e.encryption.state().lastingUnlock);
}

// Style 3 keeps one unlock for the whole run: ten hours later note 9 still shows with its own
// sections and no second prompt.
TEST(NoteEncryption, StyleThreeAsksOncePerRun)
{
    Encryption e(3);
    e.encryptBoth();
    e.show(1);
    e.port.answerPassword(kWord);
    ASSERT_TRUE(e.encryption.UnlockNote());
    e.clock += 10h;
    EXPECT_TRUE(e.show(2));
    EXPECT_EQ(e.view.sections, e.nine);
    EXPECT_TRUE(e.show(1));
    EXPECT_EQ(e.prompts(), 1);
}

TEST(NoteEncryption, DecryptNeedsTheNoteShowingThenWritesItPlain)
{
    Encryption e(2);
    e.encryptBoth();
    // Note 8 is current but still locked, so decrypting is refused with a message and the record
    // stays sealed.
    e.show(1);
    EXPECT_FALSE(e.encryption.DecryptNote(e.tree));
    EXPECT_EQ(e.port.messages(),
              std::vector<std::string>{"To Un-Encrypt a Note, it must be showing, or - \r\n"
                                       "Save an already Encrypted Note the same as a normal Note"});
    EXPECT_TRUE(e.stored(8)->isSealed());

    e.port.answerPassword(kWord);
    ASSERT_TRUE(e.encryption.UnlockNote());
    e.port.answerPassword(kWord); // styles 1 and 2 ask again to decrypt
    ASSERT_TRUE(e.encryption.DecryptNote(e.tree));
    const NoteRecord stored = *e.stored(8);
    EXPECT_FALSE(stored.isSealed());
    // Decrypting writes the original sections back plain and removes the tree colour, picture and
    // lock panel.
    EXPECT_EQ(stored.sections(), e.eight);
    EXPECT_EQ(e.tree.item(1).colour, TreeItem::kDefaultColour);
    EXPECT_EQ(e.tree.item(1).picture, 0);
    EXPECT_FALSE(e.view.lockVisible);
}

// The first lock panel click asks for the word and unlocks; the second locks again and drops the
// style 3 lasting unlock, so note 9 stays locked.
TEST(NoteEncryption, LockPanelLocksTheOpenNoteAgain)
{
    Encryption e(3);
    e.encryptBoth();
    e.show(1);
    e.port.answerPassword(kWord);
    e.encryption.lockPanelClicked(e.tree); // unlocks
    EXPECT_EQ(e.view.sections, e.eight);
    e.encryption.lockPanelClicked(e.tree); // locks, and ends the lasting unlock
    EXPECT_TRUE(e.view.notice);
    EXPECT_FALSE(e.encryption.state().lastingUnlock);
    EXPECT_FALSE(e.show(2));
    // Locking saved the open texts sealed again, not the emptied editor.
    e.port.answerPassword(kWord);
    e.show(1);
    ASSERT_TRUE(e.encryption.UnlockNote());
    EXPECT_EQ(e.view.sections, e.eight);
}

TEST(NoteEncryption, TamperedBodyIsRefusedAndLeftUnchanged)
{
    Encryption e(3);
    e.encryptBoth();
    NoteRecord damaged = *e.stored(8);
    // Flips the low bit of one byte near the end of the sealed texts, so the body no longer opens
    // with the right word.
    damaged.sectionTexts[damaged.sectionTexts.size() - 3] ^= 1;
    ASSERT_EQ(e.records.WriteRecord(damaged), kStoreOk);

    e.show(1);
    e.port.answerPassword(kWord);
    EXPECT_FALSE(e.encryption.UnlockNote());
    ASSERT_EQ(e.port.messages().size(), 1u);
    EXPECT_NE(e.port.messages()[0].find("can not be opened"), std::string::npos);
    EXPECT_TRUE(e.view.sections.empty());
    EXPECT_TRUE(e.view.notice);
    EXPECT_FALSE(e.encryption.state().shownUnlocked);

    // Neither command writes over it.
    EXPECT_TRUE(e.encryption.EncryptNote(e.tree));
    EXPECT_FALSE(e.encryption.DecryptNote(e.tree));
    EXPECT_EQ(*e.stored(8), damaged);
    // The other note still opens.
    EXPECT_TRUE(e.show(2));
}

// Old form: the key word is stored enciphered with the legacy default key and the texts with the
// old word. It still unlocks; encrypting again writes the new sealed form and replaces the stored
// key word with a verifier.
TEST(NoteEncryption, OldFormNoteOpensAndIsSealedAnewWhenLockedAgain)
{
    Encryption e(3);
    const char* oldWord = "oldsecret";
    e.dataSet.parms().keyWord = LegacyCipher::Encipher(oldWord, kLegacyDefaultKey);
    NoteRecord old = e.note(8, e.eight);
    old.flags = NoteRecord::kSealedFlag;
    old.sectionTexts = LegacyCipher::Encipher(old.sectionTexts, oldWord);
    ASSERT_EQ(e.records.WriteRecord(old), kStoreOk);

    EXPECT_FALSE(e.show(1));
    e.port.answerPassword(oldWord);
    ASSERT_TRUE(e.encryption.UnlockNote());
    EXPECT_EQ(e.view.sections, e.eight);
    EXPECT_TRUE(e.encryption.EncryptNote(e.tree));
    const NoteRecord stored = *e.stored(8);
    EXPECT_TRUE(NoteSealer::isSealedForm(stored.sectionTexts));
    EXPECT_TRUE(NoteSealer::isVerifier(e.fx.readParms().keyWord));
    EXPECT_TRUE(e.show(1)); // style 3: still unlocked for the run
    EXPECT_EQ(e.view.sections, e.eight);
}

// The note was stored plain first: encrypting it must leave no copy of its words in the record
// file's free space, its text index or the write-ahead logs.
TEST(NoteEncryption, EncryptedNoteLeavesNoPlainWordInTheDataSetFolder)
{
    // With ask-to-encrypt off and no key word, encrypting asks only to define and to confirm,
    // hence two answers.
    Encryption e;
    ASSERT_TRUE(e.records.ReadNote(8));
    ASSERT_TRUE(e.records.UpdateNote(false, {{0, "Title:", "Eight"}, {1, "", "quokka zanzibar"}},
                                     false)); // a plain edit still in the log
    ASSERT_TRUE(e.show(1));
    e.port.answerPassword(kWord);
    e.port.answerPassword(kWord);
    ASSERT_TRUE(e.encryption.EncryptNote(e.tree));

    const auto check = [&](const char* when) {
        int files = 0;
        for (const auto& [name, bytes] : e.folderFiles()) {
            ++files;
            EXPECT_EQ(bytes.find("quokka"), std::string::npos) << name << " " << when;
            EXPECT_EQ(bytes.find("zanzibar"), std::string::npos) << name << " " << when;
            EXPECT_EQ(bytes.find(kWord), std::string::npos) << name << " " << when;
        }
        // More than three files must be searched, so the check cannot pass on an empty or missing
        // folder.
        EXPECT_GT(files, 3) << when;
    };
    check("while open");
    e.dataSet.CloseDataSet("8");
    check("after closing");
}

// What a run does up to the sealed save of a plain note, without the scrub that follows it.
bool sealWithoutScrub(SealedDataSet& d)
{
    // Does a run's steps up to the sealed save of note 8: open, define the key word, read the
    // note, set the sealed flag on its buffer.
    if (!d.dataSet.OpenDataSetParms(d.fx.dataSetPath) || !d.dataSet.OpenNoteFile(d.fx.system))
        return false;
    if (!d.sealer.defineKeyWord(kWord) || !d.records.ReadNote(8))
        return false;
    d.records.noteBuffer().flags |= NoteRecord::kSealedFlag;
    std::vector<NoteSection> sections(2);
    sections[0] = {0, "Title:", "Eight"};
    sections[1] = {1, "", "quokka zanzibar"};
    // The scrub-due mark is written before the sealed save, so a run killed after the save still
    // leaves the mark for the next open to act on.
    return d.records.markScrubDue() && d.records.UpdateNote(false, sections, false);
}

TEST(NoteEncryption, AScrubCutShortByAKillIsFinishedAtTheNextOpen)
{
    SealedDataSet d;
    d.seed({SealedDataSet::note(8, {{0, "Title:", "Eight"}, {1, "", "quokka zanzibar"}})});
    const auto plainWordsLeft = [&] {
        int found = 0;
        for (const auto& [name, bytes] : d.folderFiles())
            found += bytes.find("zanzibar") != std::string::npos;
        return found;
    };

    // The run that seals the note is killed between the sealed save and its scrub.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(sealWithoutScrub(d) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(plainWordsLeft(), 0); // what the scrub is for

    // Opening the data set again should see the mark, scrub the folder of the plain words and
    // clear the mark, so it no longer reads "1".
    d.open();
    EXPECT_EQ(plainWordsLeft(), 0);
    std::string due;
    ASSERT_EQ(d.dataSet.store().VmxReadNote(DataSet::kScrubDueName, due), kStoreOk);
    EXPECT_NE(due, "1");
}

} // namespace
