#include "text/LinkWords.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(LinkWords, WordsThatAreLinks)
{
    // Each pair is a word and whether IsLinkWord should accept it. The upper-case rows show that
    // prefixes match without regard to case, and "ph12345" shows that the "#" is required.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"www.ab", true},
        {"www.a", false}, // two characters must follow
        {"www.", false},
        {"ftp://files.example.org", true},
        {"file:///home/me/notes.txt", true},
        {"news:comp.lang", true},
        {"ph#0123456", true},
        {"PH#12", true},
        {"ph12345", false},
        {"me@example.org", true},
        {"a@b", true},
        {"@example.org", false}, // "@" must not be first
        {"me@.org", false},      // a letter or digit on both sides
        {"me.@example.org", false},
        {"x@y@z", true}, // only the first "@" counts
        {"x.@y@z", false},
        {"example.org", false},
        {"", false},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(IsLinkWord(word), expected) << word;
}

TEST(LinkWords, TextsThatHoldLinks)
{
    const std::pair<const char*, bool> cases[] = {
        {"see http://example.org for more", true},
        {"call ph#555 1234 tomorrow", true},
        {"mail me@example.org today", true},
        {"the end www.", false},
        {"ends with http://x", false}, // one character after the beginning
        {"plain words only", false},
        {"a @ sign alone", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(HasLinks(text), expected) << text;
}
