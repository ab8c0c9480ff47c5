/*
 * Reads the start-up settings from the settings file and converts the main window's placement to
 * and from the system parameter record. Each reader falls back to a default when a value is
 * missing or out of range, and storeIn clamps the wide placement values into the record's 16-bit
 * fields.
 */
#include "mainwindow/StartupSettings.h"

#include "settings/PrivateIni.h"
#include "settings/SystemParms.h"

#include <algorithm>
#include <limits>

namespace norvo {

UserFonts UserFonts::read(PrivateIni& ini)
{
    // A default-built UserFonts supplies every fallback from its member initialisers.
    const UserFonts defaults;
    UserFonts fonts;
    ini.SectionName("UserFonts");
    fonts.labelFont = ini.GetString("NoteLabel", defaults.labelFont);
    fonts.textFont = ini.GetString("NoteText", defaults.textFont);
    // The flags are kept as text, so each default goes through BoolToText and the stored text back
    // through TextToBool.
    fonts.boldText = TextToBool(ini.GetString("BoldText", BoolToText(defaults.boldText)));
    fonts.italicText = TextToBool(ini.GetString("ItalicText", BoolToText(defaults.italicText)));
    fonts.boldLabel = TextToBool(ini.GetString("BoldLabel", BoolToText(defaults.boldLabel)));
    fonts.italicLabel = TextToBool(ini.GetString("ItalicLabel", BoolToText(defaults.italicLabel)));
    return fonts;
}

int ReadEncryptionPromptStyle(PrivateIni& ini)
{
    ini.SectionName("V5Parms");
    const std::string text = ini.GetString("ENStyle", "2");
    // Only a single digit from 1 to 3 is taken: "03", "4" and an empty value all give 2.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '3')
        return text[0] - '0';
    return 2;
}

std::int32_t NormalisedSystemKey(std::int32_t stored)
{
    // Example: 122 stays 122; 0 or 124 becomes kSystemKeyNone.
    return stored >= 120 && stored <= 123 ? stored : SystemParms::kSystemKeyNone;
}

namespace {

std::int16_t toField(long long twips)
{
    // Example: a width of 40000 twips is stored as 32767, not wrapped to a negative value.
    return static_cast<std::int16_t>(std::clamp<long long>(
        twips, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

MainPlacement MainPlacement::from(const SystemParms& parms)
{
    MainPlacement placement;
    placement.left = parms.windowLeft;
    placement.top = parms.windowTop;
    placement.width = parms.windowWidth;
    placement.height = parms.windowHeight;
    // Maximised also needs a stored width, so a record that holds top -1 with width 0 is not read
    // as maximised.
    placement.maximised = parms.windowWidth > 0 && parms.windowTop == -1;
    return placement;
}

void MainPlacement::storeIn(SystemParms& parms) const
{
    // A real top of -1 twip would read back as maximised; one twip lower is the same place.
    parms.windowTop = maximised ? std::int16_t{-1} : toField(top == -1 ? -2 : top);
    // A negative size is stored as 0, which from() then reads back as nothing stored.
    parms.windowHeight = toField(std::max<long long>(height, 0));
    parms.windowWidth = toField(std::max<long long>(width, 0));
    parms.windowLeft = toField(left);
}

} // namespace norvo
