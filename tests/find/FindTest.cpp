/*
 * Tests how typed words become full-text queries and how the store-backed search groups, filters
 * and pages its results. BuildWordQuery returns a match expression. In it each kept word is a
 * quoted prefix term. Words side by side are joined by " + " into a phrase, AND/OR words become
 * joins, and a titles-only request is wrapped in a {title} filter. It also returns the first typed
 * word uppercased as findWord. The FindTest fixture gives each test a fresh store in a temporary
 * directory: put writes notes, and search or words runs doSearchAll and insists on Done with
 * kStoreOk. keysOf flattens the grouped results into "file:note" strings, so both group order and
 * note order are checked.
 */
#include "find/FindSearch.h"
#include "find/WordQuery.h"
#include "records/NoteRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace norvo {
namespace {

using norvo::test::TempDir;

// One table row: the typed text, whether only titles are searched, and the match expression and
// findWord the builder must return.
struct QueryCase
{
    const char* typed;
    bool titlesOnly;
    const char* match;
    // findWord is the first whitespace-separated word as typed, before any cleaning or dropping of
    // joins, with only ASCII letters uppercased: "AND apple OR" gives "AND", "fish&chips" keeps
    // its "&", and "café" gives "CAFé".
    const char* findWord;
};

TEST(WordQueryTest, BuildsQuotedPrefixTermsAndLeavesTypedSyntaxAsText)
{
    // Traces: "apple and pie crust" makes "pie crust" a phrase, so AND joins "apple" with that
    // phrase. "a or b AND c" groups left to right as ((a OR b) AND c). A double quote inside a
    // word is doubled within its quoted term, so "hi" with its quotes becomes """hi"""*.
    const QueryCase cases[] = {
        {"apple", false, "\"apple\"*", "APPLE"},
        {"apple pie", false, "\"apple\"* + \"pie\"*", "APPLE"},
        {"apple and pie crust", false, "(\"apple\"* AND \"pie\"* + \"crust\"*)", "APPLE"},
        {"apple OR pie", true, "{title} : ((\"apple\"* OR \"pie\"*))", "APPLE"},
        {"a or b AND c", false, "((\"a\"* OR \"b\"*) AND \"c\"*)", "A"},
        // Operators and syntax of the query language are text.
        {"NEAR(a b)", false, "\"NEAR(a\"* + \"b)\"*", "NEAR(A"},
        {"say \"hi\"", false, "\"say\"* + \"\"\"hi\"\"\"*", "SAY"},
        {"-apple title:x ^y", false, "\"-apple\"* + \"title:x\"* + \"^y\"*", "-APPLE"},
        {"x\"); DROP TABLE records; --", false,
         "\"x\"\");\"* + \"DROP\"* + \"TABLE\"* + \"records;\"*", "X\");"},
        // The old engine's own characters are dropped; a word of symbols alone is left out.
        {"fish&chips a|b [c", false, "\"fishchips\"* + \"ab\"* + \"c\"*", "FISH&CHIPS"},
        {"* - ( ) \"", false, "", "*"},
        // Joins with nothing on one side are left out.
        {"AND apple OR", false, "\"apple\"*", "AND"},
        {"apple AND OR pie", false, "(\"apple\"* OR \"pie\"*)", "APPLE"},
        {"", false, "", ""},
        {" \t  ", true, "", ""},
        {"  café  ", false, "\"café\"*", "CAFé"},
    };
    for (const QueryCase& c : cases) {
        // Streaming c.typed after each check names the failing row, because the loop otherwise
        // gives every row the same source line.
        WordQuery query = BuildWordQuery(c.typed, c.titlesOnly);
        EXPECT_EQ(query.match, c.match) << c.typed;
        EXPECT_EQ(query.findWord, c.findWord) << c.typed;
    }
}

// With an expand callback, a prefix that the callback can name is replaced by the unstarred whole
// words it names, joined by OR, while the number of words and phrases stays small.
TEST(WordQueryTest, PrefixesTheIndexCanNameBecomeWholeWordsWhileTheyStayFew)
{
    // What the index would list: "ap" and "pie" name a few words, "zz" none, "x" too many,
    // "odd" cannot be named.
    auto expand = [](std::string_view word) -> std::optional<std::vector<std::string>> {
        // std::nullopt stands for a prefix that cannot be named, and an empty vector for one that
        // names no word. The 201 and 15 copies are there to exceed the builder's limits.
        if (word == "ap")
            return std::vector<std::string>{"apple", "apply"};
        if (word == "pie")
            return std::vector<std::string>{"pie", "pies"};
        if (word == "zz")
            return std::vector<std::string>{};
        if (word == "x")
            return std::vector<std::string>(201, "xylophone");
        if (word == "many")
            return std::vector<std::string>(15, "manyfold");
        return std::nullopt;
    };
    // Only the match expression is checked here; findWord does not depend on expansion.
    const struct
    {
        const char* typed;
        const char* match;
    } cases[] = {
        {"ap", "(\"apple\" OR \"apply\")"},
        {"ap OR odd", "((\"apple\" OR \"apply\") OR \"odd\"*)"},
        {"ap pie", "(\"apple\" + \"pie\" OR \"apple\" + \"pies\" OR \"apply\" + \"pie\" OR "
                   "\"apply\" + \"pies\")"},
        {"ap odd", "\"ap\"* + \"odd\"*"},
        {"pie zz ap", "\"zz\"*"}, // a phrase with a word no note holds finds nothing
        {"x", "\"x\"*"},
        {"many many", "\"many\"* + \"many\"*"}, // 225 phrases: left to the index
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildWordQuery(c.typed, false, expand).match, c.match) << c.typed;
}

// Each test gets its own record file. The fixture declares m_dir before m_store, so the store is
// destroyed before the directory is removed.
class FindTest : public ::testing::Test
{
protected:
    // ASSERT_EQ inside SetUp stops the test before its body runs, so no test touches a store that
    // failed to be created or opened.
    void SetUp() override
    {
        m_base = m_dir.file("Nrv");
        ASSERT_EQ(
            RecordStore::VmxCreate(m_base, kNoteDescriptor, std::string(kDefaultStorePassword)),
            kStoreOk);
        ASSERT_EQ(
            m_store.VmxOpen(m_base, RecordStore::kOpenUpdate, std::string(kDefaultStorePassword)),
            kStoreOk);
    }

