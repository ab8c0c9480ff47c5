// The note editor on a note of 500 sections and about 1 MB of text, in a 900 x 700 editor:
// opening it until it is drawn (target 60 ms), a keystroke in its last section and in one of its
// 40 KB sections with the drawing it causes (target 10 ms at the slowest key), a keystroke in a
// note of one 1 MB section (target 16 ms), and saving it through the record file (target 20 ms).
// Every iteration is timed on its own; the counters give the median and the slowest one in ms.
// The keystroke runs start once the editor's idle pass has measured the whole note.

#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Records.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "settings/SystemParmsFile.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"
#include "text/LinkWords.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace norvo;

namespace {

constexpr int kSections = 500;
constexpr std::size_t kTextBytes = 1'000'000;
// Sections this long (about 40 KB, a pasted document) are placed among the ordinary ones.
constexpr std::array<int, 4> kLongSections = {60, 180, 320, 440};
constexpr std::size_t kLongSectionBytes = 40'000;

// A fixed little generator, so that every run measures the same note.
class Words
{
public:
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }

    std::string word()
    {
        static const std::array<const char*, 48> common = {
            "the",      "meeting",  "project", "budget",   "review",    "customer", "report",
            "and",      "schedule", "for",     "with",     "delivery",  "invoice",  "team",
            "question", "answer",   "draft",   "contract", "quarterly", "numbers",  "Monday",
            "Friday",   "London",   "Berlin",  "phone",    "address",   "notes",    "idea",
            "to",       "of",       "in",      "a",        "is",        "was",      "will",
            "should",   "could",    "perhaps", "because",  "although",  "summary",  "détails",
            "café",     "Müller",   "naïve",   "résumé",   "follow-up", "agenda"};
        const std::uint32_t pick = below(1000);
        if (pick < 6)
            return "https://www.example.com/docs/page" + std::to_string(below(900));
        if (pick < 9)
            return "someone" + std::to_string(below(90)) + "@example.org";
        if (pick < 11)
            return "ph#555-01" + std::to_string(10 + below(89));
        return common[below(common.size())];
    }

    // Words up to `bytes`, with a line break now and then.
    std::string text(std::size_t bytes)
    {
        std::string out;
        while (out.size() < bytes) {
            if (!out.empty())
                out += below(40) == 0 ? "\r\n" : (below(25) == 0 ? ".  " : " ");
            out += word();
        }
        return out;
    }

private:
    std::uint64_t m_state = 20240315;
};

std::vector<NoteSection> bigNote()
{
    Words words;
    static const std::array<const char*, 8> labels = {
        "Note:", "Phone:", "Address:", "Contact:", "Due:", "Status:", "Web site:", "Remarks:"};
    const std::size_t longBytes = kLongSections.size() * kLongSectionBytes;
    const std::size_t ordinary = (kTextBytes - longBytes) / (kSections - kLongSections.size());
    std::vector<NoteSection> sections;
    std::size_t total = 0;
    int number = 0;
    for (int i = 1; i <= kSections; ++i) {
        NoteSection s;
        s.kind = i == 1 ? 1 : static_cast<int>(words.below(4));
        if (s.kind == 0)
            s.label = labels[words.below(labels.size())];
        else if (s.kind == 2)
            s.label = "  n";
        if (s.kind == 3)
            s.label = "      " + std::to_string(++number) + ".";
        else
            number = 0;
        const bool isLong =
            std::find(kLongSections.begin(), kLongSections.end(), i) != kLongSections.end();
        // Ordinary sections vary from a few words to a few paragraphs around the average.
        const std::size_t bytes =
            i == 1 ? 40
                   : (isLong ? kLongSectionBytes : ordinary / 4 + words.below(ordinary * 3 / 2));
        s.text = words.text(bytes);
        total += s.text.size();
        sections.push_back(std::move(s));
    }
    // Sizes are random around the average: top up ordinary sections to the whole megabyte.
    while (total < kTextBytes) {
        NoteSection& s = sections[1 + words.below(kSections - 1)];
        if (s.text.size() >= kLongSectionBytes)
            continue;
        const std::string more = " " + words.word();
        s.text += more;
        total += more.size();
    }
    return sections;
}

std::size_t textBytes(const std::vector<NoteSection>& sections)
{
    std::size_t bytes = 0;
    for (const NoteSection& s : sections)
        bytes += s.text.size();
    return bytes;
}

// Per-iteration times, reported as the median and the slowest.
class Samples
{
public:
    void add(std::chrono::steady_clock::duration d)
    {
        m_ms.push_back(std::chrono::duration<double, std::milli>(d).count());
    }
    void report(benchmark::State& state, const std::string& prefix = {})
    {
        if (m_ms.empty())
            return;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters[prefix + "median_ms"] = sorted[sorted.size() / 2];
        state.counters[prefix + "max_ms"] = sorted.back();
    }

private:
    std::vector<double> m_ms;
};

template <typename Work> void timed(benchmark::State& state, Samples& samples, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    samples.add(elapsed);
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
}

struct ShownEditor
{
    ShownEditor()
    {
        editor.resize(900, 700);
        editor.show();
        (void)QTest::qWaitForWindowExposed(&editor);
    }
    // Lets the idle pass finish, as a pause before typing does.
    void settle()
    {
        while (editor.measuring())
            QApplication::processEvents();
        QApplication::processEvents();
    }
    NoteEditor editor;
};

