// nrvtool find / find-dates: the program's searches from the command line, the results grouped
// by file as the results window lists them, one JSON object per run.
#include "FindCommands.h"

#include "Json.h"
#include "find/FindSearch.h"
#include "settings/DataSetParms.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"

#include <chrono>
#include <ostream>

namespace nrvtool {

namespace {

// Holds the read-only store and the list of files to search, with keys and names taken from the
// parameter file.
struct OpenDataSet
{
    norvo::RecordStore store;
    std::vector<norvo::FindFile> files;
};

// Locates and reads the data set parameter file itself rather than going through a system
// parameter record, and opens the store only for reading.
bool openDataSet(const std::string& dir, OpenDataSet& open, std::ostream& err)
{
    norvo::DataSetParms::Location location = norvo::DataSetParms::locate(dir);
    if (!location.found) {
        err << "nrvtool: no data set parameter file in " << dir << "\n";
        return false;
    }
    norvo::DataSetParms parms;
    norvo::BinaryRecord::Status read = parms.readFile(location.path);
    if (!read.ok) {
        err << "nrvtool: " << read.message << "\n";
        return false;
    }
    // fileKeys and fileNames are parallel lists: field i of one is paired with field i of the
    // other, and the name is unescaped.
    for (long i = 1, n = norvo::CountFields1(parms.fileKeys); i <= n; ++i)
        open.files.push_back({norvo::GetField1(parms.fileKeys, i),
                              norvo::UnescapeDelims(norvo::GetField1(parms.fileNames, i))});
    // Opened only after the file list was built, so any failure leaves a partly filled object and
    // exit code 1.
    norvo::StoreStatus status = open.store.VmxOpen(dir + "/Nrv", norvo::RecordStore::kOpenReadOnly,
                                                   std::string(norvo::kDefaultStorePassword));
    if (status != norvo::kStoreOk) {
        err << "nrvtool: " << norvo::RecordStore::VmxReturnCode(status) << " ("
            << open.store.lastErrorDetail() << ")\n";
        return false;
    }
    return true;
}

int runSearch(OpenDataSet& open, const norvo::SearchRequest& request, std::ostream& out,
              std::ostream& err)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    double firstMs = -1;
    norvo::SearchCallbacks callbacks;
    // Records the time when the first page of results is ready; if it never fires, firstMs stays
    // -1.
    callbacks.firstPage = [&](const norvo::SearchResults&) {
        firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    norvo::SearchResults results;
    norvo::SearchAnswer answer =
        norvo::doSearchAll(open.store, open.files, request, results, callbacks);
    double allMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Any outcome other than Done prints the numeric status, writes no JSON and gives exit code 1.
    if (answer.outcome != norvo::SearchOutcome::Done) {
        err << "nrvtool: DB I/O Error - " << static_cast<int>(answer.status) << " ("
            << open.store.lastErrorDetail() << ")\n";
        return 1;
    }
    // Keeps the order of the results: each note becomes {key, title}, and each file becomes {key,
    // name, notes}.
    std::vector<JsonObject> files;
    for (const norvo::FoundFile& file : results.files) {
        std::vector<JsonObject> notes;
        for (const norvo::FoundNote& note : file.notes) {
            JsonObject json;
            json.text("key", note.key).text("title", note.title);
            notes.push_back(json);
        }
        JsonObject json;
        json.text("key", file.key).text("name", file.name).objects("notes", notes);
        files.push_back(json);
    }
    JsonObject json;
    // The casts cut the times to whole milliseconds, so 12.7 becomes 12, and a search whose first
    // page never fired reports its total time as firstPageMs.
    json.number("found", results.count)
        .number("hits", results.hits)
        .number("firstPageMs", static_cast<long long>(firstMs < 0 ? allMs : firstMs))
        .number("totalMs", static_cast<long long>(allMs))
        .objects("files", files);
    out << json.str() << "\n";
    return 0;
}

} // namespace

int runFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    norvo::SearchRequest request;
    std::vector<std::string> words;
    // Starts at 1 because args[0] is DIR; a trailing "--file" with no key after it is taken as a
    // search word.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--titles") {
            request.titlesOnly = true;
        } else if (args[i] == "--file" && i + 1 < args.size()) {
            request.scope = norvo::SearchScope::CurrentFile;
            request.currentFileKey = args[++i];
        } else {
            words.push_back(args[i]);
        }
    }
    // Checking args.empty() first keeps args[0] from being read when no arguments were given.
    if (args.empty() || words.empty()) {
        err << "usage: nrvtool find DIR WORDS... [--titles] [--file KEY]\n";
        return 2;
    }
    // Words are joined with single spaces, so "red" "car" becomes "red car".
    for (const std::string& word : words)
        request.words += (request.words.empty() ? "" : " ") + word;
    OpenDataSet open;
    if (!openDataSet(args[0], open, err))
        return 1;
    return runSearch(open, request, out, err);
}

int runFindDates(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    norvo::SearchRequest request;
    // Only four arguments with a known type change request.type; the check below relies on a fresh
    // request starting as kSearchWords.
    if (args.size() == 4) {
        if (args[1] == "created")
            request.type = norvo::kSearchCreated;
        else if (args[1] == "modified")
            request.type = norvo::kSearchModified;
        else if (args[1] == "reminder")
            request.type = norvo::kSearchReminder;
    }
    if (request.type == norvo::kSearchWords) {
        err << "usage: nrvtool find-dates DIR created|modified|reminder FROM TO "
               "(YYYYMMDD, - for open)\n";
        return 2;
    }
    // A "-" becomes an empty date, leaving that end of the range open.
    request.fromDate = args[2] == "-" ? "" : args[2];
    request.toDate = args[3] == "-" ? "" : args[3];
    OpenDataSet open;
    if (!openDataSet(args[0], open, err))
        return 1;
    return runSearch(open, request, out, err);
}

} // namespace nrvtool
