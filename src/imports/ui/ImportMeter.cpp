/*
 * Builds the progress callback for an import, redrawing the meter only when the percentage enters
 * a new band of five.
 */
#include "imports/ui/ImportMeter.h"

#include <QApplication>
#include <QProgressBar>
#include <memory>

namespace norvo {

ImportProgress MeterProgress(QProgressBar& meter, const bool& cancelled)
{
    meter.setRange(0, 100);
    meter.setValue(0);
    // The band last drawn is shared by every copy of the callback, and -1 makes the first call
    // always redraw.
    auto shownStep = std::make_shared<int>(-1);
    return [&meter, &cancelled, shownStep](std::size_t done, std::size_t total) {
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        if (percent / 5 != *shownStep) {
            *shownStep = percent / 5;
            meter.setValue(percent);
            QApplication::processEvents();
        }
        return !cancelled;
    };
}

} // namespace norvo
