/*
 * Tests DataSet, which opens a data set folder in two steps. OpenDataSetParms reads the parameter
 * file, NrvParms.Dir or the early name NrvParms. OpenNoteFile then opens the record store as the
 * sharing mode allows, asking through the UserPort for passwords, a read-only fallback or a
 * conversion, and reporting to DataSetHooks. Once open, DataSet hands out record and message
 * numbers and makes and deletes files, writing the parameter file each time, and CloseDataSet
 * stores the bookmark. A failed open leaves it closed with one message naming the cause.
 * DataSetFixture builds the folder, and ScriptedUserPort supplies answers and records what was
 * shown.
 */
#include "dataset/DataSet.h"

#include "crypto/LegacyCipher.h"
#include "crypto/PasswordHash.h"
#include "settings/PrivateIni.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::TempDir;

namespace {

// Records what DataSet reports. selectSecondFile returns secondFile, and every conversion request
// is counted and refused.
struct RecordingHooks : DataSetHooks
{
    void setDataSetPanel(const std::string& text) override { panel = text; }
    void fileAdded(const std::string& name, const std::string& key) override
    {
        added.push_back(name + "=" + key);
    }
    void fileRemoved(const std::string& key) override { removed.push_back(key); }
    std::string selectSecondFile() override { return secondFile; }
    void showFile(const std::string& key) override { shown = key; }
    bool convertDataSet(DataSet&) override
    {
        ++conversions;
        return false;
    }

    std::string panel;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::string secondFile = "00001";
    std::string shown;
    int conversions = 0;
};

// Builds a sharing text with the mode in field 1, the read password in field 2 and the update
// password in field 3. For example, sharing("2", "", hash) leaves field 2 empty.
std::string sharing(const std::string& mode, const std::string& readPw, const std::string& updatePw)
{
    return PutField2(PutField2(mode, 2, readPw), 3, updatePw);
}

} // namespace

TEST(DataSet, OpensTheCurrentDataSetForUpdate)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    // The fixture's sharing mode "2" is in force, and the data set opens for update holding the
    // lock.
    EXPECT_EQ(ds.sharingInForce(), "2");
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    EXPECT_FALSE(ds.IsReadOnly());
    EXPECT_TRUE(ds.store().holdsLock());
    EXPECT_EQ(hooks.panel, "DS: Work ");
    EXPECT_TRUE(port.shown().empty());
    // The bookmark passed to CloseDataSet is stored as field 1 of fileBookmarks.
    ds.CloseDataSet("12\xFE\xFE");
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(GetField1(fx.readParms().fileBookmarks, 1), "12\xFE\xFE");
}

TEST(DataSet, ReportsFoldersThatAreNoDataSet)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    const std::string missing = fx.dir.file("nowhere");
    const std::string empty = fx.dir.file("SysData");
    const std::string damaged = fx.dir.file("damaged");
    std::filesystem::create_directories(damaged);
    TempDir::writeTo(damaged + "/NrvParms.Dir", "\x05");
    // Each folder fails with one message. Only the folder whose parameter file is a single byte
    // reads "load"; a missing folder, a folder with no parameter file and a name with '?' read
    // "locate".
    EXPECT_FALSE(ds.OpenDataSetParms(missing));
    EXPECT_FALSE(ds.OpenDataSetParms(empty));
    EXPECT_FALSE(ds.OpenDataSetParms(damaged));
    EXPECT_FALSE(ds.OpenDataSetParms(fx.dir.file("Wo?k")));
    EXPECT_EQ(port.messages(),
              (std::vector<std::string>{"Unable to locate the Data Set - " + missing,
                                        "Unable to locate the Data Set - " + empty,
                                        "Unable to load the Data Set - " + damaged,
                                        "Unable to locate the Data Set - " + fx.dir.file("Wo?k")}));
    EXPECT_FALSE(ds.parmsOpen());
}

