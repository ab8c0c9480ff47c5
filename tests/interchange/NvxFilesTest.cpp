/*
 * Tests the helpers around .nvx interchange files: building and checking a path to write or read,
 * remembering a start folder per mode in the private ini, writing a file with a description, and
 * reading its header back for the picker and the import window. A ScriptedUserPort records
 * messages and supplies answers to overwrite questions, so a refusal shows as an empty path plus a
 * recorded message. smallFile gives a one-item file whose version and import mode can be varied to
 * reach the refusal and show-only branches.
 */
#include "interchange/NvxFiles.h"

#include "settings/PrivateIni.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::ScriptedUserPort;
using norvo::test::TempDir;

namespace {

// Both version and import mode default to V5, the values that allow import.
InterchangeFile smallFile(std::string version = "V5", std::string mode = "V5")
{
    InterchangeFile file;
    TreeItem item;
    item.text = "Trips";
    file.items.push_back(item);
    file.header.fileName = "trips.nvx";
    file.header.itemCount = "1";
    file.header.dateMade = "05 Mar 2024";
    file.header.version = std::move(version);
    file.header.importMode = std::move(mode);
    return file;
}

} // namespace

TEST(NvxFiles, MakePathAppendsTheExtensionUnlessTheNameEndsSoInAnyCase)
{
    TempDir dir;
    ScriptedUserPort port;
    const struct
    {
        const char* typed;
        const char* file;
    } cases[] = {{"trips", "trips.nvx"}, {"trips.NvX", "trips.NvX"}, {"a.b", "a.b.nvx"}};
    for (const auto& c : cases)
        EXPECT_EQ(NvxMakePath(port, dir.path().string(), c.typed), dir.file(c.file)) << c.typed;
    // No message is shown when the path is accepted.
    EXPECT_TRUE(port.messages().empty());
}

TEST(NvxFiles, MakePathStaysForAFolderABadNameOrARefusedOverwrite)
{
    TempDir dir;
    ScriptedUserPort port;
    std::filesystem::create_directories(dir.file("folder"));
    // A name that is an existing folder gives an empty path and a message.
    EXPECT_EQ(NvxMakePath(port, dir.path().string(), "folder"), "");
    EXPECT_EQ(port.messages().back(), "folder Is a Folder Name");

    // A name with a colon also gives an empty path.
    EXPECT_EQ(NvxMakePath(port, dir.path().string(), "a:b"), "");

    // The file checked is the one that would be written: "old" would replace "old.nvx".
    TempDir::writeTo(dir.file("old.nvx"), "x");
    // A Cancel answer to the overwrite question gives an empty path, and Ok accepts the existing
    // file.
    port.answerMessage(Answer::Cancel);
    EXPECT_EQ(NvxMakePath(port, dir.path().string(), "old"), "");
    EXPECT_EQ(port.messages().back(), "old.nvx Exists -- Do you wish to overwrite?");
    port.answerMessage(Answer::Ok);
    EXPECT_EQ(NvxMakePath(port, dir.path().string(), "old"), dir.file("old.nvx"));
}

TEST(NvxFiles, ImportPathNeedsAnExistingFile)
{
    TempDir dir;
    ScriptedUserPort port;
    EXPECT_EQ(NvxImportPath(port, dir.path().string(), "gone.nvx"), "");
    EXPECT_EQ(port.messages().back(), "gone.nvx Does Not Exist");
    TempDir::writeTo(dir.file("here.nvx"), "x");
    EXPECT_EQ(NvxImportPath(port, dir.path().string(), "here.nvx"), dir.file("here.nvx"));
}

TEST(NvxFiles, StartFolderIsTheModesKeyElseTheDataSet)
{
    TempDir dir;
    PrivateIni ini;
    ini.FileName(dir.file("Norvo.ini"));
    // With no key stored, the data set folder is returned. Make and Import keep separate keys, so
    // storing for Make leaves Import on the fallback.
    EXPECT_EQ(NvxStartDir(ini, NvxMode::Make, "/data"), "/data");
    StoreNvxDir(ini, NvxMode::Make, "/out");
    EXPECT_EQ(NvxStartDir(ini, NvxMode::Make, "/data"), "/out");
    EXPECT_EQ(NvxStartDir(ini, NvxMode::Import, "/data"), "/data");
}

TEST(NvxFiles, WrittenFileShowsItsHeaderInThePickerAndTheImportWindow)
{
    TempDir dir;
    ScriptedUserPort port;
    InterchangeFile file = smallFile();
    // CRLF and the bytes FE FF must round-trip unchanged through the file.
    const std::string description = "two\r\nlines \xFE\xFF kept";
    ASSERT_TRUE(WriteNvxFile(port, dir.file("trips.nvx"), description, file));
    EXPECT_EQ(port.messages().back(), "1 Items Exported to Interchange File");

    const NvxShownHeader shown = ShowNvxHeader(dir.file("trips.nvx"));
    EXPECT_TRUE(shown.valid);
    EXPECT_EQ(shown.description, description);
    // The count gets an " Items" suffix and the date a "Last Modified on: " prefix.
    EXPECT_EQ(shown.itemCount, "1 Items");
    EXPECT_EQ(shown.dateMade, "Last Modified on: 05 Mar 2024");

    NvxImportInfo info;
    ASSERT_TRUE(ReadNvxImportInfo(port, dir.file("trips.nvx"), info));
    EXPECT_EQ(info.shownName, "trips.nvx");
    EXPECT_EQ(info.description, description);
    EXPECT_TRUE(info.canImport);
}

TEST(NvxFiles, ImportWindowRefusesOrOnlyShows)
{
    TempDir dir;
    ScriptedUserPort port;
    NvxImportInfo info;
    EXPECT_FALSE(ReadNvxImportInfo(port, dir.file("none.nvx"), info));
    EXPECT_EQ(port.messages().back(), "Unable to find file " + dir.file("none.nvx"));

    TempDir::writeTo(dir.file("junk.nvx"), "not an interchange file at all");
    // A file without a valid header shows kNoInformation as its description.
    EXPECT_EQ(ShowNvxHeader(dir.file("junk.nvx")).description, kNoInformation);
    EXPECT_FALSE(ReadNvxImportInfo(port, dir.file("junk.nvx"), info));
    EXPECT_EQ(
        port.messages().back().rfind("junk.nvx is not a vaild Norvo! Interchange File\r\n", 0), 0u);

    // An empty import mode makes the header unreadable for import.
    InterchangeFile noMode = smallFile("V5", "");
    ASSERT_TRUE(WriteInterchangeFile(dir.file("nomode.nvx"), noMode));
    EXPECT_FALSE(ReadNvxImportInfo(port, dir.file("nomode.nvx"), info));

    InterchangeFile later = smallFile("V6");
    ASSERT_TRUE(WriteInterchangeFile(dir.file("later.nvx"), later));
    ASSERT_TRUE(ReadNvxImportInfo(port, dir.file("later.nvx"), info));
    // A V6 file is read but cannot be imported, and its description is replaced by kNoDescription.
    EXPECT_FALSE(info.canImport);
    EXPECT_EQ(info.description, kNoDescription);
}
