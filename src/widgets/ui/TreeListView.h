#pragma once
// A tree view over a TreeListModel that keeps two pieces of view state in the list itself, so
// that saving the list saves them and loading it brings them back:
// - the expanded flag of every item: the view follows the list after a load, an insert, a sort
//   or a property change, and the user's expanding and collapsing is written to the list;
// - the current item: the list's current index is the view's current row and back.
// A change of the current item made by the user is reported with itemActivated; one made by
// the program (through the list or selectItem) is not, so the program never hears its own echo.

#include <QTreeView>

namespace norvo {

class TreeListModel;

class TreeListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeListView(QWidget* parent = nullptr);

    void setTreeListModel(TreeListModel* model);
    TreeListModel* treeListModel() const { return m_model; }

    // Makes the item current, scrolled into view, without reporting it (-1: none).
    void selectItem(int item);
    // The list index of the view's current row, or -1.
    int currentItem() const;
    // The full text of the item at `pos` (viewport coordinates) when the view cuts it short,
    // else empty: what the item's tooltip shows.
    QString elidedTextAt(const QPoint& pos) const;

signals:
    // The user made another item current (click, keys).
    void itemActivated(int item);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    void followCurrent(int item);
    void applyExpanded(const QModelIndex& parent, int first, int last, bool deep);
    void applyAllExpanded();
    void storeExpanded(const QModelIndex& index, bool expanded);

    TreeListModel* m_model = nullptr;
    bool m_syncing = false;
};

} // namespace norvo
