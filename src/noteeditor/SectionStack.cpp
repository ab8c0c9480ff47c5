/*
 * Lays out a note's sections as a vertical stack in twips, keeps the pane's scroll position, and
 * writes the shown note out as plain text. load and the structure commands fill m_sections.
 * layoutSection then places each section one gap under the one before it and sizes it, either with
 * the window's SectionMeasurer or with EstimateLineCount. measure and the view and tail passes
 * later replace estimates with measured counts, restack everything below, and shift the view so
 * that what is on screen stays still. Tops are kept in pane coordinates, so every scroll moves
 * every section, and the offset is split into whole 10-twip units (m_scrollValue) plus a remainder
 * (m_scrollShift). Metrics must be set, fromFonts before setPane, and sections laid out from the
 * top down, because each top depends on the section above it.
 */
#include "noteeditor/SectionStack.h"

#include "text/LinkWords.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace norvo {

namespace {

// Returned when the first line is empty or all blanks once trimmed.
constexpr const char* kNoTitle = "* No Title *";
// Counted in characters, not bytes.
constexpr std::size_t kTitleLimit = 70;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whole number of the label: the numeric value of its leading digits after blanks.
int labelNumber(const std::string& label)
{
    // Only spaces are skipped here, not tabs, and a label without leading digits gives 0. Digits
    // stop being read once n reaches 100000000, which keeps n * 10 + 9 inside an int. Example: "
    // 4." gives 4.
    std::size_t i = 0;
    while (i < label.size() && label[i] == ' ')
        ++i;
    int n = 0;
    while (i < label.size() && label[i] >= '0' && label[i] <= '9' && n < 100000000)
        n = n * 10 + (label[i++] - '0');
    return n;
}

} // namespace

std::string CheckTitle(std::string_view text)
{
    // The line ends at the first CR, or at the first LF when there is no CR; with neither, npos
    // makes substr keep the whole text.
    std::size_t end = text.find('\r');
    if (end == std::string_view::npos)
        end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Cut on a character boundary so that a multi-byte character is never split.
    std::size_t bytes = 0;
    std::size_t characters = 0;
    // Steps `bytes` forward one character at a time, up to 70 characters.
    while (bytes < line.size() && characters < kTitleLimit) {
        bytes = nextUtf8Character(line, bytes);
        ++characters;
    }
    line = line.substr(0, bytes);
    // Trimming comes after the cut, so leading blanks count toward the 70 characters.
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line.empty() ? std::string(kNoTitle) : std::string(line);
}

int EstimateLineCount(std::string_view text, int width, const EditorMetrics& metrics)
{
    // Both widths are floored at 1, and usable is at least average, so the divisions below never
    // divide by zero.
    const long long average = std::max(1, metrics.averageCharWidth);
    const long long tab = std::max(1, metrics.tabWidth);
    // Lines break at word boundaries, so each one ends about half a word short of the width.
    const long long usable = std::max<long long>(average, width - 3 * average);
    int lines = 0;
    long long x = 0;
    const auto endParagraph = [&] {
        // An empty paragraph still counts as one line.
        lines += static_cast<int>(std::max<long long>(1, (x + usable - 1) / usable));
        x = 0;
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\r' || c == '\n') {
            // A CR LF pair ends one paragraph, and a lone CR or a lone LF each ends one too.
            if (!(c == '\n' && k > 0 && text[k - 1] == '\r'))
                endParagraph();
        } else if (c == '\t') {
            // Moves to the next multiple of the tab width: x = 1000 with tab 960 gives 1920.
            x = (x / tab + 1) * tab;
        } else if ((c & 0xC0) != 0x80) {
            x += average;
        }
    }
    // The last paragraph is always counted: an empty text gives 1 line, and a text ending in a
    // line break gives one more.
    endParagraph();
    return lines;
}

// ---- Metrics
// -------------------------------------------------------------------------------------

EditorMetrics EditorMetrics::fromFonts(int textCellHeightPx, int textAvgCharPx, int labelAvgCharPx,
                                       int tppX, int tppY)
{
    EditorMetrics m;
    // Pixels times twips per pixel.
    m.lineHeight = textCellHeightPx * tppY;
    // A third of the line height, rounded: 240 gives 80.
    m.sectionGap = static_cast<int>(std::lround(m.lineHeight / 3.0));
    if (tppX == 12)
        m.tabWidth = textAvgCharPx < 8 ? 868 : 960;
    else
        m.tabWidth = textAvgCharPx < 7 ? 840 : 952;
    // Twelve average label characters, in twips.
    m.labelColumnWidth = labelAvgCharPx * tppX * 12;
    return m;
}

