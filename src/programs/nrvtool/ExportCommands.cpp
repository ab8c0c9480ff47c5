// nrvtool export-html / export-text: a whole file of a data set (every top-level item of its
// tree, expanded) as HTML pages or as one text, CSV or structured text file, the way the
// program's exporters write them. The record file is read as it is: sealed notes are left out
// and counted, since a script has nobody to give their passcode.
//
// Exit codes: 0 done, 1 the data set, its file or the pattern cannot be used, 2 a usage error.
#include "ExportCommands.h"

#include "export/ExportNotes.h"
#include "export/HtmlExport.h"
#include "export/TextExport.h"
#include "platform/AppPaths.h"
#include "settings/DataSetParms.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <ctime>
#include <filesystem>
#include <ostream>

namespace nrvtool {

namespace {

// Holds the tree and record store that the exporters read, plus a name that stays empty when the
// parameter file cannot supply one.
struct OpenFile
{
    norvo::RecordStore store;
    norvo::TreeList tree;
    std::string name; // the file's name in the data set
};

// Opens the record file read-only and loads the file's tree with its top-level items selected.
bool openFile(const std::string& folder, const std::string& key, OpenFile& file, std::ostream& err)
{
    // The key is joined directly into file names, so it must be exactly five characters with no
    // '/': key "AB123" loads the tree from folder + "/NrvAB123".
    if (key.size() != 5 || key.find('/') != std::string::npos) {
        err << "nrvtool: '" << key << "' is not a file key\n";
        return false;
    }
    norvo::TreeFileResult loaded = file.tree.load(folder + "/Nrv" + key);
    if (!loaded) {
        err << "nrvtool: " << loaded.message << "\n";
        return false;
    }
    // Deeper items are left unselected, and the result of setSelected is dropped.
    for (int i = 0; i < file.tree.count(); ++i)
        if (file.tree.level(i) == 0)
            (void)file.tree.setSelected(i, true);
    // The store is opened read-only under the prefix folder + "/Nrv", the same prefix the tree
    // file uses without the key.
    norvo::StoreStatus status =
        file.store.VmxOpen(folder + "/Nrv", norvo::RecordStore::kOpenReadOnly,
                           std::string(norvo::kDefaultStorePassword));
    if (status != norvo::kStoreOk) {
        err << "nrvtool: " << norvo::RecordStore::VmxReturnCode(status) << " ("
            << file.store.lastErrorDetail() << ")\n";
        return false;
    }
    norvo::DataSetParms parms;
    // The display name is optional: an unreadable NrvParms.Dir or a key that is not listed (index
    // not above 0) leaves it empty without failing the open.
    if (parms.readFile(folder + "/NrvParms.Dir").ok) {
        long index = norvo::FindField1(parms.fileKeys, key);
        if (index > 0)
            file.name = norvo::UnescapeDelims(norvo::GetField1(parms.fileNames, index));
    }
    return true;
}

// Prints nothing for a count of zero.
void reportLeftOut(int locked, int unreadable, std::ostream& err)
{
    if (locked > 0)
        err << "nrvtool: " << locked << " sealed note(s) left out (no passcode)\n";
    if (unreadable > 0)
        err << "nrvtool: " << unreadable << " note(s) could not be read\n";
}

std::string today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    // Year, month and day with slashes fill 10 characters plus the terminator, well inside the
    // 16-byte buffer.
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

} // namespace

int runExportHtml(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    static const char* usage =
        "usage: nrvtool export-html DIR FILEKEY OUTDIR [--pattern P] [--one-file]\n";
    norvo::HtmlExportOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A value option given as the last argument, such as a trailing "--pattern", falls into
        // the "--" branch and ends with usage and exit code 2.
        if (args[i] == "--pattern" && i + 1 < args.size())
            options.patternPath = args[++i];
        else if (args[i] == "--one-file")
            options.oneFile = true;
        else if (args[i].starts_with("--")) {
            err << usage;
            return 2;
        } else
            positional.push_back(args[i]);
    }
    // Expects exactly DIR, FILEKEY and OUTDIR, in that order.
    if (positional.size() != 3) {
        err << usage;
        return 2;
    }
    // Without --pattern, HtmlOut.html from the shipped data folder next to the executable is used.
    if (options.patternPath.empty())
        options.patternPath =
            norvo::ShippedDataDir(norvo::CurrentExecutablePath()) + "/HtmlOut.html";
    options.outputFolder = positional[2];
    std::error_code ignored;
    // The error is discarded, so a folder that cannot be made is not reported at this step.
    std::filesystem::create_directories(options.outputFolder, ignored);