TEST(DataSet, FileKeysThatWouldNameFilesOutsideTheFolderAreRefused)
{
    // With a folder "Nrv" in the data set, "Nrv" + "/../../../X" would leave the folder.
    const char* hostile[] = {"/../../../X", "/../outside", "0001", "00001/x"};
    // A four-character key and one with a slash inside are refused as well. The refusal comes
    // while reading the parameters, quotes the key, and treeFilePath gives an empty path for it.
    for (const char* key : hostile) {
        DataSetFixture fx;
        std::filesystem::create_directories(fx.dataSetPath + "/Nrv");
        fx.parms.fileKeys = PutField1(fx.parms.fileKeys, 2, key);
        fx.writeParms();
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet ds(port, hooks);
        EXPECT_FALSE(ds.OpenDataSetParms(fx.dataSetPath)) << key;
        EXPECT_FALSE(ds.parmsOpen());
        ASSERT_EQ(port.messages().size(), 1u) << key;
        EXPECT_NE(port.messages()[0].find(std::string("names a file \"") + key), std::string::npos)
            << port.messages()[0];
        EXPECT_TRUE(ds.treeFilePath(key).empty()) << key;
    }
}

TEST(DataSet, EarlyParameterFileOpensReadOnlyForAttachedUsers)
{
    DataSetFixture fx("A", "2");
    // The parameter file is given its early name, without ".Dir".
    std::filesystem::rename(fx.dataSetPath + "/NrvParms.Dir", fx.dataSetPath + "/NrvParms");
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    EXPECT_TRUE(ds.earlyName());
    // The fixture wrote mode "2", but under the early name mode "1" is in force and the data set
    // opens read-only without the lock.
    EXPECT_EQ(ds.sharingInForce(), "1");
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    EXPECT_TRUE(ds.IsReadOnly());
    EXPECT_FALSE(ds.store().holdsLock());
    // Read-only users never write the parameter record.
    const std::string before = TempDir::read(fx.dataSetPath + "/NrvParms");
    // A number is still handed out, but the file's bytes must not change.
    ASSERT_TRUE(ds.NextRecordNumber());
    EXPECT_EQ(TempDir::read(fx.dataSetPath + "/NrvParms"), before);
}

TEST(DataSet, PrivateAttachedDataSetStaysClosed)
{
    DataSetFixture fx("A", "0");
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    // Mode "0" refuses the open with one message. It also resets the current data set to 0 and
    // closes the parameters.
    EXPECT_FALSE(ds.OpenNoteFile(fx.system));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"Work -- Is a private Data Set"});
    EXPECT_EQ(fx.system.parms().currentDataSet, 0);
    EXPECT_FALSE(ds.parmsOpen());
}

TEST(DataSet, AsksForTheUpdatePasswordAndAllowsTwoRetries)
{
    // The update password is stored as a hash in field 3, with no read password.
    auto hash = PasswordHash::hash("correct horse");
    ASSERT_TRUE(hash);
    DataSetFixture fx("A", sharing("2", "", *hash));
    {
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet ds(port, hooks);
        ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
        // Queued answers are used in order: the wrong one first, then the right one.
        port.answerPassword("wrong");
        port.answerPassword("correct horse");
        ASSERT_TRUE(ds.OpenNoteFile(fx.system));
        ASSERT_GE(port.shown().size(), 2u);
        EXPECT_EQ(port.shown()[0].text, "Norvo! - Enter Update Password");
        EXPECT_EQ(port.shown()[0].title, "Data Set Name: - Work");
        // The retry prompt adds a second line to the title.
        EXPECT_EQ(port.shown()[1].title, "Data Set Name: - Work\r\nINCORRECT - RE ENTER");
        ds.CloseDataSet("");
    }
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    // The first entry and two retries are all wrong, so the open fails and the data set stays
    // closed.
    for (const char* entry : {"a", "b", "c"})
        port.answerPassword(entry);
    EXPECT_FALSE(ds.OpenNoteFile(fx.system));
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(fx.system.parms().currentDataSet, 0);
}

