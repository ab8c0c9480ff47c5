/*
 * Tests SpellChecker on its own. It covers checking and suggesting against a dictionary, words
 * ignored for one session against words added for good, dictionaries in a non-UTF-8 encoding,
 * choosing a dictionary from folders and languages, and the option setting string. Tests that need
 * en_US skip when it is not installed, and the others build small dictionaries in a scratch
 * directory.
 */
#include "spelling/SpellChecker.h"

#include "SpellTestSupport.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

TEST(SpellChecker, ChecksAndSuggestsWithTheEnglishDictionary)
{
    SpellChecker checker;
    // A fresh checker has no dictionary, and until one is opened check answers false.
    EXPECT_FALSE(checker.available());
    EXPECT_FALSE(checker.check("hello")); // nothing to check against yet
    NORVO_OPEN_EN_US(checker);
    EXPECT_TRUE(checker.available());
    EXPECT_EQ(checker.language(), "en_US");

    // The capitalised and all-caps forms of a known word pass, but a proper name written in lower
    // case does not.
    const std::pair<const char*, bool> cases[] = {
        {"hello", true}, {"Hello", true},    {"HELLO", true}, {"helo", false},
        {"don't", true}, {"don’t", true}, // typographic apostrophe
        {"naive", true}, {"recieve", false}, {"Paris", true}, {"paris", false},
    };
    for (const auto& [word, right] : cases)
        EXPECT_EQ(checker.check(word), right) << word;

    const auto suggestions = checker.suggest("recieve");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), "receive");
}

TEST(SpellChecker, IgnoreAllLastsForTheCheckerAndAddedWordsForGood)
{
    TempDir dir;
    const std::string wordFile = SpellChecker::userWordFileIn(dir.path().string());
    {
        SpellChecker checker;
        NORVO_OPEN_EN_US(checker);
        checker.setUserWordFile(wordFile);
        EXPECT_FALSE(checker.check("zorp"));
        checker.ignoreAll("zorp");
        EXPECT_TRUE(checker.check("zorp"));

        EXPECT_FALSE(checker.check("Norvo"));
        EXPECT_TRUE(checker.addWord("Norvo"));
        EXPECT_TRUE(checker.addWord("Grüße"));
        EXPECT_TRUE(checker.check("Norvo"));
        EXPECT_TRUE(checker.check("NORVO")); // known to the dictionary, not just listed
    }
    // The file holds one word per line in sorted order, Grüße before Norvo, not in the order they
    // were added.
    EXPECT_EQ(TempDir::read(wordFile), "Grüße\nNorvo\n");

    SpellChecker later;
    later.setUserWordFile(wordFile); // before the dictionary: words are learnt on open
    NORVO_OPEN_EN_US(later);
    EXPECT_TRUE(later.check("Norvo"));
    EXPECT_TRUE(later.check("Grüße"));
    EXPECT_FALSE(later.check("zorp")); // ignoring was for the earlier session only
}

TEST(SpellChecker, AddingReportsAWordFileThatCannotBeWritten)
{
    TempDir dir;
    SpellChecker checker;
    NORVO_OPEN_EN_US(checker);
    // The folder does not exist, so writing fails. The error text names the file, and the word
    // stays known for this checker.
    checker.setUserWordFile(dir.file("missing/folder/UserWords.txt"));
    std::string error;
    EXPECT_FALSE(checker.addWord("Norvo", &error));
    EXPECT_NE(error.find("UserWords.txt"), std::string::npos) << error;
    EXPECT_TRUE(checker.check("Norvo")); // still known for this run

    // A word containing a line break is refused: addWord returns false and check still rejects it.
    EXPECT_FALSE(checker.addWord("two\nwords", &error));
    EXPECT_FALSE(checker.check("two\nwords"));
}

// A dictionary in Latin-1 takes and gives UTF-8 all the same.
TEST(SpellChecker, ConvertsWordsForADictionaryInAnotherEncoding)
{
    TempDir dir;
    // The .aff declares ISO8859-1, so words given in UTF-8 must be converted before lookup, and
    // suggestions converted back.
    dir.write("fr_TEST.aff", "SET ISO8859-1\nTRY esianrtolcdugmphb\xe9\xe8\xef\n");
    dir.write("fr_TEST.dic", "2\ncaf\xe9\nna\xefve\n");
    SpellChecker checker;
    ASSERT_TRUE(checker.open({dir.file("fr_TEST.aff"), dir.file("fr_TEST.dic"), "fr_TEST"}));
    EXPECT_TRUE(checker.check("café"));
    EXPECT_TRUE(checker.check("naïve"));
    EXPECT_FALSE(checker.check("cafe"));
    EXPECT_TRUE(contains(checker.suggest("cafe"), "café"));
    // No Latin-1 form: cannot be in the dictionary, and nothing to suggest.
    EXPECT_FALSE(checker.check("日本"));
    EXPECT_TRUE(checker.suggest("日本").empty());
    // Adding a word with a Latin-1 form goes through the same conversion and is then accepted.
    EXPECT_TRUE(checker.addWord("Grüße"));
    EXPECT_TRUE(checker.check("Grüße"));
}

