#pragma once
// FakeWindow with the styles' side as well: what StylesView and StyleDefaults ask of the window,
// logged the same way; the style chooser keeps the preselected style.

#include "styles/StyleDefaultsView.h"
#include "styles/StylesTreeView.h"
#include "support/FakeWindow.h"

namespace norvo::test {

class FakeStylesWindow : public FakeWindow, public StylesTreeView, public StyleDefaultsView
{
public:
    // The calls StylesTreeView shares with the notes' views.
    void setBusy(bool busy) override { FakeWindow::setBusy(busy); }
    void beep() override { FakeWindow::beep(); }
    void setStatusText(const std::string& text) override { FakeWindow::setStatusText(text); }
    void setToolEnabled(const std::string& name, bool enabled) override
    {
        FakeWindow::setToolEnabled(name, enabled);
    }
    void clearEditor() override { FakeWindow::clearEditor(); }
    void discardEdit() override { FakeWindow::discardEdit(); }
    void focusTree() override { FakeWindow::focusTree(); }
    void showIconPicker() override { FakeWindow::showIconPicker(); }

    // StylesTreeView and StyleDefaultsView
    void setStylePanel(const std::string& text) override
    {
        log("setStylePanel");
        stylePanel = text;
    }
    void setToolVisible(const std::string& name, bool visible) override
    {
        log("setToolVisible");
        toolVisible[name] = visible;
    }
    void setToolCaption(const std::string& band, const std::string& name,
                        const std::string& caption) override
    {
        log("setToolCaption");
        toolCaption[band + "/" + name] = caption;
    }
    void clearSectionMark() override { log("clearSectionMark"); }
    void showStyleSections(const NoteRecord& /*style*/,
                           const std::vector<NoteSection>& /*sections*/) override
    {
        log("showStyleSections");
    }
    void openNewStyle(const std::vector<NoteSection>& /*sections*/) override
    {
        log("openNewStyle");
    }
    void editStyleProperties() override { log("editStyleProperties"); }
    long pickStyle(int /*mode*/, long preselected) override
    {
        log("pickStyle");
        return preselected;
    }

    std::string stylePanel;
    std::map<std::string, bool> toolVisible;
    std::map<std::string, std::string> toolCaption;
};

} // namespace norvo::test