    // Writes one note with a single section of kind 1. The created stamp has 14 digits and a
    // default value, the reminder is empty unless given, and sealed only sets the flag while the
    // section text stays plain.
    void put(int number, const std::string& fileKey, const std::string& title,
             const std::string& text, const std::string& created = "20240101120000",
             const std::string& reminder = {}, bool sealed = false)
    {
        NoteRecord note;
        // Clearing first means every field this helper does not set keeps its cleared value,
        // rather than whatever the record was constructed with.
        ClearRecord(note);
        note.number = number;
        note.fileKey = fileKey;
        note.title = title;
        note.created = created;
        note.reminder = reminder;
        note.flags = sealed ? NoteRecord::kSealedFlag : 0;
        note.setSectionKind(1, 1);
        note.setSectionText(1, text);
        // sectionCount must agree with the one section set above.
        note.sectionCount = 1;
        ASSERT_EQ(m_store.VmxPut(note.key(), note.toStoreRecord()), kStoreOk);
    }

    // Group order and note order are kept, so a test can check the order in which notes were found
    // as well as which notes were found.
    std::vector<std::string> keysOf(const SearchResults& results)
    {
        std::vector<std::string> keys;
        for (const FoundFile& file : results.files) {
            for (const FoundNote& note : file.notes)
                keys.push_back(file.key + ":" + note.key);
        }
        return keys;
    }

    SearchResults search(SearchRequest request)
    {
        SearchResults results;
        // results is filled in place. The answer carries only the outcome and the store status,
        // which every caller here expects to be Done and kStoreOk.
        SearchAnswer answer = doSearchAll(m_store, m_files, request, results);
        EXPECT_EQ(answer.outcome, SearchOutcome::Done);
        EXPECT_EQ(answer.status, kStoreOk);
        return results;
    }

    SearchResults words(const std::string& typed, bool titlesOnly = false)
    {
        SearchRequest request;
        request.words = typed;
        request.titlesOnly = titlesOnly;
        return search(request);
    }

