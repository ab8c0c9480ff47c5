// Finding notes in a generated data set of NORVO_BENCH_FIND_NOTES notes (100,000 by default, ten
// files). Targets at 100,000 notes: a common word's first page <= 20 ms and the whole search
// <= 50 ms; a one-year date search <= 20 ms.
//
//   norvo_bench --benchmark_filter=Find
//
// "the" is in about two notes of three. The keys alone (the index's answer) are reported apart
// from the whole search, which reads each found note for its file, title and item data.

#include "find/FindSearch.h"
#include "find/WordQuery.h"
#include "settings/DataSetParms.h"
#include "support/GeneratedInstallation.h"
#include "text/StoredText.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace norvo;

namespace {

long benchNotes()
{
    const char* notes = std::getenv("NORVO_BENCH_FIND_NOTES");
    return notes ? std::atol(notes) : 100000;
}

struct FindSet
{
    bench::GeneratedInstallation generated{benchNotes(), 10, 1, "Notes"};
    RecordStore store;
    std::vector<FindFile> files;
    bool ok = false;

    FindSet()
    {
        const std::string folder = generated.appDir() + "/Notes";
        DataSetParms parms;
        if (!generated.ok() || !parms.readFile(DataSetParms::locate(folder).path).ok)
            return;
        for (long i = 1, n = CountFields1(parms.fileKeys); i <= n; ++i)
            files.push_back(
                {GetField1(parms.fileKeys, i), UnescapeDelims(GetField1(parms.fileNames, i))});
        ok = store.VmxOpen(folder + "/Nrv", RecordStore::kOpenReadOnly,
                           std::string(kDefaultStorePassword)) == kStoreOk;
    }
};

FindSet& findSet()
{
    static FindSet set;
    return set;
}

// The data set, or nothing when it could not be made (the benchmark then says so).
FindSet* readySet(benchmark::State& state)
{
    FindSet& set = findSet();
    if (set.ok)
        return &set;
    state.SkipWithError("the data set could not be made");
    return nullptr;
}

// The whole search, time and all, with the count of notes listed.
void searchWhole(benchmark::State& state, FindSet& set, const SearchRequest& request)
{
    for (auto _ : state) {
        SearchResults results;
        if (doSearchAll(set.store, set.files, request, results).outcome != SearchOutcome::Done)
            state.SkipWithError("search failed");
        state.counters["found"] = static_cast<double>(results.count);
    }
}

void BM_FindCommonWordFirstPage(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    const std::string match = BuildWordQuery("the", false).match;
    std::vector<std::string> keys;
    for (auto _ : state) {
        if (VTSearch(set.store, match, std::numeric_limits<std::int64_t>::min(), kFirstPageSize,
                     keys) != kStoreOk)
            state.SkipWithError("search failed");
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_FindCommonWordFirstPage)->Unit(benchmark::kMillisecond);

void BM_FindCommonWordFirstPageListed(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    SearchRequest request;
    request.words = "the";
    for (auto _ : state) {
        SearchResults results;
        SearchCallbacks callbacks;
        // The wait before results show: until the first page, listed, is handed over.
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        callbacks.firstPage = [&](const SearchResults&) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        callbacks.progress = [&](int) { return seconds == 0; }; // the rest is not waited for
        (void)doSearchAll(set.store, set.files, request, results, callbacks);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_FindCommonWordFirstPageListed)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FindCommonWordKeysOnly(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    const std::string match = BuildWordQuery("the", false).match;
    std::vector<std::string> keys;
    for (auto _ : state) {
        (void)VTSearch(set.store, match, std::numeric_limits<std::int64_t>::min(), -1, keys);
        state.counters["hits"] = static_cast<double>(keys.size());
    }
}
BENCHMARK(BM_FindCommonWordKeysOnly)->Unit(benchmark::kMillisecond);

void BM_FindCommonWordComplete(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    SearchRequest request;
    request.words = "the";
    searchWhole(state, set, request);
}
BENCHMARK(BM_FindCommonWordComplete)->Unit(benchmark::kMillisecond);

void BM_FindDatesOneYear(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    SearchRequest request;
    request.type = kSearchCreated;
    request.fromDate = "20200101";
    request.toDate = "20201231";
    searchWhole(state, set, request);
}
BENCHMARK(BM_FindDatesOneYear)->Unit(benchmark::kMillisecond);

void BM_FindDatesOneYearKeysOnly(benchmark::State& state)
{
    FindSet* found = readySet(state);
    if (!found)
        return;
    FindSet& set = *found;
    std::vector<std::string> keys;
    for (auto _ : state) {
        (void)FindNotesByDate(set.store, kSearchCreated, "20200101", "20201231", keys);
        state.counters["hits"] = static_cast<double>(keys.size());
    }
}
BENCHMARK(BM_FindDatesOneYearKeysOnly)->Unit(benchmark::kMillisecond);

} // namespace
