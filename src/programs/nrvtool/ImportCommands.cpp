// nrvtool import-csv / import-bookmarks: the imports of the main program from a script.
//
// import-csv puts every column of each row into the section of the same number (columns beyond
// the style's sections join its last one). --style takes a style's record number, or "new" for
// a style made from the field names (with --header) or numbered labels. --target takes a file
// key, a file key and a folder's record number ("00001/57"), or "new:NAME" for a new file.
//
// import-bookmarks reads the store of --kind and imports it under the root of --target (a file
// key), or by default into a new file named after the browser; the notes and folders take the
// target file's default styles (a new file: those of the data set's first file).
//
// import-ctb, import-zim and import-text make a new file (named after the document, the notebook
// or the folder unless --name says otherwise) holding the pages' tree, with the data set's first
// file's default styles.
//
// Exit codes: 0 done, 1 the data set or the input could not be read or written, 2 usage.
#include "ImportCommands.h"

#include "ConsolePort.h"
#include "DataSetOpening.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Records.h"
#include "imports/BookmarkImport.h"
#include "imports/CsvImport.h"
#include "imports/PageImport.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

namespace nrvtool {

namespace {

// "--name value" options after the positional arguments; false on an unknown or lone option.
bool options(const std::vector<std::string>& args, std::size_t first,
             const std::vector<std::string>& withValue, const std::vector<std::string>& flags,
             std::map<std::string, std::string>& out)
{
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            out[a] = "1";
        } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end() &&
                   i + 1 < args.size()) {
            out[a] = args[++i];
        } else {
            return false;
        }
    }
    return true;
}

long fileStyle(const std::string& list, long position)
{
    return std::atol(norvo::GetField1(list, position).c_str());
}

// Target "KEY", "KEY/FOLDER" or "new:NAME" into `target`, loading the file's tree into `tree`.
bool parseTarget(norvo::DataSet& dataSet, const std::string& text, norvo::TreeList& tree,
                 norvo::ImportTarget& target, std::ostream& err)
{
    if (text.rfind("new:", 0) == 0) {
        target.newFileName = text.substr(4);
        if (target.newFileName.empty()) {
            err << "nrvtool: a new file needs a name\n";
            return false;
        }
        target.folderStyle = fileStyle(dataSet.parms().fileFolderStyles, 1);
        target.tree = &tree;
        return true;
    }
    const std::size_t slash = text.find('/');
    const std::string key = text.substr(0, slash);
    const long position = norvo::FindField1(dataSet.parms().fileKeys, key);
    if (position == 0) {
        err << "nrvtool: there is no file " << key << " in the data set\n";
        return false;
    }
    if (const norvo::TreeFileResult loaded = tree.load(dataSet.treeFilePath(key)); !loaded) {
        err << "nrvtool: " << loaded.message << "\n";
        return false;
    }
    target.fileKey = key;
    target.tree = &tree;
    target.folder = 0;
    if (slash != std::string::npos) {
        const std::string folder = text.substr(slash + 1);
        target.folder = -1;
        for (int i = 1; i < tree.count() && target.folder < 0; ++i)
            if (norvo::GetField2(tree.item(i).data, 1) == folder &&
                norvo::GetField2(tree.item(i).data, 2) == "X")
                target.folder = i;
        if (target.folder < 0) {
            err << "nrvtool: no folder with record number " << folder << " in file " << key << "\n";
            return false;
        }
    }
    return true;
}

int report(const norvo::ImportOutcome& outcome, std::ostream& out, std::ostream& err)
{
    if (!outcome) {
        err << "nrvtool: " << outcome.message << "\n";
        return 1;
    }
    out << outcome.count << " items imported into file " << outcome.fileKey << "\n";
    return 0;
}

} // namespace

int runImportCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::map<std::string, std::string> opts;
    if (args.size() < 2 || !options(args, 2, {"--style", "--target"}, {"--header"}, opts) ||
        !opts.count("--style") || !opts.count("--target")) {
        err << "usage: nrvtool import-csv DIR FILE --style NUMBER|new "
               "--target KEY[/FOLDER]|new:NAME [--header]\n";
        return 2;
    }
    const std::string& dir = args[0];
    const std::string& path = args[1];
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        if (!in) {
            err << "nrvtool: Unable to open file - " << path << "\n";
            return 1;
        }
        bytes = all.str();
    }
    norvo::CsvTable table;
    if (!norvo::ReadCsv(bytes, table) || table.rows.empty()) {
        err << "nrvtool: File - " << path
            << " - does not appear to be a comma or tab delimited text file\n";
        return 1;
    }
    ConsolePort port(err);
    norvo::DataSetHooks hooks;
    norvo::DataSet dataSet(port, hooks);
    if (!openDataSet(dataSet, dir, err))
        return 1;
    norvo::Records records(dataSet, port);
    norvo::CsvImportPlan plan;
    plan.firstRowNames = opts.count("--header") > 0;
    plan.now = norvo::NowStamp();
    for (std::size_t c = 0; c < table.rows.front().size(); ++c)
        plan.fields.push_back({c, static_cast<int>(c) + 1});
    if (opts["--style"] == "new") {
        plan.newStyleLabels = norvo::CsvStyleLabels(table, plan.fields, plan.firstRowNames);
        plan.newStyleTitle = norvo::CsvStyleTitle(path);
    } else {
        char* end = nullptr;
        plan.styleNumber = std::strtol(opts["--style"].c_str(), &end, 10);
        if (*end != '\0' || plan.styleNumber == 0) {
            err << "nrvtool: --style takes a style's record number or \"new\"\n";
            return 2;
        }
    }
    norvo::TreeList tree;
    norvo::ImportTarget target;
    if (!parseTarget(dataSet, opts["--target"], tree, target, err))
        return 1;
    norvo::TreeList styles;
    (void)styles.load(dataSet.treeFilePath(norvo::kStylesFileKey));
    return report(norvo::ImportCsvRows(dataSet, records, table, plan, target, styles), out, err);
}

