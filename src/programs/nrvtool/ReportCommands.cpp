// nrvtool sysparms / dataset / store: the stored parameter records and record file of an
// installation, as JSON for scripts. Passwords and the note key word are never printed: only
// whether one is set.
#include "ReportCommands.h"

#include "Json.h"
#include "SystemFileCommands.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParms.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"

#include <ostream>

namespace nrvtool {

namespace {

// Splits a level-1 list into its fields, numbered from 1 to CountFields1. With escaped set, each
// field is unescaped for lists whose entries may hold delimiter characters; an empty list gives an
// empty vector.
std::vector<std::string> level1(const std::string& list, bool escaped = false)
{
    std::vector<std::string> fields;
    for (long i = 1, n = norvo::CountFields1(list); i <= n; ++i) {
        std::string field = norvo::GetField1(list, i);
        fields.push_back(escaped ? norvo::UnescapeDelims(field) : field);
    }
    return fields;
}

// Subfields of a level-2 list, shown with "/" between them.
std::string level2(const std::string& list)
{
    // For example, two subfields A and B come out as "A/B".
    return norvo::DS_ReplaceDlms(list, norvo::kDelim2Text, "/");
}

// A sharing spec is a level-2 list: field 1 is the access text, and fields 2 and 3 are the read
// and update passwords. Only whether each password is non-empty is reported, never its text.
JsonObject sharingJson(const std::string& spec)
{
    JsonObject json;
    json.text("access", norvo::GetField2(spec, 1))
        .boolean("readPasswordSet", !norvo::GetField2(spec, 2).empty())
        .boolean("updatePasswordSet", !norvo::GetField2(spec, 3).empty());
    return json;
}

// Returns false only so callers can write "return usage(...), 2;", where the comma operator makes
// the exit code 2.
bool usage(std::ostream& err, const char* text)
{
    err << "usage: nrvtool " << text << "\n";
    return false;
}

} // namespace

int runSysParms(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Requires exactly "show FILE"; any other shape is a usage error.
    if (args.size() != 2 || args[0] != "show")
        return usage(err, "sysparms show FILE"), 2;
    norvo::SystemParms parms;
    norvo::BinaryRecord::Status status = parms.readFile(args[1]);
    if (!status.ok) {
        err << "nrvtool: " << status.message << "\n";
        return 1;
    }
    std::vector<JsonObject> sharing;
    // Each level-1 entry of dataSetSharing is itself a sharing spec and becomes one object in the
    // array.
    for (const std::string& spec : level1(parms.dataSetSharing))
        sharing.push_back(sharingJson(spec));
    JsonObject json;
    json.number("version", parms.version)
        .number("showTips", parms.showTips)
        .number("browser", parms.browser)
        .number("windowTop", parms.windowTop)
        .number("windowHeight", parms.windowHeight)
        .number("windowWidth", parms.windowWidth)
        .number("windowLeft", parms.windowLeft)
        .number("listBarShown", parms.listBarShown)
        .number("listBarWidth", parms.listBarWidth)
        .number("treeWidth", parms.treeWidth)
        .number("nextTip", parms.nextTip)
        .number("mailLinks", parms.mailLinks)
        .number("systemKey", parms.systemKey)
        .number("currentDataSet", parms.currentDataSet)
        .texts("browserPaths", level1(parms.browserPaths, true))
        .texts("dataSetPaths", level1(parms.dataSetPaths))
        .texts("dataSetNames", level1(parms.dataSetNames))
        .texts("dataSetKinds", level1(parms.dataSetKinds))
        .objects("dataSetSharing", sharing)
        .texts("options", level1(parms.options, true));
    out << json.str() << "\n";
    return 0;
}

int runDataSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // "create" is checked before the show form, and everything after it is forwarded, so "dataset
    // create ..." never reaches the usage check below.
    if (!args.empty() && args[0] == "create")
        return runDataSetCreate({args.begin() + 1, args.end()}, out, err);
    if (args.size() != 2 || args[0] != "show")
        return usage(err, "dataset show DIR"), 2;
    // The parameter file is located inside DIR first; its path and whether it carries the early
    // name are both reported.
    norvo::DataSetParms::Location location = norvo::DataSetParms::locate(args[1]);
    if (!location.found) {
        err << "nrvtool: no data set parameter file in " << args[1] << "\n";
        return 1;
    }
    norvo::DataSetParms parms;
    norvo::BinaryRecord::Status status = parms.readFile(location.path);
    if (!status.ok) {
        err << "nrvtool: " << status.message << "\n";
        return 1;
    }
    std::vector<JsonObject> files;
    // The file lists are parallel level-1 lists: entry i of each names, bookmarks and styles the
    // file whose key is entry i of fileKeys, and the key list sets the count.
    for (long i = 1, n = norvo::CountFields1(parms.fileKeys); i <= n; ++i) {
        JsonObject file;
        file.text("key", norvo::GetField1(parms.fileKeys, i))
            .text("name", norvo::UnescapeDelims(norvo::GetField1(parms.fileNames, i)))
            .text("bookmark", level2(norvo::GetField1(parms.fileBookmarks, i)))
            .text("noteStyle", norvo::GetField1(parms.fileNoteStyles, i))
            .text("folderStyle", norvo::GetField1(parms.fileFolderStyles, i));
        files.push_back(file);
    }
    std::vector<JsonObject> selections;
    // Selection names and their file lists are parallel in the same way, counted by the names.
    for (long i = 1, n = norvo::CountFields1(parms.selectionNames); i <= n; ++i) {
        JsonObject selection;
        selection.text("name", norvo::UnescapeDelims(norvo::GetField1(parms.selectionNames, i)))
            .text("files", level2(norvo::GetField1(parms.selectionFileLists, i)));
        selections.push_back(selection);
    }
    JsonObject json;
    json.text("file", location.path)
        .boolean("earlyName", location.earlyName)
        .number("version", parms.version)
        .number("nextFileKey", parms.nextFileKey)
        .number("currentFile", parms.currentFile)
        .number("nextRecordNumber", parms.nextRecordNumber)
        .number("nextMessageNumber", parms.nextMessageNumber)
        .boolean("keyWordSet", !parms.keyWord.empty())
        .object("sharing", sharingJson(location.earlyName ? "1" : parms.sharing))
        .objects("files", files)
        .objects("searchSelections", selections)
        .text("mailFileName", parms.mailFileName);
    out << json.str() << "\n";
    return 0;
}

