// Backing up a generated installation (the system data and one data set of NORVO_BENCH_BACKUP_NOTES
// notes, 40,000 by default: about 150 MB on disk) against `zip -r -6` of the same folders.
// Target: at most 1.2 times zip's time. The backup does more than zip: it copies the record file
// through SQLite's online backup first and reads the whole archive back before it counts as made.
// Run with a release build: norvo_bench --benchmark_filter=Backup

#include "backup/BackupRun.h"
#include "support/GeneratedInstallation.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace norvo;

namespace {

long benchNotes()
{
    const char* notes = std::getenv("NORVO_BENCH_BACKUP_NOTES");
    return notes ? std::atol(notes) : 40000;
}

bench::GeneratedInstallation& installation()
{
    static bench::GeneratedInstallation generated(benchNotes(), 10, 1, "Notes");
    return generated;
}

std::uintmax_t folderBytes(const std::string& folder)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

std::tm today()
{
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 1;
    return when;
}

void BM_BackupGeneratedInstallation(benchmark::State& state)
{
    bench::GeneratedInstallation& generated = installation();
    if (!generated.ok()) {
        state.SkipWithError("could not generate the installation");
        return;
    }
    const std::string& app = generated.appDir();
    const std::string target = app + "-target";
    std::filesystem::create_directories(target);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        state.ResumeTiming();
        BackupPlan plan = BackupPlan::start(app, today());
        plan.addFolder("\\Notes\tNotes", app + "/Notes");
        plan.listFiles();
        BackupRequest request;
        request.targetFolder = target;
        request.archivePath = ArchivePath(target, today());
        request.today = today();
        if (RunBackup(plan, request).status != BackupStatus::Done)
            state.SkipWithError("the backup failed");
    }
    state.counters["MB"] = static_cast<double>(folderBytes(app)) / 1e6;
    std::filesystem::remove_all(target);
}
BENCHMARK(BM_BackupGeneratedInstallation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipRecursiveLevel6(benchmark::State& state)
{
    bench::GeneratedInstallation& generated = installation();
    if (!generated.ok() || std::system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("no installation or no zip");
        return;
    }
    const std::string& app = generated.appDir();
    const std::string archive = app + "-zip.zip";
    const std::string command =
        "cd '" + app + "' && zip -r -6 -q '" + archive + "' SysData Notes 2>/dev/null";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(archive);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    std::filesystem::remove(archive);
}
BENCHMARK(BM_ZipRecursiveLevel6)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
