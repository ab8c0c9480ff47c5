/*
 * Checks how the program's single command line string is read, how argv is joined into such a
 * line, and how DroppedFileList splits a line into paths. The line can carry a \min switch and a
 * double-quoted \run= path, and it names files when anything else is left over. The round-trip
 * test ties fromArguments to DroppedFileList: a path with blanks is quoted when joined and
 * unquoted when split, so it comes back whole.
 */
#include "mainwindow/CommandLine.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

struct SwitchCase
{
    const char* line;
    bool minimised;
    const char* runPath; // nullptr: no \run= path
    bool namesFiles;
};

TEST(CommandLine, Switches)
{
    // \min matches in any case, but only as a whole word with a blank before it. That is why
    // "\minimal" and "x\min" do not count. \run= needs a nonempty path in closed double quotes,
    // and the path keeps its case.
    const SwitchCase cases[] = {
        {"", false, nullptr, false},
        {"\\min", true, nullptr, false}, // the blanks added around the line make it " \min "
        {"\\MIN", true, nullptr, false},
        {"a.nvx \\Min", true, nullptr, true},
        {"\\minimal", false, nullptr, false},
        {"x\\min", false, nullptr, true}, // no blank before it
        {"\\run=\"/home/u/My Docs/a.txt\"", false, "/home/u/My Docs/a.txt", false},
        {"\\min \\RUN=\"/Path/Kept/Case\" ", true, "/Path/Kept/Case", false},
        {"\\run=/no/quote", false, nullptr, false},
        {"\\run=\"/never/closed", false, nullptr, false},
        {"\\run=\"\"", false, nullptr, false},
        {"/home/u/a.nvx", false, nullptr, true},
        {" \\min", true, nullptr, false}, // leading blanks do not count
        {"   ", false, nullptr, false},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine line(c.line);
        EXPECT_EQ(line.startMinimised(), c.minimised);
        const auto path = line.runPath();
        if (c.runPath) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, c.runPath);
        } else {
            EXPECT_FALSE(path.has_value());
        }
        EXPECT_EQ(line.namesFiles(), c.namesFiles);
    }
}

TEST(CommandLine, ArgumentsBecomeOneLine)
{
    // Empty arguments and arguments holding a line break are dropped. An argument with a blank is
    // quoted. A \run= path is quoted unless the user quoted it already.
    const struct
    {
        std::vector<std::string> argv;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{"a.nvx", "b.csv"}, "a.nvx b.csv"},
        {{"/home/u/My Notes/a.nvx"}, "\"/home/u/My Notes/a.nvx\""},
        {{"\\min"}, "\\min"},
        // The shell has eaten the quotes; they come back so the path's end is known.
        {{"\\run=/opt/My Tool/run.sh", "\\min"}, "\\run=\"/opt/My Tool/run.sh\" \\min"},
        {{"\\RUN=/x"}, "\\RUN=\"/x\""},
        // Quoted by the user already: kept as written.
        {{"\\run=\"/a b\""}, "\\run=\"/a b\""},
        {{"", "a", "bad\nname", "b"}, "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandLine::fromArguments(c.argv).text(), c.line);
    }
}

TEST(CommandLine, ArgumentsSurviveTheRoundTripThroughTheFileList)
{
    const std::vector<std::string> argv = {"/tmp/My Notes/a.nvx", "/tmp/b.csv", "/tmp/c d/e.zip"};
    // The two paths with blanks come back unchanged after joining and splitting.
    EXPECT_EQ(DroppedFileList(CommandLine::fromArguments(argv).text()), argv);

    // The \run= path comes back without its added quotes, and the line is not taken as naming
    // files.
    const CommandLine run = CommandLine::fromArguments({"\\run=/opt/a b/c"});
    ASSERT_TRUE(run.runPath().has_value());
    EXPECT_EQ(*run.runPath(), "/opt/a b/c");
    EXPECT_FALSE(run.namesFiles());
}

TEST(DroppedFileList, SplitsAtBlanksUnlessQuoted)
{
    using List = std::vector<std::string>;
    // The line is split at runs of blanks, and trailing blanks give no empty path. Quotes hold a
    // path together, and an unclosed quote runs to the end of the line.
    const struct
    {
        const char* line;
        List paths;
    } cases[] = {
        {"", {}},
        {"/a/x.nvx /b/y.csv", {"/a/x.nvx", "/b/y.csv"}},
        {"/a/x.nvx  /b/y.csv ", {"/a/x.nvx", "/b/y.csv"}},
        {"\"/home/u/My Docs/x.nvx\"", {"/home/u/My Docs/x.nvx"}},
        {"\"/a b/x.nvx\" /c/y.url", {"/a b/x.nvx", "/c/y.url"}},
        {"\"/a b/unclosed", {"/a b/unclosed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DroppedFileList(c.line), c.paths);
    }
}

} // namespace