int runStore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Takes "stat DIR" with an optional store password; without one the built-in default password
    // is used.
    if ((args.size() != 2 && args.size() != 3) || args[0] != "stat")
        return usage(err, "store stat DIR [PASSWORD]"), 2;
    norvo::RecordStore store;
    const std::string password =
        args.size() == 3 ? args[2] : std::string(norvo::kDefaultStorePassword);
    // The store is opened read-only at DIR/Nrv, so stat never changes it.
    norvo::StoreStatus status =
        store.VmxOpen(args[1] + "/Nrv", norvo::RecordStore::kOpenReadOnly, password);
    norvo::StoreInfo info;
    // VmxInfo runs only after a successful open, so status holds the first failure of the two,
    // which is what the error line reports.
    if (status == norvo::kStoreOk)
        status = store.VmxInfo(info);
    if (status != norvo::kStoreOk) {
        err << "nrvtool: " << norvo::RecordStore::VmxReturnCode(status) << " ("
            << store.lastErrorDetail() << ")\n";
        return 1;
    }
    JsonObject json;
    json.number("records", info.recordCount)
        .text("descriptor", info.descriptor)
        .boolean("currentLayout", info.descriptor == norvo::kNoteDescriptor)
        .number("fields", info.fieldCount)
        .number("indexes", info.indexCount)
        .number("namedTexts", info.namedTextCount)
        .number("formatVersion", info.formatVersion)
        .text("created", info.created);
    out << json.str() << "\n";
    (void)store.VmxClose();
    return 0;
}

} // namespace nrvtool
