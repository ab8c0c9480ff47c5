#pragma once
// The open data set: its parameter record, its record file with the update lock, the access
// in force, and the operations that add and remove its files. One data set is open at a time.
//
// Closed -> parameters open (OpenDataSetParms) -> open (OpenNoteFile) -> closed (CloseDataSet).

#include "crypto/KeyWordStore.h"
#include "crypto/LegacyCipher.h"
#include "dataset/DataSetHooks.h"
#include "platform/AtomicFile.h"
#include "settings/DataSetParms.h"
#include "store/RecordStore.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvo {

class PrivateIni;
class SystemParmsFile;
class UserPort;

// Values that come from the settings file rather than the code: the record file's open password
// and the key of the old cipher, section "DataStore", keys "OpenPassword" and "LegacyKey". Both
// default to the values every earlier installation used, so existing data sets still open.
struct DataSetSettings
{
    std::string storePassword = std::string(kDefaultStorePassword);
    std::string legacyKey = std::string(kLegacyDefaultKey);

    static DataSetSettings fromIni(PrivateIni& ini);
};

class DataSet : public KeyWordStore
{
public:
    enum class Access
    {
        Closed = 0,
        ReadOnly = 1,
        Update = 2
    };

    DataSet(UserPort& port, DataSetHooks& hooks, DataSetSettings settings = {});
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // The note key word's verifier lives in field 9 of the parameter record.
    bool keyWordRecordOpen() const override { return m_parmsOpen; }
    const std::string& storedKeyWord() const override { return m_parms.keyWord; }
    bool keyWordReadOnly() const override { return IsReadOnly(); }
    [[nodiscard]] bool replaceStoredKeyWord(const std::string& stored) override;
    std::string sealingIdentity() const override { return m_storeId; }

    // Reads the parameter record of the data set folder and keeps it for the run.
    bool OpenDataSetParms(const std::string& path);
    // Writes the parameter record back; nothing while read-only or not open. A failure shows
    // the fatal message once, tells the hooks (DataSetHooks::parmsWriteFailed: the program
    // ends) and refuses every later write and number, so nothing the run still does can rely
    // on a record that is not on disk. False after such a failure.
    bool WriteDataSetParms();
    // The parameter record could not be written in this run.
    bool parmsWriteFailed() const { return m_parmsWriteFailed; }
    // Opens the current data set of the system parameter record: access, passwords, the
    // record file and its update lock, the version check. On failure no data set is current.
    bool OpenNoteFile(SystemParmsFile& system);
    // Saves and closes everything; `bookmark` becomes the current file's bookmark.
    void CloseDataSet(const std::string& bookmark);

    // Adds a file and returns its key; empty when `key` was given and its tree file exists.
    std::string NewFile(const std::string& name, long noteStyle, long folderStyle,
                        const std::string& key = {});
    // Removes the current file after asking; `fileListItems` is the number of items of the file
    // list tree, `noteKeys` the record keys of the file's tree.
    bool DeleteFile(long fileListItems, const std::vector<std::string>& noteKeys, bool deleteNotes);

    // The named text of the record file that says a scrub is due (Records::markScrubDue).
    static constexpr std::string_view kScrubDueName = "ScrubDue";

    bool IsReadOnly() const { return m_access == Access::ReadOnly; }
    // Field 5 (record numbers) and field 21 (message numbers): the value, then one up, written.
    // Nothing once the record cannot be written: a number handed out but not stored would be
    // handed out again after the next start, and its record overwritten. The caller writes
    // nothing for it and shows nothing more (the fatal message has been shown).
    [[nodiscard]] std::optional<long> NextRecordNumber();
    // `count` record numbers in a row for one bulk change (an import), taken with one write of
    // the parameter record: the first of them.
    [[nodiscard]] std::optional<long> NextRecordNumbers(long count);
    [[nodiscard]] std::optional<long> NextMessageNumber();

    Access access() const { return m_access; }
    bool parmsOpen() const { return m_parmsOpen; }
    bool isOpen() const { return m_storeOpen; }
    bool earlyName() const { return m_earlyName; }
    // The sharing specification in force: "1" for an early-name data set, "2" when empty.
    const std::string& sharingInForce() const { return m_sharing; }
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    std::string basePath() const { return m_path + "/Nrv"; }
    // The tree file ("Nrv" + key in the data set folder) of a file key or of the file list.
    // Empty for a key that is not of the program's own form, so nothing is ever read or written
    // outside the data set folder through it.
    std::string treeFilePath(const std::string& key) const
    {
        return isTreeFileName(key) ? m_path + "/Nrv" + key : std::string();
    }
    DataSetParms& parms() { return m_parms; }
    RecordStore& store() { return *m_store; }
    StoreStatus lastStatus() const { return m_lastStatus; }
    // The serial counters as read from the record file ("SerCnts").
    const std::string& serialCounters() const { return m_serialCounters; }
    void setSerialCounters(std::string counters) { m_serialCounters = std::move(counters); }

    // Tree files that are there but could not be read. Such a file is the only copy of its
    // items' folders and places, so no save may replace it until its tree is rebuilt
    // (TreeRecovery.h); the marks last until the data set closes.
    void markTreeDamaged(const std::string& path, std::string why);
    void clearTreeDamaged(const std::string& path);
    // What is wrong with the tree file at `path`; empty when it is not known to be damaged.
    std::string treeDamage(const std::string& path) const;
    // The one writer of every tree file of this data set; tests make it fail part-way
    // (AtomicFile::failAfter) to stand for a full disk.
    void setTreeWriter(AtomicFile::WriteFunction writer) { m_treeWriter = std::move(writer); }
    const AtomicFile::WriteFunction& treeWriter() const { return m_treeWriter; }

    // The file of the given position (from 1) in the file lists.
    std::string fileKey(long index) const;
    std::string fileName(long index) const;
    long fileCount() const;

private:
    bool failOpen(SystemParmsFile& system);
    void finishDueScrub();
    // Whether a refused update open may still be read: someone else updates it, or it cannot
    // be written here (no permission, a read-only medium, a full disk).
    static bool offersReadOnly(StoreStatus status);
    std::string readOnlyOffer() const;
    // The message of a failed open, naming the cause and the file.
    std::string openFailure() const;
    bool writeParms(const std::string& lost);
    std::optional<long> nextNumber(std::int32_t DataSetParms::*counter, const char* kind,
                                   long count = 1);
    bool askPassword(const std::string& caption, const std::string& stored);
    bool openStore(int mode);
    void closeStore();

    UserPort& m_port;
    DataSetHooks& m_hooks;
    DataSetSettings m_settings;
    std::unique_ptr<RecordStore> m_store;
    DataSetParms m_parms;
    std::string m_path;
    std::string m_name;
    std::string m_sharing;
    std::string m_serialCounters;
    std::string m_storeId;
    std::map<std::string, std::string> m_damagedTrees;
    AtomicFile::WriteFunction m_treeWriter;
    Access m_access = Access::Closed;
    bool m_parmsOpen = false;
    bool m_storeOpen = false;
    bool m_earlyName = false;
    bool m_parmsWriteFailed = false;
    StoreStatus m_lastStatus = kStoreOk;
};

} // namespace norvo
