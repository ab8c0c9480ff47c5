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

} // namespace
} // namespace norvo
