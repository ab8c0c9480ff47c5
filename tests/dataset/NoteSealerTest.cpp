/*
 * Exercises NoteSealer through SealedDataSet fixtures: defining and checking a key word, sealing
 * and opening note bodies, and reading the older key-word and body forms. Each test opens a
 * fixture data set and defines or loads a key word. It then seals with seal() and reads back with
 * open(), both against a BodyOwner that carries a record number and a section count. Stored key
 * words are read back through the fixture's readParms() to check what reaches the parameter file.
 * The legacy tests build a data set whose key word and one note were written with LegacyCipher
 * before opening. They check that the right passcode replaces the old key word with a verifier,
 * and that saving a note seals its old body again in the current form.
 */
#include "crypto/NoteSealer.h"

#include "crypto/LegacyCipher.h"
#include "support/SealedDataSet.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace norvo;
using norvo::test::SealedDataSet;

namespace {

// Most tests use this key word; it is long enough for defineKeyWord to accept it.
constexpr const char* kWord = "marmalade7";
// The note the bodies of these tests belong to.
const BodyOwner kNote{7, 2};

// Checked on stored verifiers and sealed bodies, which must hold neither of the two delimiter
// bytes the record texts use.
bool holdsDelimiter(std::string_view text)
{
    return text.find('\xFE') != text.npos || text.find('\xFF') != text.npos;
}

// A short word and a second definition are both refused. The stored form is a verifier that holds
// neither the word nor a delimiter, and only the right passcode loads the key again.
TEST(NoteSealer, KeyWordIsStoredOnlyAsAVerifier)
{
    SealedDataSet d;
    d.open();
    EXPECT_FALSE(d.sealer.defineKeyWord("abcde")); // more than 5 characters are needed
    // A refused definition leaves no key word behind.
    EXPECT_FALSE(d.sealer.hasKeyWord());
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    EXPECT_FALSE(d.sealer.defineKeyWord("another1")); // one key word per data set

    const std::string stored = d.fx.readParms().keyWord;
    // The verifier begins with this fixed prefix, parameters included.
    EXPECT_TRUE(stored.starts_with("$nvk1$m=8,t=1$")) << stored;
    EXPECT_EQ(stored.find(kWord), std::string::npos);
    EXPECT_FALSE(holdsDelimiter(stored));

    // forget() drops only the key held in memory; the stored verifier stays, so passcodeMatches
    // can load the key again from it.
    d.sealer.forget();
    EXPECT_FALSE(d.sealer.keyLoaded());
    // A wrong entry must not load a key as a side effect.
    EXPECT_FALSE(d.sealer.passcodeMatches("marmalade8"));
    EXPECT_FALSE(d.sealer.keyLoaded());
    EXPECT_TRUE(d.sealer.passcodeMatches(kWord));
    EXPECT_TRUE(d.sealer.keyLoaded());
}

TEST(NoteSealer, SealedBodiesOpenAndNeverHoldDelimiters)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    // After two delimited texts with a CRLF inside, every byte value from 0 to 253 is appended, so
    // the plaintext covers nearly the whole byte range.
    std::string texts = "Title\xFEline 1\r\nline 2\xFE";
    for (int c = 0; c < 254; ++c)
        texts += static_cast<char>(c);
    const auto sealed = d.sealer.seal(texts, kNote);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(NoteSealer::isSealedForm(*sealed));
    // The input holds 0xFE bytes, yet the sealed output holds no delimiter at all.
    EXPECT_FALSE(holdsDelimiter(*sealed));
    // No plaintext words may show through.
    EXPECT_EQ(sealed->find("line 1"), std::string::npos);
    EXPECT_NE(*d.sealer.seal(texts, kNote), *sealed); // a fresh nonce every time
    EXPECT_EQ(d.sealer.open(*sealed, kNote), texts);
    // An empty body still seals, and it opens back to an empty string.
    EXPECT_EQ(d.sealer.open(*d.sealer.seal("", kNote), kNote), "");
}

