/*
 * Resolves font names from the settings to installed families, falling back to a sans family
 * picked from a short preference list. Every lookup asks the font database again and ignores case,
 * and nothing is cached. CheckNoteFont builds on ResolveFontFamily and speaks up only when a named
 * font that is not a design font had to be replaced.
 */
#include "widgets/ui/FontCheck.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace norvo {

namespace {

bool installed(const QString& family)
{
    // Asked anew on each call, so a font installed while the program runs is found; since case is
    // ignored, "arial" matches "Arial", and callers get back the spelling they passed.
    const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

// Names from the program's Windows past that every desktop maps to its sans font.
bool isDesignFont(const QString& name)
{
    return name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString SansFallbackFamily()
{
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        if (installed(QLatin1String(family)))
            return QLatin1String(family);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString ResolveFontFamily(const QString& name)
{
    if (!name.isEmpty() && installed(name))
        return name;
    return SansFallbackFamily();
}

QString BulletFontFamily(const QString& preferred)
{
    const QChar bullet(0x2022);
    // Tried in order: the caller's choice, the sans fallback, then DejaVu Sans; a family that is
    // not installed is skipped without asking about its glyphs.
    for (const QString& family : {preferred, SansFallbackFamily(), QStringLiteral("DejaVu Sans")}) {
        if (!installed(family))
            continue;
        if (QFontMetrics(QFont(family)).inFontUcs4(bullet.unicode()))
            return family;
    }
    // When none of the candidates has the bullet, the sans fallback is returned anyway.
    return SansFallbackFamily();
}

QString CheckNoteFont(const QString& name, const std::function<void(const QString&)>& inform)
{
    const QString family = ResolveFontFamily(name);
    // A missing "Arial" is replaced silently; a missing "Tahoma" gets a message; an empty name
    // gets none.
    if (family != name && !name.isEmpty() && !isDesignFont(name) && inform)
        inform(QStringLiteral("Font %1 is missing --- Font %2  will be used").arg(name, family));
    return family;
}

} // namespace norvo