    OpenFile file;
    if (!openFile(positional[0], positional[1], file, err))
        return 1;
    norvo::StoreNoteSource notes(file.store);
    norvo::TreeList work;
    norvo::HtmlExportResult result = norvo::WriteHtmlExport(file.tree, work, notes, options);
    // A refused pattern ends the run before any counts are printed; every other outcome first
    // reports the left-out notes.
    if (result.outcome == norvo::HtmlExportResult::Outcome::PatternRefused) {
        err << "nrvtool: " << result.message << "\n";
        return 1;
    }
    reportLeftOut(result.lockedLeftOut, result.notesLeftOut, err);
    // Left-out counts were already printed, so they appear even when the run then fails with exit
    // code 1.
    if (!result.writeError.empty()) {
        err << "nrvtool: " << result.writeError << "\n";
        return 1;
    }
    out << result.pagesWritten << " page(s) written to " << options.outputFolder << "\n";
    return 0;
}

int runExportText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    static const char* usage = "usage: nrvtool export-text DIR FILEKEY OUT "
                               "--form plain|csv|structured [--labels none|first|each]\n";
    norvo::TextExportOptions options;
    std::vector<std::string> positional;
    std::string form, labels = "none";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--form" && i + 1 < args.size())
            form = args[++i];
        else if (args[i] == "--labels" && i + 1 < args.size())
            labels = args[++i];
        else if (args[i].starts_with("--")) {
            err << usage;
            return 2;
        } else
            positional.push_back(args[i]);
    }
    using Form = norvo::TextExportOptions::Form;
    using Labels = norvo::TextExportOptions::CsvLabels;
    // A missing or unknown --form empties the positional list so that the count check below prints
    // the usage; --form is therefore required.
    if (form == "plain")
        options.form = Form::Plain;
    else if (form == "csv")
        options.form = Form::Csv;
    else if (form == "structured")
        options.form = Form::Structured;
    else
        positional.clear();
    // Only "first" and "each" change options.csvLabels; "none" keeps its default, and any other
    // word is a usage error in the same way as a bad form.
    if (labels == "first")
        options.csvLabels = Labels::FirstLine;
    else if (labels == "each")
        options.csvLabels = Labels::EachField;
    else if (labels != "none")
        positional.clear();
    if (positional.size() != 3) {
        err << usage;
        return 2;
    }

    OpenFile file;
    if (!openFile(positional[0], positional[1], file, err))
        return 1;
    // The name may be empty when the data set parameter file could not supply it.
    options.fileName = file.name;
    options.today = today();
    norvo::StoreNoteSource notes(file.store);
    norvo::TreeList work;
    std::string text;
    norvo::TextExportResult result = norvo::WriteTextExport(file.tree, work, notes, options, text);
    reportLeftOut(result.lockedLeftOut, result.notesLeftOut, err);
    // The whole text is built in memory and written in one step; the left-out counts are already
    // printed even if this write then fails.
    std::string error = norvo::WriteExportFile(positional[2], text);
    if (!error.empty()) {
        err << "nrvtool: " << error << "\n";
        return 1;
    }
    out << result.notesWritten << " note(s) written to " << positional[2] << "\n";
    return 0;
}

} // namespace nrvtool
