#pragma once
// What the notes tree (NotesTree) and the styles tree (StylesView) do alike to the tree they
// drive: the writable check, moving the current item without the view's click handling
// showing it, selecting one item alone, rewriting one field of an item's record, and giving
// the selected items an icon. Each tree keeps its own rules around these steps (the root, the
// placeholder of an item being created, how an item without an icon is drawn).

#include "records/NoteRecord.h"

#include <functional>
#include <string>

namespace norvo {

class DataSetSession;
class TreeList;

class TreeController
{
public:
    // `view` is the window's view that shows `tree` (kNotesView or kStylesView).
    TreeController(DataSetSession& session, TreeList& tree, int view);
    TreeController(const TreeController&) = delete;
    TreeController& operator=(const TreeController&) = delete;

    TreeList& tree() { return m_tree; }
    const TreeList& tree() const { return m_tree; }

    // The data set is open and not read-only, this tree's view is shown and it has items.
    [[nodiscard]] bool writable() const;

    // While set the tree moves its current index itself: the view's click must not show it.
    bool eventsSuppressed() const { return m_eventsSuppressed; }
    void suppressEvents(bool on) { m_eventsSuppressed = on; }
    void setCurrentSilently(int index);
    // Clears the selection and selects `index` alone (nothing selected for an invalid index).
    void selectOnly(int index);
    // The multi-selection collapses to the item that is shown, which becomes current.
    void keepOnlySelected(int shown);

    // Reads the record of `key` afresh (so that an unsaved edit is not written with it), lets
    // `change` alter it and writes it; the record in `shown`, when it is the same record, takes
    // what `mirror` copies. False when `change` refuses the record or a read or write failed.
    [[nodiscard]] bool
    rewriteRecord(const std::string& key, const std::function<bool(NoteRecord&)>& change,
                  NoteRecord& shown,
                  const std::function<void(const NoteRecord&, NoteRecord&)>& mirror);

    // Gives every selected item icon `icon` (0 to kIconCount - 1). `keep` is asked first for
    // each item: false leaves the item as it is, else it keeps the icon (in the item's record,
    // or for a root in the file's entry). The tree is marked changed.
    void setSelectedIcons(int icon, const std::function<bool(int index)>& keep);
    // Clears the own icon of every selected item that `keep` accepts (it keeps the change);
    // `plainPicture` then draws the item again without it. The tree is marked changed.
    void resetSelectedIcons(const std::function<bool(int index)>& keep,
                            const std::function<void(int index)>& plainPicture);

private:
    DataSetSession& m_session;
    TreeList& m_tree;
    int m_view;
    bool m_eventsSuppressed = false;
};

} // namespace norvo
