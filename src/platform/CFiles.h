#pragma once
// Lists every file of a folder, optionally with the files of all its subfolders, into a table
// read by index. Used to copy a data set folder before a conversion and to collect bookmark
// files for an import.
//
// On Linux:
// - SearchDir is trimmed of blanks and given a trailing "/", but keeps its case: file names
//   here are case-sensitive. An empty SearchDir lists nothing (rather than the whole disk).
// - SearchSpec is a shell pattern (fnmatch); "*" and "*.*" both mean every file, the latter
//   as on the systems where the pattern came from. An empty pattern also means every file.
// - Only regular files are listed (a symbolic link to one counts); pipes, sockets and devices
//   are not files one can copy or read whole.
// - Attribute bits: 1 read-only = the owner may not write; 2 hidden = the name starts with
//   "."; 4 system = never set; 32 archive = a regular file, so every row has it.
// - A subfolder whose name starts with "." is never entered, nor a symbolic link to a folder
//   (that could loop, or leave the tree). Folders that cannot be opened are passed over.
// - Length is the full 64-bit size; Stamp is the last-modified time point.
//
// Order: the files of a folder in the order the file system gives them, then each subfolder's
// whole subtree in turn (depth first).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class CFiles
{
public:
    enum Attribute : std::uint8_t
    {
        AttrReadOnly = 1,
        AttrHidden = 2,
        AttrSystem = 4,
        AttrArchive = 32
    };
    using TimePoint = std::chrono::system_clock::time_point;
    // The table grows in whole steps of this many rows and is trimmed once at the end.
    static constexpr std::size_t kGrowthStep = 500;

    const std::string& SearchDir() const { return m_searchDir; }
    void setSearchDir(std::string_view folder);
    const std::string& SearchSpec() const { return m_searchSpec; }
    void setSearchSpec(std::string_view pattern);
    bool Recurse() const { return m_recurse; }
    void setRecurse(bool recurse) { m_recurse = recurse; }
    std::uint8_t SearchAttr() const { return m_searchAttr; }
    void setSearchAttr(std::uint8_t mask) { m_searchAttr = mask; }

    // Empties the table and lists again with the current properties. A folder that does not
    // exist or cannot be read gives an empty table; that is not an error.
    void Refresh();

    long Count() const { return static_cast<long>(m_rows.size()); }
    // Out of range (below 0 or not below Count): the empty text, 0 or the zero time point.
    std::string File(long index) const;
    std::string path(long index) const;
    std::string PathFile(long index) const;
    std::int64_t Length(long index) const;
    TimePoint Stamp(long index) const;
    std::uint8_t Attr(long index) const;

private:
    struct Row
    {
        std::string file;
        std::string path;
        std::int64_t length = 0;
        TimePoint stamp;
        std::uint8_t attr = 0;
    };

    const Row* row(long index) const;
    // Lists the files of one folder and returns its subfolders, in the order found.
    std::vector<std::string> listFolder(const std::string& folder);
    void addRow(Row row);

    std::string m_searchDir = "/";
    std::string m_searchSpec = "*.*";
    bool m_recurse = true;
    std::uint8_t m_searchAttr = 0;
    std::vector<Row> m_rows;
};

} // namespace norvo