TEST(DataSet, AcceptsAReadPasswordStoredInTheOldForm)
{
    LegacyCipher cipher;
    // Mode "1" with the read password in the old enciphered form under the default key.
    DataSetFixture fx("A", sharing("1", cipher.EncipherDefault("letmein"), ""));
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    port.answerPassword("letmein");
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    EXPECT_TRUE(ds.IsReadOnly());
    EXPECT_EQ(port.shown().at(0).text, "Norvo! - Enter Read Only Password");
}

TEST(DataSet, OffersReadOnlyAccessWhileAnotherUpdaterHoldsTheLock)
{
    DataSetFixture fx;
    // Another store holds the EXCLUSIVE lock, so DataSet cannot open for update.
    RecordStore other;
    ASSERT_EQ(
        other.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
        kStoreOk);
    ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
    const std::string offer = "The Data Set - Work - is currently being updated by another user"
                              "\r\nDo you want to open it for Read Only access?";
    {
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet ds(port, hooks);
        ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
        // Cancel declines the offer, and the open fails after that one message.
        port.answerMessage(Answer::Cancel);
        EXPECT_FALSE(ds.OpenNoteFile(fx.system));
        EXPECT_EQ(port.messages(), std::vector<std::string>{offer});
    }
    // The failed open reset the current data set to 0, as in the private case, so it is set back
    // before trying again.
    fx.system.parms().currentDataSet = 1;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    // Ok accepts the offer, and the data set opens read-only.
    port.answerMessage(Answer::Ok);
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    EXPECT_TRUE(ds.IsReadOnly());
}

TEST(DataSet, OnlyTheUpdaterRemovesTemporariesOfKilledSaves)
{
    DataSetFixture fx;
    // The child exits at once, so its pid names a process that has ended. The temporary file below
    // carries that pid in its name.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string stale = fx.dataSetPath + "/.Nrv00001.tmp-" + std::to_string(child) + "-0";
    test::TempDir::writeTo(stale, "half a tree");

    RecordStore other;
    ASSERT_EQ(
        other.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
        kStoreOk);
    // Holding the lock here forces the DataSet below to open read-only.
    ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
    {
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet reader(port, hooks);
        ASSERT_TRUE(reader.OpenDataSetParms(fx.dataSetPath));
        port.answerMessage(Answer::Ok);
        ASSERT_TRUE(reader.OpenNoteFile(fx.system));
        ASSERT_TRUE(reader.IsReadOnly());
        // A read-only opener leaves the temporary file in place.
        EXPECT_TRUE(std::filesystem::exists(stale));
    }
    // Releasing the lock and closing lets the next open be for update.
    ASSERT_EQ(other.VmxUnlock("EXCLUSIVE"), kStoreOk);
    ASSERT_EQ(other.VmxClose(), kStoreOk);

    fx.system.parms().currentDataSet = 1;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    ASSERT_FALSE(ds.IsReadOnly());
    // The updater removes the temporary file of the ended process.
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(DataSet, PriorVersionIsOfferedForConversionOnlyWithUpdateAccess)
{
    DataSetFixture fx("L", {}, kPreviousNoteDescriptor);
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    // No declines the conversion, so the hook is not called and the open fails.
    port.answerMessage(Answer::No);
    EXPECT_FALSE(ds.OpenNoteFile(fx.system));
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"The Data Set \"Work\" is for a prior version of Norvo! "
                                       "\r\nWould you like to convert it now?"});
    EXPECT_EQ(hooks.conversions, 0);

    fx.system.parms().currentDataSet = 1;
    // The failed open closed the parameters, so they are read again.
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    port.answerMessage(Answer::Yes);
    EXPECT_FALSE(ds.OpenNoteFile(fx.system)); // the conversion hook fails here
    EXPECT_EQ(hooks.conversions, 1);
}

