#pragma once
// The program's own icon theme (desktop/icons/fallback, compiled in): the pictures of every icon
// name the windows ask for, so a desktop without an icon theme, or with one that lacks a name,
// still shows a real picture. The desktop's theme wins wherever it has the name.

#include <QIcon>
#include <QString>

namespace norvo::ShippedIcons {

inline constexpr const char* kThemeName = "norvo-fallback";
inline constexpr const char* kSearchPath = ":/themes";

// Makes the shipped theme Qt's fallback theme; once, after the application object exists.
void install();

// The desktop theme's icon of that name, else the shipped one, else a null icon.
QIcon themed(const QString& name);

// The shipped icon of that name alone; null when the program ships none.
QIcon shipped(const QString& name);

// The shipped picture's file at one edge length (16, 22, 32 or 48); empty when there is none.
QString file(const QString& name, int size);

} // namespace norvo::ShippedIcons