void EditorMetrics::setPane(int innerWidth, int innerHeight, int scrollBarWidthTwips)
{
    scrollBarWidth = scrollBarWidthTwips;
    // Needs labelColumnWidth from fromFonts first, since listTextWidth is derived from it.
    // Example: innerWidth 9000 and a scroll bar of 255 give full 8515, then list 8515 - 1440 - 255
    // + 30 = 6850.
    fullTextWidth = innerWidth - 120 - scrollBarWidth - 140 + 30;
    listTextWidth = fullTextWidth - labelColumnWidth - scrollBarWidth + 30;
    paneHeight = innerHeight;
    // Changes are in scroll units: a pane 6000 high gives 72 and 480. They are floored at 1, so
    // even a tiny pane can scroll.
    smallChange = std::max(1, paneHeight * 12 / 100 / 10);
    largeChange = std::max(1, paneHeight * 80 / 100 / 10);
}

// ---- Content
// -------------------------------------------------------------------------------------

void SectionStack::load(const std::vector<NoteSection>& sections)
{
    // Kinds outside 0..3 are clamped, and a bullet section always gets the bullet label whatever
    // was stored. New entries keep needsMeasuring true and zero geometry, so nothing is placed
    // until the sections are laid out; m_scrollMaximum and m_scrollEnabled keep their old values
    // here.
    m_sections.clear();
    m_sections.reserve(sections.size());
    for (const NoteSection& s : sections) {
        StackSection entry;
        entry.kind = std::clamp(s.kind, 0, 3);
        entry.label = entry.kind == 2 ? std::string(kBulletLabel) : s.label;
        entry.text = s.text;
        entry.hasLinks = HasLinks(s.text);
        m_sections.push_back(std::move(entry));
    }
    m_scrollValue = 0;
    m_scrollShift = 0;
}

std::vector<NoteSection> SectionStack::sections() const
{
    std::vector<NoteSection> out;
    out.reserve(m_sections.size());
    for (const StackSection& s : m_sections)
        out.push_back({s.kind, s.label, s.text});
    return out;
}

void SectionStack::clear()
{
    // Unlike load, this also drops the scroll range and disables scrolling.
    m_sections.clear();
    m_scrollValue = 0;
    m_scrollShift = 0;
    m_scrollMaximum = 0;
    m_scrollEnabled = false;
}

void SectionStack::setText(int i, std::string text)
{
    // Nothing is laid out here: the next layoutSection or measure re-sizes the section because of
    // needsMeasuring.
    StackSection& s = at(i);
    s.text = std::move(text);
    s.needsMeasuring = true;
}

void SectionStack::setLabel(int i, std::string label)
{
    at(i).label = std::move(label);
}

// ---- Structure
// -----------------------------------------------------------------------------------

void SectionStack::initEmpty(StackSection& section, int kind) const
{
    // Resets every field. Free-form and numbered sections start with an empty label, and numbered
    // ones are numbered by the caller. The starting height is one line plus the slack: 240 + 60 =
    // 300.
    section = StackSection{};
    section.kind = std::clamp(kind, 0, 3);
    if (section.kind == 0)
        section.label = kNewLabelledLabel;
    else if (section.kind == 2)
        section.label = kBulletLabel;
    section.height = m_metrics.lineHeight + kBoxSlack;
    section.lineCount = 1;
    section.needsMeasuring = true;
}

int SectionStack::appendSection(int kind)
{
    m_sections.emplace_back();
    initEmpty(m_sections.back(), kind);
    // After the push, count() is the new section's 1-based index.
    const int i = count();
    if (m_sections.back().kind == 3)
        numberLabel(i);
    layoutSection(i);
    return i;
}

void SectionStack::insertSection(int p, int kind)
{
    // Clamped against the count before the insert, so p = count() + 1 appends.
    p = std::clamp(p, 1, count() + 1);
    StackSection fresh;
    initEmpty(fresh, kind);
    m_sections.insert(m_sections.begin() + (p - 1), std::move(fresh));
    if (at(p).kind == 3)
        numberLabel(p);
    // The texts below did not change: they keep their line counts (or estimates).
    for (int k = p; k <= count(); ++k)
        layoutSection(k, k == p ? Sizing::Measure : Sizing::Estimate);
}

int SectionStack::deleteSection(int p)
{
    // An index out of range changes nothing and returns 0.
    if (p < 1 || p > count())
        return 0;
    m_sections.erase(m_sections.begin() + (p - 1));
    if (count() == 0) {
        updateScrollRange(true);
        return 0;
    }
    // Starts at the section that moved up into p, or at the new last section when the last was
    // removed. The reset scroll range puts the view back at the top.
    for (int k = std::min(p, count()); k <= count(); ++k)
        layoutSection(k, Sizing::Estimate);
    updateScrollRange(true);
    return std::clamp(p, 1, count());
}