    TempDir m_dir;
    std::string m_base;
    RecordStore m_store;
    // The file list the search knows about, given as key and display name. Notes whose fileKey is
    // missing from it are not reported, and "LISTS" is the file that includeSavedLists controls.
    std::vector<FindFile> m_files{
        {"00001", "Recipes"}, {"00002", "Work"}, {"LISTS", "**Saved Lists**"}};
};

TEST_F(FindTest, EveryBuiltQueryRunsAndTypedSyntaxMatchesOnlyAsText)
{
    // Note 1 holds the typed syntax literally. Note 2 holds the same words without the
    // punctuation.
    put(1, "00001", "Near the river", "NEAR(a b) title:x");
    put(2, "00001", "Other", "a b title x");
    // Every query, however odd its input, must run through VTSearch with kStoreOk. None may be
    // rejected as bad syntax.
    for (const char* typed : {"NEAR(a b)", "title:x", "\"", "-a", "a*b", "(a) OR (b",
                              "x\"); DROP TABLE records; --", "a NOT b", "^a", "{title}:a"}) {
        std::vector<std::string> keys;
        EXPECT_EQ(VTSearch(m_store, BuildWordQuery(typed, false).match, 0, -1, keys), kStoreOk)
            << typed;
    }
    // NEAR( is a word here, not the operator: it finds the note holding "near", as a phrase
    // "near a b" would, and no other.
    EXPECT_EQ(keysOf(words("NEAR(a b)")), (std::vector<std::string>{"00001:1"}));
    // The single quoted term "title:x" is split by the index at the colon into the phrase "title
    // x". That phrase occurs in both notes, once with the colon and once with a space.
    EXPECT_EQ(keysOf(words("title:x")), (std::vector<std::string>{"00001:1", "00001:2"}));
    EXPECT_TRUE(keysOf(words("a NOT b")).empty()); // NOT is a word neither note holds
}

TEST_F(FindTest, WordsMatchAsPrefixesWithoutCaseOrAccentsAndJoinAsTyped)
{
    // Note 1 has "pie" in its title, note 2 only in its text, and note 3 carries accented words in
    // both title and text.
    put(1, "00001", "Apple pie", "with a short crust");
    put(2, "00001", "Pears", "apples and a pie");
    put(3, "00002", "Café", "crème brûlée");
    put(4, "00002", "Plain", "nothing here");

    EXPECT_EQ(keysOf(words("APP")), (std::vector<std::string>{"00001:1", "00001:2"}));
    // Note 2 holds "apples" and "pie", but not next to each other, so the phrase misses it.
    EXPECT_EQ(keysOf(words("apple pie")), (std::vector<std::string>{"00001:1"})); // a phrase
    EXPECT_EQ(keysOf(words("apple and pie")), (std::vector<std::string>{"00001:1", "00001:2"}));
    EXPECT_EQ(keysOf(words("crust or creme")), (std::vector<std::string>{"00001:1", "00002:3"}));
    // "Café" is in the title and "brûlée" in the text. A phrase does not reach across the two
    // fields, so nothing is found.
    EXPECT_EQ(keysOf(words("cafe brulee")), (std::vector<std::string>{}));
    EXPECT_EQ(keysOf(words("CAFE")), (std::vector<std::string>{"00002:3"}));
    // In titles-only mode, note 2, which has "pie" only in its text, is left out.
    EXPECT_EQ(keysOf(words("pie", true)), (std::vector<std::string>{"00001:1"}));
    // Blank input is not an error: the search completes with no count and no keys.
    SearchResults none = words("   ");
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.keys, "");
    EXPECT_TRUE(none.complete);
}

TEST_F(FindTest, ResultsGroupByFileInTheOrderFoundWithTitlesAndItemData)
{
    // The title is stored with an escape byte, and results carry it unescaped, as the expected
    // value below shows.
    put(5, "00002",
        "Second\x01"
        "file",
        "needle");
    put(6, "00001", "First", "needle");
    put(7, "00002", "Third", "needle");
    // A folder record's tree string becomes its itemData, whereas a plain note's itemData is its
    // number.
    NoteRecord folder;
    ClearRecord(folder);
    folder.number = 8;
    folder.fileKey = "00001";
    folder.title = "A folder";
    folder.treeString = "8\xFEX\xFE-101";
    folder.setSectionText(1, "needle");
    ASSERT_EQ(m_store.VmxPut(folder.key(), folder.toStoreRecord()), kStoreOk);
    put(9, "00000", "A style", "needle"); // styles are never found
    put(10, "00009", "Gone", "needle");   // its file is no longer listed

    // File 00002 comes first because its note 5 is found first. Within the file, notes keep the
    // order found, so it lists 5 and then 7.
    SearchResults results = words("needle");
    ASSERT_EQ(results.files.size(), 2u);
    EXPECT_EQ(results.files[0].key, "00002");
    EXPECT_EQ(results.files[0].name, "Work");
    ASSERT_EQ(results.files[0].notes.size(), 2u);
    EXPECT_EQ(results.files[0].notes[0].title, "Second\xFE"
                                               "file"); // unescaped
    EXPECT_EQ(results.files[0].notes[0].itemData, "5");
    EXPECT_EQ(results.files[1].notes[1].itemData, "8\xFEX\xFE-101");
    // Six notes hold "needle", so hits counts six, but only four are kept. The style and the note
    // in the unlisted file are dropped after the index finds them.
    EXPECT_EQ(results.count, 4);
    EXPECT_EQ(results.hits, 6);
    // keys lists the kept notes' numbers, each preceded by "|", the same form that lastFoundKeys
    // takes as input.
    EXPECT_EQ(results.keys, "|5|6|7|8");
    EXPECT_EQ(results.findWord, "NEEDLE");
}

