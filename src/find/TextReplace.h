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

} // namespace norvo
