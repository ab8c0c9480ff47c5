#pragma once
// The settings Norvo reads once as it starts: the note fonts, when a note passcode is asked
// for, the system key, and the main window's placement in the system parameter record.

#include <cstdint>
#include <string>

namespace norvo {

class PrivateIni;
struct SystemParms;

// Section "UserFonts" of the settings file.
struct UserFonts
{
    std::string labelFont = "Arial";
    std::string textFont = "Arial";
    bool boldText = false;
    bool italicText = false;
    bool boldLabel = true;
    bool italicLabel = false;

    // Leaves the settings object bound to section "UserFonts".
    static UserFonts read(PrivateIni& ini);
};

// "ENStyle" of section "V5Parms": 1 every time, 2 after five minutes, 3 once per run. Anything
// else counts as 2.
int ReadEncryptionPromptStyle(PrivateIni& ini);

// The stored system key: 120 (none) or 121 to 123 (F10 to F12); anything else becomes none.
std::int32_t NormalisedSystemKey(std::int32_t stored);

// The main window's placement in twips as the system parameter record keeps it. Its fields are
// 16-bit, and a window on a wide or high-resolution screen passes 32,767 twips: each value is
// held inside the field's range instead of wrapping to a negative or unrelated one.
struct MainPlacement
{
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
    bool maximised = false;

    // Nothing stored yet (width 0): the window keeps its design size.
    bool stored() const { return width > 0; }
    static MainPlacement from(const SystemParms& parms);
    // Maximised is stored as top -1.
    void storeIn(SystemParms& parms) const;
};

} // namespace norvo
