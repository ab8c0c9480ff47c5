/*
 * Note sources, a progress meter and helpers shared by the exporters. The work list is filled from
 * the selection, and ShownItems marks which of its items are displayed. ItemRecordNumber maps each
 * item to a record, and a NoteSource reads that record, counting the sealed notes it leaves out.
 * WriteExportFile puts each finished page on the disk through a temporary file.
 */
#include "export/ExportNotes.h"

#include "dataset/Records.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace norvo {

const NoteRecord* RecordsNoteSource::readNote(long number)
{
    if (m_refused) {
        // The passcode was refused once in this run: look before reading for output, which
        // would ask again.
        if (!m_records.ReadRecordByKey(std::to_string(number), m_peek))
            return nullptr;
        if (m_peek.isSealed()) {
            ++m_locked;
            return nullptr;
        }
    }
    if (m_records.ReadNoteForOutput(number))
        return &m_records.outputBuffer();
    // A failed read whose output buffer holds this very number, sealed, counts as a locked note.
    // When the records layer still reports output as not unlocked, every later call peeks first.
    const NoteRecord& read = m_records.outputBuffer();
    if (read.number == number && read.isSealed()) {
        if (!m_records.outputUnlocked())
            m_refused = true;
        ++m_locked;
    }
    return nullptr;
}

const NoteRecord* StoreNoteSource::readNote(long number)
{
    std::string key = std::to_string(number), position1, position2;
    StoreRecord stored;
    if (m_store.VmxGet(0, RecordStore::kGetEqual, key, position1, position2, stored) != kStoreOk)
        return nullptr;
    m_note = NoteRecord::fromStoreRecord(stored);
    if (m_note.isSealed()) {
        ++m_locked;
        return nullptr;
    }
    return &m_note;
}

void PercentMeter::step(int position)
{
    if (!m_p.progress || m_count <= 0)
        return;
    // With 7 items, position 2 gives round(28.57) = 29 percent and a fifth of round(5.8) = 6;
    // position 3 gives 43 and 9, so both are reported. Since m_lastFifth starts at -1, the first
    // step always reports.
    long percent = std::lround(static_cast<double>(position) / m_count * 100.0);
    long fifth = std::lround(static_cast<double>(percent) / 5.0);
    if (fifth != m_lastFifth) {
        m_lastFifth = fifth;
        m_p.progress(static_cast<int>(percent));
    }
}

bool CopySelectionToWorkList(const TreeList& tree, TreeList& work, bool expand)
{
    work.clear();
    if (tree.selectedCount() == 0)
        return false;
    TreeListBuffer buffer = tree.copySelected();
    if (work.insertBuffer(buffer, TreeList::Place::AtTop) < 0)
        return false;
    if (expand)
        work.expandAll();
    return true;
}

std::vector<bool> ShownItems(const TreeList& work)
{
    std::vector<bool> shown(static_cast<std::size_t>(work.count()), false);
    // A collapsed item with children hides everything deeper than it until an item at its level or
    // above comes along. For levels 0 (collapsed), 1, 2, 0 the flags are true, false, false, true.
    int collapsedLevel = INT_MAX; // the level of the collapsed ancestor we are below, if any
    for (int i = 0; i < work.count(); ++i) {
        const TreeItem& item = work.item(i);
        if (item.level <= collapsedLevel)
            collapsedLevel = INT_MAX;
        if (collapsedLevel != INT_MAX)
            continue;
        shown[static_cast<std::size_t>(i)] = true;
        if (!item.expanded && work.hasChildren(i))
            collapsedLevel = item.level;
    }
    return shown;
}

long ItemRecordNumber(const TreeItem& item, bool stylesTree)
{
    if (stylesTree)
        return static_cast<long>(item.value);
    std::string first = GetField2(item.data, 1);
    long number = 0;
    const std::string text = US_Trim(first);
    // from_chars reads a leading number and ignores what follows, so "12x" gives 12. An empty or
    // non-numeric field gives 0, which the HTML exporter takes for a record-less root.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    (void)end;
    return ec == std::errc() ? number : 0;
}

std::string WriteExportFile(const std::string& path, std::string_view contents)
{
    // Export pages are made again at will, so they are not flushed one by one (ten thousand
    // pages would wait on the disk ten thousand times); the rename still keeps a reader from
    // ever seeing half a page.
    std::string temporary = path + ".part";
    // O_TRUNC reuses a leftover .part file. O_NOFOLLOW makes the open fail when that name is a
    // symbolic link.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return temporary + ": " + std::strerror(errno);
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            std::string why = temporary + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return why;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // A failed close skips the rename, so an existing file at `path` stays whole and the .part
    // file is removed.
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string why = path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return why;
    }
    return {};
}

} // namespace norvo
