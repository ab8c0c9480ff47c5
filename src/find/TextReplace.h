#pragma once
// Replacing text in notes, and cleaning it: the rules behind Search & Replace and Clean Text.
//
// Matching works on the bytes of the stored (UTF-8) text; without Match Case, ASCII letters
// compare without regard to case. Every replacement is made on the plain text (delimiters
// unescaped) and the result is escaped again like every stored text, so neither the words
// searched for nor their replacement can ever split a field.
//
// Several notes are changed together or not at all: every record is built first and all of them
// are written in one transaction. A sealed note is opened through the sealer, changed and sealed
// again under its own number; one that does not open is left exactly as it is (its ciphertext
// is never searched or rewritten). The link flags of every changed section are worked out again,
// since a replacement can add or remove a link.

#include "store/RecordStore.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvo {

class BodySealer;

// The find text that asks for the text to be cleaned rather than searched (any case).
inline constexpr std::string_view kCleanTextMarker = "(CRLF)";

// The byte position of the first occurrence of `find` at or after `from`; npos when none (or
// when `find` is empty).
std::size_t FindOccurrence(std::string_view text, std::string_view find, std::size_t from,
                           bool matchCase);

// Replaces every occurrence from left to right, going on just after each inserted replacement
// (so a replacement is never searched again), and adds their number to `count`. The marker
// kCleanTextMarker cleans the text instead (ReflowParagraphs) and leaves `count` alone.
std::string ReplaceAllInText(std::string_view text, std::string_view find,
                             std::string_view replacement, long& count, bool matchCase);

struct NotesReplace
{
    std::string find; // kCleanTextMarker to clean
    std::string replacement;
    bool matchCase = false;
    std::string now; // "YYYYMMDDhhmmss": the changed notes' modified date; empty keeps it
};

struct NotesReplaceResult
{
    StoreStatus status = kStoreOk; // anything else: nothing was written
    long replacements = 0;
    std::vector<std::string> changed; // keys of the notes written
    // Notes whose title changed: key and the new title (plain).
    std::vector<std::pair<std::string, std::string>> retitled;
    std::vector<std::string> skippedSealed; // sealed notes that did not open
};

// Replaces in the contents and then the titles of the notes `keys` (notes that cannot be read
// are skipped), writing all changed notes in one transaction.
NotesReplaceResult ReplaceInNotes(RecordStore& store, BodySealer* sealer,
                                  const std::vector<std::string>& keys,
                                  const NotesReplace& request);

// The note being edited as the walk of Search & Replace sees it: its sections counted from 0,
// texts as the editor holds them (plain, UTF-8), and the notes of the walk.
class NoteTextTarget
{
public:
    virtual ~NoteTextTarget() = default;
    virtual int sectionCount() const = 0;
    virtual std::string sectionText(int section) const = 0;
    // Brings the section into view and selects the range (byte offsets).
    virtual void showMatch(int section, std::size_t start, std::size_t length) = 0;
    // Puts the section's new text in through the editor, so that its change tracking applies.
    virtual void setSectionText(int section, const std::string& text) = 0;
    // Saves the open note when it was changed.
    virtual void saveNote() = 0;
    // Opens note `index` of the walk (from 0) in the editor; false when it cannot be opened.
    virtual bool openNote(int index) = 0;
};

// The walk of Find Next, Replace and Replace All over the open note (or one section of it) and
// then the further notes of the walk, section after section and note after note.
class ReplaceWalk
{
public:
    struct Options
    {
        std::string find;
        std::string replacement;
        bool matchCase = false;
        int firstSection = 0; // where the walk starts
        bool oneSection = false;
        int notes = 1; // the open note is note 0
    };

    ReplaceWalk(NoteTextTarget& target, Options options);

    // The next occurrence, shown (and replaced when asked); false, with the open note saved,
    // when the walk has come to its end.
    bool next(bool replace);
    // Replaces the occurrence the last next(false) showed, then looks for the next one.
    bool replaceShown();
    // Replaces every occurrence up to the end of the walk; their number.
    long replaceAll();

    int note() const { return m_note; }
    int section() const { return m_section; }

private:
    NoteTextTarget& m_target;
    Options m_options;
    int m_note = 0;
    int m_section = 0;
    std::size_t m_position = 0;
    // The occurrence shown last: its section and offset, none after a replacement.
    int m_shownSection = -1;
    std::size_t m_shownAt = 0;
};

} // namespace norvo
