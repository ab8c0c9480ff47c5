/*
 * Tip text is read by number from the settings file, while the number to show next lives in the
 * shared parameter record; next() reads and advances that number, and finish() only writes the
 * record back.
 */
#include "mainwindow/TipOfTheDay.h"

#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"

#include <cstdint>
#include <limits>

namespace norvo {

TipOfTheDay::TipOfTheDay(const std::string& appDir, SystemParms& parms) : m_parms(parms)
{
    m_tips.FileName(tipsPath(appDir));
    m_tips.SectionName("English");
    const std::string max = m_tips.GetString("max");
    // When reading "max" fails, m_max stays 0, so next() resets every stored number to 1 and asks
    // for tip 1 each time.
    m_max = m_tips.ErrCode() != 0 ? 0 : OptionList::leadingNumber(max);
}

std::string TipOfTheDay::tipsPath(const std::string& appDir)
{
    return appDir + "/" + std::string(SystemParms::kFolderName) + "/NrvTips";
}

std::string TipOfTheDay::next()
{
    std::int16_t number = m_parms.nextTip;
    if (number > m_max || number < 1)
        number = 1;
    std::string text = m_tips.GetString(std::to_string(number), kMissingText);
    // Wrapping at the int16 maximum keeps the increment from overflowing the record's field: 32767
    // becomes 1 rather than a negative number.
    m_parms.nextTip = number == std::numeric_limits<std::int16_t>::max()
                          ? 1
                          : static_cast<std::int16_t>(number + 1);
    return text;
}

bool TipOfTheDay::finish(bool showTips, SystemParmsFile& file, UserPort& port)
{
    file.parms().showTips = showTips ? 1 : 0;
    return file.WriteSystemParms(port);
}

} // namespace norvo
