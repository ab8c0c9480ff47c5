// The files in data/SysData are what a new program directory starts with. They are generated
// from the tables in the code (nrvtool styles write, nrvtool icons write); these tests catch a
// shipped file that was edited by hand or not regenerated after a table changed.
#include "settings/PrivateIni.h"
#include "setup/StandardIcons.h"
#include "setup/StandardStyles.h"
#include "support/RunNrvtool.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "trees/TreeFile.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;

namespace {
// The source tree's data/SysData, found from this file: tests/mainwindow/ is two levels down.
const std::string kSysData =
    (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data/SysData")
        .string();
} // namespace

TEST(ShippedSystemFiles, StandardStylesHoldExactlyTheSixStandardStyles)
{
    StyleInterchangeFile file;
    // Reads the shipped file straight from the source tree's data/SysData.
    StyleInterchangeResult read = ReadStyleInterchangeFile(kSysData + "/StandardStyles.nvs", file);
    ASSERT_TRUE(read) << read.message;
    std::vector<std::pair<long, std::string>> styles;
    for (const StyleInterchangeEntry& s : file.styles) {
        styles.emplace_back(s.recordNumber, s.name);
        // Every link role points at a section the style has.
        ASSERT_EQ(CountFields2(s.linkParameters), 5) << s.name;
        for (long role = 1; role <= 5; ++role) {
            // Each of the five link roles names a section number, which must lie between 1 and the
            // style's section count.
            long section = std::stol(GetField2(s.linkParameters, role));
            EXPECT_GE(section, 1) << s.name;
            EXPECT_LE(section, s.sectionCount) << s.name;
        }
        // Section kinds and section labels each hold one field per section.
        EXPECT_EQ(CountFields2(s.sectionKinds), s.sectionCount) << s.name;
        EXPECT_EQ(CountFields2(s.sectionLabels), s.sectionCount) << s.name;
    }
    // The order in the file is fixed, as are the numbers -100 through -105 and their names.
    EXPECT_EQ(styles, (std::vector<std::pair<long, std::string>>{{-100, "Norvo! Downloads"},
                                                                 {-101, "Bookmarks"},
                                                                 {-102, "Standard Folders"},
                                                                 {-103, "Local Files"},
                                                                 {-104, "Standard Notes"},
                                                                 {-105, "Scanned Images"}}));
    // Building the table with the file's own written stamp keeps that stamp out of the comparison,
    // so only a difference in content fails.
    EXPECT_EQ(file, ShippedStandardStyles(file.written)) << "regenerate with nrvtool styles write";
}

TEST(ShippedSystemFiles, IconListHasFiftyOneEntriesWithReminderTypes)
{
    std::vector<TreeItem> icons;
    TreeFileResult read = readTreeFile(kSysData + "/NrvIcons", icons);
    ASSERT_TRUE(read) << read.message;
    ASSERT_EQ(icons.size(), 51u);
    // NrvIcons is read as a tree file and must match StandardIconItems item for item.
    EXPECT_EQ(icons, StandardIconItems()) << "regenerate with nrvtool icons write";
    int reminders = 0;
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const TreeItem& icon = icons[n];
        // An icon's text is an optional hot key, a tab, then the label; the hot key is either
        // empty or starts with 'ctrl F'.
        const std::string hotKey = icon.text.substr(0, icon.text.find('\t'));
        EXPECT_NE(icon.text.find('\t'), std::string::npos) << n;
        EXPECT_TRUE(hotKey.empty() || hotKey.rfind("ctrl F", 0) == 0) << icon.text;
        // Field 3 of the data mirrors the checked flag. For a checked icon, field 4 is 1 or 3, and
        // kind 3 also needs a non-empty field 5.
        EXPECT_EQ(GetField2(icon.data, 3), icon.checked ? "1" : "0") << icon.text;
        if (icon.checked) {
            ++reminders;
            const std::string kind = GetField2(icon.data, 4);
            EXPECT_TRUE(kind == "1" || kind == "3") << icon.text;
            if (kind == "3") {
                EXPECT_FALSE(GetField2(icon.data, 5).empty()) << icon.text;
            }
        }
    }
    EXPECT_GE(reminders, 3);
    // Index 5 is pinned by text and by field 5, so a reordered table is caught.
    EXPECT_EQ(icons[5].text, "ctrl F6\tCall Tomorrow");
    EXPECT_EQ(GetField2(icons[5].data, 5), "1");
}

TEST(ShippedSystemFiles, TipsAreReadableAsTheTipWindowReadsThem)
{
    PrivateIni tips;
    tips.FileName(kSysData + "/NrvTips");
    tips.SectionName("English");
    // Reads the tips as the tip window does: in the English section, max gives the count and keys
    // 1 to max hold the tips. Key max+1 must be absent, which GetString reports as an empty
    // string.
    const int max = std::stoi(tips.GetString("max", "0"));
    EXPECT_GE(max, 30);
    for (int n = 1; n <= max; ++n)
        EXPECT_GT(tips.GetString(std::to_string(n)).size(), 20u) << "tip " << n;
    EXPECT_EQ(tips.GetString(std::to_string(max + 1)), "");
}

TEST(ShippedSystemFiles, NrvtoolCreatesADataSetInANewProgramDirectory)
{
    test::TempDir dir;
    const std::string appDir = dir.file("norvo");
    int code = -1;
    // runNrvtool runs the tool in dir and stores its exit code. Creating into a missing program
    // directory sets that up first, so the output must name My Notes, the data set a new program
    // directory starts with.
    std::string output = test::runNrvtool(
        {"dataset", "create", appDir, "--description", "Projects", "--name", "projects"}, dir,
        &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("\"My Notes\""), std::string::npos) << output;
    EXPECT_TRUE(test::TempDir::read(appDir + "/projects/NrvParms.Dir").size() > 0);

    output = test::runNrvtool(
        {"dataset", "create", appDir, "--description", "Again", "--name", "projects"}, dir, &code);
    // A second create with the same short name exits with code 1 and the existing-folder refusal.
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("projects is an existing Folder"), std::string::npos) << output;
}
