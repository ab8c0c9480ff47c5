#pragma once
// What the default styles (StyleDefaults) ask of the window: the style panel of the status
// strip and the style chooser.

#include <string>

namespace norvo {

class StyleDefaultsView
{
public:
    virtual ~StyleDefaultsView() = default;

    // Status panel 3: the default style for new notes (" Style: " and its name).
    virtual void setStylePanel(const std::string& text) = 0;
    // The style chooser in one of its modes (1 to 9) with the style preselected; the chosen
    // style's id, 0 when cancelled.
    virtual long pickStyle(int mode, long preselected) = 0;
};

} // namespace norvo
