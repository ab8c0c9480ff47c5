// Record store speed on a note file of 100,000 records of the current layout, each with about
// 2 KB of section text. The data is made from a fixed seed, so every run stores the same bytes.
//
//   norvo_bench --benchmark_filter=RecordStore
//
// Stores are made in $NORVO_BENCH_DIR (default: the system's temporary folder) and removed at
// the end. Targets: bulk put with the text index >= 8,000/s; with the text index deferred
// >= 50,000/s (its rebuild reported on its own); random read by key median <= 20 us; walking
// index 9 >= 200,000 records/s; opening a 100,000-record store <= 50 ms; a small interactive
// save with exactly one sync (the record file's log; the text index is derived and not synced).

#include "store/RecordStore.h"
#include "support/SyncCountingVfs.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 100000;
const std::string kPassword(kDefaultStorePassword);

using Clock = std::chrono::steady_clock;

// A store call the measurement depends on: a failure ends the benchmark with an error.
void require(benchmark::State& state, StoreStatus status, const char* what)
{
    if (status != kStoreOk)
        state.SkipWithError(what);
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Made-up words and note texts: a small set of common words and a long tail, the way real notes
// mix "the" and "invoice" with rare names. Bodies are shared between records (building 200 MB
// of distinct text would only measure the generator), but each record adds a word of its own so
// the index has 100,000 distinct postings to keep.
class NoteGenerator
{
public:
    NoteGenerator()
    {
        std::mt19937 rng(20240501);
        for (int i = 0; i < 8000; ++i) {
            std::string word;
            int length = 3 + static_cast<int>(rng() % 8);
            for (int k = 0; k < length; ++k)
                word.push_back(static_cast<char>('a' + rng() % 26));
            m_words.push_back(word);
        }
        auto pick = [&] {
            unsigned r = rng();
            return m_words[r % 100 < 60 ? r % 300 : r % m_words.size()];
        };
        for (auto& body : m_bodies) {
            // Four sections, level-2 delimited, about 2 KB in all.
            for (int section = 0; section < 4; ++section) {
                if (section)
                    body.push_back('\xFE');
                size_t end = body.size() + 500;
                while (body.size() < end)
                    body += pick() + " ";
            }
        }
        for (auto& title : m_titles)
            title = pick() + " " + pick() + " " + pick();
    }

    StoreRecord record(int n) const
    {
        StoreRecord r;
        r.fields.resize(24);
        for (int f : {1, 2, 3, 4, 5, 6, 7, 17})
            r.setField(f, 0);
        r.setField(1, n);
        r.setField(3, n % 40);
        r.setField(8, stamp(n, 0));
        r.setField(9, n % 5 ? stamp(n, 7) : "");
        r.setField(11, "00001");
        r.setField(14, m_titles[n % m_titles.size()]);
        r.setField(15, n % 10 ? "" : stamp(n, 30).substr(0, 12));
        r.setField(17, 4);
        r.setField(18, "1\xFE"
                       "1\xFE"
                       "2\xFE"
                       "3");
        r.setField(19, "0\xFE"
                       "0\xFE"
                       "0\xFE"
                       "0");
        r.setField(20, "Text\xFE"
                       "More\xFE"
                       "List\xFE"
                       "Steps");
        r.setField(21, m_bodies[n % m_bodies.size()] + " unique" + std::to_string(n));
        return r;
    }

private:
    // A scattered date "YYYYMMDDhhmmss" so the date indexes are filled in random order.
    static std::string stamp(int n, int salt)
    {
        unsigned h = static_cast<unsigned>(n) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
        char text[20];
        std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", 2000 + h % 25,
                      1 + (h >> 5) % 12, 1 + (h >> 9) % 28, (h >> 14) % 24, (h >> 19) % 60,
                      (h >> 25) % 60);
        return text;
    }

    std::vector<std::string> m_words;
    std::vector<std::string> m_bodies = std::vector<std::string>(1024);
    std::vector<std::string> m_titles = std::vector<std::string>(4096);
};

const NoteGenerator& generator()
{
    static const NoteGenerator g;
    return g;
}

