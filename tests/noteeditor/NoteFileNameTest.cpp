#include "noteeditor/NoteFileName.h"

#include <gtest/gtest.h>

namespace norvo {
namespace {

TEST(NoteFileNameTest, TitlesBecomePlainFileNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Shopping list", "Shopping list.txt"},
        {"  a/b\\c:d*e?f\"g<h>i|j  ", "a b c d e f g h i j.txt"},
        {"../../etc/passwd", ".. .. etc passwd.txt"},
        {"..", ""},
        {"   ", ""},
        {"tab\there", "tab here.txt"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(NoteFileName(title), name) << title;
}

TEST(NoteFileNameTest, LongTitlesAreCutAtACharacterStart)
{
    // 150 two-byte letters: the cut at 200 bytes falls between two characters; one byte more
    // in front makes it fall inside one.
    const std::string letters = [] {
        std::string s;
        for (int i = 0; i < 150; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    EXPECT_EQ(NoteFileName(letters), letters.substr(0, 200) + ".txt");
    EXPECT_EQ(NoteFileName("x" + letters), "x" + letters.substr(0, 198) + ".txt");
    EXPECT_EQ(NoteFileName(std::string(300, 'a')), std::string(200, 'a') + ".txt");
}

} // namespace
} // namespace norvo