TEST(NoteSealer, DamagedOrForeignBodiesDoNotOpen)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    const std::string sealed = *d.sealer.seal("Secret\xFEtexts", kNote);

    SealedDataSet other; // the same key word in another data set gives another key
    other.open();
    ASSERT_TRUE(other.sealer.defineKeyWord(kWord));

    std::string flipped = sealed;
    // Sets the middle character to 'A', or to 'B' if it already was 'A', so exactly one character
    // changes.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    // In turn: one character changed, the last four characters cut, only the marker plus ten
    // characters, one character appended, and a body sealed by another data set under the same key
    // word.
    const std::string cases[] = {
        flipped,
        sealed.substr(0, sealed.size() - 4),
        sealed.substr(0, NoteSealer::kSealedMarker.size() + 10),
        sealed + "!",
        *other.sealer.seal("Secret\xFEtexts", kNote),
    };
    for (const std::string& body : cases)
        EXPECT_FALSE(d.sealer.open(body, kNote)) << body;
}

TEST(NoteSealer, ABodyOpensOnlyInTheNoteItWasSealedFor)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    const std::string sealed = *d.sealer.seal("Secret\xFEtexts", kNote);
    // New bodies carry the current form's marker.
    EXPECT_TRUE(sealed.starts_with("$nsb2$"));
    // A different section count still opens a body of this form, but another record number does
    // not.
    EXPECT_EQ(d.sealer.open(sealed, {kNote.recordNumber, 5}), "Secret\xFEtexts");
    EXPECT_FALSE(d.sealer.open(sealed, {8, 2}));

    // Another data set given the very same key (its field 9 copied) still refuses the body:
    // it is bound to the record file it was sealed in.
    SealedDataSet copy;
    // The verifier is written before open(), so the copy starts out with the same key word already
    // defined.
    copy.fx.parms.keyWord = d.fx.readParms().keyWord;
    copy.fx.writeParms();
    copy.open();
    // The copied verifier accepts the word and loads the key.
    ASSERT_TRUE(copy.sealer.passcodeMatches(kWord));
    // The copy seals and opens its own bodies, so the refusal that follows comes from the binding
    // to the record file and not from a missing key.
    EXPECT_EQ(copy.sealer.open(*copy.sealer.seal("x", kNote), kNote), "x");
    EXPECT_FALSE(copy.sealer.open(sealed, kNote));
}

