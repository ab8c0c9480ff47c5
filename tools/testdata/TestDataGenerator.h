#pragma once
// Makes a complete data set of made-up notes for tests and benchmarks: the parameter record, the
// record file with the standard styles, folders and notes, one tree file per file, the Deleted
// Items file and the file list, everything a data set holds after the program has loaded it once.
//
// The content follows from the options alone. The random numbers come from std::mt19937_64,
// whose sequence the standard fixes, turned into ranges by code of our own (the standard
// distributions may differ between library versions), so the same seed gives byte-identical
// records, tree files and parameter record everywhere. Only what the record file keeps about
// itself (its creation time and store id) differs from run to run.
//
// What the data looks like: files of folders nested up to four levels, notes of 1 to 12 sections
// of every kind with labels and a mix of ordinary text, web, mail and phone links and non-ASCII
// words; dates spread over fifteen years; icons and reminders on some notes; a few bodies over
// 100 KB (the size where the record string packs them); and a share of the notes, with one whole
// folder where the sizes allow, moved to Deleted Items as the program moves them, origin and all.
// All records go in as one bulk with the text index built once at the end, which is what makes
// a large set quick to make.

#include "records/NoteRecord.h"
#include "records/StylePaths.h"
#include "settings/BinaryRecord.h"
#include "store/RecordStore.h"
#include "trees/TreeFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvo {

struct TestDataOptions
{
    static constexpr long kMaxNotes = 5'000'000;
    static constexpr int kMaxFiles = 999;

    long notes = 1000; // note records in all, those in Deleted Items included (0 to kMaxNotes)
    int files = 3;     // ordinary files, 1 to kMaxFiles
    std::uint64_t seed = 1;
    std::string storePassword = std::string(kDefaultStorePassword);
};

struct TestDataSummary
{
    long notes = 0;          // note records, Deleted Items included
    long deletedNotes = 0;   // of which in Deleted Items
    long folders = 0;        // folder records, Deleted Items included
    long deletedFolders = 0; // of which in Deleted Items
    long styles = 0;
    long files = 0;             // ordinary files (Deleted Items not counted)
    long largeNotes = 0;        // notes whose section texts exceed 100 KB
    long records = 0;           // every record written
    std::int64_t textBytes = 0; // bytes of titles and section texts as stored
    double indexSeconds = 0;    // of the whole time, building the text index at the end
};

struct [[nodiscard]] TestDataResult
{
    bool ok = true;
    std::string message; // what went wrong, naming the folder or file; empty on success
    TestDataSummary summary;

    explicit operator bool() const { return ok; }
};

class TestDataGenerator
{
public:
    // Above this a body counts as large.
    static constexpr std::size_t kLargeBody = 100 * 1024;
    // Deleted Items as the program names it, with its picture.
    static constexpr std::string_view kDeletedItemsKey = kDeletedItemsFileKey;
    static constexpr std::string_view kDeletedItemsName = kDeletedItemsTitle;
    static constexpr std::int32_t kDeletedItemsPicture = 95;

    explicit TestDataGenerator(TestDataOptions options) : m_options(std::move(options)) {}

    // Writes the data set into `folder`, which is made when missing and must be empty. The
    // parameter record is written last, so a folder left by a failure is never taken for a
    // data set.
    TestDataResult generate(const std::string& folder);

    // Names the data set in the system parameter file of `appDir` (made, with its SysData
    // folder, when missing) as kind "R" with its full path, and makes it the current one. A
    // data set already listed under that path is only made current. A parameter file that
    // exists but cannot be read is left alone and reported.
    static BinaryRecord::Status registerDataSet(const std::string& appDir,
                                                const std::string& folder, const std::string& name);

    // The standard styles the generator writes, as (identifier, name).
    static const std::vector<std::pair<long, std::string>>& standardStyles();

private:
    TestDataOptions m_options;
};

} // namespace norvo
