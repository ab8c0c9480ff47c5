#pragma once
// What the styles view (StylesView) asks of the window around it: the tools, menus and captions
// that differ between notes and styles, the status, and the editor's side of a style.

#include "records/NoteRecord.h"

#include <string>
#include <vector>

namespace norvo {

class StylesTreeView
{
public:
    virtual ~StylesTreeView() = default;

    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    // Status panel 3: the default style for new notes (" Style: " and its name).
    virtual void setStylePanel(const std::string& text) = 0;
    // Enables or shows a tool or menu by its object name ("btnStdStyles", "mnuStyles").
    virtual void setToolEnabled(const std::string& name, bool enabled) = 0;
    virtual void setToolVisible(const std::string& name, bool visible) = 0;
    // A new caption for a tool in one band only ("mFile", "lrgTBar"): the same tool keeps its
    // own captions in the other menus and bars. "\n" marks where a toolbar caption may break.
    virtual void setToolCaption(const std::string& band, const std::string& name,
                                const std::string& caption) = 0;
    virtual void clearEditor() = 0;
    virtual void discardEdit() = 0;
    virtual void focusTree() = 0;
    // Removes the mark from the section being edited.
    virtual void clearSectionMark() = 0;
    // The editor shows a style's sections for editing; its save comes back as
    // StylesView::SaveStyle.
    virtual void showStyleSections(const NoteRecord& style,
                                   const std::vector<NoteSection>& sections) = 0;
    // The editor opens a new style with these sections, marks the first one and puts the
    // focus in its label.
    virtual void openNewStyle(const std::vector<NoteSection>& sections) = 0;
    // Shows the icon picker; a pick comes back as StylesView::SetItemIcon.
    virtual void showIconPicker() = 0;
    // Opens the style properties dialog over the shown style; its OK comes back as
    // StylesView::ApplyLinkParameters.
    virtual void editStyleProperties() = 0;
};

} // namespace norvo
