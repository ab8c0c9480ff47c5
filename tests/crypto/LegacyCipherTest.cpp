#include "crypto/LegacyCipher.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

std::string allBytes(size_t length)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return s;
}

TEST(LegacyCipherTest, RoundTripsKeepTheLength)
{
    const std::string texts[] = {
        "", "a", "password", allBytes(256), allBytes(3000), std::string(10, '\0')};
    const std::string keys[] = {"tVmRbxHqNe", "k", std::string(1, '\0'), "", "\xFF\xFE\x01"};
    for (const std::string& key : keys) {
        for (const std::string& text : texts) {
            const std::string sealed = LegacyCipher::Encipher(text, key);
            EXPECT_EQ(sealed.size(), text.size());
            EXPECT_EQ(LegacyCipher::Decipher(sealed, key), text)
                << "key length " << key.size() << ", text length " << text.size();
        }
    }
}

// With zero bytes and a zero key only the feedback start and the position term are left:
// round(i / 5) is 0 for i = 1, 2; 1 for i = 3..7; 2 for i = 8.
TEST(LegacyCipherTest, PositionTermRoundsToNearestAndStartsFromTheFeedbackValue)
{
    const std::string key(1, '\0');
    const std::string out = LegacyCipher::Encipher(std::string(8, '\0'), key);
    const std::string want = {static_cast<char>(LegacyCipher::kFeedbackStart), 0, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(out, want);
}

TEST(LegacyCipherTest, PositionTermWrapsAt255)
{
    const std::string out = LegacyCipher::Encipher(std::string(1280, '\0'), std::string(1, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(out[1271]), 254); // i = 1272: 254.4 -> 254
    EXPECT_EQ(static_cast<unsigned char>(out[1272]), 0);   // i = 1273: 254.6 -> 255 -> 0
}

// Deciphering feeds back its own output (the plain text), not its input.
TEST(LegacyCipherTest, DecipherFeedsBackThePlainByte)
{
    const std::string key(1, '\0');
    const std::string out = LegacyCipher::Decipher(std::string(3, '\0'), key);
    const auto start = static_cast<char>(LegacyCipher::kFeedbackStart);
    EXPECT_EQ(out, std::string({start, start, static_cast<char>(start ^ 1)}));
}

TEST(LegacyCipherTest, OneCharacterKeyIsUsedAtEveryPosition)
{
    const std::string text = allBytes(50);
    EXPECT_EQ(LegacyCipher::Encipher(text, "k"), LegacyCipher::Encipher(text, "kkkkkkk"));
    EXPECT_NE(LegacyCipher::Encipher(text, "k"), LegacyCipher::Encipher(text, "kj"));
}

TEST(LegacyCipherTest, KeyIsTakenInTurn)
{
    // Bytes 1 and 3 see key bytes 1 and 1 again with a two-byte key, so changing only the
    // second key byte leaves them alone and changes byte 2.
    const std::string text = "abc";
    const std::string a = LegacyCipher::Encipher(text, "xy");
    const std::string b = LegacyCipher::Encipher(text, "xz");
    EXPECT_EQ(a[0], b[0]);
    EXPECT_NE(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
}

TEST(LegacyCipherTest, DefaultKeyIsASettingWithTheOldValue)
{
    const std::string text = "secret word";
    LegacyCipher cipher;
    EXPECT_EQ(cipher.defaultKey(), "tVmRbxHqNe");
    EXPECT_EQ(cipher.EncipherDefault(text), LegacyCipher::Encipher(text, kLegacyDefaultKey));
    EXPECT_EQ(cipher.DecipherDefault(cipher.EncipherDefault(text)), text);

    LegacyCipher other("AnotherKey");
    EXPECT_NE(other.EncipherDefault(text), cipher.EncipherDefault(text));
    other.setDefaultKey(std::string(kLegacyDefaultKey));
    EXPECT_EQ(other.EncipherDefault(text), cipher.EncipherDefault(text));
}

} // namespace