TEST_F(FindTest, EachScopeKeepsItsOwnNotes)
{
    put(1, "00001", "a", "word");
    put(2, "00002", "b", "word");
    put(3, "LISTS", "c", "word");
    put(4, "DELTD", "d", "word");
    // "DELTD" only becomes searchable once it is in the file list. Without it, note 4 would be
    // dropped like any note of an unlisted file.
    m_files.push_back({"DELTD", "Deleted Items"});

    SearchRequest request;
    request.words = "word";
    EXPECT_EQ(keysOf(search(request)),
              (std::vector<std::string>{"00001:1", "00002:2", "LISTS:3", "DELTD:4"}));
    request.includeSavedLists = false;
    EXPECT_EQ(keysOf(search(request)), (std::vector<std::string>{"00001:1", "00002:2", "DELTD:4"}));

    request.scope = SearchScope::CurrentFile;
    request.currentFileKey = "00002";
    EXPECT_EQ(keysOf(search(request)), (std::vector<std::string>{"00002:2"}));

    // The selection's file order does not set result order: 00001 still comes before LISTS.
    request.scope = SearchScope::Selection;
    request.selectionFiles = {"LISTS", "00001"};
    EXPECT_EQ(keysOf(search(request)), (std::vector<std::string>{"00001:1", "LISTS:3"}));

    // Last found: "|1" must not match key 12 nor "|12" key 1.
    put(12, "00001", "e", "word");
    // The expected order shows 4 found before 12, so DELTD's group comes first even though 12 is
    // listed first in the keys.
    request.scope = SearchScope::LastFound;
    request.lastFoundKeys = "|12|4";
    EXPECT_EQ(keysOf(search(request)), (std::vector<std::string>{"DELTD:4", "00001:12"}));
    // An empty last-found list finds nothing rather than everything.
    request.lastFoundKeys = "";
    EXPECT_TRUE(keysOf(search(request)).empty());
}

TEST_F(FindTest, SealedNotesAreFoundByTitleButNeverByTheirPlainWords)
{
    // The positional defaults are spelled out only to reach the sealed argument.
    put(1, "00001", "Bank details", "secretword", "20240101120000", "", true);
    put(2, "00001", "Open", "secretword");
    // The sealed note's plain text still holds the word, but the search does not return the note
    // for it.
    EXPECT_EQ(keysOf(words("secretword")), (std::vector<std::string>{"00001:2"}));
    EXPECT_EQ(keysOf(words("bank")), (std::vector<std::string>{"00001:1"}));
}

TEST_F(FindTest, FirstPageArrivesBeforeTheRestAndCancelLeavesNothing)
{
    // Bulk mode wraps the 250 writes. endBulk must succeed before searching, or the notes may not
    // be searchable yet.
    ASSERT_EQ(m_store.beginBulk(), kStoreOk);
    for (int i = 1; i <= 250; ++i)
        put(i, i % 2 ? "00001" : "00002", "n" + std::to_string(i), "common");
    ASSERT_EQ(m_store.endBulk(), kStoreOk);

    SearchRequest request;
    request.words = "common";
    SearchResults results;
    long firstCount = -1;
    bool firstComplete = true;
    std::vector<int> percents;
    SearchCallbacks callbacks;
    // firstPage receives a partial page while the search continues, so complete is still false at
    // that point.
    callbacks.firstPage = [&](const SearchResults& page) {
        firstCount = page.count;
        firstComplete = page.complete;
    };
    // Returning true lets the search continue. The percents are recorded to check that they never
    // go down and end at 100.
    callbacks.progress = [&](int percent) {
        percents.push_back(percent);
        return true;
    };
    ASSERT_EQ(doSearchAll(m_store, m_files, request, results, callbacks).outcome,
              SearchOutcome::Done);
    EXPECT_EQ(firstCount, kFirstPageSize);
    EXPECT_FALSE(firstComplete);
    EXPECT_EQ(results.count, 250);
    EXPECT_TRUE(results.complete);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // The search is stopped once progress reaches 30 percent.
    callbacks.progress = [](int percent) { return percent < 30; };
    SearchAnswer answer = doSearchAll(m_store, m_files, request, results, callbacks);
    EXPECT_EQ(answer.outcome, SearchOutcome::Cancelled);
    // The same results object held 250 notes before. The cancelled search leaves it empty instead
    // of keeping the earlier or partial results.
    EXPECT_EQ(results.count, 0);
    EXPECT_TRUE(results.keys.empty());
}

