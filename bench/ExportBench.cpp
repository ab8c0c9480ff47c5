// Exports of a generated file: HTML pages for 10,000 and 100,000 notes (targets 1 s and 10 s)
// and one CSV file of 10,000 notes (target 0.5 s), each from the tree file and the record file
// as nrvtool export-html / export-text read them, pages and file written to a temporary folder.
// Run with a release build: norvo_bench --benchmark_filter=Export

#include "export/ExportNotes.h"
#include "export/HtmlExport.h"
#include "export/TextExport.h"
#include "platform/AppPaths.h"
#include "store/RecordStore.h"
#include "support/GeneratedInstallation.h"
#include "trees/TreeList.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>

using namespace norvo;

namespace {

// Times the HTML and CSV exports of generated data sets, with the benchmark argument giving the
// note count. A static map keeps one generated installation per count, so the 10,000-note set is
// made once and shared by both benchmarks. OpenFile loads the file's tree and opens its record
// store read-only. Each iteration builds a fresh note source and work tree and then runs the
// export.
bench::GeneratedInstallation& installation(long notes)
{
    static std::map<long, std::unique_ptr<bench::GeneratedInstallation>> made;
    auto& slot = made[notes];
    if (!slot)
        slot = std::make_unique<bench::GeneratedInstallation>(notes, 1, 7, "Notes");
    return *slot;
}

struct OpenFile
{
    explicit OpenFile(const std::string& folder)
    {
        // The && stops at a failed tree load, so the store is not opened and ok stays false.
        ok = tree.load(folder + "/Nrv00001").ok &&
             store.VmxOpen(folder + "/Nrv", RecordStore::kOpenReadOnly,
                           std::string(kDefaultStorePassword)) == kStoreOk;
        if (ok)
            (void)tree.setSelected(0, true);
    }
    TreeList tree;
    RecordStore store;
    bool ok = false;
};

void BM_ExportHtmlPages(benchmark::State& state)
{
    bench::GeneratedInstallation& generated = installation(state.range(0));
    OpenFile file(generated.appDir() + "/Notes");
    // OpenFile is built before generated.ok() is checked; when generation fails, it only reports
    // that it is not ok.
    if (!generated.ok() || !file.ok) {
        state.SkipWithError("could not generate the data set");
        return;
    }
    HtmlExportOptions options;
    options.patternPath = ShippedDataDir(CurrentExecutablePath()) + "/HtmlOut.html";
    options.outputFolder = generated.appDir() + "/html";
    int pages = 0;
    for (auto _ : state) {
        // Emptying the output folder is paused, so deleting the last run's pages is not timed.
        state.PauseTiming();
        std::filesystem::remove_all(options.outputFolder);
        std::filesystem::create_directories(options.outputFolder);
        state.ResumeTiming();
        StoreNoteSource notes(file.store);
        TreeList work;
        HtmlExportResult result = WriteHtmlExport(file.tree, work, notes, options);
        if (result.outcome != HtmlExportResult::Outcome::Done)
            state.SkipWithError(result.message.c_str());
        // Only the count from the last iteration reaches the counter.
        pages = result.pagesWritten;
    }
    state.counters["pages"] = pages;
    std::filesystem::remove_all(options.outputFolder);
}
BENCHMARK(BM_ExportHtmlPages)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ExportCsvFile(benchmark::State& state)
{
    bench::GeneratedInstallation& generated = installation(state.range(0));
    OpenFile file(generated.appDir() + "/Notes");
    if (!generated.ok() || !file.ok) {
        state.SkipWithError("could not generate the data set");
        return;
    }
    TextExportOptions options;
    options.form = TextExportOptions::Form::Csv;
    const std::string path = generated.appDir() + "/notes.csv";
    int notesWritten = 0;
    for (auto _ : state) {
        StoreNoteSource notes(file.store);
        TreeList work;
        std::string text;
        notesWritten = WriteTextExport(file.tree, work, notes, options, text).notesWritten;
        // WriteExportFile returns an empty string on success, and any text counts as failure. The
        // file write is timed, and the same path is overwritten on each iteration.
        if (!WriteExportFile(path, text).empty())
            state.SkipWithError("could not write the file");
    }
    state.counters["notes"] = notesWritten;
}
BENCHMARK(BM_ExportCsvFile)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
