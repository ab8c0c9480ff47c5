#pragma once
// Icon numbers as the tree items of every file store them: a position in the data set's icon
// list (SysData/NrvIcons). Some icons are reminder types, which carry how their date is chosen.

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

} // namespace norvo
