/*
 * Shows the note of a tree item and runs the encrypt, un-encrypt and unlock commands on it.
 * ShowNote records which item is shown (the bookmark) and its open sections, and decides from the
 * prompt style and the unlock state whether a sealed note opens or shows locked. The commands act
 * only when the tree's current item, the note buffer of Records and the bookmark all name the same
 * record. They take the editor's sections, change the sealed flag and save through
 * Records::UpdateNote, which seals the texts or not according to that flag. The kept sections stay
 * empty whenever the shown note is locked.
 */
#include "dataset/NoteEncryption.h"

#include "crypto/NoteSealer.h"
#include "dataset/Records.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

namespace {

// Field 1 of the data string read as a number; a missing or non-numeric field gives 0, which
// stands for no note.
long recordNumber(const std::string& itemData)
{
    return std::atol(GetField2(itemData, 1).c_str());
}

} // namespace

NoteEncryption::NoteEncryption(Records& records, NoteSealer& sealer, UserPort& port,
                               NoteEncryptionView& view, Clock now)
    : m_records(records), m_sealer(sealer), m_port(port), m_view(view),
      m_now(now ? std::move(now) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void NoteEncryption::setPromptStyle(int style)
{
    // Any style outside 1 to 3 falls back to 2.
    m_style = style >= 1 && style <= 3 ? style : 2;
    // Style 1 asks for every note, so a lasting unlock from another style must not carry over.
    if (m_style == 1)
        m_state.lastingUnlock = false;
}

void NoteEncryption::clearShown()
{
    m_bookmark.clear();
    m_sections.clear();
    m_state.shownUnlocked = false;
}

void NoteEncryption::shownNoteSaved(const std::string& itemData,
                                    const std::vector<NoteSection>& sections, bool isNew)
{
    if (isNew) {
        // The commands work on it at once, without the user showing it again.
        m_bookmark = itemData;
        m_sections = sections;
        m_state.shownUnlocked = false;
        return;
    }
    // A note shown locked keeps no open sections, and a save cannot give it any.
    if (recordNumber(itemData) == recordNumber(m_bookmark) && !m_sections.empty())
        m_sections = sections;
}

bool NoteEncryption::askPasscode(const std::string& caption)
{
    // The modal counter is held for as long as the prompt is up.
    ModalCount::Scope modal;
    // Each entry is checked with the sealer's passcodeMatches; the result is true only on a match.
    return m_port.verifyPassword(
        caption, kNotePasscodeLabel, 0, 0,
        [this](const std::string& entry) { return m_sealer.passcodeMatches(entry); });
}

void NoteEncryption::showLocked()
{
    m_sections.clear();
    m_state.shownUnlocked = false;
    m_view.clearEditor();
    m_view.showLockedNotice();
    m_view.setLockPanel(true, kLockedPicture);
}

std::optional<std::string> NoteEncryption::openBody(const NoteRecord& note)
{
    // The record number and section count go with the texts, the same pair Records::UpdateNote
    // passes when it seals a body.
    std::optional<std::string> texts =
        m_sealer.open(note.sectionTexts, {note.number, note.sectionCount});
    if (!texts)
        m_port.showMessage("This Encrypted Note can not be opened - it is damaged, or it was "
                           "encrypted with another Encrypt Key.  It has been left unchanged.",
                           MsgCode::OkStop, kProgramTitle);
    return texts;
}

bool NoteEncryption::ShowNote(const std::string& itemData)
{
    // The bookmark is set even when the read fails, so UnlockNote can still try this item.
    m_bookmark = itemData;
    m_sections.clear();
    const long number = recordNumber(itemData);
    m_view.clearEditor();
    // Record number 0 or a failed read (ReadNote shows its own message) leaves the editor empty
    // and the lock panel hidden.
    if (number == 0 || !m_records.ReadNote(number)) {
        m_state.shownUnlocked = false;
        m_view.setLockPanel(false, 0);
        return false;
    }
    const NoteRecord& note = m_records.noteBuffer();
    if (!note.isSealed()) {
        m_state.shownUnlocked = false;
        m_view.setLockPanel(false, 0);
        m_sections = note.sections();
        m_view.showSections(note, m_sections);
        return true;
    }

    // Style 1: the one-shot unlock set by the last passcode opens this note only and is spent
    // here.
    if (m_style == 1) {
        m_state.shownUnlocked = m_state.oneShotUnlock;
        m_state.oneShotUnlock = false;
    } else {
        m_state.shownUnlocked = m_state.lastingUnlock;
        // Style 2: a note validated at 0 s and shown at 400 s stays locked, since 400 > 302.4 s,
        // and the lasting unlock ends; shown at 200 s it opens. Style 3 never expires within the
        // run.
        if (m_style == 2 && m_state.lastValidation &&
            now() - *m_state.lastValidation > kRevalidateAfter) {
            m_state.shownUnlocked = false;
            m_state.lastingUnlock = false;
        }
    }
    // Even when the state is unlocked, a key the sealer cannot make ready leaves the note locked.
    if (!m_state.shownUnlocked || !m_sealer.ensureKey()) {
        showLocked();
        return false;
    }
    std::optional<std::string> texts = openBody(note);
    if (!texts) {
        showLocked();
        return false;
    }
    m_view.setLockPanel(true, kUnlockedPicture);
    // Each open showing renews the validation time, so under style 2 the interval counts from the
    // last note opened.
    m_state.lastValidation = now();
    // The open texts go into a copy; the note buffer keeps the sealed body as stored.
    NoteRecord open = note;
    open.sectionTexts = std::move(*texts);
    m_sections = open.sections();
    m_view.showSections(note, m_sections);
    return true;
}

bool NoteEncryption::currentNoteItem(TreeList& tree, int& index) const
{
    index = tree.currentIndex();
    // Index 0 is the file's root, never a note.
    if (index <= 0 || !tree.isValidIndex(index))
        return false;
    const long number = recordNumber(tree.item(index).data);
    // The commands work on the note shown, which is the one in the note buffer.
    return number != 0 && number == m_records.noteBuffer().number &&
           recordNumber(m_bookmark) == number;
}

bool NoteEncryption::defineKeyWord()
{
    ModalCount::Scope modal;
    std::string word;
    // A cancelled first prompt stores nothing.
    if (!m_port.resolvePassword(" Norvo! - Define Note Encrypt Key", word,
                                "Enter a KeyWord to use to Encrypt your Notes.  It must be more "
                                "than 5 characters long.",
                                999, NoteSealer::kMinKeyWordLength - 1))
        return false;
    std::string again = word;
    const bool confirmed = m_port.resolvePassword(
        " Norvo! - Confirm Note Encrypt Key", again,
        "Re-Enter your KeyWord for verification.  Make a note of it as it can not be recovered.",
        999, NoteSealer::kMinKeyWordLength - 1);
    // The key word is stored only when the second prompt also succeeds.
    const bool stored = confirmed && m_sealer.defineKeyWord(word);
    // Both copies are overwritten with zeros before the strings are released.
    std::fill(word.begin(), word.end(), '\0');
    std::fill(again.begin(), again.end(), '\0');
    return stored;
}

bool NoteEncryption::takeEditorSections(TreeList& tree, int& index,
                                        std::vector<NoteSection>& sections)
{
    sections = m_sections;
    if (!m_view.saveEditorSections(sections))
        return false;
    // Saving may have re-sorted the folder (a changed title): find the item again.
    return currentNoteItem(tree, index);
}

bool NoteEncryption::save(const std::vector<NoteSection>& sections)
{
    if (!m_records.UpdateNote(false, sections, false))
        return false;
    // The kept sections follow the saved ones only when the write succeeded.
    m_sections = sections;
    return true;
}

bool NoteEncryption::EncryptNote(TreeList& tree)
{
    int index = 0;
    if (!currentNoteItem(tree, index))
        return false;
    NoteRecord& note = m_records.noteBuffer();
    // A note shown locked has no open texts to save: it stays sealed as it is (saving the
    // empty editor would throw its body away).
    if (note.isSealed() && !m_state.shownUnlocked) {
        showLocked();
        return true;
    }

    if (!m_sealer.hasKeyWord()) {
        if (!defineKeyWord())
            return false;
    } else if (!m_askToEncrypt && !m_sealer.ensureKey(" Norvo! - Passcode Required to Encrypt")) {
        return false;
    }
    if (m_askToEncrypt && !askPasscode(" Norvo! - Passcode Required to Encrypt"))
        return false;

    // What is sealed is what the editor holds now, typed a moment ago or saved just before.
    std::vector<NoteSection> sections;
    if (!takeEditorSections(tree, index, sections))
        return false;
    // The flags are kept so they can be put back if the save fails, so the buffer never claims a
    // seal that is not on disk.
    const std::int32_t flags = note.flags;
    const bool wasPlain = !note.isSealed();
    // The mark is on the disk before the sealed body is: whatever ends this run, the plain
    // copies are scrubbed now or at the next open.
    if (wasPlain && !m_records.markScrubDue())
        return false;
    // Set before saving, because UpdateNote seals the texts when the record carries this flag.
    note.flags |= NoteRecord::kSealedFlag;
    if (!save(sections)) {
        m_records.noteBuffer().flags = flags;
        return false;
    }
    // Only a note that was plain had plain texts in the store to scrub; ScrubStore clears the
    // scrub-due mark when it succeeds.
    if (wasPlain)
        m_records.ScrubStore();
    tree.setColour(index, kPurple);
    // An item with its own icon keeps it; the others get the lock picture.
    if (tree.item(index).pictureNumber < 1)
        tree.setPicture(index, kLockTreePicture);
    tree.setTag(std::string(TreeList::kChangedTag));
    // The note shows locked right after sealing, whatever the unlock state.
    showLocked();
    tree.setCurrentIndex(index);
    return true;
}

bool NoteEncryption::DecryptNote(TreeList& tree)
{
    int index = 0;
    if (!currentNoteItem(tree, index))
        return false;
    NoteRecord& note = m_records.noteBuffer();
    // On a plain note the command works as encrypt.
    if (!note.isSealed())
        return EncryptNote(tree);
    if (!m_state.shownUnlocked) {
        m_port.showMessage("To Un-Encrypt a Note, it must be showing, or - \r\n"
                           "Save an already Encrypted Note the same as a normal Note",
                           MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // Style 3 asks once per run, so the unlock already given is enough.
    if (m_style != 3 && !askPasscode(" Norvo! - Passcode Required to Decrypt"))
        return false;

    std::vector<NoteSection> sections;
    if (!takeEditorSections(tree, index, sections))
        return false;
    // With the flag cleared, UpdateNote writes the texts open.
    note.flags &= ~NoteRecord::kSealedFlag;
    if (!save(sections)) {
        // The flag is set back so the buffer matches what is on disk.
        m_records.noteBuffer().flags |= NoteRecord::kSealedFlag;
        return false;
    }
    tree.setColour(index, TreeItem::kDefaultColour);
    if (tree.item(index).pictureNumber < 1)
        tree.setPicture(index, 0);
    tree.setTag(std::string(TreeList::kChangedTag));
    // The note is now plain, so no unlock applies to it any more.
    m_state.shownUnlocked = false;
    m_view.setLockPanel(false, 0);
    m_view.focusTree();
    return true;
}

bool NoteEncryption::UnlockNote()
{
    // Either nothing is shown or no key word is defined, so there is nothing to unlock.
    if (recordNumber(m_bookmark) == 0 || !m_sealer.hasKeyWord())
        return false;
    if (!askPasscode(" Norvo! - Note is locked"))
        return false;
    m_state.shownUnlocked = true;
    // Both kinds of unlock are set; under style 1 the one-shot unlock is spent by the ShowNote
    // call just below.
    m_state.oneShotUnlock = true;
    m_state.lastValidation = now();
    if (m_style != 1)
        m_state.lastingUnlock = true;
    m_view.setLockPanel(true, kUnlockedPicture);
    // A copy is passed, since ShowNote overwrites m_bookmark with its argument.
    return ShowNote(std::string(m_bookmark));
}

void NoteEncryption::lockPanelClicked(TreeList& tree)
{
    if (m_state.shownUnlocked) {
        (void)EncryptNote(tree);
        // Locking from the panel also ends the lasting unlock, so the next encrypted note asks
        // again.
        m_state.lastingUnlock = false;
    } else {
        (void)UnlockNote();
    }
    m_view.focusTree();
}

} // namespace norvo
