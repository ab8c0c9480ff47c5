// The CSV import over 100,000 rows of five fields (names, phones, mail addresses, quoted
// addresses with commas and line breaks, a sentence of notes): the file read and split, every
// note built, numbered and written in one transaction (text index included), the tree written.
// Target: 8 s.

#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Records.h"
#include "imports/CsvImport.h"
#include "settings/SystemParmsFile.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"
#include "trees/TreeList.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace norvo;

namespace {

// Times one CSV import from start to end: fixed-seed CSV text is read into a CsvTable, mapped
// column by column to note fields, and imported as a new file of a small generated data set. The
// data set, system parameters and styles tree are opened once before the loop, so each iteration
// measures only the read, the plan and the ImportCsvRows call. A failed open, read or import ends
// the benchmark with an error instead of a time.
constexpr const char* kNow = "20240305101112";
constexpr int kRows = 100000;

std::string makeCsv()
{
    static const char* const words[] = {"meeting", "garden",      "invoice", "river",   "ticket",
                                        "winter",  "letter",      "market",  "station", "holiday",
                                        "project", "Caf\xC3\xA9", "number",  "window",  "friday"};
    // The fixed seed means every run builds the same CSV bytes, so timings can be compared between
    // runs.
    std::mt19937 random(7);
    // Every field draws from the same random stream, so the order of the calls below decides the
    // whole text.
    auto word = [&] { return std::string(words[random() % std::size(words)]); };
    std::string csv = "Name,Phone,Mail,Address,Notes\r\n";
    for (int i = 0; i < kRows; ++i) {
        csv += word() + " " + word() + " " + std::to_string(i) + ",";
        csv += "555-" + std::to_string(1000 + random() % 9000) + ",";
        csv += word() + std::to_string(i) + "@example.com,";
        // The address is quoted because it holds both a comma and a CRLF; only a reader that
        // honors quotes sees five fields per row.
        csv += "\"" + std::to_string(random() % 300) + " " + word() + " Street, Flat " +
               std::to_string(random() % 40) + "\r\n" + word() + "\",";
        csv += word();
        // Thirteen words in all make up the notes column of each row.
        for (int w = 0; w < 12; ++w)
            csv += " " + word();
        csv += "\r\n";
    }
    return csv;
}

void BM_ImportCsv100k(benchmark::State& state)
{
    bench::GeneratedInstallation generated(10, 1, 5, "Generated");
    SystemParmsFile system(generated.appDir());
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet{port, hooks};
    Records records{dataSet, port};
    // Short-circuit order matters: the system parameters must be read before OpenNoteFile takes
    // them, and no later step is tried after a failure.
    if (!generated.ok() || !system.ReadSystemParms(port) ||
        !dataSet.OpenDataSetParms(generated.appDir() + "/Generated") ||
        !dataSet.OpenNoteFile(system)) {
        state.SkipWithError("the generated data set did not open");
        return;
    }
    const std::string csv = makeCsv();
    // The styles tree is loaded once, outside the loop; its load result is not checked.
    TreeList styles;
    (void)styles.load(dataSet.treeFilePath(kStylesFileKey));
    for (auto _ : state) {
        CsvTable table;
        if (!ReadCsv(csv, table)) {
            state.SkipWithError("the file did not read");
            return;
        }
        CsvImportPlan plan;
        plan.firstRowNames = true;
        plan.now = kNow;
        // Column c goes to field c + 1, so column 0 maps to field 1 and column 4 to field 5.
        for (std::size_t c = 0; c < 5; ++c)
            plan.fields.push_back({c, static_cast<int>(c) + 1});
        plan.newStyleLabels = CsvStyleLabels(table, plan.fields, true);
        plan.newStyleTitle = "people";
        ImportTarget target;
        target.newFileName = "People";
        target.folderStyle = -102;
        const ImportOutcome outcome = ImportCsvRows(dataSet, records, table, plan, target, styles);
        if (!outcome) {
            state.SkipWithError(outcome.message.c_str());
            return;
        }
        // This is overwritten on every iteration; with one iteration it is that run's note count.
        state.counters["notes"] = static_cast<double>(outcome.count);
    }
    // This is the size of the CSV text in decimal megabytes, not the size of the data set.
    state.counters["MB"] = static_cast<double>(csv.size()) / 1e6;
}
BENCHMARK(BM_ImportCsv100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
