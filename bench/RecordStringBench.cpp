// Record <-> record string round trips, as export and import of interchange files and the tree
// clipboard do them for every item. Notes are built the way the generator fills a data set:
// a few sections of ordinary text with escaped labels, about 2 KB of body each, and one note in
// twenty with a body above 25 KB, which travels packed.

#include "records/NoteRecord.h"
#include "records/RecordString.h"
#include "text/StoredText.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

using namespace norvo;

namespace {

// Deterministic text source: a 32-bit linear congruential generator, so a given seed yields the
// same notes on every run and timings stay comparable.
class Words
{
public:
    explicit Words(std::uint32_t seed) : m_state(seed) {}

    std::string text(size_t bytes)
    {
        static const char* const kWords[] = {
            "meeting", "project", "invoice", "garden", "the",    "and",     "remember",
            "call",    "Tuesday", "budget",  "review", "notes",  "address", "http://example.com",
            "phone",   "draft",   "of",      "a",      "report", "schedule"};
        std::string out;
        out.reserve(bytes + 16);
        // Appends a word and then a separator (CRLF about one time in nine, otherwise a blank)
        // until the text reaches the length, then trims to exactly `bytes`, which can cut a word
        // or a CRLF in half.
        while (out.size() < bytes) {
            out += kWords[next() % std::size(kWords)];
            out += next() % 9 == 0 ? "\r\n" : " ";
        }
        out.resize(bytes);
        return out;
    }
    std::uint32_t next()
    {
        // The unsigned multiply and add wrap modulo 2^32. The low 8 bits are dropped because the
        // low bits of such a generator repeat with short periods.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    std::uint32_t m_state;
};

NoteRecord makeNote(Words& words, std::int32_t number, size_t bodyBytes)
{
    NoteRecord r;
    r.number = number;
    r.icon = static_cast<std::int16_t>(number % 40);
    r.created = "20230115094500";
    r.modified = "20230116101500";
    r.fileKey = "00001";
    r.title = EscapeDelims(words.text(30));
    // Each of the four sections gets bodyBytes / 4 bytes of text before escaping, so a 2000-byte
    // body gives four 500-byte texts.
    int sections = 4;
    r.sectionCount = static_cast<std::int16_t>(sections);
    std::string kinds, links, labels, texts;
    for (int i = 1; i <= sections; ++i) {
        // The separator goes between entries, never before the first, so each list holds four
        // fields joined by three kDelim2.
        if (i > 1) {
            kinds += kDelim2;
            links += kDelim2;
            labels += kDelim2;
            texts += kDelim2;
        }
        // The section kinds run 1, 2, 3, 0, and only section 2 gets the "-1" link flag.
        kinds += std::to_string(i % 4);
        links += i == 2 ? "-1" : "0";
        labels += EscapeDelims("Label " + std::to_string(i) + ":");
        texts += EscapeDelims(words.text(bodyBytes / sections));
    }
    r.sectionKinds = kinds;
    r.sectionLinkFlags = links;
    r.sectionLabels = labels;
    r.sectionTexts = texts;
    return r;
}

std::vector<NoteRecord> makeNotes(size_t count, size_t largeEvery)
{
    Words words(2024);
    std::vector<NoteRecord> notes;
    for (size_t i = 0; i < count; ++i) {
        // With largeEvery 0 no note is large. Otherwise the last of each group is large: with 20
        // that is indexes 19, 39, and so on, and with 1 it is every note. Large bodies are 26000
        // to 45999 bytes, ordinary ones 1500 to 2499.
        bool large = largeEvery && i % largeEvery == largeEvery - 1;
        size_t body = large ? 26000 + words.next() % 20000 : 1500 + words.next() % 1000;
        notes.push_back(makeNote(words, static_cast<std::int32_t>(i + 1), body));
    }
    return notes;
}

void roundTrips(benchmark::State& state, const std::vector<NoteRecord>& notes)
{
    StylePathList styles({{-104, "Styles\\Note"}, {-102, "Styles\\Folder"}});
    NoteRecord back;
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through the notes, so one iteration is one note's full round trip, which
        // SetItemsProcessed counts as one item.
        const NoteRecord& note = notes[i++ % notes.size()];
        std::string text = RecordToString(note, styles);
        bool ok = StringToRecord(text, back, styles);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RecordStringRoundTrip_2KB(benchmark::State& state)
{
    // Static, so the notes are built once per process and outside the timed loop.
    static const std::vector<NoteRecord> notes = makeNotes(256, 0);
    roundTrips(state, notes);
}

void BM_RecordStringRoundTrip_Mixed(benchmark::State& state)
{
    static const std::vector<NoteRecord> notes = makeNotes(400, 20);
    roundTrips(state, notes);
}

void BM_RecordStringRoundTrip_Packed(benchmark::State& state)
{
    static const std::vector<NoteRecord> notes = makeNotes(20, 1);
    roundTrips(state, notes);
}

} // namespace

BENCHMARK(BM_RecordStringRoundTrip_2KB);
BENCHMARK(BM_RecordStringRoundTrip_Mixed);
BENCHMARK(BM_RecordStringRoundTrip_Packed);
