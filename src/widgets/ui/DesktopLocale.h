#pragma once
// The desktop's date, time and number conventions for the core's formatter, and its order of
// names for the core's sorting.

#include "time/DateFormat.h"
#include "trees/NameOrder.h"

#include <QLocale>
#include <QString>
#include <string>

namespace norvo {

// A Qt date or time format ("M/d/yy", "h:mm:ss AP t") in the formatter's pattern language
// ("m/d/yy", "h:nn:ss AMPM"). Milliseconds and time zones are left out, with the blanks that
// joined them to the rest.
std::string PatternFromQtFormat(const QString& qtFormat);

// The locale's patterns, names, AM/PM texts and separators.
LocaleFormats LocaleFormatsFrom(const QLocale& locale);

// The locale's collation of names, for SetNameCollation: without regard to case.
NameCollation CollationOf(const QLocale& locale);

// Makes the desktop's locale the core's current one (date formats and the order of names);
// called once when the main window loads.
void UseDesktopLocale();

} // namespace norvo
