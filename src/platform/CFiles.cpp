/*
 * Lists the regular files that match a shell pattern and an attribute mask into a row table,
 * starting from one folder and, when recursion is on, walking its subfolders depth first. Refresh
 * keeps a stack of folders and passes each one to listFolder. listFolder appends the matching
 * files through addRow and returns the subfolders, which go on the stack. The index getters read
 * the table through row() until the next Refresh, so a property set in between takes effect only
 * then.
 */
#include "platform/CFiles.h"

#include "text/StoredText.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>

namespace norvo {

namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool matchesEverything(const std::string& pattern)
{
    return pattern.empty() || pattern == "*" || pattern == "*.*";
}

CFiles::TimePoint modifiedTime(const struct stat& st)
{
    using namespace std::chrono;
    return CFiles::TimePoint(duration_cast<CFiles::TimePoint::duration>(
        seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec)));
}

} // namespace

void CFiles::setSearchDir(std::string_view folder)
{
    // Keeps the trailing-slash rule that lets listFolder join folder + name directly: "/home/a "
    // becomes "/home/a/".
    m_searchDir = US_Trim(folder);
    if (!m_searchDir.empty() && m_searchDir.back() != '/')
        m_searchDir += '/';
}

void CFiles::setSearchSpec(std::string_view pattern)
{
    m_searchSpec = US_Trim(pattern);
}

void CFiles::Refresh()
{
    m_rows.clear();
    // Clearing keeps the old capacity; shrinking releases the memory of an earlier large listing
    // before the new one starts.
    m_rows.shrink_to_fit();
    if (m_searchDir.empty())
        return;
    m_rows.reserve(kGrowthStep);

    // Depth first without recursion, so a deep tree cannot exhaust the stack: the subfolders
    // of a folder go on the stack last-first, so the first one is listed next.
    std::vector<std::string> pending{m_searchDir};
    while (!pending.empty()) {
        std::string folder = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> subfolders = listFolder(folder);
        // Without recursion only the start folder is listed, and listFolder has returned no
        // subfolders anyway.
        if (!m_recurse)
            break;
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    m_rows.shrink_to_fit();
}

void CFiles::addRow(Row row)
{
    // Grow a step at a time; the step grows with the table (in whole steps) so a large tree
    // costs a logarithmic, not a linear, number of copies.
    if (m_rows.size() == m_rows.capacity()) {
        // Half the current size, rounded up to whole steps, and at least one step: 500 rows grow
        // to 1000, 1500 rows grow to 2500, and 2500 rows grow to 4000.
        std::size_t extra = (m_rows.size() / 2 + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
        m_rows.reserve(m_rows.size() + std::max(extra, kGrowthStep));
    }
    m_rows.push_back(std::move(row));
}

std::vector<std::string> CFiles::listFolder(const std::string& folder)
{
    std::vector<std::string> subfolders;
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir)
        return subfolders;
    const int fd = ::dirfd(dir.get());
    const bool everything = matchesEverything(m_searchSpec);

    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat link
        {
        };
        // Links are not followed here, so a link to a folder is not S_ISDIR and is never entered;
        // an entry that vanished after readdir is skipped.
        if (::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(link.st_mode)) {
            if (m_recurse && name.front() != '.')
                subfolders.push_back(folder + name + "/");
            continue;
        }
        struct stat st = link;
        // For a link, the target's type, size and time are used, so a link to a regular file is
        // listed under the link's own name with the target's length.
        if (S_ISLNK(link.st_mode) && ::fstatat(fd, name.c_str(), &st, 0) != 0)
            continue; // a dangling link
        if (!S_ISREG(st.st_mode))
            continue;
        if (!everything && ::fnmatch(m_searchSpec.c_str(), name.c_str(), 0) != 0)
            continue;

        std::uint8_t attr = AttrArchive;
        if (!(st.st_mode & S_IWUSR))
            attr |= AttrReadOnly;
        if (name.front() == '.')
            attr |= AttrHidden;
        // Every bit of the mask must be set. A mask of 0 accepts every file, AttrReadOnly keeps
        // only read-only ones, and a mask holding AttrSystem matches nothing because that bit is
        // never set.
        if ((attr & m_searchAttr) != m_searchAttr)
            continue;
        addRow({name, folder, static_cast<std::int64_t>(st.st_size), modifiedTime(st), attr});
    }
    return subfolders;
}

const CFiles::Row* CFiles::row(long index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)];
}

std::string CFiles::File(long index) const
{
    const Row* r = row(index);
    return r ? r->file : std::string();
}

std::string CFiles::path(long index) const
{
    const Row* r = row(index);
    return r ? r->path : std::string();
}

std::string CFiles::PathFile(long index) const
{
    const Row* r = row(index);
    return r ? r->path + r->file : std::string();
}

std::int64_t CFiles::Length(long index) const
{
    const Row* r = row(index);
    return r ? r->length : 0;
}

CFiles::TimePoint CFiles::Stamp(long index) const
{
    const Row* r = row(index);
    return r ? r->stamp : TimePoint();
}

std::uint8_t CFiles::Attr(long index) const
{
    const Row* r = row(index);
    return r ? r->attr : 0;
}

} // namespace norvo