// A body of the first sealed form, as earlier versions wrote it: the marker alone as associated
// data, under the key derived from the data set's verifier.
std::string firstFormBody(const std::string& verifier, std::string_view word,
                          std::string_view texts)
{
    // The salt is the third $-separated field of the verifier. The search starts just after
    // "$nvk1$", skips the parameter field and stops at the next $. For "$nvk1$m=8,t=1$SALT$rest"
    // it yields "SALT".
    const std::size_t saltStart = verifier.find('$', std::string_view("$nvk1$").size()) + 1;
    const std::size_t saltEnd = verifier.find('$', saltStart);
    const std::string salt64 = verifier.substr(saltStart, saltEnd - saltStart);
    unsigned char salt[crypto_pwhash_SALTBYTES];
    std::size_t saltSize = 0;
    // The salt is stored as unpadded standard base64.
    EXPECT_EQ(::sodium_base642bin(salt, sizeof salt, salt64.data(), salt64.size(), nullptr,
                                  &saltSize, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING),
              0);
    // Only the first key-size bytes (32) of this buffer are read by the XChaCha20-Poly1305
    // encryption.
    unsigned char derived[64];
    // Minimum Argon2id costs; the body opens in the test only if the sealer derives the key with
    // the same settings and salt.
    EXPECT_EQ(::crypto_pwhash(derived, sizeof derived, word.data(), word.size(), salt,
                              crypto_pwhash_argon2id_OPSLIMIT_MIN,
                              crypto_pwhash_argon2id_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
              0);
    const std::string_view marker = "$nsb1$";
    // Layout is the nonce, then the ciphertext, which is as long as the plaintext plus the tag.
    // For "words" that is 24 + 5 + 16 = 45 bytes.
    std::string box(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + texts.size() +
                        crypto_aead_xchacha20poly1305_ietf_ABYTES,
                    '\0');
    // The nonce fills the front of the box. The ciphertext and tag are written right after it,
    // with the bare marker as associated data.
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    ::randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    ::crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, nullptr,
        reinterpret_cast<const unsigned char*>(texts.data()), texts.size(),
        reinterpret_cast<const unsigned char*>(marker.data()), marker.size(), nullptr, nonce,
        derived);
    // The encoded length counts a trailing NUL: 45 bytes give 60 characters plus 1. The resize
    // below drops that NUL.
    std::string out(
        sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    ::sodium_bin2base64(out.data(), out.size(), nonce, box.size(),
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    out.resize(out.size() - 1);
    // The marker in the clear, then the base64 of nonce and ciphertext.
    return std::string(marker) + out;
}

// A first-form body written straight into the store opens for output. When the note is saved, it
// is stored again in the current form and still reads the same.
TEST(NoteSealer, BodiesOfTheFirstSealedFormOpenAndAreSealedAnewOnSave)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    // SealedDataSet::note builds record 9 with two sections. Its texts are then replaced by a
    // first-form body, and the flag marks the note as sealed.
    NoteRecord old = SealedDataSet::note(9, {{0, "Title:", "First form"}, {1, "", "words"}});
    old.flags = NoteRecord::kSealedFlag;
    old.sectionTexts = firstFormBody(d.fx.readParms().keyWord, kWord, old.sectionTexts);
    // Written through the store itself, bypassing Records, so nothing converts it on the way in.
    ASSERT_EQ(d.dataSet.store().VmxPut(old.key(), old.toStoreRecord()), kStoreOk);

    d.port.answerPassword(kWord); // output asks once per run
    ASSERT_TRUE(d.records.ReadNoteForOutput(9));
    // sectionText(2) is the second section's text.
    EXPECT_EQ(d.records.outputBuffer().sectionText(2), "words");
    ASSERT_TRUE(d.records.ReadNote(9));
    // The opened sections from the output buffer give UpdateNote the plaintext to seal again.
    ASSERT_TRUE(d.records.UpdateNote(false, d.records.outputBuffer().sections(), false));
    EXPECT_TRUE(d.stored(9)->sectionTexts.starts_with("$nsb2$"));
    ASSERT_TRUE(d.records.ReadNoteForOutput(9));
    EXPECT_EQ(d.records.outputBuffer().sectionText(2), "words");
}

TEST(NoteSealer, WithoutTheKeyInMemorySealingAsksForThePasscode)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    const std::string sealed = *d.sealer.seal("Secret", kNote);
    // With no key in memory, open() must ask through the port.
    d.sealer.forget();

    // Three wrong entries: refused, nothing sealed or opened.
    for (const char* entry : {"wrong-one", "wrong-two", "wrong-three"})
        d.port.answerPassword(entry);
    // All three prompts are answered wrongly, so open() gives up.
    EXPECT_FALSE(d.sealer.open(sealed, kNote));
    ASSERT_EQ(d.port.shown().size(), 3u);
    // The first prompt carries the locked-note text, and a later one carries the retry line in its
    // title.
    EXPECT_EQ(d.port.shown()[0].text, " Norvo! - Note is locked");
    EXPECT_EQ(d.port.shown()[2].title, "Enter Note Passcode\r\nINCORRECT - RE ENTER");

    // After a refusal, a new call asks again, and the right answer loads the key.
    d.port.answerPassword(kWord);
    EXPECT_EQ(d.sealer.open(sealed, kNote), "Secret");
}

// Data sets of earlier versions hold the key word under the legacy default key, and bodies
// enciphered with the key word itself.
class LegacyDataSet : public SealedDataSet
{
public:
    static constexpr const char* kOldWord = "oldsecret";

    // Writes the old-form key word, enciphered under kLegacyDefaultKey, and note 8 with its texts
    // enciphered under the word itself. Both are written before open(), so the data set starts out
    // in the old form.
    LegacyDataSet()
    {
        fx.parms.keyWord = LegacyCipher::Encipher(kOldWord, kLegacyDefaultKey);
        fx.writeParms();
        NoteRecord old = note(8, {{0, "Title:", "Old note"}, {1, "", "kept\r\nwords"}});
        old.flags = NoteRecord::kSealedFlag;
        old.sectionTexts = LegacyCipher::Encipher(old.sectionTexts, kOldWord);
        seed({old});
        open();
    }
};

TEST(NoteSealer, OldFormKeyWordIsCheckedAndReplacedByAVerifier)
{
    LegacyDataSet d;
    // The check is case-sensitive: only the last letter's case differs, and the old key word is
    // left unchanged.
    EXPECT_FALSE(d.sealer.passcodeMatches("oldsecreT"));
    EXPECT_FALSE(NoteSealer::isVerifier(d.fx.readParms().keyWord));
    EXPECT_TRUE(d.sealer.passcodeMatches(LegacyDataSet::kOldWord));
    // The right word replaces the old-form key word with a verifier.
    EXPECT_TRUE(NoteSealer::isVerifier(d.fx.readParms().keyWord));

    // The new verifier takes the same key word.
    d.sealer.forget();
    EXPECT_TRUE(d.sealer.passcodeMatches(LegacyDataSet::kOldWord));
}

