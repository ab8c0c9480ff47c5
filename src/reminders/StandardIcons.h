#pragma once
// The icon list a new installation starts with: SysData/NrvIcons, generated from the table in
// StandardIcons.cpp (nrvtool icons write FILE). One entry per icon, in icon-number order (the
// entry's position is the icon number): text = hot key name + TAB + description, the mark set
// for a reminder type, and the item data string whose fields 3 to 5 are "1"/"0", the date kind
// and the date data.

#include "foundation/TreeFile.h"

#include <vector>

namespace norvo {

inline constexpr int kIconCount = 51;

// Date kinds of a reminder type.
enum class ReminderDateKind
{
    NoDate = 0,
    AsEntered = 1,
    FixedDate = 2,
    TodayPlusDays = 3
};

// The shipped icon list, as the items of its tree file.
std::vector<TreeItem> StandardIconItems();

} // namespace norvo
