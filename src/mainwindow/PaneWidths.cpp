/*
 * Computes the widths of the two left panes for a given inner width. restore, setListBarShown and
 * moved set m_fromStored, so the next layout starts from the stored twip widths; otherwise layout
 * scales the bar fractions m_bar1 and m_bar2 that the last layout saved. Each layout clamps the
 * widths, writes back both the widths and the new fractions, and clears m_fromStored.
 */
#include "mainwindow/PaneWidths.h"

#include <algorithm>
#include <cmath>

namespace norvo {

// A minimum below 1 becomes 1, so every clamp below has a positive floor.
PaneWidths::PaneWidths(long long minPane) : m_minPane(std::max(1LL, minPane)) {}

void PaneWidths::restore(bool listBarShown, long long listBar, long long tree)
{
    m_shown = listBarShown;
    m_listBar = listBar;
    m_tree = tree;
    m_fromStored = true;
}

void PaneWidths::setListBarShown(bool shown)
{
    // Setting the same state again changes nothing, so the current layout is not thrown back to
    // the stored widths.
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_fromStored = true;
}

PaneWidths::Layout PaneWidths::layout(long long inner)
{
    // Nothing is stored, so a later layout with a real width still sees m_fromStored as it was.
    if (inner <= 0)
        return {m_shown ? m_listBar : 0, m_tree};

    if (!m_shown) {
        long long tree = 0;
        if (!m_fromStored)
            tree = std::llround(m_bar2 * static_cast<double>(inner));
        else
            tree = m_tree > kUnsetTree ? m_tree : m_minPane;
        // Example: inner 1000, minimum 120, stored tree 3000: min(3000, 800) gives 800, max with
        // 120 keeps 800, and m_bar2 becomes 0.8. When inner is smaller than the minimum plus the
        // reserve, the minimum wins.
        tree = std::max(std::min(tree, inner - kNoteReserve), m_minPane);
        m_bar2 = static_cast<double>(tree) / static_cast<double>(inner);
        m_fromStored = false;
        m_tree = tree;
        return {0, m_tree};
    }

    // The note pane's reserve wins over the list bar when the window is too narrow for both.
    const long long lastBar1 = std::max(m_minPane, inner - kNoteReserve - m_minPane);
    const auto clampBar1 = [&](long long bar) {
        return std::clamp(bar, m_minPane, std::max(m_minPane, std::min(kMaxListBar, lastBar1)));
    };
    long long bar1 = 0;
    long long bar2 = 0;
    if (m_fromStored) {
        // The tree keeps its stored width beside the list bar as it is laid out.
        bar1 = clampBar1(m_listBar);
        // bar2 is the tree bar's position from the left edge, so the tree width is added to the
        // list bar's.
        bar2 = bar1 + m_tree;
    } else {
        bar1 = clampBar1(std::llround(m_bar1 * static_cast<double>(inner)));
        bar2 = std::llround(m_bar2 * static_cast<double>(inner));
    }
    bar2 = std::min(std::max(bar2, bar1 + m_minPane), inner - kNoteReserve);
    bar2 = std::max(bar2, bar1 + m_minPane);

    // The fractions come from the clamped positions, so the next resize scales what was actually
    // laid out.
    m_bar1 = static_cast<double>(bar1) / static_cast<double>(inner);
    m_bar2 = static_cast<double>(bar2) / static_cast<double>(inner);
    m_fromStored = false;
    m_listBar = bar1;
    m_tree = bar2 - bar1;
    return {m_listBar, m_tree};
}

PaneWidths::Layout PaneWidths::moved(long long listBar, long long tree, long long inner)
{
    if (m_shown)
        m_listBar = listBar;
    m_tree = tree;
    m_fromStored = true;
    return layout(inner);
}

} // namespace norvo