TEST(DataSet, NewFileSkipsKeysWhoseTreeFileExists)
{
    DataSetFixture fx;
    // Tree files for keys 00001 and 00002 already exist on disk.
    fx.touchTree("00001");
    fx.touchTree("00002");
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    // Both keys are skipped, so the UTF-8 name gets key 00003 and the counter moves to 4.
    EXPECT_EQ(ds.NewFile("Recipes \xC3\xA9t\xC3\xA9", -104, -102), "00003");
    EXPECT_EQ(ds.parms().nextFileKey, 4);
    EXPECT_EQ(hooks.added, std::vector<std::string>{"Recipes \xC3\xA9t\xC3\xA9=00003"});

    // Read back from disk: the new file is current, and its key, escaped name, styles and a third
    // bookmark field are stored.
    DataSetParms stored = fx.readParms();
    EXPECT_EQ(stored.currentFile, 3);
    EXPECT_EQ(GetField1(stored.fileKeys, 3), "00003");
    EXPECT_EQ(UnescapeDelims(GetField1(stored.fileNames, 3)), "Recipes \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(GetField1(stored.fileNoteStyles, 3), "-104");
    EXPECT_EQ(GetField1(stored.fileFolderStyles, 3), "-102");
    EXPECT_EQ(CountFields1(stored.fileBookmarks), 3);

    // A given key whose tree file exists is never taken over.
    EXPECT_EQ(ds.NewFile("Again", -104, -102, "00002"), "");
    EXPECT_EQ(ds.fileCount(), 3);
}

TEST(DataSet, DeleteFileRefusesTheLastFilesAndDeletedItems)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    // Each refusal shows its own message, in the order called: one for deleting all files, one for
    // the 'Deleted Items' file.
    EXPECT_FALSE(ds.DeleteFile(4, {}, true));
    ds.parms().currentFile = 2;
    EXPECT_FALSE(ds.DeleteFile(5, {}, true));
    EXPECT_EQ(port.messages(),
              (std::vector<std::string>{"You can not delete all of the files!",
                                        "You can not delete the 'Deleted Items' file"}));
}

TEST(DataSet, DeleteFileRemovesItsEntriesTreeAndNotes)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    // NewFile makes "Old" the current file. Note 7 below names its key in field 11 and has title
    // "T" in field 14.
    const std::string key = ds.NewFile("Old", -104, -102);
    fx.touchTree(key);
    StoreRecord note;
    note.fields = {7,  0,  0,  0,  0,  0,  0, "20260101120000", "", "", key, "", "", "T", "", "", 0,
                   "", "", "", "", "", "", ""};
    ASSERT_EQ(ds.store().VmxPut("7", note), kStoreOk);

    // Cancel on the first question leaves the file, its tree and its notes.
    port.answerMessage(Answer::Cancel);
    EXPECT_FALSE(ds.DeleteFile(5, {"7"}, true));
    EXPECT_EQ(ds.fileCount(), 3);

    // The record of earlier messages is cleared, and two answers are queued, one per question.
    port.clear();
    port.answerMessage(Answer::Ok);
    port.answerMessage(Answer::Ok);
    ASSERT_TRUE(ds.DeleteFile(5, {"7"}, true));
    EXPECT_EQ(port.messages(),
              (std::vector<std::string>{"Delete File : Old ?",
                                        "Delete of a File CAN NOT BE UNDONE - Continue?"}));
    // Each question comes with a beep.
    EXPECT_EQ(port.beeps(), 2);
    EXPECT_EQ(hooks.removed, std::vector<std::string>{key});
    EXPECT_FALSE(std::filesystem::exists(fx.dataSetPath + "/Nrv" + key));
    EXPECT_EQ(ds.fileCount(), 2);
    EXPECT_EQ(CountFields1(fx.readParms().fileFolderStyles), 2);
    // After the delete, file 1 becomes current and is shown through the hook.
    EXPECT_EQ(fx.readParms().currentFile, 1);
    EXPECT_EQ(hooks.shown, "00001");
    std::string k = "7", p1, p2;
    StoreRecord read;
    // Note 7, which belonged to the deleted file, is gone from the store.
    EXPECT_EQ(ds.store().VmxGet(0, RecordStore::kGetEqual, k, p1, p2, read), kStoreNotFound);
}

