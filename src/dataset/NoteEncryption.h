#pragma once
// The encrypt and un-encrypt commands on the current note, the passcode prompt, and the rule
// that decides whether an encrypted note is shown open or locked.
//
// Unlock state (process-wide, lost when the program ends):
// - shown unlocked: the shown note's texts may be shown;
// - one-shot unlock: set by a passcode, spent by the next encrypted note shown (style 1);
// - lasting unlock: set by a passcode under styles 2 and 3;
// - the time of the last validation: under style 2 a lasting unlock ends when more than
//   0.0035 of a day (302.4 seconds) has passed since then. Every open showing renews it.
// Prompting styles ("ENStyle"): 1 ask for every encrypted note, 2 ask after five minutes,
// 3 ask once per run.
//
// A sealed body that does not open (wrong key, damaged text) is refused with a message and left
// as it is: it is never shown as garbage, and no command here writes over it.

#include "records/NoteRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvo {

class NoteSealer;
class Records;
class TreeList;
class UserPort;

// What the encryption commands ask of the window: the editor area and the lock panel.
class NoteEncryptionView
{
public:
    virtual ~NoteEncryptionView() = default;

    virtual void clearEditor() {}
    // " ** NOTE IS ENCRYPTED **" in the editor area (NoteEncryption::kLockedNotice).
    virtual void showLockedNotice() {}
    // The note's sections, texts open.
    virtual void showSections(const NoteRecord& /*note*/,
                              const std::vector<NoteSection>& /*sections*/)
    {
    }
    // The lock panel of the status strip: hidden, or shown with picture 215 (locked) or 216.
    virtual void setLockPanel(bool /*visible*/, int /*picture*/) {}
    virtual void focusTree() {}
    // Before the shown note is sealed or opened for good: the editor's pending edit is saved
    // the way leaving the note saves it, and `sections` (the sections kept from showing the
    // note) become what the editor holds. False when that save failed; nothing is sealed then.
    virtual bool saveEditorSections(std::vector<NoteSection>& /*sections*/) { return true; }
};

class NoteEncryption
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr const char* kLockedNotice = " ** NOTE IS ENCRYPTED **";
    static constexpr int kLockedPicture = 215;
    static constexpr int kUnlockedPicture = 216;
    // The tree's picture-table entry for an encrypted note without an icon of its own.
    static constexpr std::int32_t kLockTreePicture = 35;
    static constexpr std::uint32_t kPurple = 0x800080;
    // 0.0035 of a day.
    static constexpr std::chrono::milliseconds kRevalidateAfter{302400};

    struct UnlockState
    {
        bool shownUnlocked = false;
        bool oneShotUnlock = false;
        bool lastingUnlock = false;
        std::optional<std::chrono::steady_clock::time_point> lastValidation;
    };

    // Without a clock the steady clock is used.
    NoteEncryption(Records& records, NoteSealer& sealer, UserPort& port, NoteEncryptionView& view,
                   Clock now = {});

    // "ENStyle": 1 to 3; anything else counts as 2. Choosing 1 ends a lasting unlock.
    void setPromptStyle(int style);
    int promptStyle() const { return m_style; }
    // Option 45, "Always ask for Encrypt Key to encrypt data".
    void setAskToEncrypt(bool ask) { m_askToEncrypt = ask; }

    // Reads and shows the note of an item data string under the unlock rules. True when its
    // sections are shown.
    bool ShowNote(const std::string& itemData);
    // The encrypt command on the current item of `tree` (the note shown).
    bool EncryptNote(TreeList& tree);
    // The un-encrypt command; on a note that is not encrypted, the encrypt command.
    bool DecryptNote(TreeList& tree);
    // Asks for the passcode of the shown note and shows it open.
    bool UnlockNote();
    // The click on the lock panel: locks the open note again, or asks to unlock it.
    void lockPanelClicked(TreeList& tree);

    const UnlockState& state() const { return m_state; }
    // The sections of the shown note, texts open; empty while it is locked. They stand for the
    // editor's content when the note is saved.
    const std::vector<NoteSection>& shownSections() const { return m_sections; }
    const std::string& shownItem() const { return m_bookmark; }
    // Forget which note is shown (the data set closed); the unlock state stays for the run.
    void clearShown();
    // The shown note (`itemData`) was saved from the editor with these sections, texts open;
    // a new note saved becomes the note shown.
    void shownNoteSaved(const std::string& itemData, const std::vector<NoteSection>& sections,
                        bool isNew);

private:
    bool currentNoteItem(TreeList& tree, int& index) const;
    bool defineKeyWord();
    bool askPasscode(const std::string& caption);
    // The open list of texts of the note buffer's sealed body; nullopt after the refusal.
    std::optional<std::string> openBody(const NoteRecord& note);
    // The editor's sections of the note on the current item, its pending edit saved; false
    // when that save failed or the item no longer holds the shown note.
    bool takeEditorSections(TreeList& tree, int& index, std::vector<NoteSection>& sections);
    bool save(const std::vector<NoteSection>& sections);
    void showLocked();
    std::chrono::steady_clock::time_point now() const { return m_now(); }

    Records& m_records;
    NoteSealer& m_sealer;
    UserPort& m_port;
    NoteEncryptionView& m_view;
    Clock m_now;
    UnlockState m_state;
    int m_style = 2;
    bool m_askToEncrypt = true;
    std::string m_bookmark;
    std::vector<NoteSection> m_sections;
};

} // namespace norvo
