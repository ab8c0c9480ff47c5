// Unlocking an encrypted note: the passcode is checked against the data set's verifier, which
// derives the key with Argon2id at the limits new key words get (libsodium's interactive
// limits), then the note's sealed texts are opened. The target is one second or less.

#include "crypto/NoteSealer.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "support/ScriptedUserPort.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_UnlockNote(benchmark::State& state)
{
    using namespace norvo;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet(port, hooks);
    NoteSealer sealer(dataSet, port, std::string(kLegacyDefaultKey));
    std::string pattern = (std::filesystem::temp_directory_path() / "norvo-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) ||
        !DataSetParms{}.writeFile(pattern + "/" + std::string(DataSetParms::kFileName)).ok ||
        !dataSet.OpenDataSetParms(pattern)) {
        state.SkipWithError("data set folder");
        return;
    }
    const std::string word = "marmalade7";
    if (!sealer.defineKeyWord(word)) {
        state.SkipWithError("key word");
        return;
    }
    const std::string sealed =
        *sealer.seal(std::string(4000, 'x') + "\xFE" + "section two", {1, 2});
    for (auto _ : state) {
        sealer.forget();
        const bool ok = sealer.passcodeMatches(word);
        auto texts = sealer.open(sealed, {1, 2});
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(texts);
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_UnlockNote)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