TEST(DataSet, HandsOutRecordAndMessageNumbersOnce)
{
    DataSetFixture fx;
    fx.parms.nextRecordNumber = 41;
    fx.writeParms();
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    // Numbers 41 and 42 are handed out, and the stored counter is 43. Message number 1 leaves 2
    // stored. Each number is written to disk as soon as it is handed out.
    EXPECT_EQ(ds.NextRecordNumber(), 41);
    EXPECT_EQ(ds.NextRecordNumber(), 42);
    EXPECT_EQ(ds.NextMessageNumber(), 1);
    EXPECT_EQ(fx.readParms().nextRecordNumber, 43);
    EXPECT_EQ(fx.readParms().nextMessageNumber, 2);
}

// A failed write of the parameter record: a number handed out but not on disk would be handed
// out again after the next start, and the new record written under it over an older one.
TEST(DataSet, ANumberThatCannotBeStoredIsNeverHandedOut)
{
    struct Planting
    {
        const char* name;
        // Puts something the writer cannot replace where NrvParms.Dir is.
        std::function<void(const std::string& target, const std::string& elsewhere)> plant;
    };
    // Two ways to put something in place of the parameter file that writing cannot replace.
    const Planting plantings[] = {
        {"symbolic link",
         [](const std::string& target, const std::string& elsewhere) {
             std::filesystem::rename(target, elsewhere);
             std::filesystem::create_symlink(elsewhere, target);
         }},
        {"folder",
         [](const std::string& target, const std::string& elsewhere) {
             std::filesystem::rename(target, elsewhere);
             std::filesystem::create_directories(target + "/occupied");
         }},
    };
    for (const Planting& planting : plantings) {
        SCOPED_TRACE(planting.name);
        DataSetFixture fx;
        fx.parms.nextRecordNumber = 41;
        fx.parms.nextMessageNumber = 7;
        fx.writeParms();
        const std::string target = fx.dataSetPath + "/NrvParms.Dir";
        const std::string elsewhere = fx.dir.file("parms-kept");

        // Every number handed out in the first session, checked against the next start.
        std::set<long> handedOut;
        {
            ScriptedUserPort port;
            // Counts parmsWriteFailed calls on top of RecordingHooks.
            struct EndingHooks : RecordingHooks
            {
                void parmsWriteFailed() override { ++failures; }
                int failures = 0;
            } hooks;
            DataSet ds(port, hooks);
            ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
            ASSERT_TRUE(ds.OpenNoteFile(fx.system));
            // Number 41 is handed out while writing still works, so 42 is stored as the next one.
            const std::optional<long> first = ds.NextRecordNumber();
            ASSERT_EQ(first, 41);
            handedOut.insert(*first);

            planting.plant(target, elsewhere);
            // Once a write has failed, every later request gives no number, and the failure flag
            // stays set.
            EXPECT_EQ(ds.NextRecordNumber(), std::nullopt);
            EXPECT_EQ(ds.NextRecordNumber(), std::nullopt);
            EXPECT_EQ(ds.NextMessageNumber(), std::nullopt);
            EXPECT_TRUE(ds.parmsWriteFailed());
            // An explicit write fails too, and closing adds no further message.
            EXPECT_FALSE(ds.WriteDataSetParms());
            ds.CloseDataSet("");

            // One message for the whole failure, naming the file and what was not saved.
            ASSERT_EQ(port.messages().size(), 1u);
            const std::string message = port.messages()[0];
            EXPECT_TRUE(message.starts_with("Fatal Error - NrvParms.Dir File I/O error\n\n"))
                << message;
            EXPECT_NE(message.find(target), std::string::npos) << message;
            EXPECT_NE(message.find("The new item was not saved"), std::string::npos) << message;
            EXPECT_EQ(port.shown()[0].code, MsgCode::OkStop);
            // The hook is called once, though three requests failed after it.
            EXPECT_EQ(hooks.failures, 1);
        }

        // The next start, with the file writable again, goes on after the last stored number.
        std::filesystem::remove_all(target);
        std::filesystem::rename(elsewhere, target);
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet ds(port, hooks);
        ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
        ASSERT_TRUE(ds.OpenNoteFile(fx.system));
        // The counter on disk is 42, so 41 is not given again. No message number was handed out,
        // so the stored 7 comes next.
        const std::optional<long> next = ds.NextRecordNumber();
        ASSERT_TRUE(next);
        EXPECT_FALSE(handedOut.contains(*next)) << *next << " handed out twice";
        EXPECT_EQ(ds.NextMessageNumber(), 7);
        EXPECT_TRUE(port.messages().empty());
    }
}

