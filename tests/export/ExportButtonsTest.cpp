/*
 * Tests the checks that run before an export writes anything. PrepareHtmlOutput tests the output
 * folder by creating the first page, asks before replacing it, and refuses a missing pattern or a
 * prefix that is not a plain file name. PrepareTextOutput builds the target name with the form's
 * extension and returns Go, Stay or Close. The scripted port keeps every message shown, so each
 * case checks its wording through the last entry. A reply is set with answerMessage before the
 * call that asks. LockedNotesMessage is checked for nothing, one note and several.
 */
#include "export/ExportButtons.h"

#include "platform/UserPort.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

class ExportButtons : public ::testing::Test
{
protected:
    // An existing pattern file and an existing output folder are what the first test needs for a
    // clean pass.
    void SetUp() override
    {
        TempDir::writeTo(dir.file("pattern.html"), "x");
        options.patternPath = dir.file("pattern.html");
        options.outputFolder = dir.file("out");
        std::filesystem::create_directories(options.outputFolder);
    }
    TempDir dir;
    ScriptedUserPort port;
    HtmlExportOptions options;
};

TEST_F(ExportButtons, HtmlOutputIsTestedByCreatingTheFirstPage)
{
    // No page exists yet, so the first page is created without a question.
    ASSERT_TRUE(PrepareHtmlOutput(port, options));
    EXPECT_TRUE(std::filesystem::exists(FirstHtmlOutputFile(options)));
    EXPECT_TRUE(port.messages().empty());

    // The first page now exists from the call above, so the question is asked and No makes the
    // preparation fail.
    port.answerMessage(Answer::No);
    EXPECT_FALSE(PrepareHtmlOutput(port, options));
    port.answerMessage(Answer::Yes);
    EXPECT_TRUE(PrepareHtmlOutput(port, options));
    // The question joins the folder with NorvoHTML, with two blanks before "Exists".
    EXPECT_EQ(port.messages().back(),
              options.outputFolder + "/NorvoHTML  Exists - Do you wish to overwrite?");
}

TEST_F(ExportButtons, HtmlOutputRefusesAMissingPatternAndNamesOutsideTheFolder)
{
    // A prefix that climbs out of the folder is refused by name, and no page is made one level up.
    options.prefix = "../escape";
    EXPECT_FALSE(PrepareHtmlOutput(port, options));
    EXPECT_EQ(port.messages().back(), "../escape -- Contains characters not valid in file names");
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape0000.html")));

    // The prefix is still the bad one, yet the message names the pattern, so the pattern file is
    // checked before the prefix.
    options.patternPath = dir.file("none.html");
    EXPECT_FALSE(PrepareHtmlOutput(port, options));
    EXPECT_EQ(port.messages().back(), dir.file("none.html") + " - Not Found");
}

TEST_F(ExportButtons, TextOutputNamesItsFileAndAsksBeforeReplacing)
{
    using Form = TextExportOptions::Form;
    std::string path;
    EXPECT_EQ(PrepareTextOutput(port, options.outputFolder, "list", Form::Csv, path),
              TextTarget::Go);
    EXPECT_EQ(path, options.outputFolder + "/list.csv");

    TempDir::writeTo(path, "old");
    // The file now exists and no reply was set, which is a box closed without a choice: Stay, with
    // the file kept.
    EXPECT_EQ(PrepareTextOutput(port, options.outputFolder, "list", Form::Csv, path),
              TextTarget::Stay)
        << "a box closed without a choice keeps the file";
    EXPECT_EQ(port.messages().back(), "list.csv Exists -- Do you wish to overwrite?");
    // Ok counts as consent, the same as Yes.
    port.answerMessage(Answer::Ok);
    EXPECT_EQ(PrepareTextOutput(port, options.outputFolder, "list", Form::Csv, path),
              TextTarget::Go);

    // A folder with the target's name gets its own message and Stay, so the user can pick another
    // name.
    std::filesystem::create_directories(options.outputFolder + "/dir.txt");
    EXPECT_EQ(PrepareTextOutput(port, options.outputFolder, "dir.txt", Form::Csv, path),
              TextTarget::Stay);
    EXPECT_EQ(port.messages().back(), "dir.txt Is a Folder Name");
    // A name holding a separator ends with Close rather than Stay.
    EXPECT_EQ(PrepareTextOutput(port, options.outputFolder, "a/b", Form::Plain, path),
              TextTarget::Close);
}

TEST(LockedNotesMessage, CountsTheNotesLeftOut)
{
    // Zero gives an empty string, so a caller has nothing to show.
    EXPECT_EQ(LockedNotesMessage(0), "");
    EXPECT_EQ(LockedNotesMessage(1),
              "1 locked note was left out: the note passcode was not given.");
    EXPECT_EQ(LockedNotesMessage(3),
              "3 locked notes were left out: the note passcode was not given.");
}

} // namespace
