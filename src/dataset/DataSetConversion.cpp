#include "dataset/DataSetConversion.h"

#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "platform/CFiles.h"
#include "platform/UserPort.h"
#include "records/SerialCounters.h"
#include "store/RecordStore.h"
#include "store/RecordStoreLock.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace norvo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWriteTag = "Writing NvxTemp File";

// The files of a record file that hold its content. The lock file (.isl) is left out on
// purpose: it holds nothing, and keeping the old one keeps the lock this conversion holds on it
// valid through the swap.
constexpr std::array<const char*, 3> kContentFiles = {".isd", ".isf", ".ism"};
// Every file a record file may have beside its base path: the four, and SQLite's log and
// shared-memory files of the two databases.
constexpr std::array<const char*, 8> kAllFiles = {".isd",     ".isf",     ".isl",     ".ism",
                                                  ".isd-wal", ".isd-shm", ".isf-wal", ".isf-shm"};

bool pathExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Removes the plain files (or links) of a record file; a folder in their place is left alone,
// so a cleanup can never take more than the files it means.
void removeRecordFiles(const std::string& base)
{
    for (const char* ext : kAllFiles) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(base + ext, ec);
        if (fs::is_regular_file(st) || fs::is_symlink(st))
            fs::remove(base + ext, ec);
    }
}

// Makes renames and new names in a folder durable.
void syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

bool copyFile(const std::string& source, const std::string& target)
{
    std::error_code ec;
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec)
        return false;
    // The copy is the user's way back should anything go wrong later; it must be on the disk
    // before the old record file is replaced.
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The first of "CnvDSet_<name>", "CnvDSet_<name>00", "CnvDSet_<name>01", ... that is free.
// Anything of that name, a plain file too, counts as taken: a file there would only make the
// copy fail.
std::string chooseCopyFolder(const std::string& appDir, const std::string& name)
{
    std::string safeName = name;
    std::replace(safeName.begin(), safeName.end(), '/', '_');
    const std::string base = appDir + "/CnvDSet_" + safeName;
    if (!pathExists(base))
        return base;
    std::string candidate;
    for (int n = 0; n < 100000; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02d", n);
        candidate = base + suffix;
        if (!pathExists(candidate))
            break;
    }
    return candidate;
}