TEST_F(FindTest, DateSearchListsEveryNoteInRangeWellPastTwoHundred)
{
    ASSERT_EQ(m_store.beginBulk(), kStoreOk);
    // 300 notes created on 2023-12-31, then 300 each day in January 2024, one a day of 2024-02-01.
    int number = 1;
    // Numbers run as follows: 1 to 300 on 2023-12-31 at 23:59:59, 301 to 610 (10 a day for 31
    // days) in January 2024, and 611 on 2024-02-01.
    for (int i = 0; i < 300; ++i)
        put(number++, "00001", "t", "x", "20231231235959");
    for (int day = 1; day <= 31; ++day) {
        // Sixteen bytes hold the 14 digits and the terminator.
        char date[16];
        std::snprintf(date, sizeof date, "202401%02d000000", day);
        for (int i = 0; i < 10; ++i)
            put(number++, "00001", "t", "x", date);
    }
    put(number++, "00001", "t", "x", "20240201000000");
    ASSERT_EQ(m_store.endBulk(), kStoreOk);

    std::vector<std::string> keys;
    // Day bounds cover whole days. All 310 January notes are found, from 301 to 610, while the 300
    // notes from the last second of 2023 and note 611 fall outside.
    ASSERT_EQ(FindNotesByDate(m_store, kSearchCreated, "20240101", "20240131", keys), kStoreOk);
    EXPECT_EQ(keys.size(), 310u);
    EXPECT_EQ(keys.front(), "301");
    EXPECT_EQ(keys.back(), "610");
    // An empty from-date leaves the lower end open, so only the 300 notes from 2023 are at or
    // before 2023-12-31.
    ASSERT_EQ(FindNotesByDate(m_store, kSearchCreated, "", "20231231", keys), kStoreOk);
    EXPECT_EQ(keys.size(), 300u);
    ASSERT_EQ(FindNotesByDate(m_store, kSearchCreated, "20240202", "", keys), kStoreOk);
    EXPECT_TRUE(keys.empty());
    // Both bounds are open here, but notes with an empty modified date still do not match.
    ASSERT_EQ(FindNotesByDate(m_store, kSearchModified, "", "", keys), kStoreOk);
    EXPECT_TRUE(keys.empty()); // no note was modified: empty dates are not in any range

    SearchRequest request;
    // A request with only a date type and bounds runs as a date search. Ten notes on January 31
    // plus note 611 give 11, and findWord stays empty.
    request.type = kSearchCreated;
    request.fromDate = "20240131";
    request.toDate = "20241231";
    SearchResults results = search(request);
    EXPECT_EQ(results.count, 11);
    EXPECT_EQ(results.findWord, "");
}

TEST_F(FindTest, RemindersByDateAndDueToTheMinute)
{
    // Reminders come either as a date alone or as a date with hours and minutes. Notes 1 and 4 are
    // date-only, while 2 and 3 are set at 09:00 and 10:00 on March 10.
    put(1, "00001", "a", "x", "20240101120000", "20240310");
    put(2, "00001", "b", "x", "20240101120000", "202403100900");
    put(3, "00001", "c", "x", "20240101120000", "202403101000");
    put(4, "00001", "d", "x", "20240101120000", "20240311");
    std::vector<std::string> keys;
    ASSERT_EQ(FindNotesByDate(m_store, kSearchReminder, "20240310", "20240310", keys), kStoreOk);
    // A one-day range takes both date-only and timed reminders on that day, and excludes March 11.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));
    // Due up to 09:30 lists only the 09:00 reminder. The 10:00 reminder is later than the bound,
    // and the date-only reminder for the same day is not listed as due.
    ASSERT_EQ(FindNotesByDate(m_store, kSearchRemindersDue, "", "202403100930", keys), kStoreOk);
    EXPECT_EQ(keys, (std::vector<std::string>{"2"}));
}

} // namespace
} // namespace norvo
