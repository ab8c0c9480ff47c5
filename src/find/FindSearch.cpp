#include "find/FindSearch.h"

#include "find/WordQuery.h"
#include "text/StoredText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace norvo {

StoreStatus VTSearch(RecordStore& store, const std::string& match, std::int64_t afterKey, int limit,
                     std::vector<std::string>& keys)
{
    keys.clear();
    if (match.empty())
        return kStoreOk;
    return store.ftsQueryPage(match, afterKey, limit, keys);
}

namespace {

// What a listed note needs of its record, taken while the record is at hand.
struct Hit
{
    std::string key;
    std::string fileKey;
    std::string title;
    std::string treeString;
};

// The fields of a note record a list needs: the file key (11), the tree string (12) and the
// title (14); a search reads no further into the record than these.
constexpr int kFileKeyField = 11;
constexpr int kTreeStringField = 12;
constexpr int kTitleField = 14;

Hit hitOf(const std::string& key, const StoreRecord& record)
{
    return {key, record.field(kFileKeyField).text().substr(0, 5), record.field(kTitleField).text(),
            record.field(kTreeStringField).text()};
}

template <typename Found>
StoreStatus walkDates(RecordStore& store, int searchType, const std::string& fromDate,
                      const std::string& toDate, Found&& found)
{
    int index = searchType == kSearchCreated ? 8 : searchType == kSearchModified ? 9 : 15;
    const std::string from = fromDate.empty() ? "00000000" : fromDate;
    const std::string to = toDate.empty() ? "99999999" : toDate;
    std::string key = from, p1, p2;
    StoreRecord record;
    StoreStatus status = store.VmxGet(index, RecordStore::kGetAtOrAfter, key, p1, p2, record);
    while (status == kStoreOk) {
        // The second position text holds the record's value of this index.
        if (p2.substr(0, 8) > to)
            break;
        if (searchType != kSearchRemindersDue || (p2.size() == 12 && p2 <= to))
            found(key, record);
        status = store.VmxGet(index, RecordStore::kGetNext, key, p1, p2, record);
    }
    return status == kStoreNotFound ? kStoreOk : status;
}

} // namespace

StoreStatus FindNotesByDate(RecordStore& store, int searchType, const std::string& fromDate,
                            const std::string& toDate, std::vector<std::string>& keys)
{
    keys.clear();
    return walkDates(store, searchType, fromDate, toDate,
                     [&](const std::string& key, const StoreRecord&) { keys.push_back(key); });
}

namespace {

class Lister
{
public:
    Lister(RecordStore& store, const std::vector<FindFile>& files, const SearchRequest& request,
           SearchResults& results)
        : m_store(store), m_files(files), m_request(request), m_results(results)
    {
        if (request.scope == SearchScope::LastFound) {
            std::size_t at = 0;
            const std::string& keys = request.lastFoundKeys;
            while (at < keys.size()) {
                std::size_t next = keys.find('|', at + 1);
                if (next == std::string::npos)
                    next = keys.size();
                if (keys[at] == '|' && next > at + 1)
                    m_lastFound.insert(keys.substr(at + 1, next - at - 1));
                at = next;
            }
        }
    }

    // The hits among keys [from, to) whose notes are still there, read in one walk.
    std::vector<Hit> read(const std::vector<std::string>& keys, std::size_t from, std::size_t to)
    {
        std::vector<std::int64_t> numbers;
        numbers.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            try {
                numbers.push_back(std::stoll(keys[i]));
            } catch (...) {
                // not a record key: nothing to list
            }
        }
        std::sort(numbers.begin(), numbers.end());
        std::vector<Hit> hits;
        hits.reserve(numbers.size());
        // A note gone since the index answered is left out.
        m_status = m_store.readLeadingFields(numbers, kTitleField,
                                             [&](std::int64_t key, const StoreRecord& record) {
                                                 hits.push_back(hitOf(std::to_string(key), record));
                                                 return true;
                                             });
        return hits;
    }
    StoreStatus status() const { return m_status; }

    // Takes the hit's texts: a common word lists most of the data set, and every copy counts.
    void add(Hit&& hit)
    {
        if (hit.fileKey < "00001" || !keep(hit.key, hit.fileKey))
            return;
        FoundFile* file = fileFor(hit.fileKey);
        if (!file)
            return;
        m_results.keys.append(1, '|').append(hit.key);
        std::string itemData = hit.treeString.empty() ? hit.key : std::move(hit.treeString);
        file->notes.push_back({std::move(hit.key), UnescapeDelims(hit.title), std::move(itemData)});
        ++m_results.count;
    }

private:
    bool keep(const std::string& key, const std::string& fileKey) const
    {
        switch (m_request.scope) {
        case SearchScope::AllFiles:
            return m_request.includeSavedLists || fileKey != "LISTS";
        case SearchScope::LastFound:
            return m_lastFound.count(key) != 0;
        case SearchScope::CurrentFile:
            return fileKey == m_request.currentFileKey;
        case SearchScope::Selection:
            return std::find(m_request.selectionFiles.begin(), m_request.selectionFiles.end(),
                             fileKey) != m_request.selectionFiles.end();
        }
        return false;
    }

    FoundFile* fileFor(const std::string& fileKey)
    {
        for (FoundFile& file : m_results.files) {
            if (file.key == fileKey)
                return &file;
        }
        auto listed = std::find_if(m_files.begin(), m_files.end(),
                                   [&](const FindFile& file) { return file.key == fileKey; });
        if (listed == m_files.end())
            return nullptr; // a file no longer listed
        m_results.files.push_back({listed->key, listed->name, {}});
        return &m_results.files.back();
    }