// The style number kept as two characters of decimal text; 0 when it is not a number.
long decimalText(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

void reportStoreError(UserPort& port, StoreStatus status, const std::string& tag)
{
    if (status != kStoreOk)
        port.showMessage("Data Base Error " + RecordStore::VmxReturnCode(status) + "  " + tag,
                         MsgCode::OkStop, kProgramTitle);
}

void closeStore(RecordStore& store)
{
    if (!store.isOpen())
        return;
    if (store.holdsLock())
        (void)store.VmxUnlock(RecordStore::kExclusiveLock);
    (void)store.VmxClose();
}

class BusyScope
{
public:
    explicit BusyScope(DataSetHooks* hooks) : m_hooks(hooks)
    {
        if (m_hooks)
            m_hooks->setBusy(true);
    }
    ~BusyScope() { end(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    void end()
    {
        if (m_hooks)
            m_hooks->setBusy(false);
        m_hooks = nullptr;
    }

private:
    DataSetHooks* m_hooks;
};

// One conversion run. Everything it makes on the way (the lock, the new file, the swapped-aside
// old files) it also undoes when a later step fails.
class Conversion
{
public:
    Conversion(UserPort& port, RecordStore& store, const std::string& basePath,
               const std::string& name, const std::string& appDir, std::string_view password)
        : m_port(port), m_store(store), m_base(basePath), m_temp(basePath + "TEMP"),
          m_aside(basePath + "OLD"), m_name(name), m_appDir(appDir), m_password(password)
    {
    }

    bool run();
    // Leaves the old record file as it was and the data set closed.
    void undo();

private:
    bool copyRecords();
    bool swapFiles();
    void undoSwap();
    void finishSwap();
    std::string convertTag() const { return "Convering " + m_name; }

    UserPort& m_port;
    RecordStore& m_store;
    const std::string m_base;
    const std::string m_temp;
    const std::string m_aside;
    const std::string m_name;
    const std::string m_appDir;
    const std::string m_password;
    RecordStoreLock m_lock;
    RecordStore m_new;
    bool m_tempMade = false;
    std::vector<const char*> m_movedAside;
    std::vector<const char*> m_placed;
};

bool Conversion::run()
{
    if (m_base.size() < 3)
        return false;
    const std::string folder = m_base.substr(0, m_base.size() - 3);
    const std::string copyFolder = chooseCopyFolder(m_appDir, m_name);

    // The store's own lock goes with its handle, so the lock is taken over at once by one this
    // run owns and keeps until the converted file is open again: no other copy of the program
    // can open the data set for update while it is copied or while its files are swapped.
    closeStore(m_store);
    if (m_lock.acquire(RecordStore::filePath(m_base, RecordStore::kLockFile)) != kStoreOk)
        return false;
    if (!CopyFolder(m_port, folder, copyFolder))
        return false;

    // Opened for update without the store's lock: this run holds it already.
    if (StoreStatus status = m_store.VmxOpen(m_base, RecordStore::kOpenUpdate, m_password);
        status != kStoreOk) {
        reportStoreError(m_port, status, convertTag());
        return false;
    }
    // A conversion that died before may have left its new file behind.
    removeRecordFiles(m_temp);
    if (StoreStatus status = RecordStore::VmxCreate(m_temp, kNoteDescriptor, m_password);
        status != kStoreOk) {
        reportStoreError(m_port, status, convertTag());
        return false;
    }
    m_tempMade = true;
    if (StoreStatus status = m_new.VmxOpen(m_temp, RecordStore::kOpenAlone, m_password);
        status != kStoreOk) {
        reportStoreError(m_port, status, "Creating Tempory Data Set");
        return false;
    }
    if (!copyRecords())
        return false;

    StoreStatus closedNew = m_new.VmxClose();
    StoreStatus closedOld = m_store.VmxClose();
    if (closedNew != kStoreOk || closedOld != kStoreOk) {
        reportStoreError(m_port, closedNew != kStoreOk ? closedNew : closedOld, kWriteTag);
        return false;
    }
    if (!swapFiles())
        return false;

    // The new file must open as a current record file before the old one is given up.
    StoreInfo info;
    StoreStatus status = m_store.VmxOpen(m_base, RecordStore::kOpenUpdate, m_password);
    if (status == kStoreOk)
        status = m_store.VmxInfo(info);
    if (status == kStoreOk && info.descriptor != kNoteDescriptor)
        status = kStoreBadDescriptor;
    if (status != kStoreOk) {
        (void)m_store.VmxClose();
        undoSwap();
        reportStoreError(m_port, status, convertTag());
        return false;
    }
    finishSwap();

    m_lock.release();
    if (m_store.VmxLock(RecordStore::kExclusiveLock) != kStoreOk) {
        (void)m_store.VmxClose();
        return false;
    }
    return true;
}

bool Conversion::copyRecords()
{
    StoreInfo info;
    if (StoreStatus status = m_store.VmxInfo(info); status != kStoreOk) {
        reportStoreError(m_port, status, convertTag());
        return false;
    }
    // The previous layout has today's fields without the indexes; anything else is the oldest.
    const bool sameFields =
        info.descriptor == kPreviousNoteDescriptor || info.descriptor == kNoteDescriptor;

    // One transaction: the new file has every record or none. The text index is built once at
    // the end rather than record by record.
    m_new.setDeferTextIndex(true);
    if (StoreStatus status = m_new.beginBulk(); status != kStoreOk) {
        reportStoreError(m_port, status, kWriteTag);
        return false;
    }
    if (StoreStatus status = m_store.VmxBOF(); status != kStoreOk) {
        reportStoreError(m_port, status, convertTag());
        return false;
    }
    std::string key, position1, position2;
    StoreRecord old, built;
    NoteRecord converted;
    for (;;) {
        StoreStatus status =
            m_store.VmxGet(0, RecordStore::kGetNextPlain, key, position1, position2, old);
        if (status == kStoreNotFound)
            break;
        // A read error is not the end of the file: stopping there would drop every record
        // after it once the old file is replaced.
        if (status != kStoreOk) {
            reportStoreError(m_port, status, convertTag());
            return false;
        }
        const StoreRecord* record = &old;
        if (!sameFields) {
            if (!ConvertOldestRecord(old, converted)) {
                reportStoreError(m_port, kStoreBadRecord, convertTag());
                return false;
            }
            built = converted.toStoreRecord();
            record = &built;
        }
        // The old key, not the record number: two records can never collapse into one.
        if (StoreStatus put = m_new.VmxPut(key, *record); put != kStoreOk) {
            reportStoreError(m_port, put, kWriteTag);
            return false;
        }
    }

    std::string counters;
    StoreStatus read = m_store.VmxReadNote(SerialCounters::kNamedText, counters);
    if (read == kStoreOk) {
        if (StoreStatus status = m_new.VmxWriteNote(SerialCounters::kNamedText, counters);
            status != kStoreOk) {
            reportStoreError(m_port, status, kWriteTag);
            return false;
        }
    } else if (read != kStoreNotFound) {
        reportStoreError(m_port, read, convertTag());
        return false;
    }

    StoreStatus status = m_new.rebuildTextIndex();
    if (status == kStoreOk)
        status = m_new.endBulk(true);
    if (status != kStoreOk) {
        reportStoreError(m_port, status, kWriteTag);
        return false;
    }
    return true;
}

// The new files take the old ones' names; the old ones wait under base + "OLD" until the new
// file has opened, so every failure up to then can put them back.
bool Conversion::swapFiles()
{
    // A log beside either database means a connection this run does not own still has it
    // open, or its last checkpoint failed. Moving a database away from its log would lose the
    // pages in it, or lay them over the wrong database.
    for (const char* ext : {".isd", ".isf"}) {
        if (pathExists(m_base + ext + "-wal") || pathExists(m_temp + ext + "-wal"))
            return false;
    }
    removeRecordFiles(m_aside);
    for (const char* ext : kContentFiles) {
        if (!pathExists(m_base + ext))
            continue; // a lost text index is rebuilt; there is nothing to keep
        std::error_code ec;
        fs::rename(m_base + ext, m_aside + ext, ec);
        if (ec) {
            undoSwap();
            return false;
        }
        m_movedAside.push_back(ext);
    }
    for (const char* ext : kContentFiles) {
        std::error_code ec;
        fs::rename(m_temp + ext, m_base + ext, ec);
        if (ec) {
            undoSwap();
            return false;
        }
        m_placed.push_back(ext);
    }
    syncFolder(m_base.substr(0, m_base.size() - 3));
    return true;
}

void Conversion::undoSwap()
{
    std::error_code ec;
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it)
        fs::rename(m_base + *it, m_temp + *it, ec);
    for (auto it = m_movedAside.rbegin(); it != m_movedAside.rend(); ++it)
        fs::rename(m_aside + *it, m_base + *it, ec);
    m_placed.clear();
    m_movedAside.clear();
    syncFolder(m_base.substr(0, m_base.size() - 3));
}

void Conversion::finishSwap()
{
    removeRecordFiles(m_aside);
    removeRecordFiles(m_temp);
    m_placed.clear();
    m_movedAside.clear();
    m_tempMade = false;
}

void Conversion::undo()
{
    (void)m_new.VmxClose();
    undoSwap();
    if (m_tempMade)
        removeRecordFiles(m_temp);
    m_tempMade = false;
    closeStore(m_store);
    m_lock.release();
}

} // namespace

bool ConvertOldestRecord(const StoreRecord& old, NoteRecord& out)
{
    if (old.fields.size() < 9 || !old.field(1).isNumber() || !old.field(3).isText() ||
        old.field(3).text().size() != 5)
        return false;
    for (int n = 4; n <= 9; ++n) {
        if (!old.field(n).isText())
            return false;
    }
    StoreRecord header;
    if (RecordStore::VmxDecode(old.field(4).text(), kOldestHeaderLayout, header) != kStoreOk)
        return false;

    NoteRecord r;
    ClearRecord(r);
    r.number = static_cast<std::int32_t>(old.field(1).number());
    r.fileKey = old.field(3).text();
    const auto count =
        static_cast<std::int16_t>(std::max<std::int64_t>(0, header.field(1).number()));
    r.sectionCount = count;
    const std::int64_t modified = header.field(2).number();
    const std::int64_t lastLink = header.field(3).number();
    const std::int64_t created = header.field(4).number();
    r.created = StampFromDayNumber(created);
    // A note never changed after the day it was made showed no modified date.
    r.modified = modified == created ? std::string() : StampFromDayNumber(modified);
    r.lastLink = StampFromDayNumber(lastLink);
    if (r.fileKey == kStylesFileKey) {
        long third = decimalText(header.field(7).text());
        if (third == 0)
            third = std::min<long>(3, count);
        r.origin = std::to_string(header.field(5).number()) + kDelim2 +
                   std::to_string(header.field(6).number()) + kDelim2 + std::to_string(third);
    } else {
        r.treeString = old.field(6).text();
    }

    // An entry cut short or missing gives a plain section (kind 0, no link) rather than
    // failing the record: its label and text are still there.
    const std::string& table = old.field(5).text();
    StoreRecord entry;
    for (int i = 0; i < count; ++i) {
        std::int64_t kind = 0;
        bool hasLinks = false;
        const std::size_t at = static_cast<std::size_t>(i) * kOldestSectionEntrySize;
        if (at < table.size() &&
            RecordStore::VmxDecode(std::string_view(table).substr(at, kOldestSectionEntrySize),
                                   kOldestSectionLayout, entry) == kStoreOk) {
            hasLinks = entry.field(1).number() != 0;
            kind = entry.field(7).number();
        }
        if (i > 0) {
            r.sectionKinds += kDelim2;
            r.sectionLinkFlags += kDelim2;
        }
        r.sectionKinds += std::to_string(kind);
        r.sectionLinkFlags += hasLinks ? "-1" : "0";
    }
    r.title = old.field(7).text();
    r.sectionLabels = old.field(8).text();
    r.sectionTexts = old.field(9).text();
    out = std::move(r);
    return true;
}

bool CopyFolder(UserPort& port, const std::string& source, const std::string& target)
{
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_directory(st))
        return false;
    if (!fs::is_directory(st)) {
        fs::create_directories(target, ec);
        if (!fs::is_directory(target, ec))
            return false;
    }
    CFiles files;
    files.setSearchDir(source);
    files.setSearchSpec("*");
    files.setRecurse(false);
    files.Refresh();
    for (long i = 0; i < files.Count(); ++i) {
        if (!copyFile(files.PathFile(i), target + "/" + files.File(i))) {
            port.showMessage("File in use " + files.File(i), 0, kProgramTitle);
            return false;
        }
    }
    syncFolder(target);
    return true;
}

bool ConvertDataSet(UserPort& port, RecordStore& store, const std::string& basePath,
                    const std::string& name, const std::string& appDir,
                    std::string_view storePassword, DataSetHooks* hooks)
{
    BusyScope busy(hooks);
    Conversion conversion(port, store, basePath, name, appDir, storePassword);
    if (conversion.run())
        return true;
    conversion.undo();
    busy.end();
    port.showMessage("Unable to Convert \"" + name + "\"", MsgCode::OkInformation, kProgramTitle);
    return false;
}

bool ConvertDataSet(UserPort& port, DataSet& dataSet, const std::string& appDir,
                    std::string_view storePassword, DataSetHooks* hooks)
{
    return ConvertDataSet(port, dataSet.store(), dataSet.basePath(), dataSet.name(), appDir,
                          storePassword, hooks);
}

} // namespace norvo
