// nrvtool export-nvx / import-nvx: interchange files from a script. Export writes a file's
// tree (or one folder of it, by the folder's record number) with all its notes; import makes a
// new file of the data set from an interchange file, named as the file names its source, with
// the data set's first file's default styles. Sealed notes travel sealed: without the key word
// they are imported as they came, under their new numbers, and open only where they were made.
//
// Exit codes: 0 done, 1 the data set or a file could not be read or written, 2 a usage error.
#include "InterchangeCommands.h"

#include "ConsolePort.h"
#include "DataSetOpening.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Interchange.h"
#include "dataset/Records.h"
#include "records/InterchangeFile.h"
#include "records/StylePaths.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "trees/TreeList.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace nrvtool {

namespace {

norvo::StylePathList stylePaths(norvo::DataSet& dataSet)
{
    norvo::TreeList styles;
    (void)styles.load(dataSet.treeFilePath(norvo::kStylesFileKey));
    return norvo::StylePathsOfTree(styles.items());
}

} // namespace

int runExportNvx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 3 && args.size() != 4) {
        err << "usage: nrvtool export-nvx DIR FILEKEY [FOLDER] OUT.nvx\n";
        return 2;
    }
    const std::string& dir = args[0];
    const std::string& fileKey = args[1];
    const std::string& outPath = args.back();
    ConsolePort port(err);
    norvo::DataSetHooks hooks;
    norvo::DataSet dataSet(port, hooks);
    if (!openDataSet(dataSet, dir, err))
        return 1;
    norvo::Records records(dataSet, port);
    norvo::TreeList tree;
    if (const norvo::TreeFileResult loaded = tree.load(dataSet.treeFilePath(fileKey)); !loaded) {
        err << "nrvtool: " << loaded.message << "\n";
        return 1;
    }
    int chosen = 0;
    if (args.size() == 4) {
        chosen = -1;
        for (int i = 1; i < tree.count() && chosen < 0; ++i)
            if (norvo::GetField2(tree.item(i).data, 1) == args[2])
                chosen = i;
        if (chosen < 0) {
            err << "nrvtool: no item with record number " << args[2] << " in file " << fileKey
                << "\n";
            return 1;
        }
    }
    tree.clearSelection();
    tree.setCurrentIndex(chosen);
    tree.setSelected(chosen, true);
    norvo::InterchangeFile file;
    if (!norvo::MakeInterchangeItems(dataSet, records, port, stylePaths(dataSet), tree, fileKey,
                                     norvo::NowStamp(), file))
        return 1;
    file.header.fileName = std::filesystem::path(outPath).filename().string();
    if (const norvo::InterchangeResult written = norvo::WriteInterchangeFile(outPath, file);
        !written) {
        err << "nrvtool: " << written.message << "\n";
        return 1;
    }
    out << file.items.size() << " items written to " << outPath << "\n";
    return 0;
}

int runImportNvx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2) {
        err << "usage: nrvtool import-nvx DIR IN.nvx\n";
        return 2;
    }
    const std::string& dir = args[0];
    const std::string& inPath = args[1];
    norvo::InterchangeFile file;
    if (const norvo::InterchangeResult read = norvo::ReadInterchangeFile(inPath, file); !read) {
        err << "nrvtool: " << read.message << "\n";
        return 1;
    }
    if (!norvo::CanImportVersion(file.header.version) || file.header.importMode.empty()) {
        err << "nrvtool: " << inPath << " can not be imported with this version\n";
        return 1;
    }
    ConsolePort port(err);
    norvo::DataSetHooks hooks;
    norvo::DataSet dataSet(port, hooks);
    if (!openDataSet(dataSet, dir, err))
        return 1;
    norvo::Records records(dataSet, port);
    const norvo::DataSetParms& parms = dataSet.parms();
    const std::string name = file.header.sourceFileName.empty()
                                 ? std::filesystem::path(inPath).stem().string()
                                 : file.header.sourceFileName;
    const std::string key =
        dataSet.NewFile(name, std::atol(norvo::GetField1(parms.fileNoteStyles, 1).c_str()),
                        std::atol(norvo::GetField1(parms.fileFolderStyles, 1).c_str()));
    if (key.empty()) {
        err << "nrvtool: no new file could be made in " << dir << "\n";
        return 1;
    }
    norvo::InterchangeImport options;
    options.mode = file.header.importMode;
    options.newFile = true;
    options.fileName = name;
    options.now = norvo::NowStamp();
    norvo::TreeList tree;
    const long count = norvo::ImportInterchangeItems(dataSet, records, port, stylePaths(dataSet),
                                                     tree, key, file.items, options);
    if (count == 0)
        return 1;
    out << count << " items imported into file " << key << " (" << name << ")\n";
    return 0;
}

} // namespace nrvtool