bool SectionStack::moveSection(int p, bool up)
{
    if (p < 1 || p > count() || (up && p == 1) || (!up && p == count()))
        return false;
    const int q = up ? p - 1 : p + 1;
    // Whole entries are swapped, tops included, so relaying out from the upper of the two restores
    // positions and renumbers any numbered sections.
    std::swap(at(p), at(q));
    for (int k = std::min(p, q); k <= count(); ++k)
        layoutSection(k, Sizing::Estimate);
    return true;
}

int SectionStack::copyKind(int current) const
{
    // The first section, or an index out of range, falls back to the last section's kind; an empty
    // stack gives 0.
    if (current > 1 && current <= count())
        return at(current).kind;
    return count() > 0 ? at(count()).kind : 0;
}

void SectionStack::numberLabel(int i)
{
    int n = 1;
    // Example: a numbered section above labelled "      4." makes this one "      5."; after any
    // other kind it starts again at 1.
    if (i > 1 && at(i - 1).kind == 3)
        n = labelNumber(at(i - 1).label) + 1;
    at(i).label = "      " + std::to_string(n) + ".";
}

// ---- Layout
// --------------------------------------------------------------------------------------

void SectionStack::layoutSection(int i, Sizing sizing)
{
    StackSection& s = at(i);
    const EditorMetrics& m = m_metrics;
    // The first top is the negative scroll offset plus one gap: value 30 and shift 2 give -302 +
    // 80 = -222. Every later top needs section i - 1 already placed.
    s.top = i == 1 ? -(m_scrollValue * 10 + m_scrollShift) + m.sectionGap
                   : at(i - 1).top + at(i - 1).height + m.sectionGap;
    int width = 0;
    switch (s.kind) {
    case 1:
        s.textLeft = kFreeFormLeft;
        width = m.fullTextWidth;
        break;
    case 2:
    case 3:
        s.textLeft = m.labelColumnWidth;
        width = m.listTextWidth;
        break;
    default:
        // Labelled sections widen their text column for a long label, and their text narrows by
        // the same amount and by the scroll bar.
        s.textLeft = std::max(m_measurer.labelWidth(s.label), m.labelColumnWidth);
        width = m.fullTextWidth - s.textLeft - m.scrollBarWidth + 30;
        break;
    }
    if (s.kind == 3)
        numberLabel(i);
    // The gap shifts the text right after its width was chosen; the width is not reduced by it.
    if (s.kind != 1)
        s.textLeft += kLabelGap;
    width = std::max(width, kMinTextWidth);
    const bool measure = sizing == Sizing::Measure;
    // Re-sized only when the text changed, the width changed, or an estimate is now being
    // measured. Otherwise the old count stays, so an Estimate pass never replaces a measured count
    // at the same width.
    if (s.needsMeasuring || width != s.textWidth || (measure && s.estimated)) {
        s.needsMeasuring = false;
        s.textWidth = width;
        s.estimated = !measure;
        s.lineCount = std::max(1, measure ? m_measurer.lineCount(i, s.text, width)
                                          : EstimateLineCount(s.text, width, m));
        // Example: 3 lines give 3 * 240 + 60 = 780 twips.
        s.height = s.lineCount * m.lineHeight + kBoxSlack;
    }
    s.bottom = s.top + s.height;
}

void SectionStack::layoutAll(Sizing sizing)
{
    for (int i = 1; i <= count(); ++i)
        layoutSection(i, sizing);
}

bool SectionStack::measure(int i)
{
    // Out of range, or already measured, does nothing.
    if (i < 1 || i > count() || !(at(i).estimated || at(i).needsMeasuring))
        return false;
    // Taken before the resize, so "above the view" refers to the view the user is looking at.
    const int anchor = firstInView();
    const int before = at(i).height;
    layoutSection(i, Sizing::Measure);
    const int change = at(i).height - before;
    if (change == 0)
        return false;
    restackFrom(i + 1);
    // A section wholly above the view: the sections below it were pushed down by change, and
    // shiftView moves everything back up by the same amount, so the screen stays still.
    if (i < anchor)
        shiftView(change);
    updateScrollRange(false);
    return true;
}

void SectionStack::measureView(int margin)
{
    // Upwards from the first section in view: those are above it and keep the view still.
    for (int k = firstInView() - 1; k >= 1 && at(k).bottom > -margin; --k)
        (void)measure(k);
    for (int k = firstInView(); k <= count() && at(k).top < m_metrics.paneHeight + margin; ++k)
        (void)measure(k);
}

void SectionStack::measureTail(int height)
{
    // Walks up from the last section until the measured heights plus gaps cover `height`.
    int covered = 0;
    for (int k = count(); k >= 1 && covered < height; --k) {
        (void)measure(k);
        covered += at(k).height + m_metrics.sectionGap;
    }
}

int SectionStack::nextEstimated(int from) const
{
    for (int k = std::max(1, from); k <= count(); ++k)
        if (at(k).estimated || at(k).needsMeasuring)
            return k;
    return 0;
}

int SectionStack::firstInView() const
{
    // Binary search that relies on bottoms rising with the index; it finds the first bottom below
    // the pane's top edge.
    const auto it =
        std::lower_bound(m_sections.begin(), m_sections.end(), 0,
                         [](const StackSection& s, int value) { return s.bottom <= value; });
    return static_cast<int>(it - m_sections.begin()) + 1;
}

void SectionStack::shiftView(int twips)
{
    // The view cannot rise above the stack's top.
    twips = std::max(twips, -(m_scrollValue * 10 + m_scrollShift));
    const int offset = m_scrollValue * 10 + m_scrollShift + twips;
    // Rounds to the nearest unit so the shift stays within -5..4: offset 347 gives value 35 and
    // shift -3, offset 344 gives 34 and 4.
    m_scrollValue = (offset + 5) / 10;
    m_scrollShift = offset - m_scrollValue * 10;
    for (StackSection& s : m_sections) {
        s.top -= twips;
        s.bottom -= twips;
    }
}

void SectionStack::restackFrom(int i)
{
    // Section 1's top depends on the scroll offset, so restacking never starts above section 2;
    // heights are left as they are.
    for (int k = std::max(2, i); k <= count(); ++k) {
        StackSection& s = at(k);
        s.top = at(k - 1).top + at(k - 1).height + m_metrics.sectionGap;
        s.bottom = s.top + s.height;
    }
}

bool SectionStack::growSection(int i, int lines)
{
    StackSection& s = at(i);
    lines = std::max(1, lines);
    // The live box's count counts as a measurement, so the estimate flags are cleared even when
    // the count is unchanged.
    s.needsMeasuring = false;
    s.estimated = false;
    if (lines == s.lineCount)
        return false;
    s.lineCount = lines;
    s.height = lines * m_metrics.lineHeight + kBoxSlack;
    s.bottom = s.top + s.height;
    restackFrom(i + 1);
    updateScrollRange(false);
    return true;
}

bool SectionStack::inView(int i) const
{
    const StackSection& s = at(i);
    // A section counts as visible if it straddles the top edge or its top lies in 0..paneHeight
    // inclusive.
    return (s.top < 0 && s.bottom > 0) || (s.top >= 0 && s.top <= m_metrics.paneHeight);
}

int SectionStack::sectionAt(int x, int y) const
{
    // Sections are stacked in order: find the first whose bottom lies below y.
    auto it = std::lower_bound(m_sections.begin(), m_sections.end(), y,
                               [](const StackSection& s, int value) { return s.bottom <= value; });
    // A y in the gap above a section's top falls between sections and gives 0.
    if (it == m_sections.end() || y < it->top)
        return 0;
    (void)x;
    return static_cast<int>(it - m_sections.begin()) + 1;
}

// ---- Scrolling
// -----------------------------------------------------------------------------------

int SectionStack::totalHeight() const
{
    int total = 0;
    for (const StackSection& s : m_sections)
        total += s.height + m_metrics.sectionGap;
    return total;
}

void SectionStack::updateScrollRange(bool reset)
{
    const int total = totalHeight();
    // Scrolling is disabled only while the pane is unscrolled and holds the whole height; a
    // scrolled pane keeps its bar even when everything would fit.
    const bool topVisible = count() == 0 || at(1).top >= 0;
    if (topVisible && m_metrics.paneHeight >= total) {
        scrollTo(0);
        m_scrollMaximum = 0;
        m_scrollEnabled = false;
        return;
    }
    // The maximum rounds to the nearest unit: 12345 twips give 1235.
    m_scrollMaximum = static_cast<int>(std::lround(total / 10.0));
    m_scrollEnabled = true;
    if (reset)
        scrollTo(0);
    else if (m_scrollValue > m_scrollMaximum)
        scrollTo(m_scrollMaximum);
}

bool SectionStack::scrollTo(int value)
{
    value = std::clamp(value, 0, std::max(0, m_scrollMaximum));
    // At the top the first section sits exactly one gap down.
    const int shift = value == 0 ? 0 : m_scrollShift;
    // Example: value 30 with shift 2 going to 0 gives move -302, which puts the first top back one
    // gap down.
    const int move = (value - m_scrollValue) * 10 + shift - m_scrollShift;
    if (move == 0)
        return false;
    for (StackSection& s : m_sections) {
        s.top -= move;
        s.bottom -= move;
    }
    m_scrollValue = value;
    m_scrollShift = shift;
    return true;
}

bool SectionStack::scrollSectionIntoView(int i, int caretLine)
{
    if (i < 1 || i > count())
        return false;
    // The section and the ones that will share the view with it are measured first, so that
    // the view lands where it aims.
    (void)measure(i);
    int covered = 0;
    for (int k = i - 1; k >= 1 && covered < m_metrics.paneHeight; --k) {
        (void)measure(k);
        covered += at(k).height + m_metrics.sectionGap;
    }
    covered = 0;
    for (int k = i + 1; k <= count() && covered < m_metrics.paneHeight; ++k) {
        (void)measure(k);
        covered += at(k).height + m_metrics.sectionGap;
    }
    // Checked after measuring, since each measure can update the scroll range.
    if (!m_scrollEnabled)
        return false;
    bool scrolled = false;
    // A section whose top is above the pane first sends the view to the very top, then scrolls
    // down from there as needed.
    if (at(i).top < 0)
        scrolled = scrollTo(0);
    const StackSection& s = at(i);
    const int limit = m_metrics.visibleLimit();
    int target = 0;
    // A tall section aims at its caret line. Otherwise the target is the top when the section fits
    // above the limit or is taller than the limit, and the bottom in other cases.
    if (s.height > m_metrics.paneHeight) {
        target = caretLine > 0 ? s.top + caretLine * m_metrics.lineHeight + kBoxSlack
                               : s.top + limit - kBoxSlack;
    } else {
        const bool fits = s.bottom <= limit;
        target = (fits || s.top + limit - s.bottom < 0) ? s.top : s.bottom;
    }
    // Example: pane 6000 gives limit 5280; a section from 5000 to 5800 targets 5800, so down is
    // 520 and the view scrolls 52 units, rounded up.
    const int down = std::min(m_scrollMaximum * 10, target) - limit;
    if (down >= 0)
        scrolled = scrollBy(down / 10 + (down % 10 ? 1 : 0)) || scrolled;
    return scrolled;
}

bool SectionStack::scrollToCaret(int i, int line)
{
    if (i < 1 || i > count() || !m_scrollEnabled)
        return false;
    const StackSection& s = at(i);
    const int y = s.top + (line > 0 ? line * m_metrics.lineHeight + kBoxSlack : 0);
    const int limit = m_metrics.visibleLimit();
    if (y < 0)
        return scrollBy(y / 10 - 1);
    if (y > limit)
        return scrollBy((std::min(m_scrollMaximum * 10, y) - limit) / 10 + 1);
    return false;
}

bool SectionStack::page(bool down)
{
    if (!m_scrollEnabled)
        return false;
    // Returns true even when the view already sits at the end and cannot move.
    scrollBy(down ? m_metrics.largeChange : -m_metrics.largeChange);
    return true;
}

// ---- Plain text
// ----------------------------------------------------------------------------------

std::string NoteAsText(const SectionStack& stack, NoteTextSource& source)
{
    const int tab = std::max(1, stack.metrics().tabWidth);
    std::string out;
    for (int i = 1; i <= stack.count(); ++i) {
        const StackSection& s = stack.at(i);
        // Sections are one empty line apart.
        if (i > 1)
            out += "\r\n\r\n";
        std::string continuation;
        if (s.kind != 1) {
            const std::string label = s.kind == 2 ? std::string("  .") : s.label;
            const int w = source.labelPrintWidth(label);
            const int q = w / tab;
            out += label;
            // Example with tab 960: a label 1500 wide gets one tab after it and 2 continuation
            // tabs; a label 500 wide gets two tabs and 2 continuation tabs. Free-form sections get
            // none.
            if (w > tab) {
                out += '\t';
                continuation.assign(static_cast<std::size_t>(q + 1), '\t');
            } else {
                out += "\t\t";
                continuation.assign(static_cast<std::size_t>(q + 2), '\t');
            }
        }
        const std::vector<std::string> lines = source.displayLines(i);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Each wrapped line after the first starts with the continuation tabs, so it lines up
            // under the first.
            if (k > 0)
                out += "\r\n" + continuation;
            out += lines[k];
        }
    }
    return out;
}

} // namespace norvo