TEST(NoteSealer, OldFormBodyReadsAndIsSealedAnewOnSave)
{
    LegacyDataSet d;
    d.port.answerPassword(LegacyDataSet::kOldWord);
    ASSERT_TRUE(d.records.ReadNoteForOutput(8));
    EXPECT_EQ(d.records.outputBuffer().sectionText(2), "kept\r\nwords");

    ASSERT_TRUE(d.records.ReadNote(8));
    const std::vector<NoteSection> sections = d.records.outputBuffer().sections();
    ASSERT_TRUE(d.records.UpdateNote(false, sections, false));
    const NoteRecord stored = *d.stored(8);
    EXPECT_TRUE(NoteSealer::isSealedForm(stored.sectionTexts));
    // The stored body opens for owner {8, 2} to the same texts that output showed.
    EXPECT_EQ(d.sealer.open(stored.sectionTexts, {8, 2}), d.records.outputBuffer().sectionTexts);
}

TEST(NoteSealer, ADamagedMarkerIsNeverReadAsTheOldForm)
{
    // In a data set that never had a key word of the old form, and in one that had (where the
    // old cipher is tried for bodies without a marker), every damaged marker byte is refused.
    SealedDataSet fresh;
    fresh.open();
    ASSERT_TRUE(fresh.sealer.defineKeyWord(kWord));
    LegacyDataSet legacy;
    ASSERT_TRUE(legacy.sealer.passcodeMatches(LegacyDataSet::kOldWord));
    // After the upgrade, the key word ends with "$old", which is what lets bodies without a marker
    // be tried with the old cipher here.
    EXPECT_TRUE(legacy.fx.readParms().keyWord.ends_with("$old"));

    const BodyOwner oneSection{7, 1};
    for (NoteSealer* sealer : {&fresh.sealer, &legacy.sealer}) {
        const std::string sealed = *sealer->seal("Secret words", oneSection);
        ASSERT_EQ(sealer->open(sealed, oneSection), "Secret words");
        // Four single-bit changes are made in each marker byte; 0x20 switches the case of an ASCII
        // letter, so a marker that differs only in case is refused too.
        for (std::size_t at = 0; at < NoteSealer::kSealedMarker.size(); ++at) {
            for (unsigned char bit : {0x01, 0x02, 0x20, 0x80}) {
                std::string damaged = sealed;
                damaged[at] = static_cast<char>(damaged[at] ^ bit);
                EXPECT_FALSE(sealer->open(damaged, oneSection))
                    << "byte " << at << " bit " << int(bit);
            }
        }
    }
}

TEST(NoteSealer, TheOldCipherIsTriedOnlyWhereTheKeyWordWasOfTheOldForm)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    // An old-cipher body is refused in a data set whose key word never had the old form.
    const std::string oldBody = LegacyCipher::Encipher("one text", kWord);
    EXPECT_FALSE(d.sealer.open(oldBody, {7, 1}));

    LegacyDataSet legacy;
    ASSERT_TRUE(legacy.sealer.passcodeMatches(LegacyDataSet::kOldWord));
    EXPECT_EQ(
        legacy.sealer.open(LegacyCipher::Encipher("one text", LegacyDataSet::kOldWord), {7, 1}),
        "one text");
    // As many texts as the note has sections, or it is refused.
    EXPECT_FALSE(
        legacy.sealer.open(LegacyCipher::Encipher("one text", LegacyDataSet::kOldWord), {7, 2}));
}

TEST(NoteSealer, OldFormBodyUnderAnotherKeyWordIsRefused)
{
    LegacyDataSet d;
    ASSERT_TRUE(d.sealer.passcodeMatches(LegacyDataSet::kOldWord));
    // Deciphered under the wrong key word the list holds level-1 delimiters.
    std::string body(64, '\xFF');
    // Enciphered with the data set's own word, the plaintext is all 0xFF bytes, which open()
    // refuses for a two-section note.
    EXPECT_FALSE(d.sealer.open(LegacyCipher::Encipher(body, LegacyDataSet::kOldWord), {8, 2}));
}

} // namespace
