// nrvtool generate: a complete data set of made-up notes for tests and benchmarks, the same for
// the same seed. With --appdir the data set is also entered in that program directory's system
// parameter file, so the program opens it on its next start.
#include "GenerateCommand.h"

#include "platform/AppPaths.h"
#include "testdata/TestDataGenerator.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace nrvtool {

namespace {

constexpr const char* kUsage =
    "usage: nrvtool generate DIR [--notes N] [--files F] [--seed S] [--appdir APPDIR] "
    "[--name NAME]\n";

// Accepts only text that is wholly a number of T: "12" passes, while "", " 12", "+5", "12x" and a
// value too large for T all fail.
template <typename T> bool parseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

int runGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    norvo::TestDataOptions options;
    std::string folder, appDir, name;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A value option given as the last argument falls to the final else and is a bad argument,
        // as are a second folder and any other word that starts with '-'.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == "--notes" && hasValue)
            ok = parseWhole(args[++i], options.notes);
        else if (arg == "--files" && hasValue)
            ok = parseWhole(args[++i], options.files);
        else if (arg == "--seed" && hasValue)
            ok = parseWhole(args[++i], options.seed);
        else if (arg == "--appdir" && hasValue)
            appDir = args[++i];
        else if (arg == "--name" && hasValue)
            name = args[++i];
        else if (folder.empty() && !arg.empty() && arg[0] != '-')
            folder = arg;
        else
            ok = false;
        if (!ok) {
            err << "nrvtool: generate: bad argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    if (folder.empty()) {
        err << kUsage;
        return 2;
    }
    // Checked after parsing, so the order of the options does not matter and unchanged defaults
    // are checked as well.
    if (options.notes < 0 || options.notes > norvo::TestDataOptions::kMaxNotes ||
        options.files < 1 || options.files > norvo::TestDataOptions::kMaxFiles) {
        err << "nrvtool: generate: --notes must be 0 to " << norvo::TestDataOptions::kMaxNotes
            << " and --files 1 to " << norvo::TestDataOptions::kMaxFiles << "\n";
        return 2;
    }

    // The time covers generation only, not registration or the copy of shipped files.
    const auto started = std::chrono::steady_clock::now();
    norvo::TestDataResult result = norvo::TestDataGenerator(options).generate(folder);
    // Nothing has been registered when generation fails.
    if (!result) {
        err << "nrvtool: " << result.message << "\n";
        return 1;
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (!appDir.empty()) {
        if (name.empty()) {
            // "data/Sample/" ends in a separator and has no file name, so its parent gives
            // "Sample" as the name.
            std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
            if (!path.has_filename())
                path = path.parent_path();
            name = path.filename().string();
        }
        // A root folder has an empty file name and so falls back to "Test Data".
        if (name.empty())
            name = "Test Data";
        norvo::BinaryRecord::Status registered =
            norvo::TestDataGenerator::registerDataSet(appDir, folder, name);
        // The generated folder stays on disk even though the run ends with exit code 1.
        if (!registered) {
            err << "nrvtool: the data set was made, but " << registered.message << "\n";
            return 1;
        }
        // The program directory gets the shipped files a first start copies (tips, icon
        // themes, the help's tables), so a program started on it looks as an installed one.
        const std::string shipped = norvo::ShippedDataDir(norvo::CurrentExecutablePath());
        std::error_code copyError;
        // skip_existing keeps files already present in APPDIR/SysData; a failed copy is only
        // warned about, and the exit code stays 0.
        if (!shipped.empty())
            std::filesystem::copy(std::filesystem::path(shipped) / "SysData",
                                  std::filesystem::path(appDir) / "SysData",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing,
                                  copyError);
        if (shipped.empty() || copyError)
            err << "nrvtool: the shipped files could not be copied into " << appDir << "/SysData"
                << (copyError ? ": " + copyError.message() : std::string()) << "\n";
    }

    const norvo::TestDataSummary& s = result.summary;
    // Guards against an elapsed time of zero: 5000 notes in 2.0 s gives 2500 notes/s, and the cast
    // drops any fraction.
    const double rate = elapsed > 0 ? static_cast<double>(s.notes) / elapsed : 0;
    out << "generated " << folder << ": " << s.notes << " notes (" << s.deletedNotes
        << " in Deleted Items, " << s.largeNotes << " over 100 KB), " << s.folders << " folders, "
        << s.files << " files, " << s.styles << " styles, " << s.records << " records, "
        << s.textBytes / 1024 << " KB of text in " << seconds(elapsed) << " s ("
        << static_cast<long>(rate) << " notes/s; text index " << seconds(s.indexSeconds) << " s)\n";
    return 0;
}

} // namespace nrvtool