TEST(DataSet, ANewFileWhoseParametersCannotBeWrittenIsNotMade)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    const long files = ds.fileCount();
    const std::string target = fx.dataSetPath + "/NrvParms.Dir";
    // A folder now occupies the parameter file's place.
    std::filesystem::rename(target, fx.dir.file("parms-kept"));
    std::filesystem::create_directories(target + "/occupied");

    // The new file is not made: no key, no hook call, the same count, and a message saying so.
    EXPECT_EQ(ds.NewFile("Lost", -104, -102), "");
    EXPECT_TRUE(hooks.added.empty());
    EXPECT_EQ(ds.fileCount(), files);
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find("The new file \"Lost\" was not made."), std::string::npos)
        << port.messages()[0];
}

TEST(DataSet, StorePasswordAndOldKeyComeFromTheSettingsFile)
{
    TempDir dir;
    PrivateIni ini;
    ini.FileName(dir.file("Norvo.ini"));
    // An empty settings file gives the built-in store password and legacy key.
    DataSetSettings defaults = DataSetSettings::fromIni(ini);
    EXPECT_EQ(defaults.storePassword, kDefaultStorePassword);
    EXPECT_EQ(defaults.legacyKey, kLegacyDefaultKey);
    ini.SectionName("DataStore");
    // OpenPassword in section DataStore replaces the store password.
    ASSERT_TRUE(ini.IniWrite("OpenPassword", "site-specific"));
    EXPECT_EQ(DataSetSettings::fromIni(ini).storePassword, "site-specific");

    // A data set created under another password does not open with the default one.
    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingHooks hooks;
    // The fixture's store was made with the default password, so opening it with the site password
    // is denied.
    DataSet ds(port, hooks, DataSetSettings::fromIni(ini));
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    EXPECT_FALSE(ds.OpenNoteFile(fx.system));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"Access Denied to Data Set - Work"});
}

TEST(DataSet, AHolderInsideASaveStillGetsTheReadOnlyOfferAtOnce)
{
    DataSetFixture fx;
    RecordStore holder;
    // Opened alone, with the text index deferred and a bulk save begun. A record put now leaves
    // the save unfinished while DataSet opens.
    ASSERT_EQ(
        holder.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenAlone, kDefaultStorePassword),
        kStoreOk);
    holder.setDeferTextIndex(true);
    ASSERT_EQ(holder.beginBulk(), kStoreOk);
    StoreRecord record;
    record.fields.resize(24);
    // The record has all 24 fields. Its numeric fields are zero except number 99 and field 17,
    // which is set to 1.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 17})
        record.setField(n, 0);
    record.setField(1, 99);
    record.setField(8, "20240101120000");
    record.setField(11, "00001");
    record.setField(14, "title");
    record.setField(17, 1);
    record.setField(21, "walnut");
    ASSERT_EQ(holder.VmxPut("99", record), kStoreOk);

    ScriptedUserPort port;
    RecordingHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    port.answerMessage(Answer::Ok);
    // The read-only offer must come within two seconds, without waiting for the bulk save to end.
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(ds.IsReadOnly());
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"The Data Set - Work - is currently being updated by "
                                       "another user\r\nDo you want to open it for Read Only "
                                       "access?"});
    // The holder ends its save only after DataSet has opened.
    EXPECT_EQ(holder.endBulk(), kStoreOk);
}

