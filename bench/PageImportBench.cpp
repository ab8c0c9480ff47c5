// A CherryTree document and a Zim notebook of 10,000 pages each (100 top pages with 99 below
// each, a paragraph of text apiece), each read and imported as a new file: every record built,
// numbered and written in one transaction, the tree written. Target: 3 s each.

#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Records.h"
#include "imports/PageImport.h"
#include "settings/SystemParmsFile.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

using namespace norvo;

namespace {

// Times importing 10,000 pages into a new file of a small generated data set, once from a
// CherryTree SQLite document and once from a Zim notebook folder. Each source is written once into
// the installation folder by a function-local static. importPages shares one static Installation
// between both benchmarks. Each iteration reads the source into ImportedPage values and passes
// them to ImportPages. A failed read, a failed outcome, or a count other than kTops * (kBelow + 1)
// ends the benchmark with an error.
constexpr int kTops = 100;
constexpr int kBelow = 99;
// Every page in both formats gets this same paragraph, so the two imports handle equal text.
constexpr const char* kParagraph =
    "A paragraph of a page, long enough to stand for what people write in a note: a list of "
    "things to do, a few lines on a meeting, a link to https://example.org/page and a date.";

struct Installation
{
    // generated is declared before system, so its appDir() is ready when system is built.
    Installation() : generated(10, 1, 5, "Generated"), system(generated.appDir())
    {
        ok = generated.ok() && system.ReadSystemParms(port) &&
             dataSet.OpenDataSetParms(generated.appDir() + "/Generated") &&
             dataSet.OpenNoteFile(system);
    }
    bench::GeneratedInstallation generated;
    SystemParmsFile system;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet{port, hooks};
    Records records{dataSet, port};
    bool ok = false;
};

std::string makeCherryTree(const std::string& dir)
{
    const std::string path = dir + "/bench.ctb";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT,"
        " ts_creation REAL, ts_lastsave REAL);"
        "CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER);"
        "BEGIN;",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* node = nullptr;
    sqlite3_stmt* child = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO node VALUES (?, ?, ?, 'custom-colors', 1.7e9, 1.7e9)", -1,
                       &node, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO children VALUES (?, ?, ?)", -1, &child, nullptr);
    // The body of each node is the paragraph wrapped in a rich_text XML document.
    const std::string text = std::string("<?xml version=\"1.0\" ?><node><rich_text>") + kParagraph +
                             "</rich_text></node>";
    int id = 0;
    for (int t = 0; t < kTops; ++t) {
        // Ids run in depth order: for t = 0 the top page is 1 and its children are 2 to 100; for t
        // = 1 the top page is 101.
        const int top = ++id;
        // The pass with k = -1 writes the top page itself, with father 0 and sequence t; the
        // passes 0 to 98 write its children under father top, with sequence k.
        for (int k = -1; k < kBelow; ++k) {
            const int self = k < 0 ? top : ++id;
            const std::string name = "Page " + std::to_string(self);
            sqlite3_bind_int(node, 1, self);
            // SQLITE_TRANSIENT makes SQLite copy the text, since name is rebuilt on every pass.
            sqlite3_bind_text(node, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(node, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(node);
            // The reset after each step lets the same prepared statement take the next row's
            // bindings.
            sqlite3_reset(node);
            sqlite3_bind_int(child, 1, self);
            sqlite3_bind_int(child, 2, k < 0 ? 0 : top);
            sqlite3_bind_int(child, 3, k < 0 ? t : k);
            sqlite3_step(child);
            sqlite3_reset(child);
        }
    }
    sqlite3_finalize(node);
    sqlite3_finalize(child);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

std::string makeZim(const std::string& dir)
{
    // Each top page is Top_t.txt in the root, next to a folder Top_t that holds its 99 Page_k.txt
    // pages.
    const std::filesystem::path root = dir + "/Notebook";
    std::filesystem::create_directories(root);
    // The temporary ofstream closes at the end of the statement, so the file is complete before
    // the pages are written.
    std::ofstream(root / "notebook.zim") << "[Notebook]\nname=Bench\n";
    const std::string header = "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\n"
                               "Creation-Date: 2024-01-02T03:04:05+00:00\n\n";
    for (int t = 0; t < kTops; ++t) {
        const std::string top = "Top_" + std::to_string(t);
        std::ofstream(root / (top + ".txt")) << header << kParagraph << "\n";
        std::filesystem::create_directories(root / top);
        for (int k = 0; k < kBelow; ++k)
            std::ofstream(root / top / ("Page_" + std::to_string(k) + ".txt"))
                << header << kParagraph << "\n";
    }
    return root.string();
}

// source and read are function pointers, so one body serves both formats.
void importPages(benchmark::State& state, const std::string& (*source)(Installation&),
                 PageReadResult (*read)(const std::string&, std::vector<ImportedPage>&))
{
    // This is static, so the second benchmark imports another "Pages" file into the same data set
    // the first one used.
    static Installation in;
    if (!in.ok) {
        state.SkipWithError("the generated data set did not open");
        return;
    }
    // The source is generated only on the first call, outside the timed loop.
    const std::string path = source(in);
    for (auto _ : state) {
        std::vector<ImportedPage> pages;
        if (!read(path, pages)) {
            state.SkipWithError("the source did not read");
            return;
        }
        ImportTarget target;
        target.newFileName = "Pages";
        target.noteStyle = -104;
        target.folderStyle = -102;
        const ImportOutcome outcome =
            ImportPages(in.dataSet, in.records, pages, "20240101000000", target);
        // The count must be 100 × (99 + 1) = 10,000, one note for each page written.
        if (!outcome || outcome.count != kTops * (kBelow + 1)) {
            state.SkipWithError("the import failed");
            return;
        }
        state.counters["pages"] = static_cast<double>(outcome.count);
    }
}

const std::string& cherryTree(Installation& in)
{
    // This static makes the document once per process, even if the benchmark runs again.
    static const std::string path = makeCherryTree(in.generated.appDir());
    return path;
}

const std::string& zim(Installation& in)
{
    static const std::string path = makeZim(in.generated.appDir());
    return path;
}

void BM_ImportCherryTree10k(benchmark::State& state)
{
    importPages(state, cherryTree, ReadCherryTree);
}
BENCHMARK(BM_ImportCherryTree10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportZim10k(benchmark::State& state)
{
    importPages(state, zim, ReadZimNotebook);
}
BENCHMARK(BM_ImportZim10k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
