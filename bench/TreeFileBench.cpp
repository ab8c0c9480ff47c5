// Tree files of a large notes tree: 100,000 items with titles of about 30 bytes and data
// strings of about 20, nested up to five levels, the way a big file of folders and notes looks.
// Save and load must each stay well under a tenth of a second. Save includes the flush to disk
// that makes the atomic replacement durable.

#include "trees/TreeFile.h"
#include "trees/TreeList.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

using namespace norvo;

namespace {

constexpr int kItems = 100000;

std::vector<TreeItem> makeItems(int count, unsigned seed)
{
    static const char* const kWords[] = {"meeting", "notes", "project", "budget", "travel",
                                         "recipe",  "ideas", "garden",  "letter", "report",
                                         "weekly",  "plan",  "books",   "music",  "contacts"};
    std::mt19937 random(seed);
    std::vector<TreeItem> items(static_cast<std::size_t>(count));
    int level = 0;
    for (int i = 0; i < count; ++i) {
        TreeItem& item = items[static_cast<std::size_t>(i)];
        if (i == 0) {
            item.text = "Large File";
            item.data = "0\xFEZ2";
            item.sorted = item.expanded = true;
            continue;
        }
        // Go one deeper now and then (a folder), back up now and then, never past five.
        unsigned roll = random() % 10;
        if (roll == 0 && level < 5)
            ++level;
        else if (roll < 3 && level > 1)
            --level;
        level = std::max(level, 1);
        item.level = level;
        while (item.text.size() < 26) {
            item.text += kWords[random() % std::size(kWords)];
            item.text += ' ';
        }
        item.text += std::to_string(i);
        const bool folder = roll == 0;
        item.data = std::to_string(100000 + i);
        if (folder) {
            item.data += "\xFEX\xFE-10" + std::to_string(random() % 6);
            item.bold = item.sorted = true;
        } else {
            item.data += "\xFE\xFE" + std::to_string(random() % 100000000);
        }
        item.pictureNumber = static_cast<std::int32_t>(random() % 60);
        item.value = i;
    }
    return items;
}

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvo-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void fill(TreeList& list)
{
    list.insertBuffer(TreeListBuffer(makeItems(kItems, 7)), TreeList::Place::AtTop);
}

void BM_TreeFileSave(benchmark::State& state)
{
    TempFolder folder;
    TreeList list;
    fill(list);
    const std::string path = folder.file("Nrv00001");
    for (auto _ : state) {
        if (!list.save(path))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_TreeFileSave)->Unit(benchmark::kMillisecond);

void BM_TreeFileLoad(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder.file("Nrv00001");
    {
        TreeList list;
        fill(list);
        if (!list.save(path))
            state.SkipWithError("save failed");
    }
    TreeList list;
    for (auto _ : state) {
        if (!list.load(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TreeFileLoad)->Unit(benchmark::kMillisecond);

// The pieces without the disk: encoding and decoding alone.
void BM_TreeFileEncode(benchmark::State& state)
{
    const std::vector<TreeItem> items = makeItems(kItems, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeItems(items));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TreeFileEncode)->Unit(benchmark::kMillisecond);

void BM_TreeFileDecode(benchmark::State& state)
{
    const std::string bytes = encodeItems(makeItems(kItems, 7));
    for (auto _ : state) {
        std::vector<TreeItem> out;
        if (!decodeItems(bytes, out))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TreeFileDecode)->Unit(benchmark::kMillisecond);

// Copying the whole tree into a buffer and pasting it into an empty list (Copy and Paste of a
// whole file).
void BM_TreeListCopyAndPasteAll(benchmark::State& state)
{
    TreeList list;
    fill(list);
    for (auto _ : state) {
        TreeList work;
        work.insertBuffer(list.copyAll(), TreeList::Place::AtTop);
        benchmark::DoNotOptimize(work.count());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TreeListCopyAndPasteAll)->Unit(benchmark::kMillisecond);

// Marking every folder sorted, as a tree of the prior version gets on its first load.
void BM_TreeListSortEveryFolder(benchmark::State& state)
{
    const TreeListBuffer source(makeItems(kItems, 7));
    for (auto _ : state) {
        state.PauseTiming();
        TreeList list;
        list.insertBuffer(source, TreeList::Place::AtTop);
        state.ResumeTiming();
        for (int i = 0; i < list.count(); ++i)
            if (list.hasChildren(i))
                list.setSorted(i, true);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_TreeListSortEveryFolder)->Unit(benchmark::kMillisecond);

} // namespace
