/*
 * Measures sections for the stack through the SectionMeasurer overrides and keeps one painted
 * layout per section, in a vector indexed by section number minus one. A layout is rebuilt only
 * when the section's text, its width in whole pixels or the palette's colours no longer match, so
 * the stack's line counts and the editor's painting share the same layout. The editor's fonts,
 * palette, pixel scale and tab width are read at each rebuild. When the stack inserts, removes or
 * swaps sections, the editor must call the matching slot method so that each layout stays with its
 * own section.
 */
#pragma once
// The note editor's measurer (private to the editor's own files): measures sections for the
// stack and keeps each one's painted layout, so a section is laid out once per change of its
// text or width.

#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <memory>
#include <vector>

namespace norvo {

class NoteEditor::Measurer : public SectionMeasurer
{
public:
    explicit Measurer(NoteEditor& editor) : m_editor(editor) {}

    int lineCount(int section, const std::string& text, int width) override
    {
        // The count comes from the cached layout, so measuring a section also fills the slot that
        // painting reads later.
        return layoutFor(section, text, width).lineCount();
    }
    const SectionTextLayout& layoutFor(int section, const std::string& text, int width)
    {
        // Sections are numbered from 1; a section beyond the slots grows the vector with empty
        // slots first.
        if (static_cast<int>(m_layouts.size()) < section)
            m_layouts.resize(static_cast<std::size_t>(section));
        auto& slot = m_layouts[static_cast<std::size_t>(section - 1)];
        // Twips are turned into whole pixels, so the live box and the layout wrap alike: at 15
        // twips per pixel, 4500 twips give 300.
        const qreal widthPx = m_editor.widthPx(width);
        // A palette change rebuilds the layout as well, since the colours are fixed when it is
        // made.
        if (!slot || slot->width() != widthPx || slot->source() != text ||
            !slot->coloursFit(m_editor.palette()))
            slot = std::make_unique<SectionTextLayout>(
                text, m_editor.m_textFont, widthPx,
                m_editor.px(m_editor.m_stack.metrics().tabWidth), m_editor.palette());
        return *slot;
    }
    int labelWidth(const std::string& label) override
    {
        const QFontMetricsF metrics(m_editor.m_labelFont);
        // One extra 'W' is added to the label's own advance before the width is turned back into
        // twips.
        return m_editor.twips(
            metrics.horizontalAdvance(QLatin1Char('W') + QString::fromStdString(label)));
    }
    const SectionTextLayout* layout(int section) const
    {
        // Null for a section number out of range, and also for a slot that was never measured.
        if (section < 1 || section > static_cast<int>(m_layouts.size()))
            return nullptr;
        return m_layouts[static_cast<std::size_t>(section - 1)].get();
    }
    // The layouts follow their sections when the stack's order changes.
    void insertSlot(int section)
    {
        // Position count + 1 appends an empty slot; any other position out of range leaves the
        // vector unchanged.
        if (section >= 1 && section <= static_cast<int>(m_layouts.size()) + 1)
            m_layouts.insert(m_layouts.begin() + (section - 1), nullptr);
    }
    void eraseSlot(int section)
    {
        if (section >= 1 && section <= static_cast<int>(m_layouts.size()))
            m_layouts.erase(m_layouts.begin() + (section - 1));
    }
    void swapSlots(int a, int b)
    {
        const int needed = std::max(a, b);
        // Both positions are made to exist first; swapping two unmeasured sections swaps two empty
        // slots.
        if (static_cast<int>(m_layouts.size()) < needed)
            m_layouts.resize(static_cast<std::size_t>(needed));
        std::swap(m_layouts[static_cast<std::size_t>(a - 1)],
                  m_layouts[static_cast<std::size_t>(b - 1)]);
    }
    void clear() { m_layouts.clear(); }

private:
    NoteEditor& m_editor;
    std::vector<std::unique_ptr<SectionTextLayout>> m_layouts;
};

} // namespace norvo
