#pragma once
// The widths of the main window's two left panes, the list bar and the tree, in twips. They are
// kept in the system parameter record and follow the window's width:
//   - the first layout (after a start, after a bar was dragged, after the list bar was shown or
//     hidden) takes the stored widths;
//   - every later layout keeps each splitter bar at the fraction of the inner width it had, so
//     both panes grow and shrink with the window;
//   - each layout clamps: the list bar between the minimum pane width and 2500 twips, the tree
//     at least the minimum, and the note pane keeps 200 twips at the right. The stored widths
//     are then what was laid out.
// Without the list bar the tree follows the window in the same way, from its stored width (a
// stored width of 59 twips or less counts as unset and gives the minimum): a tree pane that kept
// its width would stay a narrow strip in a maximised window.

namespace norvo {

class PaneWidths
{
public:
    static constexpr long long kMaxListBar = 2500;
    static constexpr long long kNoteReserve = 200;
    static constexpr long long kUnsetTree = 59;

    struct Layout
    {
        long long listBar = 0; // 0 while the list bar is hidden
        long long tree = 0;
        bool operator==(const Layout&) const = default;
    };

    // `minPane` is the smallest width of a pane (8 pixels, in twips).
    explicit PaneWidths(long long minPane);

    // The stored state, as read at start; the next layout starts from it.
    void restore(bool listBarShown, long long listBar, long long tree);
    // Showing the list bar moves the tree's bar right by the list bar's width (the tree keeps
    // its width); hiding it moves it back.
    void setListBarShown(bool shown);

    bool listBarShown() const { return m_shown; }
    long long listBarWidth() const { return m_listBar; }
    long long treeWidth() const { return m_tree; }
    long long minPane() const { return m_minPane; }

    // The widths for an inner width; stores them (see above). An inner width of 0 or less
    // changes nothing and gives the stored widths.
    Layout layout(long long inner);
    // The user moved a bar and the panes are now this wide (a hidden list bar's width is
    // ignored): they become the stored widths and are laid out within the limits.
    Layout moved(long long listBar, long long tree, long long inner);

private:
    long long m_minPane;
    bool m_shown = true;
    long long m_listBar = 1450;
    long long m_tree = 2800;
    bool m_fromStored = true;
    double m_bar1 = 0; // fractions of the inner width at which the two bars stand
    double m_bar2 = 0;
};

} // namespace norvo
