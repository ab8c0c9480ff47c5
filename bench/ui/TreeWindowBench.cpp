// The main window on a generated data set whose current file has 20,000 items: switching to that
// file until its tree is drawn (target 300 ms), and selecting a note until it is drawn (target
// 20 ms). Drawing is forced with repaint() so that it is inside the measured time.

#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/frm1.h"
#include "session/NotesTree.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace norvo;

namespace {

struct BigFileWindow
{
    BigFileWindow() : generated(20000, 1, 11, "Big")
    {
        if (!generated.ok())
            return;
        const std::string& appDir = generated.appDir();
        system = std::make_unique<SystemParmsFile>(appDir);
        if (!system->ReadSystemParms(port))
            return;
        system->parms().showTips = 0;
        settings.FileName(appDir + "/Norvo.ini");
        settings.SectionName("Backup");
        (void)settings.IniWrite("LastBackupDone", "2999/01/01");
        MainController::Options o;
        o.appDir = appDir;
        o.port = &port;
        controller = std::make_unique<MainController>(settings, *system, o);
        controller->Form_Load();
        controller->window().resize(1000, 700);
        bigFile = controller->session().fileList().findData("00001");
        otherFile = controller->session().fileList().findData("DELTD");
    }
    ~BigFileWindow() { controller.reset(); }
    bool ok() const { return controller && bigFile >= 0 && otherFile >= 0; }

    // First, so that the folder goes last.
    bench::GeneratedInstallation generated;
    ScriptedUserPort port;
    PrivateIni settings;
    std::unique_ptr<SystemParmsFile> system;
    std::unique_ptr<MainController> controller;
    int bigFile = -1;
    int otherFile = -1;
};

// Made on first use and dropped before the application object goes away.
std::unique_ptr<BigFileWindow> g_window;

BigFileWindow& window()
{
    if (!g_window)
        g_window = std::make_unique<BigFileWindow>();
    return *g_window;
}

void BM_SwitchToFileOf20000Items(benchmark::State& state)
{
    BigFileWindow& w = window();
    if (!w.ok()) {
        state.SkipWithError("the data set or window could not be made");
        return;
    }
    NotesTree& tree = w.controller->notesTree();
    for (auto _ : state) {
        state.PauseTiming();
        tree.SwitchTrees(w.otherFile);
        w.controller->window().repaint();
        state.ResumeTiming();
        tree.SwitchTrees(w.bigFile);
        w.controller->window().repaint();
    }
    state.counters["items"] = w.controller->session().noteTree().count();
}
BENCHMARK(BM_SwitchToFileOf20000Items)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectNoteIn20000Items(benchmark::State& state)
{
    BigFileWindow& w = window();
    if (!w.ok()) {
        state.SkipWithError("the data set or window could not be made");
        return;
    }
    NotesTree& tree = w.controller->notesTree();
    tree.SwitchTrees(w.bigFile);
    const TreeList& list = w.controller->session().noteTree();
    int item = 1;
    for (auto _ : state) {
        // Every other item, wrapping: a note or folder the tree has not just shown.
        item = item + 2 < list.count() ? item + 2 : 1;
        tree.SelectItem(item);
        w.controller->window().repaint();
    }
}
BENCHMARK(BM_SelectNoteIn20000Items)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_window.reset();
    benchmark::Shutdown();
    return 0;
}
