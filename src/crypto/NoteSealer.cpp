/*
 * Seals notes with libsodium. A key word is stretched by Argon2id into a key and a check, and the
 * check and its salt go to field 9 through the KeyWordStore. The key and the word are held in
 * Secret buffers until forget(). passcodeMatches and ensureKey pick a path by the form of field 9:
 * verifiers go to checkAgainstVerifier, and old-form values go to acceptLegacyKeyWord, which
 * upgrades them through storeVerifier when the store can be written. seal and open both load the
 * key first; open then picks a path by the body's marker.
 */
#include "crypto/NoteSealer.h"

#include "crypto/KeyWordStore.h"
#include "crypto/LegacyCipher.h"
#include "platform/Sodium.h"
#include "platform/UserPort.h"

#include <algorithm>
#include <charconv>
#include <sodium.h>

namespace norvo {

namespace {

constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// The check half of the derived output; together with kKeyBytes (32) it makes the 64 bytes the key
// word is stretched to.
constexpr std::size_t kCheckBytes = 32;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Original alphabet without '=' padding, so stored text holds only letters, digits, '+' and '/',
// the set hasSealedShape tests for.
constexpr int kB64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
// A data set could carry a verifier asking for any cost; more than this is refused rather than
// letting a damaged field 9 exhaust the machine.
constexpr std::size_t kMaxMemKiB = 1024 * 1024;
constexpr unsigned long long kMaxPasses = 16;

// sodium_base64_encoded_len counts the terminating NUL, which is written and then cut: 32 bytes
// give 43 characters in a 44-byte buffer.
std::string toBase64(const unsigned char* bytes, std::size_t size)
{
    std::string out(sodium_base64_encoded_len(size, kB64), '\0');
    ::sodium_bin2base64(out.data(), out.size(), bytes, size, kB64);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

// Decodes strictly. The buffer of size*3/4+1 bytes covers any unpadded input (43 characters give
// room for 33 bytes, 32 used), no characters are ignored, and anything left unread makes the whole
// text fail.
std::optional<std::string> fromBase64(std::string_view text)
{
    std::string out(text.size() * 3 / 4 + 1, '\0');
    std::size_t size = 0;
    const char* end = nullptr;
    if (::sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                            text.size(), nullptr, &size, &end, kB64) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    return out;
}

struct Verifier
{
    // Kept in KiB, as written; checkAgainstVerifier turns it into bytes.
    std::size_t memKiB = 0;
    unsigned long long passes = 0;
    std::string salt;
    std::string check;
    bool replacedOldForm = false;
};

// Accepts only prefix, m=<digits>,t=<digits>$salt$check with an optional trailing old-form mark.
// For example "$nvk1$m=65536,t=2$<salt>$<check>$old" gives 65536 KiB, 2 passes and
// replacedOldForm. Any other shape, a salt that is not 16 bytes, a check that is not 32 bytes, or
// a cost of zero or past the caps gives nullopt.
std::optional<Verifier> parseVerifier(std::string_view stored)
{
    if (!stored.starts_with(NoteSealer::kVerifierPrefix))
        return std::nullopt;
    stored.remove_prefix(NoteSealer::kVerifierPrefix.size());
    Verifier v;
    if (!stored.starts_with("m="))
        return std::nullopt;
    const char* at = stored.data() + 2;
    const char* end = stored.data() + stored.size();
    auto r = std::from_chars(at, end, v.memKiB);
    // The r.ptr + 3 > end test keeps the three-byte compare inside the text.
    if (r.ec != std::errc() || r.ptr + 3 > end || std::string_view(r.ptr, 3) != ",t=")
        return std::nullopt;
    r = std::from_chars(r.ptr + 3, end, v.passes);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != '$')
        return std::nullopt;
    std::string_view rest(r.ptr + 1, static_cast<std::size_t>(end - r.ptr - 1));
    // The mark is stripped before splitting on '$' because it starts with '$' itself; left on, it
    // would join the check text and make it fail to decode.
    if (rest.ends_with(NoteSealer::kOldFormMark)) {
        v.replacedOldForm = true;
        rest.remove_suffix(NoteSealer::kOldFormMark.size());
    }
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos)
        return std::nullopt;
    auto salt = fromBase64(rest.substr(0, dollar));
    auto check = fromBase64(rest.substr(dollar + 1));
    if (!salt || !check || salt->size() != kSaltBytes || check->size() != kCheckBytes)
        return std::nullopt;
    if (v.memKiB == 0 || v.memKiB > kMaxMemKiB || v.passes == 0 || v.passes > kMaxPasses)
        return std::nullopt;
    v.salt = std::move(*salt);
    v.check = std::move(*check);
    return v;
}

} // namespace

