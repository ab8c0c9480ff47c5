/*
 * Checks the caret-based text edits: deleting a word to the left or right, cycling case, finding
 * the word range at a caret, and expanding the word before a typed delimiter through a
 * WordExpansion test double.
 */
#include "noteeditor/TypingEdits.h"

#include <gtest/gtest.h>
#include <map>

namespace norvo {
namespace {

TEST(TypingEditsTest, DeleteWords)
{
    // Caret 7 ends "two", so only that word goes, both spaces stay, and the caret returns to 4,
    // where the word began.
    EXPECT_EQ(DeleteWordLeft("one two three", 7).text, "one  three");
    EXPECT_EQ(DeleteWordLeft("one two three", 7).caret, 4u);
    // A caret after a trailing space deletes that space together with the word before it.
    EXPECT_EQ(DeleteWordLeft("one two ", 8).text, "one ");
    EXPECT_EQ(DeleteWordLeft("word", 2).text, "rd");
    // Deleting right from 4 removes "two" but keeps the space after it. At the end of the text
    // nothing changes.
    EXPECT_EQ(DeleteWordRight("one two three", 4).text, "one  three");
    EXPECT_EQ(DeleteWordRight("one two", 7).text, "one two");
}

TEST(TypingEditsTest, CaseCycleAndWordAtCaret)
{
    // Mode 0 upper-cases, 1 lower-cases, 2 capitalises each word's first letter and lowers the
    // rest.
    EXPECT_EQ(ChangeCase("hello wORLD", 0), "HELLO WORLD");
    EXPECT_EQ(ChangeCase("hello wORLD", 1), "hello world");
    EXPECT_EQ(ChangeCase("hello wORLD", 2), "Hello World");
    EXPECT_EQ(ChangeCase("h\xC3\xA9llo", 0), "H\xC3\xA9LLO"); // other bytes are kept whole
    const Range r = WordAt("one two three", 5);
    EXPECT_EQ(r.start, 4u);
    EXPECT_EQ(r.end, 7u);
}

// Matches words regardless of ASCII case by lower-casing the key. Space, comma and full stop are
// delimiters, and `on` switches expansion off.
class Expansions : public WordExpansion
{
public:
    bool enabled() const override { return on; }
    bool isDelimiter(char c) const override { return c == ' ' || c == ',' || c == '.'; }
    std::optional<std::string> expansionFor(std::string_view word) const override
    {
        std::string key(word);
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = words.find(key);
        if (it == words.end())
            return std::nullopt;
        return it->second;
    }
    bool on = true;
    std::map<std::string, std::string> words{{"asap", "as soon as possible"}};
};

TEST(TypingEditsTest, WordExpansion)
{
    Expansions exp;
    auto r = ExpandWordBeforeCaret("call asap now", 10, ' ', exp);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "call as soon as possible now");
    // The caret is 5 for "call ", plus 19 for the expansion, plus 1 for the typed space, so it
    // lands after the delimiter.
    EXPECT_EQ(r->caret, 25u);

    r = ExpandWordBeforeCaret("Asap,", 5, ',', exp);
    ASSERT_TRUE(r);
    // The capital of the typed word carries over to the expansion.
    EXPECT_EQ(r->text, "As soon as possible,");

    // Enter: the expansion is followed by the line break and the caret stands after it.
    r = ExpandWordBeforeCaret("asap\r\nmore", 6, '\n', exp);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "as soon as possible\r\nmore");
    EXPECT_EQ(r->caret, 21u);

    EXPECT_FALSE(ExpandWordBeforeCaret("asapx ", 6, ' ', exp));
    EXPECT_FALSE(ExpandWordBeforeCaret("asap", 4, 'p', exp));
    exp.on = false;
    EXPECT_FALSE(ExpandWordBeforeCaret("asap ", 5, ' ', exp));
}

} // namespace
} // namespace norvo
