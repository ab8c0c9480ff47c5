#pragma once
// Which installed font stands for a font named in the settings. The fonts the program was
// designed with are Windows fonts; here "Arial" and "MS Sans Serif" mean the desktop's sans font
// (Liberation Sans, metric-compatible with Arial, or DejaVu Sans), so only a font the user chose
// and then removed is worth a word.

#include <QString>
#include <functional>

namespace norvo {

// The family to use for `name`: itself when installed, else the sans fallback.
QString ResolveFontFamily(const QString& name);
// The desktop's sans family: Liberation Sans, else DejaVu Sans, else the general system font.
QString SansFallbackFamily();
// A family that has the bullet glyph (U+2022) for drawing bullet sections.
QString BulletFontFamily(const QString& preferred);

// Checks a note font of the settings: a font the user named that is not installed gets
// "Font <name> is missing --- Font <fallback>  will be used" through `inform`.
QString CheckNoteFont(const QString& name, const std::function<void(const QString&)>& inform);

} // namespace norvo
