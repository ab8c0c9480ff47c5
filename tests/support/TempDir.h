/*
 * Makes a uniquely named directory under the system temporary directory with mkdtemp and deletes
 * its whole tree in the destructor. file() builds paths inside it, write() creates a file there
 * along with any missing parent folders, and the static read and writeTo work on any path.
 */
#pragma once
// A fresh folder per test, removed with everything in it when the test ends.

#include <filesystem>
#include <fstream>
#include <string>

namespace norvo::test {

class TempDir
{
public:
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvo-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place; if it fails, the path stays empty.
        char* made = ::mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::string target = file(name);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::ofstream(target, std::ios::binary) << bytes;
        return target;
    }

    static void writeTo(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};

} // namespace norvo::test
