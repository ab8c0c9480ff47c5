#include "crypto/NoteSealer.h"

#include "crypto/LegacyCipher.h"
#include "support/SealedDataSet.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::SealedDataSet;

namespace {

constexpr const char* kWord = "marmalade7";

bool holdsDelimiter(std::string_view text)
{
    return text.find('\xFE') != text.npos || text.find('\xFF') != text.npos;
}

TEST(NoteSealer, KeyWordIsStoredOnlyAsAVerifier)
{
    SealedDataSet d;
    d.open();
    EXPECT_FALSE(d.sealer.defineKeyWord("abcde")); // more than 5 characters are needed
    EXPECT_FALSE(d.sealer.hasKeyWord());
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    EXPECT_FALSE(d.sealer.defineKeyWord("another1")); // one key word per data set

    const std::string stored = d.fx.readParms().keyWord;
    EXPECT_TRUE(stored.starts_with("$nvk1$m=8,t=1$")) << stored;
    EXPECT_EQ(stored.find(kWord), std::string::npos);
    EXPECT_FALSE(holdsDelimiter(stored));

    d.sealer.forget();
    EXPECT_FALSE(d.sealer.keyLoaded());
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
    std::string texts = "Title\xFEline 1\r\nline 2\xFE";
    for (int c = 0; c < 254; ++c)
        texts += static_cast<char>(c);
    const auto sealed = d.sealer.seal(texts);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(NoteSealer::isSealedForm(*sealed));
    EXPECT_FALSE(holdsDelimiter(*sealed));
    EXPECT_EQ(sealed->find("line 1"), std::string::npos);
    EXPECT_NE(*d.sealer.seal(texts), *sealed); // a fresh nonce every time
    EXPECT_EQ(d.sealer.open(*sealed), texts);
    EXPECT_EQ(d.sealer.open(*d.sealer.seal("")), "");
}

TEST(NoteSealer, DamagedOrForeignBodiesDoNotOpen)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    const std::string sealed = *d.sealer.seal("Secret\xFEtexts");

    SealedDataSet other; // the same key word in another data set gives another key
    other.open();
    ASSERT_TRUE(other.sealer.defineKeyWord(kWord));

    std::string flipped = sealed;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        flipped,
        sealed.substr(0, sealed.size() - 4),
        sealed.substr(0, NoteSealer::kSealedMarker.size() + 10),
        sealed + "!",
        *other.sealer.seal("Secret\xFEtexts"),
    };
    for (const std::string& body : cases)
        EXPECT_FALSE(d.sealer.open(body)) << body;
}

TEST(NoteSealer, WithoutTheKeyInMemorySealingAsksForThePasscode)
{
    SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord(kWord));
    const std::string sealed = *d.sealer.seal("Secret");
    d.sealer.forget();

    // Three wrong entries: refused, nothing sealed or opened.
    for (const char* entry : {"wrong-one", "wrong-two", "wrong-three"})
        d.port.answerPassword(entry);
    EXPECT_FALSE(d.sealer.open(sealed));
    ASSERT_EQ(d.port.shown().size(), 3u);
    EXPECT_EQ(d.port.shown()[0].text, " Norvo! - Note is locked");
    EXPECT_EQ(d.port.shown()[2].title, "Enter Note Passcode\r\nINCORRECT - RE ENTER");

    d.port.answerPassword(kWord);
    EXPECT_EQ(d.sealer.open(sealed), "Secret");
}

// Data sets of earlier versions hold the key word under the legacy default key, and bodies
// enciphered with the key word itself.
class LegacyDataSet : public SealedDataSet
{
public:
    static constexpr const char* kOldWord = "oldsecret";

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
    EXPECT_FALSE(d.sealer.passcodeMatches("oldsecreT"));
    EXPECT_FALSE(NoteSealer::isVerifier(d.fx.readParms().keyWord));
    EXPECT_TRUE(d.sealer.passcodeMatches(LegacyDataSet::kOldWord));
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
    EXPECT_EQ(d.sealer.open(stored.sectionTexts), d.records.outputBuffer().sectionTexts);
}

TEST(NoteSealer, OldFormBodyUnderAnotherKeyWordIsRefused)
{
    LegacyDataSet d;
    ASSERT_TRUE(d.sealer.passcodeMatches(LegacyDataSet::kOldWord));
    // Deciphered under the wrong key word the list holds level-1 delimiters.
    std::string body(64, '\xFF');
    EXPECT_FALSE(d.sealer.open(LegacyCipher::Encipher(body, LegacyDataSet::kOldWord)));
}

} // namespace