// Bytes in locked, guarded memory, wiped when freed.
class NoteSealer::Secret
{
public:
    // sodium_malloc can return null, so callers test ok() before using data().
    explicit Secret(std::size_t size)
        : m_bytes(static_cast<unsigned char*>(::sodium_malloc(size))), m_size(size)
    {
    }
    ~Secret()
    {
        if (m_bytes)
            ::sodium_free(m_bytes); // zeroes, unlocks and frees
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    bool ok() const { return m_bytes != nullptr; }
    unsigned char* data() { return m_bytes; }
    const unsigned char* data() const { return m_bytes; }
    std::size_t size() const { return m_size; }
    // Used as the old cipher's key; the view is valid only while the Secret lives.
    std::string_view view() const { return {reinterpret_cast<const char*>(m_bytes), m_size}; }

private:
    unsigned char* m_bytes;
    std::size_t m_size;
};

KdfLimits KdfLimits::interactive()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

KdfLimits KdfLimits::minimum()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

NoteSealer::NoteSealer(KeyWordStore& store, UserPort& port, std::string legacyKey, KdfLimits limits)
    : m_store(store), m_port(port), m_legacyKey(std::move(legacyKey)), m_limits(limits)
{
}

NoteSealer::~NoteSealer() = default;

bool NoteSealer::isSealedForm(std::string_view body)
{
    // Both markers are six bytes long, which open() relies on when it cuts the marker off.
    return body.starts_with(kSealedMarker) || body.starts_with(kFirstSealedMarker);
}

bool NoteSealer::hasSealedShape(std::string_view body)
{
    // A marker's worth of bytes, then base64 of at least a nonce and a tag. Bytes of the old
    // cipher look random: that many of them all from the base64 alphabet does not happen.
    const std::size_t minimum = kSealedMarker.size() + (kNonceBytes + kTagBytes) * 4 / 3;
    if (body.size() < minimum)
        return false;
    // The first six bytes are skipped whatever they hold, so a body with a damaged marker still
    // has the sealed shape.
    const std::string_view rest = body.substr(kSealedMarker.size());
    return rest.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") ==
           std::string_view::npos;
}

bool NoteSealer::oldBodiesPossible() const
{
    if (!hasKeyWord())
        return false;
    const std::string& stored = m_store.storedKeyWord();
    if (!isVerifier(stored))
        return true;
    // A verifier that was defined fresh, or that does not parse, gives false.
    const std::optional<Verifier> v = parseVerifier(stored);
    return v && v->replacedOldForm;
}

// Example: record 42 sealed with the current marker gets "$nsb2$<identity>/42". First-form bodies
// were sealed with the marker alone, so that text is rebuilt to open them.
std::string NoteSealer::associatedData(std::string_view marker, const BodyOwner& owner) const
{
    if (marker == kFirstSealedMarker)
        return std::string(marker);
    return std::string(marker) + m_store.sealingIdentity() + "/" +
           std::to_string(owner.recordNumber);
}

bool NoteSealer::isVerifier(std::string_view stored)
{
    return stored.starts_with(kVerifierPrefix);
}

bool NoteSealer::hasKeyWord() const
{
    return m_store.keyWordRecordOpen() && !m_store.storedKeyWord().empty();
}

void NoteSealer::forget()
{
    m_key.reset();
    m_word.reset();
}

// The key and the word are replaced together. When the word's buffer cannot be had, neither
// changes and the passed key is freed on return. A null key keeps the word alone.
void NoteSealer::keep(std::unique_ptr<Secret> key, std::string_view word)
{
    auto kept = std::make_unique<Secret>(word.size());
    if (!kept->ok())
        return;
    std::copy(word.begin(), word.end(), kept->data());
    m_word = std::move(kept);
    m_key = std::move(key);
}

bool NoteSealer::keepDerivedKey(const Secret& derived, std::string_view word)
{
    auto key = std::make_unique<Secret>(kKeyBytes);
    if (!key->ok())
        return false;
    // Only the key half is copied; the check half stays in the caller's Secret, which is wiped
    // when it goes out of scope.
    std::copy(derived.data(), derived.data() + kKeyBytes, key->data());
    keep(std::move(key), word);
    return m_word != nullptr;
}

namespace {

// Argon2id of `word` into `out` (key followed by check).
bool derive(unsigned char* out, std::size_t size, std::string_view word, const std::string& salt,
            unsigned long long passes, std::size_t memBytes)
{
    return ::crypto_pwhash(out, size, word.data(), word.size(),
                           reinterpret_cast<const unsigned char*>(salt.data()), passes, memBytes,
                           crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

bool NoteSealer::checkAgainstVerifier(std::string_view stored, std::string_view word)
{
    // The cost comes from the stored verifier, not from m_limits, so verifiers written under other
    // limits still check.
    const std::optional<Verifier> v = parseVerifier(stored);
    if (!v || !sodiumReady())
        return false;
    Secret derived(kKeyBytes + kCheckBytes);
    if (!derived.ok() ||
        !derive(derived.data(), derived.size(), word, v->salt, v->passes, v->memKiB * 1024))
        return false;
    // A constant-time compare of the 32 check bytes; only a match goes on to keep the key.
    if (::sodium_memcmp(derived.data() + kKeyBytes, v->check.data(), kCheckBytes) != 0)
        return false;
    return keepDerivedKey(derived, word);
}

bool NoteSealer::storeVerifier(std::string_view word, bool replacesOldForm)
{
    if (!sodiumReady() || m_store.keyWordReadOnly() || !m_store.keyWordRecordOpen())
        return false;
    // A new random salt each time, so storing the same word again gives another key.
    std::string salt(kSaltBytes, '\0');
    ::randombytes_buf(salt.data(), salt.size());
    Secret derived(kKeyBytes + kCheckBytes);
    if (!derived.ok() ||
        !derive(derived.data(), derived.size(), word, salt, m_limits.opsLimit, m_limits.memLimit))
        return false;
    // m= is written in KiB (memLimit / 1024), which checkAgainstVerifier multiplies back; with the
    // interactive limits this is m=65536,t=2.
    const std::string stored =
        std::string(kVerifierPrefix) + "m=" + std::to_string(m_limits.memLimit / 1024) +
        ",t=" + std::to_string(m_limits.opsLimit) + "$" +
        toBase64(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "$" +
        toBase64(derived.data() + kKeyBytes, kCheckBytes) +
        (replacesOldForm ? std::string(kOldFormMark) : std::string());

    // The key is kept only once its salt is on disk: a note sealed under a salt that was never
    // stored could not be opened again.
    if (!m_store.replaceStoredKeyWord(stored))
        return false;
    return keepDerivedKey(derived, word);
}

bool NoteSealer::acceptLegacyKeyWord(std::string_view word)
{
    const std::string& stored = m_store.storedKeyWord();
    // The old form of field 9 is the key word under the legacy key given at construction, so
    // deciphering it gives the word back.
    std::string plain = LegacyCipher::Decipher(stored, m_legacyKey);
    const bool same =
        plain.size() == word.size() && ::sodium_memcmp(plain.data(), word.data(), word.size()) == 0;
    ::sodium_memzero(plain.data(), plain.size());
    if (!same)
        return false;
    // On a read-only data set (or when the record cannot be written) the word alone is kept:
    // enough to open bodies of the old form, never used to seal.
    if (!storeVerifier(word, true))
        keep(nullptr, word);
    // True once the word is held, with or without a key.
    return m_word != nullptr;
}

bool NoteSealer::defineKeyWord(std::string_view word)
{
    // Needs at least 6 bytes and no existing key word; a five-letter word is refused before any
    // work.
    if (word.size() < static_cast<std::size_t>(kMinKeyWordLength) || hasKeyWord())
        return false;
    // Drops any held key first, so a failed store leaves nothing of an earlier word in memory.
    forget();
    return storeVerifier(word);
}

bool NoteSealer::passcodeMatches(const std::string& entry)
{
    if (!hasKeyWord())
        return false;
    const std::string& stored = m_store.storedKeyWord();
    if (isVerifier(stored))
        return checkAgainstVerifier(stored, entry);
    return acceptLegacyKeyWord(entry);
}

bool NoteSealer::ensureKey(const std::string& caption)
{
    // A held word is enough here even without a key; seal checks m_key on its own.
    if (m_word)
        return true;
    if (!hasKeyWord())
        return false;
    const std::string& stored = m_store.storedKeyWord();
    if (!isVerifier(stored)) {
        // The old form can be read without asking, as earlier versions did; it is replaced by a
        // verifier on the way.
        std::string plain = LegacyCipher::Decipher(stored, m_legacyKey);
        // acceptLegacyKeyWord deciphers field 9 again and compares it with this same text, so it
        // matches; it then upgrades field 9 and keeps the word.
        const bool ok = acceptLegacyKeyWord(plain);
        ::sodium_memzero(plain.data(), plain.size());
        return ok;
    }
    // Only verifier-form data sets ask the user, and each entry is judged by passcodeMatches,
    // which loads the key on a match.
    return m_port.verifyPassword(
        caption, kNotePasscodeLabel, 0, 0,
        [this](const std::string& entry) { return passcodeMatches(entry); });
}

std::optional<std::string> NoteSealer::seal(std::string_view texts, const BodyOwner& owner)
{
    // m_key is null after a load of the word alone, so sealing is refused rather than falling back
    // to the old cipher.
    if (!sodiumReady() || !ensureKey() || !m_key)
        return std::nullopt;
    const std::string ad = associatedData(kSealedMarker, owner);
    std::string box(kNonceBytes + texts.size() + kTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    ::randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    ::crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceBytes, &written, reinterpret_cast<const unsigned char*>(texts.data()),
        texts.size(), reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce,
        m_key->data());
    box.resize(kNonceBytes + written);
    // Example: 10 bytes of texts make a 50-byte box (24 + 10 + 16), which is 67 base64 characters
    // after the marker.
    return std::string(kSealedMarker) +
           toBase64(reinterpret_cast<const unsigned char*>(box.data()), box.size());
}

std::optional<std::string> NoteSealer::openOldForm(std::string_view body, const BodyOwner& owner)
{
    // The old cipher cannot tell a wrong key from a right one, so it is tried only under the
    // conditions that make an old-form body plausible.
    if (hasSealedShape(body) || !oldBodiesPossible())
        return std::nullopt;
    // Here the key word itself is the cipher key, not the derived key.
    std::string plain = LegacyCipher::Decipher(body, m_word->view());
    // A level-2 list of escaped texts never holds the level-1 delimiter, and holds one text per
    // section; anything else was enciphered under another key word, or is damaged.
    const auto texts = std::count(plain.begin(), plain.end(), '\xFE') + 1;
    if (plain.find('\xFF') != std::string::npos ||
        (owner.sectionCount >= 1 && texts != owner.sectionCount)) {
        ::sodium_memzero(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

std::optional<std::string> NoteSealer::open(std::string_view sealed, const BodyOwner& owner)
{
    if (!sodiumReady() || !ensureKey())
        return std::nullopt;
    if (!isSealedForm(sealed))
        return openOldForm(sealed, owner);
    if (!m_key)
        return std::nullopt;
    const std::string_view marker = sealed.substr(0, kSealedMarker.size());
    const std::string ad = associatedData(marker, owner);
    const std::optional<std::string> box = fromBase64(sealed.substr(marker.size()));
    // Anything shorter than a nonce and a tag cannot be a box; this test also keeps the size
    // subtraction below from wrapping.
    if (!box || box->size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box->data());
    std::string plain(box->size() - kNonceBytes - kTagBytes, '\0');
    unsigned long long size = 0;
    // Fails on a wrong key, altered bytes, or associated data of another record or file.
    if (::crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &size, nullptr, nonce + kNonceBytes,
            box->size() - kNonceBytes, reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
            nonce, m_key->data()) != 0)
        return std::nullopt;
    plain.resize(size);
    return plain;
}

} // namespace norvo
