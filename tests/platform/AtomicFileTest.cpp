/*
 * Checks AtomicFile, which writes a file's whole new contents so that the file is either fully
 * replaced or left as it was. Each test gets a fresh folder from mkdtemp, removed again in
 * TearDown, and entries() proves that no temporary file is left beside the target. write also
 * takes an optional low-level writer with the signature of POSIX write, used to inject short
 * writes, stalls or failure after a byte budget. It also takes a link policy that can refuse
 * symbolic links.
 */
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
        // then kept as the folder.
        std::string pattern = (fs::temp_directory_path() / "norvo-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    static std::string slurp(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void put(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Everything in the folder, so a test sees a temporary file left behind.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned modeOf(const std::string& file)
    {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        // Keeps the permission bits plus the setuid, setgid and sticky bits, and drops the file
        // type bits.
        return st.st_mode & 07777;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(AtomicFileTest, CreatesAndReplacesWithoutLeavingATemporaryFile)
{
    std::string file = path("Norvo.ini");
    // Both the static call and a reusable AtomicFile object are used; replacing with shorter or
    // empty text must leave no old bytes behind.
    ASSERT_TRUE(AtomicFile::write(file, "first\n"));
    EXPECT_EQ(slurp(file), "first\n");

    AtomicFile target(file);
    ASSERT_TRUE(target.write("second, longer\n"));
    EXPECT_EQ(slurp(file), "second, longer\n");
    ASSERT_TRUE(target.write(""));
    EXPECT_EQ(slurp(file), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"Norvo.ini"});
}

TEST_F(AtomicFileTest, KeepsThePermissionBitsOfTheFileItReplaces)
{
    std::string file = path("private.ini");
    put(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(AtomicFile::write(file, "new"));
    EXPECT_EQ(modeOf(file), 0640u);

    // A new file gets what the umask leaves of 0666, not the 0600 of a private temporary file.
    mode_t oldMask = ::umask(022);
    std::string fresh = path("fresh.ini");
    AtomicFile::Result result = AtomicFile::write(fresh, "x");
    ::umask(oldMask);
    ASSERT_TRUE(result);
    // With umask 022, 0666 & ~022 gives 0644.
    EXPECT_EQ(modeOf(fresh), 0644u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWholeAndRemovesTheTemporaryFile)
{
    const std::string contents(10000, 'n');
    // Fails before the first byte, part-way, and one byte short of the end.
    for (size_t budget : {size_t{0}, size_t{4096}, contents.size() - 1}) {
        // failAfter(budget) gives a writer that reports ENOSPC once the budget of bytes is used.
        // Every budget must keep the old contents, leave no temporary file and name the file in
        // the message.
        SCOPED_TRACE(budget);
        std::string file = path("tree.dat");
        put(file, "the old file");
        AtomicFile::Result result =
            AtomicFile::write(file, contents, AtomicFile::failAfter(budget));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_NE(result.message.find("tree.dat"), std::string::npos) << result.message;
        EXPECT_EQ(slurp(file), "the old file");
        EXPECT_EQ(entries(), std::vector<std::string>{"tree.dat"});
    }
}

TEST_F(AtomicFileTest, ShortWritesAreContinuedAndAStalledDeviceFails)
{
    std::string file = path("short.txt");
    const std::string contents = "a text longer than one small write";
    // Writes at most three bytes per call, so write has to loop until every byte is out.
    auto trickle = [](int fd, const char* data, size_t size) -> ssize_t {
        return ::write(fd, data, size < 3 ? size : 3);
    };
    ASSERT_TRUE(AtomicFile::write(file, contents, trickle));
    EXPECT_EQ(slurp(file), contents);

    // A writer that makes no progress and reports no error must not spin forever.
    auto stalled = [](int, const char*, size_t) -> ssize_t { return 0; };
    // A writer that returns zero makes the write fail, and the old contents stay.
    EXPECT_FALSE(AtomicFile::write(file, "replacement", stalled));
    EXPECT_EQ(slurp(file), contents);
    EXPECT_EQ(entries(), std::vector<std::string>{"short.txt"});
}

TEST_F(AtomicFileTest, ReportsAFolderThatCannotTakeTheFile)
{
    // ENOENT comes from the missing parent folder, and the message holds the path as given.
    AtomicFile::Result result = AtomicFile::write(path("missing/Norvo.ini"), "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_NE(result.message.find("missing/Norvo.ini"), std::string::npos) << result.message;

    // A folder in the file's place is not replaced by a file.
    fs::create_directory(m_dir / "taken");
    EXPECT_FALSE(AtomicFile::write(path("taken"), "x"));
    EXPECT_TRUE(fs::is_directory(m_dir / "taken"));

    // An empty path is refused.
    EXPECT_FALSE(AtomicFile::write("", "x"));
}

TEST_F(AtomicFileTest, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    std::string real = path("real.ini");
    put(real, "old");
    fs::create_symlink("real.ini", m_dir / "link.ini");
    // By default the write follows the link: the link stays a link and its relative target,
    // real.ini, gets the new text.
    ASSERT_TRUE(AtomicFile::write(path("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.ini"));
    EXPECT_EQ(slurp(real), "new");
}

TEST_F(AtomicFileTest, ProgramFilesRefuseASymbolicLinkInTheirPlace)
{
    // A link to a file outside, and a dangling one whose target a follow would create.
    const std::string outside = path("outside.txt");
    put(outside, "keep");
    fs::create_symlink(outside, m_dir / "NrvParms.Dir");
    fs::create_symlink(m_dir / "created-by-follow", m_dir / "Nrv00001");
    for (const char* name : {"NrvParms.Dir", "Nrv00001"}) {
        const AtomicFile::Result written =
            AtomicFile::write(path(name), "hostile", {}, AtomicFile::Links::Refuse);
        EXPECT_FALSE(written) << name;
        EXPECT_EQ(written.error, ELOOP) << name;
        EXPECT_NE(written.message.find(path(name)), std::string::npos) << written.message;
        EXPECT_TRUE(fs::is_symlink(m_dir / name)) << name;
    }
    EXPECT_EQ(slurp(outside), "keep");
    EXPECT_FALSE(fs::exists(m_dir / "created-by-follow"));
    // Three entries: outside.txt and the two links.
    EXPECT_EQ(entries().size(), 3u); // no temporary left behind
    // Refuse does not affect a path that is not a link.
    ASSERT_TRUE(AtomicFile::write(path("plain"), "ok", {}, AtomicFile::Links::Refuse));
    EXPECT_EQ(slurp(path("plain")), "ok");
}
