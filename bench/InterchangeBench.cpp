// Interchange files over a generated file of 10,000 notes: making the file (every record read
// and turned into its record string, the list written) and importing it as a new file (every
// record numbered, built and written in one transaction, the tree written). Target: 3 s each.

#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Interchange.h"
#include "dataset/Records.h"
#include "records/InterchangeFile.h"
#include "records/StylePaths.h"
#include "settings/SystemParmsFile.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"
#include "trees/TreeList.h"

#include <benchmark/benchmark.h>

using namespace norvo;

namespace {

// Times writing an interchange file from a generated 10,000-note file, and importing its items
// back as a new file. A static OpenInstallation opens the data set once, turns the styles tree
// into style paths and fixes the output path. exportAll selects the first tree item, builds the
// items and writes them to that path. BM_ImportNvx exports and reads the file once before its
// loop, so each iteration times only NewFile and ImportInterchangeItems.
constexpr const char* kNow = "20240305101112";

struct OpenInstallation
{
    // Members start up in the order they are declared, not in the order of this list: generated is
    // declared before system, so appDir() is ready when system is built.
    OpenInstallation() : generated(10000, 1, 5, "Generated"), system(generated.appDir())
    {
        ok = generated.ok() && system.ReadSystemParms(port) &&
             dataSet.OpenDataSetParms(generated.appDir() + "/Generated") &&
             dataSet.OpenNoteFile(system);
        // The styles are read even when ok is false; the result of the tree load is not checked.
        TreeList styleTree;
        (void)styleTree.load(dataSet.treeFilePath(kStylesFileKey));
        styles = StylePathsOfTree(styleTree.items());
        output = generated.appDir() + "/all.nvx";
    }

    bench::GeneratedInstallation generated;
    SystemParmsFile system;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet{port, hooks};
    Records records{dataSet, port};
    StylePathList styles;
    std::string output;
    bool ok = false;
};

OpenInstallation& installation()
{
    static OpenInstallation open;
    return open;
}

bool exportAll(OpenInstallation& in, InterchangeFile& file)
{
    TreeList tree;
    // "00001" is the file key of the generated notes file, whose tree is loaded fresh for each
    // export.
    if (!tree.load(in.dataSet.treeFilePath("00001")))
        return false;
    // The current index and the selection are both set to item 0 before the items are made.
    tree.setCurrentIndex(0);
    tree.setSelected(0, true);
    if (!MakeInterchangeItems(in.dataSet, in.records, in.port, in.styles, tree, "00001", kNow,
                              file))
        return false;
    file.header.fileName = "all.nvx";
    return static_cast<bool>(WriteInterchangeFile(in.output, file));
}

void BM_ExportNvx(benchmark::State& state)
{
    OpenInstallation& in = installation();
    if (!in.ok) {
        state.SkipWithError("the generated data set did not open");
        return;
    }
    for (auto _ : state) {
        InterchangeFile file;
        if (!exportAll(in, file)) {
            state.SkipWithError("the export failed");
            return;
        }
        state.counters["items"] = static_cast<double>(file.items.size());
    }
}
BENCHMARK(BM_ExportNvx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportNvx(benchmark::State& state)
{
    OpenInstallation& in = installation();
    InterchangeFile file;
    // After the export, the file is read back from disk, so the import works from what a reader
    // gets out of the written file.
    if (!in.ok || !exportAll(in, file) || !ReadInterchangeFile(in.output, file)) {
        state.SkipWithError("nothing to import");
        return;
    }
    for (auto _ : state) {
        // Every iteration makes another file named "Imported", so each of the three iterations
        // adds a new file to the shared data set.
        const std::string key = in.dataSet.NewFile("Imported", -104, -102);
        InterchangeImport options;
        options.mode = file.header.importMode;
        options.newFile = true;
        options.fileName = "Imported";
        options.now = kNow;
        TreeList tree;
        const long count = ImportInterchangeItems(in.dataSet, in.records, in.port, in.styles, tree,
                                                  key, file.items, options);
        // A count of zero is the only thing treated as a failed import.
        if (count == 0) {
            state.SkipWithError("the import failed");
            return;
        }
        state.counters["items"] = static_cast<double>(count);
    }
}
BENCHMARK(BM_ImportNvx)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
