/*
 * Checks how stored passwords are made and checked. PasswordHash::hash gives a salted argon2id
 * string. checkStoredPassword accepts that form, the older LegacyCipher form under the default key
 * or a given one, and an empty stored value. The hash must also sit whole as a field of a sharing
 * specification.
 */
#include "crypto/PasswordHash.h"

#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

TEST(PasswordHashTest, HashChecksOnlyTheRightPasswordAndFitsALevel2List)
{
    const auto stored = PasswordHash::hash("s3cret pass");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(PasswordHash::isHash(*stored));
    EXPECT_FALSE(PasswordHash::isLegacyForm(*stored));
    EXPECT_TRUE(stored->starts_with("$argon2id$")) << *stored;
    // Each byte of the hash is checked to be ASCII, one by one.
    for (char c : *stored)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << *stored;

    EXPECT_TRUE(PasswordHash::checkStoredPassword(*stored, "s3cret pass"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword(*stored, "s3cret pasS"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword(*stored, ""));

    // The sharing specification: mode, read password, update password.
    const std::string sharing = "1" + std::string(kDelim2Text) + *stored + std::string(kDelim2Text);
    // With the mode "1" first, the hash in field 2 and an empty field 3, the text counts three
    // fields. Field 2 comes back unchanged, so the hash adds no level-2 delimiter of its own.
    EXPECT_EQ(CountFields2(sharing), 3);
    EXPECT_EQ(GetField2(sharing, 2), *stored);
}

TEST(PasswordHashTest, SaltMakesEveryHashDifferent)
{
    const auto a = PasswordHash::hash("same");
    const auto b = PasswordHash::hash("same");
    ASSERT_TRUE(a && b);
    // Two hashes of the same password differ, yet the second one still checks.
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(PasswordHash::checkStoredPassword(*b, "same"));
}

TEST(PasswordHashTest, OldEncipheredFormIsStillAccepted)
{
    // The old form is the password enciphered under the default key, with no prefix.
    const std::string stored = LegacyCipher::Encipher("letmein", kLegacyDefaultKey);
    EXPECT_TRUE(PasswordHash::isLegacyForm(stored));
    EXPECT_FALSE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::checkStoredPassword(stored, "letmein"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword(stored, "letmei"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword(stored, "letmein!"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword(stored, "LETMEIN"));

    // The key is a setting: a changed one is honoured.
    const std::string other = LegacyCipher::Encipher("letmein", "SiteKey");
    EXPECT_TRUE(PasswordHash::checkStoredPassword(other, "letmein", "SiteKey"));
    // Without a key argument the default key is used, so a value made under "SiteKey" does not
    // match.
    EXPECT_FALSE(PasswordHash::checkStoredPassword(other, "letmein"));
}

TEST(PasswordHashTest, EmptyStoredValueMeansNoPassword)
{
    EXPECT_FALSE(PasswordHash::isLegacyForm(""));
    EXPECT_FALSE(PasswordHash::isHash(""));
    // An empty stored value matches only an empty entry.
    EXPECT_TRUE(PasswordHash::checkStoredPassword("", ""));
    EXPECT_FALSE(PasswordHash::checkStoredPassword("", "anything"));
}

TEST(PasswordHashTest, DamagedHashIsRefused)
{
    auto stored = PasswordHash::hash("pw");
    ASSERT_TRUE(stored);
    std::string damaged = *stored;
    // Changing the last character is enough to make the check fail. A bare "$argon2id$" prefix
    // fails as well.
    damaged.back() = damaged.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(PasswordHash::checkStoredPassword(damaged, "pw"));
    EXPECT_FALSE(PasswordHash::checkStoredPassword("$argon2id$", "pw"));
}

} // namespace