TEST(DataSet, DamagedFilesAreNamedAndLeaveTheDataSetClosed)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::function<void(DataSetFixture&)> damage;
        const char* says;
    };
    // Each case damages one file. The third adds a fifth file name with no key to match it.
    const std::vector<Case> cases = {
        {"garbage record file", "Nrv.isd",
         [](DataSetFixture& fx) { TempDir::writeTo(fx.dataSetPath + "/Nrv.isd", "garbage"); },
         "damaged"},
        {"garbage description", "Nrv.ism",
         [](DataSetFixture& fx) { TempDir::writeTo(fx.dataSetPath + "/Nrv.ism", "\x01garbage"); },
         "damaged"},
        {"file names without keys", "NrvParms.Dir",
         [](DataSetFixture& fx) {
             fx.parms.fileNames = PutField1(fx.parms.fileNames, 5, "Orphan");
             fx.writeParms();
         },
         "damaged"},
    };
    for (const Case& c : cases) {
        DataSetFixture fx;
        c.damage(fx);
        ScriptedUserPort port;
        RecordingHooks hooks;
        DataSet ds(port, hooks);
        // OpenNoteFile runs only if the parameters opened.
        bool opened = ds.OpenDataSetParms(fx.dataSetPath) && ds.OpenNoteFile(fx.system);
        EXPECT_FALSE(opened) << c.what;
        EXPECT_FALSE(ds.isOpen()) << c.what;
        EXPECT_EQ(ds.access(), DataSet::Access::Closed) << c.what;
        // One message, naming the damaged file and saying "damaged" rather than "Access Denied".
        ASSERT_EQ(port.messages().size(), 1u) << c.what;
        const std::string text = port.messages()[0];
        EXPECT_NE(text.find(c.file), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(text.find("Access Denied"), std::string::npos) << c.what;
        EXPECT_FALSE(ds.store().isOpen()) << c.what;
    }
}

TEST(DataSet, ARecordFileThatCannotBeWrittenIsOfferedForReadingWithItsCause)
{
    // Skipped unless running as root, because only root can switch to user 65534.
    if (::geteuid() != 0)
        GTEST_SKIP() << "opens the data set as user 65534, which only root can become";
    DataSetFixture fx;
    // Root writes any file: the open runs as the unprivileged user 65534.
    ::chmod(fx.dir.path().c_str(), 0777);
    ::chmod(fx.dataSetPath.c_str(), 0777);
    ::chmod((fx.dataSetPath + "/Nrv.isd").c_str(), 0444);
    // The child sends its result back through the pipe, since the expectations run in the parent.
    // A child is used because setuid cannot be undone.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string out = "setuid failed";
        // Groups and the group id are dropped before the user id, because after setuid the process
        // may no longer change them.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            ScriptedUserPort port;
            RecordingHooks hooks;
            DataSet ds(port, hooks);
            port.answerMessage(Answer::Ok);
            bool opened = ds.OpenDataSetParms(fx.dataSetPath) && ds.OpenNoteFile(fx.system);
            // The first line says whether the open ended read-only, then each message follows on
            // its own line.
            out = std::string(opened && ds.IsReadOnly() ? "read-only" : "not read-only") + "\n";
            for (const std::string& text : port.messages())
                out += text + "\n";
        }
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t got;
    // Reads until end of file, which comes when the child exits.
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(got));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(out.substr(0, out.find('\n')), "read-only") << out;
    EXPECT_NE(out.find("The Data Set - Work - cannot be opened for update"), std::string::npos)
        << out;
    // The cause shown is the missing write permission on Nrv.isd, followed by the read-only offer.
    EXPECT_NE(out.find("no permission"), std::string::npos) << out;
    EXPECT_NE(out.find("Nrv.isd"), std::string::npos) << out;
    EXPECT_NE(out.find("Do you want to open it for Read Only access?"), std::string::npos) << out;
}
