#pragma once
// Seals the section texts of encrypted notes, and keeps the note key word of the open data set.
//
// The key word is never stored. Field 9 of the data set parameter record holds a verifier:
//     "$nvk1$m=<memory KiB>,t=<passes>$<salt>$<check>"
// Argon2id (libsodium, salt 16 bytes) stretches the key word to 64 bytes: the first 32 are the
// sealing key, the last 32 the check. Both texts are base64 without padding, so field 9 is plain
// ASCII. A typed passcode is right when it gives the same check; the salt is the data set's own,
// so the same key word gives another key in every data set.
//
// A sealed body (field 21 when flag bit 1 is set) is
//     "$nsb2$" + base64(nonce (24 bytes) + XChaCha20-Poly1305 ciphertext with its 16-byte tag)
// with associated data "$nsb2$" + the record file's identity + "/" + the record number, so the
// body opens only in the note it was sealed for. It never holds the delimiters 254 and 255, so
// it travels inside record strings and lists unchanged. Bodies of the first sealed form
// ("$nsb1$", associated data the marker alone) still open, and are sealed in the new form when
// they are next saved.
//
// A body without a marker is of the old form (the legacy cipher under the key word). The old
// cipher has no check of its own, so it is tried only in data sets whose key word came from
// the old form (field 9 still old, or a verifier marked "$old" when it replaced one), only for
// a body that does not have the shape of a sealed one (a damaged marker), and its result is
// kept only when it holds as many texts as the note has sections. Field 9 values of the old
// form (the key word under the legacy default key) are accepted too, and replaced by a
// verifier as soon as the key word is used on a writable data set.
//
// The derived key and the key word live in locked memory (sodium_malloc) while the data set is
// open and are wiped by forget(), which the session calls whenever the data set closes.

#include "crypto/BodySealer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// The prompt of the passcode dialog of an encrypted note.
inline constexpr const char* kNotePasscodeLabel = "Enter Note Passcode";

class KeyWordStore;
class UserPort;

// The cost of Argon2id for new verifiers; a stored verifier carries its own.
struct KdfLimits
{
    unsigned long long opsLimit = 0;
    std::size_t memLimit = 0;

    // libsodium's interactive limits (2 passes over 64 MiB).
    static KdfLimits interactive();
    // The cheapest the library allows; for tests only.
    static KdfLimits minimum();
};

class NoteSealer : public BodySealer
{
public:
    static constexpr std::string_view kVerifierPrefix = "$nvk1$";
    static constexpr std::string_view kSealedMarker = "$nsb2$";
    static constexpr std::string_view kFirstSealedMarker = "$nsb1$";
    static constexpr std::string_view kOldFormMark = "$old";
    static constexpr int kMinKeyWordLength = 6;

    NoteSealer(KeyWordStore& store, UserPort& port, std::string legacyKey,
               KdfLimits limits = KdfLimits::interactive());
    ~NoteSealer() override;
    NoteSealer(const NoteSealer&) = delete;
    NoteSealer& operator=(const NoteSealer&) = delete;

    // Field 9 holds a key word (in either form).
    bool hasKeyWord() const;
    // The key is in memory.
    bool keyLoaded() const { return m_key != nullptr; }

    // Stores the verifier of a new key word in field 9, writes the parameter record and keeps
    // the key. Refused when the word is too short, the data set is read-only, a key word exists
    // already, or the record cannot be written.
    bool defineKeyWord(std::string_view word);

    // Makes the key available: held already; else from a field 9 of the old form; else by
    // asking for the passcode (verify mode, `caption`). False when there is no key word or the
    // passcode was refused.
    bool ensureKey(const std::string& caption = " Norvo! - Note is locked");

    // Wipes the key and the key word.
    void forget();

    // BodySealer. seal() and open() load the key as ensureKey() does.
    std::optional<std::string> seal(std::string_view texts, const BodyOwner& owner) override;
    std::optional<std::string> open(std::string_view sealed, const BodyOwner& owner) override;
    // A right passcode also loads the key.
    bool passcodeMatches(const std::string& entry) override;

    // Whether a field 21 value is of a sealed form (else it is of the old form).
    static bool isSealedForm(std::string_view body);
    // Whether a field 21 value has the shape of a sealed body, its marker aside: such a body
    // with an unknown marker is damaged, never of the old form.
    static bool hasSealedShape(std::string_view body);
    // Whether a field 9 value is a verifier (else, when not empty, the old form).
    static bool isVerifier(std::string_view stored);

private:
    class Secret;

    // Derives key and check from `word` under the stored verifier; true when the check agrees.
    bool checkAgainstVerifier(std::string_view stored, std::string_view word);
    // The old form of field 9: compares, and on success replaces it by a verifier.
    bool acceptLegacyKeyWord(std::string_view word);
    // A fresh verifier for `word` in field 9, written to disk; keeps the key. False (field 9
    // unchanged) when it cannot be written.
    bool storeVerifier(std::string_view word, bool replacesOldForm = false);
    // Whether bodies of the old form may exist in this data set.
    bool oldBodiesPossible() const;
    std::optional<std::string> openOldForm(std::string_view body, const BodyOwner& owner);
    std::string associatedData(std::string_view marker, const BodyOwner& owner) const;
    void keep(std::unique_ptr<Secret> key, std::string_view word);
    // Keeps the key half of a derived key-and-check, with the word; false when memory failed.
    bool keepDerivedKey(const Secret& derived, std::string_view word);

    KeyWordStore& m_store;
    UserPort& m_port;
    std::string m_legacyKey;
    KdfLimits m_limits;
    std::unique_ptr<Secret> m_key;
    std::unique_ptr<Secret> m_word;
};

} // namespace norvo