int runImportBookmarks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::map<std::string, std::string> opts;
    norvo::BookmarkKind kind{};
    if (args.size() < 2 || !options(args, 2, {"--kind", "--target"}, {}, opts) ||
        !norvo::BookmarkKindFromName(opts["--kind"], kind)) {
        err << "usage: nrvtool import-bookmarks DIR FILE --kind "
               "netscape|firefox|chromium|url|opera [--target KEY]\n";
        return 2;
    }
    const std::string& dir = args[0];
    std::vector<norvo::BookmarkEntry> bookmarks;
    if (const norvo::BookmarkReadResult read = norvo::ReadBookmarks(kind, args[1], bookmarks);
        !read) {
        err << "nrvtool: " << read.message << "\n";
        return 1;
    }
    ConsolePort port(err);
    norvo::DataSetHooks hooks;
    norvo::DataSet dataSet(port, hooks);
    if (!openDataSet(dataSet, dir, err))
        return 1;
    norvo::Records records(dataSet, port);
    const std::string targetText = opts.count("--target")
                                       ? opts["--target"]
                                       : "new:" + norvo::BookmarkKindName(kind) + " Bookmarks";
    norvo::TreeList tree;
    norvo::ImportTarget target;
    if (!parseTarget(dataSet, targetText, tree, target, err))
        return 1;
    const norvo::DataSetParms& parms = dataSet.parms();
    const long position =
        target.fileKey.empty() ? 1 : norvo::FindField1(parms.fileKeys, target.fileKey);
    norvo::BookmarkImportPlan plan;
    plan.noteStyle = fileStyle(parms.fileNoteStyles, position);
    plan.folderStyle = fileStyle(parms.fileFolderStyles, position);
    plan.now = norvo::NowStamp();
    return report(norvo::ImportBookmarks(dataSet, records, bookmarks, plan, target), out, err);
}

namespace {

int importPages(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const char* usage,
                norvo::PageReadResult (*read)(const std::string&,
                                              std::vector<norvo::ImportedPage>&))
{
    std::map<std::string, std::string> opts;
    if (args.size() < 2 || !options(args, 2, {"--name"}, {}, opts)) {
        err << "usage: nrvtool " << usage << "\n";
        return 2;
    }
    std::vector<norvo::ImportedPage> pages;
    if (const norvo::PageReadResult result = read(args[1], pages); !result) {
        err << "nrvtool: " << result.message << "\n";
        return 1;
    }
    ConsolePort port(err);
    norvo::DataSetHooks hooks;
    norvo::DataSet dataSet(port, hooks);
    if (!openDataSet(dataSet, args[0], err))
        return 1;
    norvo::Records records(dataSet, port);
    const std::filesystem::path source = std::filesystem::path(args[1]).lexically_normal();
    std::string name = opts["--name"];
    if (name.empty())
        name =
            source.has_stem() ? source.stem().string() : source.parent_path().filename().string();
    norvo::TreeList tree;
    norvo::ImportTarget target;
    if (!parseTarget(dataSet, "new:" + name, tree, target, err))
        return 1;
    target.noteStyle = fileStyle(dataSet.parms().fileNoteStyles, 1);
    return report(norvo::ImportPages(dataSet, records, pages, norvo::NowStamp(), target), out, err);
}

} // namespace

int runImportCtb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return importPages(args, out, err, "import-ctb DIR FILE.ctb [--name NAME]",
                       norvo::ReadCherryTree);
}

int runImportZim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return importPages(args, out, err, "import-zim DIR NOTEBOOK [--name NAME]",
                       norvo::ReadZimNotebook);
}

int runImportText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return importPages(args, out, err, "import-text DIR FOLDER [--name NAME]",
                       norvo::ReadTextFolder);
}

} // namespace nrvtool
