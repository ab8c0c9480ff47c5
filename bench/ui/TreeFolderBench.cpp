// A folder of 100,000 notes in the tree view: opening it until the view is drawn, and going to
// its last note (made current and scrolled to) until drawn. Both should feel immediate.

#include "trees/TreeList.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace norvo;

namespace {

// Number of notes put under the folder; the folder's row count at the end is reported as the
// "rows" counter.
constexpr int kNotes = 100000;

// Built inside each benchmark before its loop, so making 100,000 items and the first draw are
// never timed.
struct FolderView
{
    TreeList list;
    TreeListModel model;
    TreeListView view;
    // Set by the constructor to the folder's id; the benchmarks collapse, expand and step from it.
    int folder = -1;

    FolderView()
    {
        const int root = list.addItem("Notes");
        folder = list.addChild(root, "Everything");
        for (int i = 0; i < kNotes; ++i)
            list.addChild(folder, "Note number " + std::to_string(i));
        (void)list.setExpanded(root, true);
        model.setList(&list);
        view.setTreeListModel(&model);
        view.resize(400, 700);
        view.show();
        // Draws once before any timing, so the first timed draw is not the view's first.
        view.repaint();
    }
};

void BM_OpenFolderOf100000Notes(benchmark::State& state)
{
    FolderView w;
    for (auto _ : state) {
        // Collapsing and redrawing are untimed, so each iteration measures only opening the folder
        // and drawing it.
        state.PauseTiming();
        (void)w.list.setExpanded(w.folder, false);
        w.view.repaint();
        state.ResumeTiming();
        (void)w.list.setExpanded(w.folder, true);
        w.view.repaint();
    }
    state.counters["rows"] = w.model.rowCount(w.model.indexOf(w.folder));
    // Checked after the loop, which leaves the folder open; a view that did not expand it makes
    // the result an error.
    if (!w.view.isExpanded(w.model.indexOf(w.folder)))
        state.SkipWithError("the view did not open the folder");
}
BENCHMARK(BM_OpenFolderOf100000Notes)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GoToTheLastOf100000Notes(benchmark::State& state)
{
    FolderView w;
    (void)w.list.setExpanded(w.folder, true);
    w.view.repaint();
    int target = w.list.count() - 1;
    for (auto _ : state) {
        w.view.selectItem(target);
        w.view.repaint();
        // Alternates between the last item and the one after the folder, so each selection lands
        // far from the current row and the view has to scroll again.
        target = target == w.list.count() - 1 ? w.folder + 1 : w.list.count() - 1;
    }
}
BENCHMARK(BM_GoToTheLastOf100000Notes)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