class BenchDir
{
public:
    BenchDir()
    {
        const char* root = std::getenv("NORVO_BENCH_DIR");
        std::string pattern =
            ((root ? fs::path(root) : fs::temp_directory_path()) / "norvo-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~BenchDir()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string base(const std::string& name) const { return (fs::path(m_path) / name).string(); }

private:
    std::string m_path;
};

BenchDir& benchDir()
{
    static BenchDir dir;
    return dir;
}

// Puts all records in one bulk; returns the seconds the puts and the commit took.
double fill(RecordStore& store, benchmark::State& state)
{
    const NoteGenerator& g = generator();
    auto start = Clock::now();
    if (store.beginBulk() != kStoreOk) {
        state.SkipWithError("beginBulk failed");
        return 0;
    }
    for (int n = 1; n <= kRecords; ++n) {
        if (store.VmxPut(std::to_string(n), g.record(n)) != kStoreOk) {
            state.SkipWithError(store.lastErrorDetail().c_str());
            return 0;
        }
    }
    if (store.endBulk() != kStoreOk)
        state.SkipWithError("endBulk failed");
    return seconds(Clock::now() - start);
}

// The 100,000-record store the read benchmarks share, made once (deferred text index, then
// rebuilt) and closed, so each benchmark opens it as the program would.
const std::string& sharedStore(benchmark::State& state)
{
    static std::string base;
    if (!base.empty())
        return base;
    std::string path = benchDir().base("Shared");
    RecordStore store;
    if (RecordStore::VmxCreate(path, kNoteDescriptor, kPassword) != kStoreOk ||
        store.VmxOpen(path, RecordStore::kOpenUpdate, kPassword) != kStoreOk) {
        state.SkipWithError("cannot make the shared store");
        return base;
    }
    store.setDeferTextIndex(true);
    fill(store, state);
    store.setDeferTextIndex(false);
    require(state, store.rebuildTextIndex(), "rebuildTextIndex failed");
    require(state, store.VmxClose(), "VmxClose failed");
    base = path;
    return base;
}

// All the files of a record file, so the next run can create it again under the same name.
void removeStore(const std::string& base)
{
    for (std::string_view extension : {RecordStore::kRecordsFile, RecordStore::kTextIndexFile,
                                       RecordStore::kLockFile, RecordStore::kMetaFile}) {
        const std::string file = base + std::string(extension);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(file + suffix);
    }
}

void BM_RecordStorePutWithTextIndex(benchmark::State& state)
{
    generator();
    for (auto _ : state) {
        std::string base = benchDir().base("PutText");
        RecordStore store;
        require(state, RecordStore::VmxCreate(base, kNoteDescriptor, kPassword),
                "VmxCreate failed");
        require(state, store.VmxOpen(base, RecordStore::kOpenUpdate, kPassword), "VmxOpen failed");
        double elapsed = fill(store, state);
        state.SetIterationTime(elapsed);
        state.counters["puts_per_s"] = kRecords / elapsed;
        auto flushStart = Clock::now();
        require(state, store.VmxFlush(), "VmxFlush failed");
        state.counters["checkpoint_s"] = seconds(Clock::now() - flushStart);
        std::vector<std::string> keys;
        require(state, store.ftsQuery("unique77777", keys), "ftsQuery failed");
        if (keys.size() != 1)
            state.SkipWithError("the text index misses a record");
        require(state, store.VmxClose(), "VmxClose failed");
        removeStore(base);
    }
}
BENCHMARK(BM_RecordStorePutWithTextIndex)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RecordStorePutDeferredTextIndex(benchmark::State& state)
{
    generator();
    for (auto _ : state) {
        std::string base = benchDir().base("PutDeferred");
        RecordStore store;
        require(state, RecordStore::VmxCreate(base, kNoteDescriptor, kPassword),
                "VmxCreate failed");
        require(state, store.VmxOpen(base, RecordStore::kOpenUpdate, kPassword), "VmxOpen failed");
        store.setDeferTextIndex(true);
        double elapsed = fill(store, state);
        state.SetIterationTime(elapsed);
        state.counters["puts_per_s"] = kRecords / elapsed;
        store.setDeferTextIndex(false);
        auto rebuildStart = Clock::now();
        if (store.rebuildTextIndex() != kStoreOk)
            state.SkipWithError("rebuild failed");
        state.counters["rebuild_s"] = seconds(Clock::now() - rebuildStart);
        auto flushStart = Clock::now();
        require(state, store.VmxFlush(), "VmxFlush failed");
        state.counters["checkpoint_s"] = seconds(Clock::now() - flushStart);
        require(state, store.VmxClose(), "VmxClose failed");
        removeStore(base);
    }
}
BENCHMARK(BM_RecordStorePutDeferredTextIndex)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_RecordStoreReadRandomByKey(benchmark::State& state)
{
    const std::string& base = sharedStore(state);
    RecordStore store;
    if (base.empty() || store.VmxOpen(base, RecordStore::kOpenReadOnly, kPassword) != kStoreOk)
        return;
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i)
        order[i] = i + 1;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<double> micros;
    micros.reserve(order.size());
    std::string key, p1, p2;
    StoreRecord record;
    for (auto _ : state) {
        micros.clear();
        for (int n : order) {
            auto start = Clock::now();
            key = std::to_string(n);
            StoreStatus status = store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record);
            micros.push_back(seconds(Clock::now() - start) * 1e6);
            if (status != kStoreOk) {
                state.SkipWithError("a record is missing");
                return;
            }
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_RecordStoreReadRandomByKey)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RecordStoreWalkModifiedIndex(benchmark::State& state)
{
    const std::string& base = sharedStore(state);
    RecordStore store;
    if (base.empty() || store.VmxOpen(base, RecordStore::kOpenReadOnly, kPassword) != kStoreOk)
        return;
    std::string key, p1, p2;
    StoreRecord record;
    std::int64_t walked = 0;
    for (auto _ : state) {
        require(state, store.VmxBOF(), "VmxBOF failed");
        int count = 0;
        while (store.VmxGet(9, RecordStore::kGetNextPlain, key, p1, p2, record) == kStoreOk)
            ++count;
        if (count != kRecords)
            state.SkipWithError("the walk missed records");
        walked += count;
    }
    state.SetItemsProcessed(walked);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(walked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordStoreWalkModifiedIndex)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RecordStoreOpen(benchmark::State& state)
{
    const std::string& base = sharedStore(state);
    if (base.empty())
        return;
    std::vector<double> millis;
    for (auto _ : state) {
        RecordStore store;
        auto start = Clock::now();
        StoreStatus status = store.VmxOpen(base, RecordStore::kOpenUpdate, kPassword);
        double elapsed = seconds(Clock::now() - start);
        millis.push_back(elapsed * 1e3);
        state.SetIterationTime(elapsed);
        if (status != kStoreOk)
            state.SkipWithError("open failed");
        require(state, store.VmxClose(), "VmxClose failed");
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
}
BENCHMARK(BM_RecordStoreOpen)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// One note replaced as the program saves it (lazy text index, the words indexed at the next
// search or close), with the syncs each save asked for.
void BM_RecordStoreSmallSave(benchmark::State& state)
{
    const std::string& base = sharedStore(state);
    if (base.empty())
        return;
    StoreRecord note = generator().record(77);
    test::SyncCountingVfs counting; // before the open: only files opened under it are counted
    RecordStore store;
    require(state, store.VmxOpen(base, RecordStore::kOpenUpdate, kPassword), "VmxOpen failed");
    require(state, store.setLazyTextIndex(true), "setLazyTextIndex failed");
    int saves = 0;
    test::SyncCountingVfs::reset();
    for (auto _ : state) {
        note.setField(14, "Saved " + std::to_string(++saves));
        require(state, store.VmxPut("77", note), "VmxPut failed");
    }
    state.counters["syncs_per_save"] =
        static_cast<double>(test::SyncCountingVfs::syncs()) / std::max(saves, 1);
    require(state, store.VmxClose(), "VmxClose failed");
}
BENCHMARK(BM_RecordStoreSmallSave)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