// Letters and blanks typed one key at a time at the end of the live section.
void typeAtEnd(benchmark::State& state, NoteEditor& editor, Samples& samples)
{
    SectionTextBox* box = editor.liveBox();
    box->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const std::string letters = "the quick brown fox jumps over the lazy dog ";
    std::size_t k = 0;
    for (auto _ : state) {
        const char c = letters[k++ % letters.size()];
        const Qt::Key key = c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
        timed(state, samples, [&] {
            QTest::keyClick(box, key);
            QApplication::processEvents();
        });
    }
}

void BM_OpenNoteOf500Sections(benchmark::State& state)
{
    const std::vector<NoteSection> note = bigNote();
    ShownEditor shown;
    NoteEditor& editor = shown.editor;
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        editor.NoNotes();
        editor.pane()->repaint();
        state.ResumeTiming();
        timed(state, samples, [&] {
            editor.BuildNote(note, true);
            editor.pane()->repaint();
        });
    }
    samples.report(state);
    state.counters["sections"] = editor.sectionCount();
    state.counters["text_bytes"] = static_cast<double>(textBytes(note));
}
BENCHMARK(BM_OpenNoteOf500Sections)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Typing at the end of the last section, one letter a keystroke; the update the keystroke asks
// for is drawn before the clock stops.
void BM_KeystrokeInLastSection(benchmark::State& state)
{
    const std::vector<NoteSection> note = bigNote();
    ShownEditor shown;
    NoteEditor& editor = shown.editor;
    editor.BuildNote(note, true);
    shown.settle();
    editor.focusSection(editor.sectionCount());
    Samples samples;
    typeAtEnd(state, editor, samples);
    samples.report(state);
    state.counters["section_bytes"] = static_cast<double>(editor.sections().back().text.size());
}
BENCHMARK(BM_KeystrokeInLastSection)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The same in one of the 40 KB sections, the worst case for measuring the grown text.
void BM_KeystrokeInLongSection(benchmark::State& state)
{
    const std::vector<NoteSection> note = bigNote();
    ShownEditor shown;
    NoteEditor& editor = shown.editor;
    editor.BuildNote(note, true);
    shown.settle();
    editor.focusSection(kLongSections.back());
    Samples samples;
    typeAtEnd(state, editor, samples);
    samples.report(state);
}
BENCHMARK(BM_KeystrokeInLongSection)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);

// A note of one section holding the whole megabyte (a pasted book).
void BM_KeystrokeInOneMegabyteSection(benchmark::State& state)
{
    std::string text;
    for (const NoteSection& s : bigNote()) {
        if (!text.empty())
            text += "\r\n";
        text += s.text;
    }
    ShownEditor shown;
    NoteEditor& editor = shown.editor;
    editor.BuildNote({{1, "", text}}, true);
    shown.settle();
    editor.focusSection(1);
    Samples samples;
    typeAtEnd(state, editor, samples);
    samples.report(state);
    state.counters["section_bytes"] = static_cast<double>(editor.sections().front().text.size());
}
BENCHMARK(BM_KeystrokeInOneMegabyteSection)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);

// The note's sections taken from the editor and written as the note's record, as a save does;
// between saves one letter is typed so that every save writes a changed note.
void BM_SaveNoteOf500Sections(benchmark::State& state)
{
    bench::GeneratedInstallation generated(20, 1, 7, "Saving");
    ScriptedUserPort port;
    SystemParmsFile system(generated.appDir());
    DataSetHooks hooks;
    DataSet dataSet(port, hooks);
    if (!generated.ok() || !system.ReadSystemParms(port) ||
        !dataSet.OpenDataSetParms(generated.appDir() + "/Saving") ||
        !dataSet.OpenNoteFile(system)) {
        state.SkipWithError("the data set could not be made or opened");
        return;
    }
    Records records(dataSet, port, HasLinks);
    // As the main window runs it: the words of a save are indexed when the user pauses.
    (void)dataSet.store().setLazyTextIndex(true);

    const std::vector<NoteSection> note = bigNote();
    ShownEditor shown;
    NoteEditor& editor = shown.editor;
    editor.BuildNote(note, true);
    NoteRecord& buffer = records.noteBuffer();
    buffer.number = static_cast<std::int32_t>(*dataSet.NextRecordNumber());
    buffer.fileKey = "00001";
    buffer.title = "Benchmark";
    if (!records.UpdateNote(false, editor.sections(), true)) {
        state.SkipWithError("the note could not be written");
        return;
    }
    editor.focusSection(editor.sectionCount());
    editor.liveBox()->moveCursor(QTextCursor::End);
    Samples samples;
    // The part spent taking the sections from the editor, to tell it from the record's write.
    Samples taking;
    // The deferred indexing of each save, run as the pause after it would.
    Samples indexing;
    bool written = true;
    for (auto _ : state) {
        state.PauseTiming();
        const auto flushStart = std::chrono::steady_clock::now();
        written = dataSet.store().flushTextIndex() == kStoreOk && written;
        indexing.add(std::chrono::steady_clock::now() - flushStart);
        QTest::keyClick(editor.liveBox(), Qt::Key_S);
        state.ResumeTiming();
        timed(state, samples, [&] {
            const auto start = std::chrono::steady_clock::now();
            const std::vector<NoteSection> sections = editor.sections();
            taking.add(std::chrono::steady_clock::now() - start);
            written = records.UpdateNote(false, sections, false) && written;
        });
    }
    if (!written)
        state.SkipWithError("a save failed");
    samples.report(state);
    taking.report(state, "sections_");
    indexing.report(state, "index_");
    NoteRecord stored;
    if (records.ReadRecordByKey(buffer.key(), stored))
        state.counters["record_bytes"] = static_cast<double>(stored.sectionTexts.size());
}
BENCHMARK(BM_SaveNoteOf500Sections)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace
