#pragma once
// The note pane's model: the sections of the shown note (or style) as a vertical stack, with the
// geometry of each in twips and the pane's scroll state. The window owns the pixels — it measures
// wrapped text, paints and hosts the live boxes — and asks this class where everything goes.
//
// Geometry. A section's top is in pane coordinates: 0 is the pane's top edge, and a section
// scrolled above it has a negative top. Sections are stacked one gap apart, the first one gap
// below the top of an unscrolled pane. A section is as high as its wrapped lines plus 60 twips.
// The scroll bar counts in units of 10 twips; its maximum is the stack's whole height / 10.
//
// Estimates. Shaping the text of a long note is the slow part of showing it, so a section may be
// sized by an estimate (its characters, line breaks and the average character width) until it
// is measured: in and near the view, on demand, or by the window's idle pass. Measuring a
// section above the view moves the scroll value with it, so what is on screen stays still.

#include "records/NoteRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// What the window measures for the stack, in twips.
class SectionMeasurer
{
public:
    virtual ~SectionMeasurer() = default;
    // Wrapped display lines of section `section`'s text at `width` (an empty text is one line).
    virtual int lineCount(int section, const std::string& text, int width) = 0;
    // Printed width of a labelled section's label (the window measures "W" + label).
    virtual int labelWidth(const std::string& label) = 0;
};

struct EditorMetrics;
// The wrapped lines `text` is likely to take at `width`: each paragraph's characters at the
// average character width (a tab to the next tab stop) over the width less three characters,
// the part of a line a word that does not fit leaves empty; at least one line a paragraph.
int EstimateLineCount(std::string_view text, int width, const EditorMetrics& metrics);

// Font-derived sizes of the pane (MeasureFonts) and the pane's own size (set by the window's
// layout). All in twips except the scroll changes, which are scroll units of 10 twips.
struct EditorMetrics
{
    int lineHeight = 240;
    int sectionGap = 80;
    int tabWidth = 960;
    int labelColumnWidth = 1440;
    int fullTextWidth = 6000;
    int listTextWidth = 4500;
    int scrollBarWidth = 255;
    int paneHeight = 6000;
    int smallChange = 72;       // 12 % of the pane height
    int largeChange = 480;      // 80 % of the pane height
    int averageCharWidth = 100; // of the text font, for estimated line counts
    // Lowest y that still counts as visible: the pane height less one small change.
    int visibleLimit() const { return paneHeight - smallChange * 10; }

    // The font metrics part: text cell height, average character widths of the text and label
    // fonts in pixels, and twips per pixel in x and y.
    static EditorMetrics fromFonts(int textCellHeightPx, int textAvgCharPx, int labelAvgCharPx,
                                   int tppX, int tppY);
    // The pane part: inner size in twips and the scroll bar's width.
    void setPane(int innerWidth, int innerHeight, int scrollBarWidthTwips);
};

struct StackSection
{
    int top = 0;
    int textLeft = 0;
    int textWidth = 0;
    int height = 0;
    int bottom = 0;
    int lineCount = 0;
    bool needsMeasuring = true;
    // The line count is an estimate: the text has not been measured at this width.
    bool estimated = false;
    int kind = 0;
    bool hasLinks = false;
    // The label takes part in tabbing: it was edited since the note was shown or saved.
    bool labelTabs = false;
    std::string label;
    std::string text;
};

// The label of a new bullet section: drawn in the bullet font as one bullet glyph.
inline constexpr const char* kBulletLabel = "  n";
inline constexpr const char* kNewLabelledLabel = "Note:";

// The title derived from section 1's text: its first line, at most 70 characters, trimmed;
// "* No Title *" when nothing is left.
std::string CheckTitle(std::string_view text);

class SectionStack
{
public:
    // Text left of a free-form section, and the gap between a label and its text.
    static constexpr int kFreeFormLeft = 120;
    static constexpr int kLabelGap = 260;
    static constexpr int kMinTextWidth = 2500;
    static constexpr int kBoxSlack = 60;

    explicit SectionStack(SectionMeasurer& measurer) : m_measurer(measurer) {}

    EditorMetrics& metrics() { return m_metrics; }
    const EditorMetrics& metrics() const { return m_metrics; }

    // ---- Content ------------------------------------------------------------------------------
    int count() const { return static_cast<int>(m_sections.size()); }
    // Section i from 1 to count().
    StackSection& at(int i) { return m_sections[static_cast<std::size_t>(i - 1)]; }
    const StackSection& at(int i) const { return m_sections[static_cast<std::size_t>(i - 1)]; }
    // Replaces the stack with these sections (BuildNote's content): all need measuring.
    void load(const std::vector<NoteSection>& sections);
    // The sections with their link flags recomputed, as the record stores them.
    std::vector<NoteSection> sections() const;
    void clear();
    // Section i's text changed (typing): it needs measuring.
    void setText(int i, std::string text);
    void setLabel(int i, std::string label);

    // ---- Structure ----------------------------------------------------------------------------
    // Appends a new empty section of `kind`; returns its index.
    int appendSection(int kind);
    // Inserts a new empty section of `kind` at p (1..count()+1); sections from p move down.
    void insertSection(int p, int kind);
    // Removes section p; returns the section to focus afterwards (0 when none is left).
    int deleteSection(int p);
    // Swaps section p with the one above or below; false (nothing changed) at either end.
    bool moveSection(int p, bool up);
    // "Copy Section Above": the kind of the current section, or of the last one when the current
    // one is the first or there is none.
    int copyKind(int current) const;
    // A numbered section's label: six blanks, n and "." where n follows a numbered section above.
    void numberLabel(int i);

    // ---- Layout -------------------------------------------------------------------------------
    // How a section whose text or width changed gets its line count.
    enum class Sizing
    {
        Measure,
        Estimate
    };
    // Places section i under section i - 1 and sizes it when it needs measuring.
    void layoutSection(int i, Sizing sizing = Sizing::Measure);
    void layoutAll(Sizing sizing = Sizing::Measure);
    // Measures an estimated section and restacks the ones below; a section wholly above the
    // view moves the scroll value by its change, so the view stays still. True when its height
    // changed.
    bool measure(int i);
    // Measures the estimated sections in the view and within `margin` twips of it.
    void measureView(int margin);
    // Measures the estimated sections that fill the last `height` twips of the stack.
    void measureTail(int height);
    // The first estimated section from `from` on, 0 when every section is measured.
    int nextEstimated(int from = 1) const;
    // The first section not wholly above the pane's top (count() + 1 when none).
    int firstInView() const;
    // Section i now has `lines` wrapped lines (the live box grew or shrank): sets its height and
    // restacks the sections below it. False when the count did not change.
    bool growSection(int i, int lines);
    bool inView(int i) const;
    // The section whose text box contains pane point y (and x), 0 when none.
    int sectionAt(int x, int y) const;

    // ---- Scrolling ----------------------------------------------------------------------------
    int scrollValue() const { return m_scrollValue; }
    int scrollMaximum() const { return m_scrollMaximum; }
    bool scrollEnabled() const { return m_scrollEnabled; }
    // Sum of every section's height plus gap.
    int totalHeight() const;
    // Sets the maximum (and scrolls to the top when `reset`); a stack that fits the pane from
    // an unscrolled top disables scrolling.
    void updateScrollRange(bool reset);
    // Moves every section by the change of the scroll value (clamped to 0..maximum). True when
    // the value changed.
    bool scrollTo(int value);
    bool scrollBy(int units) { return scrollTo(m_scrollValue + units); }
    // Scrolls so that section i is visible; a section taller than the pane goes to the caret's
    // line (`caretLine` from 0; -1 when the caret is at the start). True when it scrolled.
    bool scrollSectionIntoView(int i, int caretLine);
    // Scrolls so that line `line` of section i is visible. True when it scrolled.
    bool scrollToCaret(int i, int line);
    // Page commands: by the large change; false (the window beeps) when scrolling is disabled.
    bool page(bool down);

private:
    void restackFrom(int i);
    // Moves every section by `twips` (up when positive) as a scroll would, keeping the scroll
    // value in whole units and the remainder in m_scrollShift.
    void shiftView(int twips);
    void initEmpty(StackSection& section, int kind) const;

    SectionMeasurer& m_measurer;
    EditorMetrics m_metrics;
    std::vector<StackSection> m_sections;
    int m_scrollValue = 0;
    // Twips the sections sit above where the scroll value puts them (-5..4): a measured height
    // above the view is rarely a whole number of scroll units.
    int m_scrollShift = 0;
    int m_scrollMaximum = 0;
    bool m_scrollEnabled = false;
};

// The shown note as plain text: each section's label column (bullets "  .", free form none),
// its lines with continuation tabs, sections one empty line apart. `displayLines` gives a
// section's text as the box shows it, one entry per wrapped line.
class NoteTextSource
{
public:
    virtual ~NoteTextSource() = default;
    virtual int labelPrintWidth(const std::string& label) = 0;
    virtual std::vector<std::string> displayLines(int section) = 0;
};
std::string NoteAsText(const SectionStack& stack, NoteTextSource& source);

} // namespace norvo
