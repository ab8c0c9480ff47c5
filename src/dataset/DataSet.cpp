/*
 * Opens, keeps and closes one data set. OpenDataSetParms reads and checks the parameter record,
 * then fixes the path and the sharing in force. OpenNoteFile then picks the access, asks for a
 * password, opens the record file (holding the update lock, or read-only) and checks its layout,
 * offering a conversion for an older one. Every failed open goes through failOpen, so no data set
 * stays current. Each write of the parameter record goes through writeParms. After its first
 * failure it refuses every later write, so NewFile, nextNumber and replaceStoredKeyWord put the
 * in-memory value back when their write fails.
 */
#include "dataset/DataSet.h"

#include "crypto/PasswordHash.h"
#include "platform/AtomicFile.h"
#include "platform/FileFcns.h"
#include "platform/StaleTemporaries.h"
#include "platform/UserPort.h"
#include "records/NoteRecord.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"
#include "text/TextEncoding.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace norvo {

namespace {

// The sharing of a data set listed by the administrator (kind "A"): field 1 of its sharing text.
// A data set of the person's own is always opened for update.
constexpr int kSharingPrivate = 0;
constexpr int kSharingReadOnly = 1;
constexpr int kSharingUpdate = 2;

} // namespace

// The section is chosen before either read. A key missing from the file yields the built-in
// default, so an installation without these entries behaves as before.
DataSetSettings DataSetSettings::fromIni(PrivateIni& ini)
{
    DataSetSettings settings;
    ini.SectionName("DataStore");
    settings.storePassword = ini.GetString("OpenPassword", kDefaultStorePassword);
    settings.legacyKey = ini.GetString("LegacyKey", kLegacyDefaultKey);
    return settings;
}

// Only an empty record store is made here. Nothing is opened until OpenDataSetParms and then
// OpenNoteFile succeed.
DataSet::DataSet(UserPort& port, DataSetHooks& hooks, DataSetSettings settings)
    : m_port(port), m_hooks(hooks), m_settings(std::move(settings)),
      m_store(std::make_unique<RecordStore>())
{
}

DataSet::~DataSet()
{
    // Only the record file is closed, its lock released first. The parameter record is not written
    // here; CloseDataSet does that.
    closeStore();
}

