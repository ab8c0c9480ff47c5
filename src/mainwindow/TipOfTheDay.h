#pragma once
// The tip of the day. Tips live in AppDir/SysData/NrvTips, a settings-format file: section
// "English", key "max" the number of tips, keys "1" to max the tips. The number of the next tip
// to show is kept in the system parameter record, so each start continues where the last one
// stopped; past "max" it starts again at 1. Numbers below 1 (a fresh record holds 0) start at 1
// as well, so a new installation opens with the first tip rather than with the missing-file
// text.

#include "settings/PrivateIni.h"

#include <string>

namespace norvo {

struct SystemParms;
class SystemParmsFile;
class UserPort;

class TipOfTheDay
{
public:
    static constexpr const char* kMissingText = "Tips data file missing or corrupt.";

    // Reads "max" once; the tips themselves are read as they are shown.
    TipOfTheDay(const std::string& appDir, SystemParms& parms);

    static std::string tipsPath(const std::string& appDir);

    long max() const { return m_max; }

    // The tip of the stored number (after the wrap) and the number moved on by one.
    std::string next();

    // On closing: the "Show Tips each time Norvo! starts" box becomes the show tips flag and the
    // record is written. False when writing failed (the port has shown the message).
    static bool finish(bool showTips, SystemParmsFile& file, UserPort& port);

private:
    SystemParms& m_parms;
    PrivateIni m_tips;
    long m_max = 0;
};

} // namespace norvo
