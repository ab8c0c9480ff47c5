#pragma once
// An import's progress on a meter. The meter is redrawn, and the window's events run so that
// "Cancel" can be pressed, each time the percentage crosses a step of 5: often enough to look
// alive, rarely enough not to slow a long import down.

#include "imports/ImportBatch.h"

class QProgressBar;

namespace norvo {

// `cancelled` is read after each redraw; true stops the import (it is then rolled back).
ImportProgress MeterProgress(QProgressBar& meter, const bool& cancelled);

} // namespace norvo
