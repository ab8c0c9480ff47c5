/*
 * Registers the compiled-in icon theme with Qt and builds icons from its PNG files, probing the
 * resource tree at four edge lengths and caching each assembled icon per name; themed() prefers
 * the desktop theme and falls back to that cache.
 */
#include "widgets/ui/ShippedIcons.h"

#include <QFile>
#include <QHash>

namespace norvo::ShippedIcons {

namespace {

constexpr int kSizes[] = {16, 22, 32, 48};

} // namespace

void install()
{
    QIcon::setFallbackThemeName(QLatin1String(kThemeName));
    QStringList paths = QIcon::themeSearchPaths();
    // Checked first so that calling install() again does not add the search path a second time.
    if (!paths.contains(QLatin1String(kSearchPath))) {
        paths << QLatin1String(kSearchPath);
        QIcon::setThemeSearchPaths(paths);
    }
}

QString file(const QString& name, int size)
{
    const QString path = QStringLiteral("%1/%2/%3x%3/%4.png")
                             .arg(QLatin1String(kSearchPath), QLatin1String(kThemeName),
                                  QString::number(size), name);
    return QFile::exists(path) ? path : QString();
}

QIcon shipped(const QString& name)
{
    // Null icons are cached too, so a name the program does not ship is probed on disk only once.
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    for (int size : kSizes) {
        const QString path = file(name, size);
        if (!path.isEmpty())
            icon.addFile(path, QSize(size, size));
    }
    cache.insert(name, icon);
    return icon;
}

QIcon themed(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A desktop theme that inherits another (as most do) never reaches Qt's fallback theme, so a
    // name it lacks is looked up here.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return shipped(name);
}

} // namespace norvo::ShippedIcons
