#include "spelling/SpellWords.h"

#include "SpellTestSupport.h"
#include "spelling/SpellChecker.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

std::vector<std::string> wordsOf(std::string_view text, const std::vector<WordSpan>& spans)
{
    std::vector<std::string> words;
    for (const WordSpan& span : spans)
        words.emplace_back(text.substr(span.start, span.length));
    return words;
}

using Words = std::vector<std::string>;

} // namespace

TEST(SpellWords, SplitsRunsIntoWordsAndSkipsWhatTheOptionsSay)
{
    const std::string text = "QXZ sent 12 mp3 files, don't 'quote' re-do «naïve» 3.14 l’été";
    const Words common = {"sent", "files", "don't", "quote", "re", "do", "naïve", "l’été"};
    auto with = [&](std::initializer_list<std::pair<std::size_t, const char*>> extra) {
        Words words = common;
        for (const auto& [at, word] : extra)
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), word);
        return words;
    };
    const std::pair<SpellOptions, Words> cases[] = {
        {{true, false}, with({{0, "QXZ"}})},
        {{false, false}, with({{0, "QXZ"}, {2, "mp3"}})},
        {{true, true}, common},
        {{false, true}, with({{1, "mp3"}})},
    };
    for (const auto& [options, expected] : cases)
        EXPECT_EQ(wordsOf(text, CheckableWords(text, options)), expected) << options.toSetting();
}

TEST(SpellWords, FindsMisspeltWordsAtTheirBytePositionsInUtf8Text)
{
    SpellChecker checker;
    NORVO_OPEN_EN_US(checker);
    const std::string text = "Café owners were qick to answer —\r\n"
                             "«wrods» matter, naïve or not.\n"
                             "Emoji 😀 then ovr.";
    // The dictionary has no accented words: "Café" and "naïve" are misspelt here too.
    const auto misspelt = MisspeltWords(checker, text);
    ASSERT_EQ(misspelt.size(), 5u);
    EXPECT_EQ(misspelt[0], (WordSpan{0, 5})); // "é" is two bytes
    EXPECT_EQ(misspelt[1], (WordSpan{18, 4}));
    EXPECT_EQ(misspelt[2], (WordSpan{40, 5})); // after "—" (3 bytes), CR LF and "«" (2 bytes)
    EXPECT_EQ(misspelt[3], (WordSpan{56, 6}));
    EXPECT_EQ(misspelt[4], (WordSpan{87, 3})); // after the emoji's four bytes
    EXPECT_EQ(wordsOf(text, misspelt), (Words{"Café", "qick", "wrods", "naïve", "ovr"}));

    // The next one from a position, as the check walks on after each answer.
    EXPECT_EQ(NextMisspeltWord(checker, text, 1), misspelt[1]);
    EXPECT_EQ(NextMisspeltWord(checker, text, 19), misspelt[2]); // inside "qick": not again
    EXPECT_EQ(NextMisspeltWord(checker, text, 88), std::nullopt);

    // An editor counting UTF-16 units: é, —, « and the emoji's surrogate pair.
    EXPECT_EQ(Utf16Offset(text, 18), 17u);
    EXPECT_EQ(Utf16Offset(text, 40), 36u);
    EXPECT_EQ(Utf16Offset(text, 87), 79u);
}

TEST(SpellWords, LeavesLinksAloneEvenWhenResumingInsideOne)
{
    SpellChecker checker;
    NORVO_OPEN_EN_US(checker);
    const std::string text = "see http://exmaple.org/pgae and (www.foo-barr.com) or "
                             "mial@exmaple.com, ph#5551234 but misteak";
    EXPECT_EQ(wordsOf(text, MisspeltWords(checker, text)), Words{"misteak"});
    // Resuming in the middle of a link must not read its tail as words.
    const std::string link = "http://exmaple.org/pgae";
    EXPECT_EQ(NextMisspeltWord(checker, link, 11), std::nullopt);
}

TEST(SpellWords, ShowsTheWordInItsLine)
{
    const std::string text = "first line\nthe wrod here\nlast";
    const WordSpan word{15, 4};
    const WordContext inLine = ContextOf(text, word);
    EXPECT_EQ(inLine.text, "the wrod here");
    EXPECT_EQ(inLine.text.substr(inLine.wordStart, 4), "wrod");

    const std::string longLine = std::string(30, 'a') + " é wrod é " + std::string(30, 'b');
    const WordContext cut = ContextOf(longLine, {34, 4}, 2);
    // Two bytes each side falls inside an "é" on both sides: the cut backs off to its start.
    EXPECT_EQ(cut.text, "...é wrod ...");
    EXPECT_EQ(cut.text.substr(cut.wordStart, 4), "wrod");
}
