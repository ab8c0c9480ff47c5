/*
 * Builds a new data set folder and enters it in the system parameter record. CreateDataSet checks
 * the names, the target folder and the standard styles file before it makes anything. It then
 * creates the folder and its record file, and has buildDataSet write the styles, the three trees
 * and the parameter record. Last, it appends the data set to the level-1 lists and writes the
 * system record. Every failure after the folder exists goes through removeHalfMadeDataSet, and a
 * failed system write also puts the held record back as it was.
 */
#include "setup/DataSetCreation.h"

#include "dataset/SystemFiles.h"
#include "platform/AppTitle.h"
#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "setup/FileQuestions.h"
#include "setup/StandardStyles.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"
#include "text/TextEncoding.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace norvo {

namespace {

constexpr const char* kStylesFailed = "Unable to create Styles for New Data Set";

// Only refusals get status Refused, which the dialog reads as nothing written; the other
// non-success returns keep the default Failed.
DataSetCreationResult refused(DataSetCreationResult::Focus focus, std::string message)
{
    DataSetCreationResult result;
    result.status = DataSetCreationResult::Refused;
    result.focus = focus;
    result.message = std::move(message);
    return result;
}

bool samePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Both paths are made absolute and canonical as far as they exist, so "/opt/nrv/../nrv" and
    // "/opt/nrv" compare equal; when an error is left in the code the answer is false, and the
    // data set is then stored as kind "R".
    fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
}

// Everything a data set holds is named "Nrv..." (the record file, its SQLite companions, the
// tree and parameter files) or ".Nrv..." (a temporary file of an interrupted atomic write), so
// a failed creation removes exactly those and then the folder, which it made itself. Anything
// else someone put there in the meantime stays, and with it the folder.
void removeHalfMadeDataSet(const std::string& folder)
{
    std::error_code error;
    // An error while listing ends the loop; the folder removal below then fails while anything is
    // left in it, so the folder stays.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can only match at the start, so this is a prefix test; subfolders
        // are not regular files and are kept.
        if ((name.rfind("Nrv", 0) == 0 || name.rfind(".Nrv", 0) == 0) &&
            entry.is_regular_file(error))
            fs::remove(entry.path(), error);
    }
    fs::remove(folder, error);
}

bool saveTree(TreeList& tree, const std::string& path, std::string& why)
{
    // The reason is set only on failure, so on success why keeps whatever it held.
    AtomicFile::Result saved = tree.save(path);
    if (!saved)
        why = saved.message;
    return saved.ok;
}

// Steps 5 to 8: the record file's styles, the three trees and the parameter record. False
// with the reason when any of it could not be written.
bool buildDataSet(const std::string& folder, const std::string& firstFile,
                  const StyleInterchangeFile& styles, const DataSetSettings& settings,
                  const std::string& now, std::string& why)
{
    // The new data set starts with one file under key "00001", with the next key to hand out being
    // 2. Its bookmark root and its note and folder styles come from the standard ones.
    DataSetParms parms;
    parms.version = DataSetParms::kVersion;
    parms.nextFileKey = 2;
    parms.currentFile = 1;
    parms.nextRecordNumber = 1;
    parms.fileKeys = "00001";
    parms.fileNames = EscapeDelims(firstFile);
    parms.fileBookmarks = RootItemData();
    parms.fileNoteStyles = std::to_string(kStyleNotes);
    parms.fileFolderStyles = std::to_string(kStyleFolders);

    RecordStore store;
    // The record file made in step 3 is opened alone with the store password. beginBulk is paired
    // with endBulk below, which gets true only when every put succeeded.
    StoreStatus status =
        store.VmxOpen(folder + "/Nrv", RecordStore::kOpenAlone, settings.storePassword);
    if (status == kStoreOk)
        status = store.beginBulk();
    TreeList styleTree;
    styleTree.setExpanded(styleTree.addItem(" Styles"), true);
    for (const StyleInterchangeEntry& entry : styles.styles) {
        if (status != kStoreOk)
            break;
        std::int32_t number = 0;
        // A standard style keeps its fixed number, and any other style takes the next record
        // number. For example, the first two non-standard styles get 1 and 2, and nextRecordNumber
        // ends at 3.
        if (std::optional<std::int32_t> standard = StandardNumberOf(entry))
            number = *standard;
        else
            number = parms.nextRecordNumber++;
        NoteRecord record = StyleRecordOf(entry, number, now);
        status = store.VmxPut(record.key(), record.toStoreRecord());
        // Only negative (standard) numbers can repeat, since the others come from the counter;
        // findValue is asked again after each removal until it finds no item above 0.
        if (status == kStoreOk) {
            // A file that names one standard style twice keeps the last, as a record does.
            if (number < 0)
                for (int old = styleTree.findValue(number); old > 0;
                     old = styleTree.findValue(number))
                    styleTree.removeItem(old);
            AddStyleItem(styleTree, entry.name, number, entry.iconNumber);
        }
    }
    // A failed put breaks the loop early. The batch is then ended with false if the store is open,
    // and the store is closed before returning so the folder can be removed.
    if (status == kStoreOk)
        status = store.endBulk(true);
    else if (store.isOpen())
        (void)store.endBulk(false);
    if (status == kStoreOk)
        status = store.VmxClose();
    // status holds the first failure among open, bulk, put, end and close; the extra close after
    // an error may fail without effect on the result.
    if (status != kStoreOk) {
        why = "the record file: " + RecordStore::VmxReturnCode(status) + " (" +
              store.lastErrorDetail() + ")";
        (void)store.VmxClose();
        return false;
    }

    styleTree.setSorted(0, true);
    // The files are written in a fixed order: the styles tree, the file list, the first file's
    // tree, then the parameter record. The first failure stops the build with why set.
    if (!saveTree(styleTree, folder + "/Nrv00000", why))
        return false;

    TreeList fileList;
    // The file list ties each tree to its key, " Styles" to "00000" and the first file to "00001".
    // These are the same keys as the file names Nrv00000 and Nrv00001 and as fileKeys above.
    int root = fileList.addItem("All Files");
    fileList.setExpanded(root, true);
    int stylesItem = fileList.addChild(root, " Styles");
    fileList.setData(stylesItem, "00000");
    int fileItem = fileList.addChild(root, firstFile);
    fileList.setData(fileItem, "00001");
    fileList.setSorted(root, true);
    if (!saveTree(fileList, folder + "/NrvTrees", why))
        return false;

    TreeList firstTree;
    int top = firstTree.addItem(firstFile);
    firstTree.setData(top, RootItemData());
    firstTree.setSorted(top, true);
    firstTree.setExpanded(top, true);
    if (!saveTree(firstTree, folder + "/Nrv00001", why))
        return false;

    BinaryRecord::Status written =
        parms.writeFile(folder + "/" + std::string(DataSetParms::kFileName));
    if (!written) {
        why = written.message;
        return false;
    }
    return true;
}

