#pragma once
// Finding notes: by words through the store's text index (VTSearch), by a date range through a
// date index (FindNotesByDate), and both filtered to a scope and grouped by file the way the
// results list shows them (doSearchAll).
//
// Differences from the old search, on purpose:
// - a date search lists every note in the range; it used to stop at 200 without a word;
// - the words of a search are bound as quoted strings (WordQuery.h), never spliced into a query;
// - the first page of a word search is handed over before the rest is read, so a word found in
//   most notes shows results at once and the count follows.
// A sealed note is found by its title only: its body never reaches the text index.

#include "store/RecordStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace norvo {

// pSrchType: 0 words, 1 created, 2 modified, 3 reminder date, 4 reminders due (to a minute).
enum SearchType : int
{
    kSearchWords = 0,
    kSearchCreated = 1,
    kSearchModified = 2,
    kSearchReminder = 3,
    kSearchRemindersDue = 4,
};

// One page of the keys of the notes matching `match` (a BuildWordQuery result), ascending, those
// above `afterKey`; `limit` negative for all. An empty match finds nothing and is no error.
StoreStatus VTSearch(RecordStore& store, const std::string& match, std::int64_t afterKey, int limit,
                     std::vector<std::string>& keys);

// The keys of the notes whose date of the given kind lies from `fromDate` to `toDate` (both
// "YYYYMMDD", empty for open; for kSearchRemindersDue `toDate` is a moment "YYYYMMDDhhmm" and only
// reminders with a time count), in date order. kStoreOk also when none is found.
StoreStatus FindNotesByDate(RecordStore& store, int searchType, const std::string& fromDate,
                            const std::string& toDate, std::vector<std::string>& keys);

// A file as the main window's file list shows it.
struct FindFile
{
    std::string key; // five characters
    std::string name;
};

enum class SearchScope
{
    AllFiles,    // pSubIx 0
    LastFound,   // -1: the notes of the last search that ran to its end
    CurrentFile, // -2
    Selection,   // a saved selection of files
};

struct SearchRequest
{
    int type = kSearchWords;
    std::string words; // type 0
    bool titlesOnly = false;
    std::string fromDate; // types 1 to 3: "YYYYMMDD" or empty
    std::string toDate;
    SearchScope scope = SearchScope::AllFiles;
    std::string currentFileKey;              // CurrentFile
    std::vector<std::string> selectionFiles; // Selection: file keys
    std::string lastFoundKeys;               // LastFound: "|k1|k2..."
    bool includeSavedLists = true;           // AllFiles: notes of "LISTS" too
};

struct FoundNote
{
    std::string key;
    std::string title;    // unescaped
    std::string itemData; // the tree string, or the key when that is empty
};

struct FoundFile
{
    std::string key;
    std::string name;
    std::vector<FoundNote> notes;
};

struct SearchResults
{
    std::vector<FoundFile> files; // in the order their first note was found
    std::string keys;             // "|k1|k2...": the next LastFoundKeys
    std::string findWord;         // the first word, upper-cased; empty after a date search
    long count = 0;               // notes kept
    long hits = 0;                // notes the index found before the scope was applied
    bool complete = false;        // false while only the first page is in
};

struct SearchCallbacks
{
    // The results of the first page of a word search, before the rest is read.
    std::function<void(const SearchResults&)> firstPage;
    // Called whenever the percentage crosses a 5% step; returning false cancels the search.
    std::function<bool(int percent)> progress;
};

enum class SearchOutcome
{
    Done,
    Cancelled, // results and the caller's last found keys are to be left as they were
    Failed,    // the store's status says why ("DB I/O Error - " + code)
};

struct SearchAnswer
{
    SearchOutcome outcome = SearchOutcome::Done;
    StoreStatus status = kStoreOk;
};

// Runs the search and fills `results`. Notes of files not in `files` and records below "00001"
// (the styles) are left out.
SearchAnswer doSearchAll(RecordStore& store, const std::vector<FindFile>& files,
                         const SearchRequest& request, SearchResults& results,
                         const SearchCallbacks& callbacks = {});

// The size of the first page of a word search.
inline constexpr int kFirstPageSize = 100;

} // namespace norvo
