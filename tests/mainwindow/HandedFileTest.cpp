/*
 * Checks how a file handed to the program is sorted into a kind by its extension, in any case. A
 * symbolic link takes the kind of the file it points to. NotOpenedMessage returns empty text for
 * the kinds that are opened. For the kinds checked here that are not opened, it returns a message
 * that says so and names the file.
 */
#include "mainwindow/HandedFile.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

TEST(HandedFile, KindFollowsTheExtensionInAnyCase)
{
    const std::pair<const char*, HandedFileKind> cases[] = {
        {"/tmp/My styles.NVS", HandedFileKind::StyleInterchange},
        {"/tmp/a.nvs", HandedFileKind::StyleInterchange},
        {"/tmp/a.Nvx", HandedFileKind::Interchange},
        {"/tmp/list.csv", HandedFileKind::DelimitedText},
        {"/tmp/notes.CTB", HandedFileKind::CherryTree},
        {"/tmp/site.url", HandedFileKind::InternetShortcut},
        {"/tmp/pack.zip", HandedFileKind::ZipArchive},
        {"/tmp/notes.txt", HandedFileKind::Other},
        {"/tmp/a.nvs/readme", HandedFileKind::Other}, // a folder's extension is not the file's
        {"/tmp/noextension", HandedFileKind::Other},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(KindOfHandedFile(path), kind) << path;
}

TEST(HandedFile, ALinkCountsAsTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    // The fixed directory under the temporary path is removed first, so a leftover from an earlier
    // run cannot change the result.
    const fs::path dir = fs::temp_directory_path() / "norvo-handed-file-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "styles.nvs";
    {
        std::FILE* f = std::fopen(target.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // The link's own name has no extension, so StyleInterchange can only come from the target's
    // name.
    fs::create_symlink(target, dir / "shortcut");
    EXPECT_EQ(KindOfHandedFile((dir / "shortcut").string()), HandedFileKind::StyleInterchange);
    fs::remove_all(dir);
}

TEST(HandedFile, EveryKindNotOpenedSaysSoAndNamesTheFile)
{
    // An empty message means the kind is opened rather than refused.
    EXPECT_TRUE(NotOpenedMessage(HandedFileKind::StyleInterchange, "/tmp/a.nvs").empty());
    EXPECT_TRUE(NotOpenedMessage(HandedFileKind::Interchange, "/tmp/a.nvx").empty());
    EXPECT_TRUE(NotOpenedMessage(HandedFileKind::DelimitedText, "/tmp/a.csv").empty());
    for (HandedFileKind kind :
         {HandedFileKind::InternetShortcut, HandedFileKind::ZipArchive, HandedFileKind::Other}) {
        const std::string text = NotOpenedMessage(kind, "/tmp/x.y");
        EXPECT_NE(text.find("can not"), std::string::npos) << text;
        // The path stands on a line of its own, between CR LF breaks.
        EXPECT_NE(text.find("\r\n/tmp/x.y\r\n"), std::string::npos) << text;
    }
    // The zip message also points to the .nvx extension.
    EXPECT_NE(NotOpenedMessage(HandedFileKind::ZipArchive, "/tmp/x.zip").find("(.nvx)"),
              std::string::npos);
}

} // namespace