    RecordStore& m_store;
    const std::vector<FindFile>& m_files;
    const SearchRequest& m_request;
    SearchResults& m_results;
    std::unordered_set<std::string> m_lastFound;
    StoreStatus m_status = kStoreOk;
};

struct Progress
{
    int lastStep = -1;
    int lastPercent = 0;
    int reported = -1;
};

// Lists `hits`, `done` of `total` having gone before; false when cancelled. The bar never runs
// back when the whole count turns out larger than the first page made it look.
bool listRange(Lister& lister, std::vector<Hit>& hits, std::size_t done, std::size_t total,
               const SearchCallbacks& callbacks, Progress& progress)
{
    for (std::size_t i = 0; i < hits.size(); ++i) {
        lister.add(std::move(hits[i]));
        if (callbacks.progress && total > 0) {
            int percent =
                std::max(progress.lastPercent,
                         static_cast<int>(std::lround(100.0 * static_cast<double>(done + i + 1) /
                                                      static_cast<double>(total))));
            progress.lastPercent = percent;
            int step = static_cast<int>(std::lround(percent / 5.0));
            if (step != progress.lastStep) {
                progress.lastStep = step;
                progress.reported = percent;
                if (!callbacks.progress(percent))
                    return false;
            }
        }
    }
    return true;
}

// Lists the notes of word-search hits, read a batch at a time, `done` of `total` having gone
// before; false when cancelled (or when the store failed: see lister.status()).
bool listKeys(Lister& lister, const std::vector<std::string>& keys, std::size_t done,
              std::size_t total, const SearchCallbacks& callbacks, Progress& progress)
{
    static constexpr std::size_t kReadBatch = 2048;
    for (std::size_t from = 0; from < keys.size(); from += kReadBatch) {
        const std::size_t to = std::min(keys.size(), from + kReadBatch);
        std::vector<Hit> hits = lister.read(keys, from, to);
        if (lister.status() != kStoreOk ||
            !listRange(lister, hits, done + from, total, callbacks, progress))
            return false;
    }
    return true;
}

} // namespace

SearchAnswer doSearchAll(RecordStore& store, const std::vector<FindFile>& files,
                         const SearchRequest& request, SearchResults& results,
                         const SearchCallbacks& callbacks)
{
    results = SearchResults{};
    Lister lister(store, files, request, results);
    Progress progress;
    auto failed = [&](StoreStatus status) {
        results = SearchResults{};
        return SearchAnswer{SearchOutcome::Failed, status};
    };
    auto cancelled = [&] {
        results = SearchResults{};
        return SearchAnswer{SearchOutcome::Cancelled, kStoreOk};
    };
    auto stopped = [&] {
        return lister.status() != kStoreOk ? failed(lister.status()) : cancelled();
    };

    std::vector<std::string> hits;
    if (request.type == kSearchWords) {
        // Past a few hundred whole words an OR costs more than FTS5's own prefix merge.
        constexpr std::size_t kMostWordsOfAPrefix = 200;
        WordQuery query = BuildWordQuery(
            request.words, request.titlesOnly,
            [&](std::string_view word) -> std::optional<std::vector<std::string>> {
                std::optional<std::vector<std::string>> words;
                if (store.wordsStartingWith(word, kMostWordsOfAPrefix, words) != kStoreOk)
                    return std::nullopt; // the search itself reports what is wrong
                return words;
            });
        if (StoreStatus status = VTSearch(
                store, query.match, std::numeric_limits<std::int64_t>::min(), kFirstPageSize, hits);
            status != kStoreOk)
            return failed(status);
        std::vector<std::string> rest;
        if (hits.size() == static_cast<std::size_t>(kFirstPageSize)) {
            // The first page is shown before the rest is read; its progress is counted against
            // the page until the whole count is known.
            if (!listKeys(lister, hits, 0, hits.size() * 2, callbacks, progress))
                return stopped();
            results.findWord = query.findWord;
            if (callbacks.firstPage)
                callbacks.firstPage(results);
            if (StoreStatus status =
                    VTSearch(store, query.match, std::stoll(hits.back()), -1, rest);
                status != kStoreOk)
                return failed(status);
            std::size_t total = hits.size() + rest.size();
            if (!listKeys(lister, rest, hits.size(), total, callbacks, progress))
                return stopped();
            results.hits = static_cast<long>(total);
        } else {
            if (!listKeys(lister, hits, 0, hits.size(), callbacks, progress))
                return stopped();
            results.hits = static_cast<long>(hits.size());
        }
        results.findWord = query.findWord;
    } else {
        // The walk reads each record already; what the list needs is kept from it.
        std::vector<Hit> dated;
        if (StoreStatus status = walkDates(store, request.type, request.fromDate, request.toDate,
                                           [&](const std::string& key, const StoreRecord& record) {
                                               dated.push_back(hitOf(key, record));
                                           });
            status != kStoreOk)
            return failed(status);
        if (!listRange(lister, dated, 0, dated.size(), callbacks, progress))
            return cancelled();
        results.hits = static_cast<long>(dated.size());
    }
    if (callbacks.progress && progress.reported != 100)
        (void)callbacks.progress(100); // the bar shows 100% also when nothing was found
    results.complete = true;
    return {};
}

} // namespace norvo
