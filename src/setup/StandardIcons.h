#pragma once
// The icon list a new installation starts with: SysData/NrvIcons, generated from the table in
// StandardIcons.cpp (nrvtool icons write FILE). One entry per icon, in icon-number order (the
// entry's position is the icon number): text = hot key name + TAB + description, the mark set
// for a reminder type, and the item data string whose fields 3 to 5 are "1"/"0", the date kind
// and the date data.

#include "records/IconNumbers.h"
#include "trees/TreeFile.h"

#include <vector>

namespace norvo {

// The shipped icon list, as the items of its tree file.
std::vector<TreeItem> StandardIconItems();

} // namespace norvo