TEST(SpellChecker, FindsTheDesktopLanguageFirstThenEnglishThenAnyDictionary)
{
    TempDir dir;
    // Writes a minimal UTF-8 .aff and .dic pair with one word under the given folder.
    auto pair = [&](const std::string& folder, const std::string& name) {
        dir.write(folder + "/" + name + ".aff", "SET UTF-8\n");
        dir.write(folder + "/" + name + ".dic", "1\nword\n");
    };
    pair("a", "de_AT");
    pair("a", "fr_FR");
    pair("b", "en_US");
    pair("b", "fr_FR");
    // An .aff with no matching .dic is not a usable dictionary, which is why it_IT falls back to
    // English below.
    dir.write("a/it_IT.aff", "SET UTF-8\n"); // no .dic beside it
    pair("c", "pt_BR");
    // The folder that does not exist shows that an absent directory is passed over.
    const std::vector<std::string> dirs = {dir.file("a"), dir.file("b"), dir.file("missing")};

    // With it_IT then de, there is no it_IT pair, and de matches de_AT by language, which wins
    // over the English fallback. With no languages at all, en_US is chosen.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"fr_FR"}, dir.file("a/fr_FR.aff")}, // the earlier folder wins
        {{"de_DE"}, dir.file("a/de_AT.aff")}, // same language, other country
        {{"it_IT"}, dir.file("b/en_US.aff")}, {{"it_IT", "de"}, dir.file("a/de_AT.aff")},
        {{}, dir.file("b/en_US.aff")},
    };
    for (const auto& [languages, aff] : cases) {
        const auto found = SpellChecker::findDictionary(dirs, languages);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->affPath, aff) << (languages.empty() ? "" : languages.front());
        // The .dic path is the .aff path with its last four characters, ".aff", replaced.
        EXPECT_EQ(found->dicPath, aff.substr(0, aff.size() - 4) + ".dic");
    }

    // Folder c holds only pt_BR. With no language match and no English dictionary, whatever
    // dictionary is found is taken.
    const auto any = SpellChecker::findDictionary({dir.file("c")}, {"it_IT"});
    ASSERT_TRUE(any);
    EXPECT_EQ(any->language, "pt_BR");
    // A folder that does not exist yields no dictionary.
    EXPECT_FALSE(SpellChecker::findDictionary({dir.file("missing")}, {"en_US"}));
}

TEST(SpellChecker, ReadsTheDesktopLanguagesFromTheLocale)
{
    struct SavedEnv
    {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<SavedEnv> saved;
    // All four variables are saved first and restored after the call, so the test leaves the
    // process environment as it found it.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    ::setenv("LANGUAGE", "pt_BR:pt", 1);
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "de_DE.UTF-8@euro", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    // LANGUAGE gives pt_BR and then pt. LC_ALL is unset. LC_MESSAGES adds de_DE with its encoding
    // and modifier cut off, and the C locale in LANG adds nothing.
    const auto languages = SpellChecker::desktopLanguages();
    for (const SavedEnv& env : saved) {
        if (env.set)
            ::setenv(env.name, env.value.c_str(), 1);
        else
            ::unsetenv(env.name);
    }
    EXPECT_EQ(languages, (std::vector<std::string>{"pt_BR", "pt", "de_DE"}));
}

TEST(SpellOptions, StoredAsTwoNumbers)
{
    const SpellOptions defaults;
    // A setting is two comma-separated numbers: 0 reads as false and any other number as true, and
    // spaces are allowed. An empty, unparsable or one-number value gives the defaults.
    const std::pair<const char*, SpellOptions> cases[] = {
        {"", defaults},         {"0,1", {false, true}},
        {"1,0", {true, false}}, {" 0 , 0 ", {false, false}},
        {"2,7", {true, true}},  {"x,1", defaults},
        {"1", defaults},        {"1,", defaults},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SpellOptions::fromSetting(value), expected) << value;
    EXPECT_EQ((SpellOptions{false, true}).toSetting(), "0,1");
    EXPECT_EQ(SpellOptions::fromSetting(SpellOptions{true, true}.toSetting()),
              (SpellOptions{true, true}));
}