namespace {

// The path is normalised by text alone, with no file system access. So "d/./NrvX" and "d/NrvX"
// share one mark, but a link and its target do not.
std::string normalPath(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

void DataSet::markTreeDamaged(const std::string& path, std::string why)
{
    // An empty reason is stored as "cannot be read", so a marked path never reports an empty
    // damage text. Empty is kept to mean "not marked".
    m_damagedTrees[normalPath(path)] = why.empty() ? "cannot be read" : std::move(why);
}

void DataSet::clearTreeDamaged(const std::string& path)
{
    m_damagedTrees.erase(normalPath(path));
}

std::string DataSet::treeDamage(const std::string& path) const
{
    const auto found = m_damagedTrees.find(normalPath(path));
    // An unmarked path gives the empty string. For example, after markTreeDamaged("d/a", "") this
    // returns "cannot be read" for "d/./a".
    return found == m_damagedTrees.end() ? std::string() : found->second;
}

bool DataSet::OpenDataSetParms(const std::string& path)
{
    // The state is reset before any check. A failed open leaves the parameters closed, no damage
    // marks, and writes allowed again for the next data set.
    m_parmsOpen = false;
    m_parmsWriteFailed = false;
    m_damagedTrees.clear();
    if (!DirExists(path)) {
        m_port.showMessage("Unable to locate the Data Set - " + path, 0, kProgramTitle);
        return false;
    }
    DataSetParms::Location location = DataSetParms::locate(path);
    if (!location.found) {
        m_port.showMessage("Unable to locate the Data Set - " + path, 0, kProgramTitle);
        return false;
    }
    DataSetParms read;
    if (!read.readFile(location.path).ok) {
        m_port.showMessage("Unable to load the Data Set - " + path, 0, kProgramTitle);
        return false;
    }
    // Data sets come from other people: a file key names a file in this folder, so only the
    // program's own form is taken.
    for (long i = 1, n = CountFields1(read.fileKeys); i <= n; ++i) {
        const std::string key = GetField1(read.fileKeys, i);
        if (!isPlainFileKey(key)) {
            m_port.showMessage("Unable to load the Data Set - " + path + "\r\n" + location.path +
                                   " names a file \"" + OutsideTextToUtf8(key) +
                                   "\" that is not one of Norvo's own",
                               MsgCode::OkInformation, kProgramTitle);
            return false;
        }
    }
    // Fields 10 and 11 run in parallel; when they disagree no file can be trusted to have its
    // own name, and a window built from them would show files that do not open.
    long keys = CountFields1(read.fileKeys), names = CountFields1(read.fileNames);
    // For example, 3 keys but 2 names gives the message "3 file keys but 2 file names" and the
    // open fails.
    if (keys != names) {
        m_port.showMessage("Unable to load the Data Set - " + path + "\r\nThe file list in " +
                               location.path + " is damaged: " + std::to_string(keys) +
                               " file keys but " + std::to_string(names) + " file names",
                           MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // The record replaces m_parms only after every check has passed. A refused record leaves the
    // old values in place, though m_parmsOpen is false.
    m_parms = std::move(read);
    m_path = TrimTrailingBackslash(path);
    m_earlyName = location.earlyName;
    // An early-name data set is always shared as "1". An empty sharing text counts as "2". Field 1
    // of this text is the mode read by OpenNoteFile.
    m_sharing = m_earlyName ? "1" : (m_parms.sharing.empty() ? "2" : m_parms.sharing);
    m_parmsOpen = true;
    return true;
}

bool DataSet::WriteDataSetParms()
{
    return writeParms({});
}

bool DataSet::writeParms(const std::string& lost)
{
    // Nothing to write counts as success, so callers treat a closed or read-only data set as
    // written.
    if (!m_parmsOpen || m_access == Access::ReadOnly)
        return true;
    // Told once: the program is ending, and the shutdown's own writes must not repeat it.
    if (m_parmsWriteFailed)
        return false;
    std::string target =
        m_path + "/" +
        std::string(m_earlyName ? DataSetParms::kEarlyFileName : DataSetParms::kFileName);
    // The flag is set before the message and the hook run. Any write those start, or any later
    // one, returns false at once without a second message.
    if (const BinaryRecord::Status written = m_parms.writeFile(target); !written) {
        m_parmsWriteFailed = true;
        m_port.showMessage("Fatal Error - NrvParms.Dir File I/O error\n\n" +
                               WriteFailureText(written.error, written.message) +
                               (lost.empty() ? std::string() : "\n\n" + lost),
                           MsgCode::OkStop, kProgramTitle);
        m_hooks.parmsWriteFailed();
        return false;
    }
    return true;
}

bool DataSet::askPassword(const std::string& caption, const std::string& stored)
{
    m_hooks.modalStarted();
    const std::string legacyKey = m_settings.legacyKey;
    // The check accepts the stored value in either the hash or the legacy form. The key is copied
    // into a local so the lambda's reference stays valid for the whole prompt.
    bool ok = m_port.verifyPassword(caption, "Data Set Name: - " + m_name, 0, 0,
                                    [&stored, &legacyKey](const std::string& entry) {
                                        return PasswordHash::checkStoredPassword(stored, entry,
                                                                                 legacyKey);
                                    });
    m_hooks.modalEnded();
    return ok;
}

bool DataSet::openStore(int mode)
{
    // The status is kept for readOnlyOffer and openFailure, which word their messages from it.
    m_lastStatus = m_store->VmxOpen(basePath(), mode, m_settings.storePassword);
    return m_lastStatus == kStoreOk;
}

void DataSet::closeStore()
{
    if (m_store && m_store->isOpen()) {
        if (m_store->holdsLock())
            (void)m_store->VmxUnlock(RecordStore::kExclusiveLock);
        (void)m_store->VmxClose();
    }
    m_storeOpen = false;
    m_storeId.clear();
}

bool DataSet::offersReadOnly(StoreStatus status)
{
    // Only these four statuses lead to the read-only question. Any other failure, a wrong password
    // among them, goes straight to openFailure.
    return status == kStoreLocked || status == kStoreBusy || status == kStoreNotWritable ||
           status == kStoreDiskFull;
}

std::string DataSet::readOnlyOffer() const
{
    const std::string question = "Do you want to open it for Read Only access?";
    // A lock held elsewhere gets the "another user" wording. Every other refusal names the store's
    // status text and its error detail.
    if (m_lastStatus == kStoreLocked || m_lastStatus == kStoreBusy)
        return "The Data Set - " + m_name + " - is currently being updated by another user\r\n" +
               question;
    return "The Data Set - " + m_name + " - cannot be opened for update:\r\n" +
           RecordStore::VmxReturnCode(m_lastStatus) + "\r\n" + m_store->lastErrorDetail() + "\r\n" +
           question;
}

std::string DataSet::openFailure() const
{
    // A wrong store password is a refusal; everything else has a cause the user can act on,
    // and the file it concerns.
    if (m_lastStatus == kStoreWrongPassword)
        return "Access Denied to Data Set - " + m_name;
    std::string text = "Unable to open the Data Set - " + m_name + "\r\n" +
                       RecordStore::VmxReturnCode(m_lastStatus);
    if (!m_store->lastErrorDetail().empty())
        text += "\r\n" + m_store->lastErrorDetail();
    return text;
}

// This always returns false, so each caller can write "return failOpen(system)". It clears the
// current data set in the system record and turns the busy state off.
bool DataSet::failOpen(SystemParmsFile& system)
{
    closeStore();
    system.parms().currentDataSet = 0;
    m_parmsOpen = false;
    m_access = Access::Closed;
    m_hooks.setBusy(false);
    return false;
}

bool DataSet::OpenNoteFile(SystemParmsFile& system)
{
    // The panel is cleared first and set again only when the open succeeds.
    m_hooks.setDataSetPanel("");
    DataSetEntry entry;
    if (!system.currentDataSet(entry))
        return failOpen(system);
    m_name = entry.name;

    // Data sets of this installation are always fully open to it; an attached one is governed
    // by its own sharing specification.
    int mode = kSharingUpdate;
    // strtol gives 0 for text that is no number, so a missing or unreadable field 1 counts as
    // private.
    if (entry.kind == "A")
        mode = static_cast<int>(std::strtol(GetField2(m_sharing, 1).c_str(), nullptr, 10));
    if (mode == kSharingPrivate) {
        m_port.showMessage(m_name + " -- Is a private Data Set", MsgCode::OkInformation,
                           kProgramTitle);
        return failOpen(system);
    }
    if (mode == kSharingReadOnly || mode == kSharingUpdate) {
        // Field 2 holds the read-only password and field 3 the update password. An empty field
        // opens without a prompt.
        std::string stored = GetField2(m_sharing, mode == kSharingReadOnly ? 2 : 3);
        if (!stored.empty()) {
            const char* caption = mode == kSharingReadOnly ? "Norvo! - Enter Read Only Password"
                                                           : "Norvo! - Enter Update Password";
            if (!askPassword(caption, stored))
                return failOpen(system);
        }
    }

    bool opened = false;
    if (mode == kSharingReadOnly) {
        opened = openStore(RecordStore::kOpenReadOnly);
        m_access = Access::ReadOnly;
    } else {
        // Opened holding the lock from the start: an open that does not hold it writes
        // nothing, so a second copy never touches, nor waits for, the holder's files.
        opened = openStore(RecordStore::kOpenAlone);
        m_access = Access::Update;
        // Declining the offer ends the open. Accepting it retries read-only, and that result
        // decides the open.
        if (!opened && offersReadOnly(m_lastStatus)) {
            if (m_port.showMessage(readOnlyOffer(), MsgCode::OkCancel, kProgramTitle) != Answer::Ok)
                return failOpen(system);
            opened = openStore(RecordStore::kOpenReadOnly);
            m_access = Access::ReadOnly;
        }
    }
    if (!opened) {
        m_port.showMessage(openFailure(), MsgCode::OkInformation, kProgramTitle);
        return failOpen(system);
    }
    // Only the holder of the update lock may clean up: a reader writes nothing at all.
    if (m_access == Access::Update) {
        // Both steps run before anything else reads the store, and only with the lock held.
        removeStaleTemporaries(m_path);
        finishDueScrub();
    }

    StoreInfo info;
    m_lastStatus = m_store->VmxLayout(info);
    // A failed layout read or a different descriptor is treated as an older version. Only an
    // update open may convert it.
    if (m_lastStatus != kStoreOk || info.descriptor != kNoteDescriptor) {
        if (m_access == Access::ReadOnly) {
            m_port.showMessage("The Data Set " + m_name +
                                   " is for a prior version of Norvo! \r\n"
                                   "Your access mode does not allow it to be converted at this "
                                   "time",
                               MsgCode::OkInformation, kProgramTitle);
            return failOpen(system);
        }
        int answer = m_port.showMessage("The Data Set \"" + m_name +
                                            "\" is for a prior version of Norvo! \r\n"
                                            "Would you like to convert it now?",
                                        MsgCode::YesNoInformation, kProgramTitle);
        if (answer != Answer::Yes)
            return failOpen(system);
        // The parameters are closed for the conversion and read again afterwards. The re-read also
        // clears the damage marks.
        m_parmsOpen = false;
        if (!m_hooks.convertDataSet(*this))
            return failOpen(system);
        if (!OpenDataSetParms(m_path))
            return failOpen(system);
        m_hooks.postDelayedEvent(3);
    }

    // Read after a conversion too: sealed bodies are bound to the record file in use.
    StoreInfo inUse;
    // The identity is taken from the layout read at this point, so a converted file gives its own,
    // not the old one's.
    if ((m_lastStatus = m_store->VmxLayout(inUse)) != kStoreOk) {
        m_port.showMessage(openFailure(), MsgCode::OkInformation, kProgramTitle);
        return failOpen(system);
    }
    m_storeId = inUse.storeId;
    m_storeOpen = true;
    m_hooks.setDataSetPanel("DS: " + m_name + " ");
    // The counters are cleared first, so a record file without "SerCnts" leaves them empty rather
    // than stale.
    m_serialCounters.clear();
    (void)m_store->VmxReadNote("SerCnts", m_serialCounters);
    return true;
}

void DataSet::CloseDataSet(const std::string& bookmark)
{
    // Nothing happens unless OpenNoteFile succeeded. The bookmark goes to the current file, with a
    // current file below 1 taken as 1.
    if (!m_storeOpen)
        return;
    m_hooks.saveTreeIfAutoSave();
    long current = m_parms.currentFile < 1 ? 1 : m_parms.currentFile;
    m_parms.fileBookmarks = PutField1(m_parms.fileBookmarks, current, bookmark);
    (void)WriteDataSetParms();
    closeStore();
    m_parmsOpen = false;
    m_access = Access::Closed;
    m_damagedTrees.clear();
}

long DataSet::fileCount() const
{
    return CountFields1(m_parms.fileKeys);
}

std::string DataSet::fileKey(long index) const
{
    return GetField1(m_parms.fileKeys, index);
}

std::string DataSet::fileName(long index) const
{
    return UnescapeDelims(GetField1(m_parms.fileNames, index));
}

std::string DataSet::NewFile(const std::string& name, long noteStyle, long folderStyle,
                             const std::string& key)
{
    // treeFilePath gives an empty path for a key not of the program's form. Such a key is not
    // refused here.
    if (!key.empty() && std::filesystem::exists(treeFilePath(key)))
        return {};
    m_hooks.setStatusText("Creating New File");
    m_hooks.setBusy(true);

    std::string newKey = key;
    if (newKey.empty()) {
        // Field 3 is only where the search starts: a key whose tree file exists is skipped, so a
        // new file can never take over an old one's tree.
        std::string candidate = fileKeyText(m_parms.nextFileKey);
        // For example, with nextFileKey 5 and a tree file for key 5 present: the counter becomes 6
        // and candidate key 6 is tried. If it is free, key 6 is used and the counter is left at 7.
        // Once the counter reaches 32767, no key is made.
        for (;;) {
            if (m_parms.nextFileKey >= 32767) {
                m_hooks.setBusy(false);
                m_hooks.setStatusText("");
                return {};
            }
            ++m_parms.nextFileKey;
            if (!std::filesystem::exists(treeFilePath(candidate)))
                break;
            candidate = fileKeyText(m_parms.nextFileKey);
        }
        newKey = candidate;
    }

    // A file the parameter record does not list would be lost at the next start, while its
    // entry in the file list tree would point at nothing: both change only after the write.
    const DataSetParms before = m_parms;
    // The new file goes at the end of all five parallel lists and becomes the current file.
    long index = fileCount() + 1;
    m_parms.currentFile = static_cast<std::int16_t>(index);
    m_parms.fileKeys = PutField1(m_parms.fileKeys, index, newKey);
    m_parms.fileNames = PutField1(m_parms.fileNames, index, EscapeDelims(name));
    m_parms.fileBookmarks = PutField1(m_parms.fileBookmarks, index, "");
    m_parms.fileNoteStyles = PutField1(m_parms.fileNoteStyles, index, std::to_string(noteStyle));
    m_parms.fileFolderStyles =
        PutField1(m_parms.fileFolderStyles, index, std::to_string(folderStyle));
    if (!writeParms("The new file \"" + name + "\" was not made.")) {
        // The whole snapshot is restored, the file key counter included, so the record matches
        // what is on disk.
        m_parms = before;
        m_hooks.setBusy(false);
        m_hooks.setStatusText("");
        return {};
    }

    m_hooks.fileAdded(name, newKey);
    m_hooks.setBusy(false);
    m_hooks.setStatusText("");
    return newKey;
}

bool DataSet::DeleteFile(long fileListItems, const std::vector<std::string>& noteKeys,
                         bool deleteNotes)
{
    // The file list always keeps its root, the styles, Deleted Items and one file.
    if (fileListItems <= 4) {
        m_port.showMessage("You can not delete all of the files!", MsgCode::OkStop, kProgramTitle);
        return false;
    }
    long current = m_parms.currentFile < 1 ? 1 : m_parms.currentFile;
    const std::string key = fileKey(current);
    if (key == kDeletedItemsFileKey) {
        m_port.showMessage("You can not delete the 'Deleted Items' file", MsgCode::OkStop,
                           kProgramTitle);
        return false;
    }
    const std::string name = fileName(current);
    if (m_port.showMessage("Delete File : " + name + " ?", MsgCode::OkCancel, kProgramTitle) !=
        Answer::Ok)
        return false;
    // Two beeps come before the second confirmation, which is the last chance to stop.
    m_port.beep();
    m_port.beep();
    if (m_port.showMessage("Delete of a File CAN NOT BE UNDONE - Continue?", MsgCode::OkCancel,
                           kProgramTitle) != Answer::Ok)
        return false;

    m_hooks.setStatusText("Deleting " + name);
    m_hooks.setBusy(true);
    // The tree file's removal ignores errors. The same field then comes out of all five lists, so
    // they stay aligned.
    m_hooks.fileRemoved(key);
    std::error_code ignored;
    std::filesystem::remove(treeFilePath(key), ignored);
    m_parms.fileKeys = RemoveField1(m_parms.fileKeys, current);
    m_parms.fileNames = RemoveField1(m_parms.fileNames, current);
    m_parms.fileBookmarks = RemoveField1(m_parms.fileBookmarks, current);
    m_parms.fileNoteStyles = RemoveField1(m_parms.fileNoteStyles, current);
    m_parms.fileFolderStyles = RemoveField1(m_parms.fileFolderStyles, current);
    // Delete stays enabled only while more than 4 items remain after this removal.
    m_hooks.setDeleteFileEnabled(fileListItems - 1 > 4);
    if (deleteNotes) {
        for (const std::string& noteKey : noteKeys)
            (void)m_store->VmxDelete(noteKey);
        (void)m_store->VmxFlush();
    } else {
        m_hooks.deletedItemsNeedRefresh();
    }
    std::string shown = m_hooks.selectSecondFile();
    // The file the hooks show becomes current. A key not found in the list gives file 1.
    long position = FindField1(m_parms.fileKeys, shown);
    m_parms.currentFile = static_cast<std::int16_t>(position > 0 ? position : 1);
    (void)WriteDataSetParms();
    m_hooks.saveFileList();
    m_hooks.showFile(fileKey(m_parms.currentFile));
    m_hooks.setBusy(false);
    m_hooks.setStatusText("");
    return true;
}

std::optional<long> DataSet::nextNumber(std::int32_t DataSetParms::*counter, const char* kind,
                                        long count)
{
    // Refused after an earlier write failure, for a count below 1, or when the counter would pass
    // INT32_MAX. For example, a counter of 100 and a count of 5 return 100, hand out 100 to 104,
    // and store 105.
    if (m_parmsWriteFailed || count < 1 || m_parms.*counter > INT32_MAX - count)
        return std::nullopt;
    const long number = m_parms.*counter;
    m_parms.*counter = static_cast<std::int32_t>(number + count);
    if (!writeParms(std::string("The new item was not saved: no ") + kind +
                    " number could be stored for it.")) {
        // The record keeps what is on disk, which is what the next start hands out.
        m_parms.*counter = static_cast<std::int32_t>(number);
        return std::nullopt;
    }
    return number;
}

std::optional<long> DataSet::NextRecordNumber()
{
    return nextNumber(&DataSetParms::nextRecordNumber, "record");
}

std::optional<long> DataSet::NextRecordNumbers(long count)
{
    return nextNumber(&DataSetParms::nextRecordNumber, "record", count);
}

std::optional<long> DataSet::NextMessageNumber()
{
    return nextNumber(&DataSetParms::nextMessageNumber, "message");
}

void DataSet::finishDueScrub()
{
    // A run that sealed a plain note ended before its scrub: plain words of that note may
    // still be in free pages, the text index or the log. Nothing else may run first.
    std::string due;
    // A scrub is due only when the named text reads exactly "1". A failed read counts as not due.
    if (m_store->VmxReadNote(kScrubDueName, due) != kStoreOk || due != "1")
        return;
    // The mark is cleared only after the scrub has succeeded. Any failure leaves it "1", so the
    // next update open tries again.
    if (m_store->VmxScrub() == kStoreOk && m_store->VmxWriteNote(kScrubDueName, "") == kStoreOk)
        return;
    m_port.showMessage("The data set " + m_name +
                           " could not be cleaned of the plain text of a note encrypted in an "
                           "earlier run; it is tried again at the next open.",
                       MsgCode::OkInformation, kProgramTitle);
}

bool DataSet::replaceStoredKeyWord(const std::string& stored)
{
    std::string previous = m_parms.keyWord;
    m_parms.keyWord = stored;
    // A read-only or closed data set reports success without writing, as writeParms does.
    if (!WriteDataSetParms()) {
        m_parms.keyWord = std::move(previous);
        return false;
    }
    return true;
}

} // namespace norvo
