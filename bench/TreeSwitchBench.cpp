// The core side of the folder tree on a file of about 20,000 items: switching to that file (the
// tree file loaded, repaired after loading, the bookmarked item found, opened and shown) and
// selecting a note (its record read and the showing reported). The window's targets are 300 ms
// for the switch and 20 ms for showing a note, drawing included; these are the parts before
// drawing.

#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "settings/SystemParmsFile.h"
#include "support/FakeWindow.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace norvo;

namespace {

// One file of about 20,000 items (a share of the notes goes to Deleted Items).
struct LargeFileInstallation
{
    LargeFileInstallation() : generated(19100, 1, 11, "Generated")
    {
        ok = generated.ok();
        if (!ok)
            return;
        const std::string& appDir = generated.appDir();
        system = std::make_unique<SystemParmsFile>(appDir);
        ok = system->ReadSystemParms(port);
        if (!ok)
            return;
        session = std::make_unique<DataSetSession>(port, *system, view);
        notes = std::make_unique<NotesTree>(*session, view);
        ok = session->SwitchDataSet();
        if (!ok)
            return;
        largeKey = session->currentFileKey();
        for (int i = 0; i < session->fileList().count(); ++i) {
            const std::string& key = session->fileList().item(i).data;
            if (key == "DELTD")
                deletedEntry = i;
            if (key == largeKey)
                largeEntry = i;
        }
        ok = deletedEntry >= 0 && largeEntry >= 0;
    }
    ~LargeFileInstallation()
    {
        notes.reset();
        session.reset();
    }

    // First, so that the folder goes last.
    bench::GeneratedInstallation generated;
    ScriptedUserPort port;
    test::FakeWindow view;
    std::unique_ptr<SystemParmsFile> system;
    std::unique_ptr<DataSetSession> session;
    std::unique_ptr<NotesTree> notes;
    std::string largeKey;
    int deletedEntry = -1;
    int largeEntry = -1;
    bool ok = false;
};

LargeFileInstallation& installation()
{
    static LargeFileInstallation instance;
    return instance;
}

void BM_SwitchToLargeFile(benchmark::State& state)
{
    LargeFileInstallation& in = installation();
    if (!in.ok) {
        state.SkipWithError("generating or opening the data set failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        in.notes->SwitchTrees(in.deletedEntry);
        state.ResumeTiming();
        in.notes->SwitchTrees(in.largeEntry);
        benchmark::DoNotOptimize(in.notes->currentIndex());
    }
    state.counters["items"] = in.session->noteTree().count();
}
BENCHMARK(BM_SwitchToLargeFile)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SelectNote(benchmark::State& state)
{
    LargeFileInstallation& in = installation();
    if (!in.ok) {
        state.SkipWithError("generating or opening the data set failed");
        return;
    }
    in.notes->SwitchTrees(in.largeEntry);
    const TreeList& tree = in.session->noteTree();
    std::vector<int> noteItems;
    for (int i = 1; i < tree.count() && noteItems.size() < 500; i += 37)
        if (!IsFolder(tree, i))
            noteItems.push_back(i);
    if (noteItems.empty()) {
        state.SkipWithError("no notes in the file");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        in.notes->SelectItem(noteItems[next]);
        next = (next + 1) % noteItems.size();
        benchmark::DoNotOptimize(in.session->records().noteBuffer().number);
    }
    state.counters["items"] = tree.count();
}
BENCHMARK(BM_SelectNote)->Unit(benchmark::kMicrosecond);

} // namespace