// Valid UTF-8 without control characters.
bool isPlainText(std::string_view text)
{
    // The UTF-8 check comes first. C0 control bytes and DEL are then refused, while bytes of 0x80
    // and above pass as parts of valid UTF-8.
    return IsValidUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

// The name as a message can show it: what is not plain text becomes "?".
std::string printable(std::string_view text)
{
    // The text is converted to UTF-8 first so any input can be shown; control bytes and DEL become
    // "?", so "a\nb" shows as "a?b".
    std::string shown = OutsideTextToUtf8(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return shown;
}

} // namespace

DataSetCreationResult CreateDataSet(const NewDataSetRequest& request, SystemParmsFile& system,
                                    UserPort& port, const DataSetSettings& settings,
                                    const std::string& now)
{
    // The description and short name must not be empty. The first file name may be empty, since it
    // then takes kDefaultFirstFileName.
    if (request.description.empty())
        return refused(DataSetCreationResult::DescriptionBox, "The data set needs a description");
    if (request.shortName.empty())
        return refused(DataSetCreationResult::ShortNameBox, "The data set needs a short name");
    // Names are stored in delimited lists: a line break, a control character or a byte that is
    // not UTF-8 text (such as the delimiters themselves) would split or corrupt the lists.
    const std::pair<const std::string*, DataSetCreationResult::Focus> names[] = {
        {&request.description, DataSetCreationResult::DescriptionBox},
        {&request.shortName, DataSetCreationResult::ShortNameBox},
        {&request.firstFileName, DataSetCreationResult::NoFocus},
    };
    // The names are checked in the order description, short name, first file name; the first one
    // that fails is reported and decides which box gets the focus.
    for (const auto& [name, focus] : names) {
        if (isPlainText(*name))
            continue;
        const std::string message = "\"" + printable(*name) +
                                    "\" can not be used as a name: it holds line breaks, control "
                                    "characters or bytes that are not text";
        port.showMessage(message, MsgCode::OkInformation, kProgramTitle);
        return refused(focus, message);
    }
    // The short name becomes one folder inside the parent: a separator, "." or ".." would put
    // the data set somewhere else, or make it the parent itself.
    if (!ValidateFileName(port, request.shortName))
        return refused(DataSetCreationResult::ShortNameBox,
                       request.shortName + " is not a plain folder name");
    // ValidateFileName already refused separators; "." and ".." pass it and are caught here.
    if (request.shortName == "." || request.shortName == "..") {
        port.showMessage(request.shortName + " is not a valid Folder name", MsgCode::OkInformation,
                         kProgramTitle);
        return refused(DataSetCreationResult::ShortNameBox,
                       request.shortName + " is not a plain folder name");
    }
    const std::string& appDir = system.appDir();
    // A relative parent would be stored relative to wherever the program happened to start.
    std::error_code error;
    std::string parent = request.parentFolder.empty() ? appDir : request.parentFolder;
    parent = TrimTrailingBackslash(fs::absolute(parent, error).lexically_normal().string());
    // A root parent gives "/" + shortName rather than "//" + shortName.
    const std::string path = (parent == "/" ? "" : parent) + "/" + request.shortName;

    // Step 1.
    fs::file_status there = fs::symlink_status(path, error);
    // symlink_status sees a link itself, so even a dangling link counts as present. An entry that
    // does not resolve to a directory is reported as a file, and any other present entry as an
    // existing folder.
    if (fs::exists(there) && !fs::is_directory(fs::status(path, error))) {
        port.showMessage(path + " is a file name", MsgCode::OkInformation, kProgramTitle);
        return refused(DataSetCreationResult::ShortNameBox, path + " is a file name");
    }
    if (fs::exists(there)) {
        port.showMessage(request.shortName + " is an existing Folder", MsgCode::OkInformation,
                         kProgramTitle);
        return refused(DataSetCreationResult::ShortNameBox,
                       request.shortName + " is an existing Folder");
    }

    // Step 2, and the file read before anything is made, so that a damaged one leaves nothing
    // behind either.
    const std::string stylesPath = StandardStylesPath(appDir);
    if (!FileExists(stylesPath)) {
        port.showMessage("Unable to find the file 'StandardStyles.nvs'", MsgCode::OkInformation,
                         kProgramTitle);
        return refused(DataSetCreationResult::NoFocus,
                       "Unable to find the file 'StandardStyles.nvs'");
    }
    StyleInterchangeFile styles;
    StyleInterchangeResult read = ReadStyleInterchangeFile(stylesPath, styles);
    // A damaged styles file ends as Failed rather than Refused. Its own message is kept for the
    // caller while the box shows the general text.
    if (!read) {
        port.showMessage(kStylesFailed, MsgCode::OkInformation, kProgramTitle);
        DataSetCreationResult result;
        result.message = read.message;
        return result;
    }

    // create_directory also returns false when the folder appeared since the check above, which
    // refuses instead of reusing it.
    if (!fs::create_directory(path, error))
        return refused(DataSetCreationResult::ShortNameBox,
                       "Unable to make the folder " + path + ": " + error.message());

    // Step 3.
    const std::string base = path + "/Nrv";
    // The record file uses the base name path/Nrv, the same base that buildDataSet opens; from
    // here on, every failure removes the folder again.
    StoreStatus created = RecordStore::VmxCreate(base, kNoteDescriptor, settings.storePassword);
    if (created != kStoreOk) {
        removeHalfMadeDataSet(path);
        port.showMessage("Unable to create new Data Set -- " + base, MsgCode::OkInformation,
                         kProgramTitle);
        DataSetCreationResult result;
        result.message =
            "Unable to create new Data Set -- " + base + ": " + RecordStore::VmxReturnCode(created);
        return result;
    }

    // Steps 4 to 8.
    const std::string firstFile =
        request.firstFileName.empty() ? std::string(kDefaultFirstFileName) : request.firstFileName;
    // The first file name goes into the parameter record, the file list and the first tree under
    // that one name.
    std::string why;
    if (!buildDataSet(path, firstFile, styles, settings, now, why)) {
        removeHalfMadeDataSet(path);
        port.showMessage(kStylesFailed, MsgCode::OkInformation, kProgramTitle);
        DataSetCreationResult result;
        result.message = std::string(kStylesFailed) + ": " + why;
        return result;
    }

    // Step 9.
    const SystemParms before = system.parms();
    // The copy taken just above lets a failed write put the held record back as it was before
    // these edits.
    SystemParms& sys = system.parms();
    // The new entry goes after the last one: with three data sets the index is 4, and that index
    // also becomes current.
    const long index = system.dataSetCount() + 1;
    // A data set inside the program directory is stored as "/" + short name with kind "L", which
    // ResolveDataSetPath joins to appDir again. Elsewhere the absolute path is stored with kind
    // "R".
    const bool local = samePath(parent, appDir);
    sys.dataSetNames = PutField1(sys.dataSetNames, index, request.description);
    sys.dataSetPaths = PutField1(sys.dataSetPaths, index, local ? "/" + request.shortName : path);
    sys.dataSetKinds = PutField1(sys.dataSetKinds, index, local ? "L" : "R");
    // Sharing is empty for a new data set, but it is still put so that the sharing list also has
    // an entry at this index.
    sys.dataSetSharing = PutField1(sys.dataSetSharing, index, "");
    sys.currentDataSet = static_cast<std::int16_t>(index);
    // WriteSystemParms has already shown its message; here the record is restored and the data set
    // is removed, so the failure leaves nothing behind.
    if (!system.WriteSystemParms(port)) {
        system.parms() = before;
        removeHalfMadeDataSet(path);
        DataSetCreationResult result;
        result.message = "Unable to write " + system.path();
        return result;
    }

    DataSetCreationResult result;
    result.status = DataSetCreationResult::Created;
    result.index = index;
    result.path = path;
    return result;
}

} // namespace norvo
