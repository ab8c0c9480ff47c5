#pragma once
// No icon theme at all, as on a desktop without one, for as long as it lives: the windows find
// only the program's shipped icons.

#include "widgets/ui/ShippedIcons.h"

#include <QByteArray>
#include <QIcon>
#include <QStringList>

namespace norvo::test {

class NoIconTheme
{
public:
    NoIconTheme()
        : m_theme(QIcon::themeName()), m_paths(QIcon::themeSearchPaths()),
          m_dataDirs(qgetenv("XDG_DATA_DIRS"))
    {
        qputenv("XDG_DATA_DIRS", "/nonexistent");
        QIcon::setThemeSearchPaths({QLatin1String(ShippedIcons::kSearchPath)});
        QIcon::setThemeName(QString());
    }
    ~NoIconTheme()
    {
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }
    NoIconTheme(const NoIconTheme&) = delete;
    NoIconTheme& operator=(const NoIconTheme&) = delete;

private:
    QString m_theme;
    QStringList m_paths;
    QByteArray m_dataDirs;
};

} // namespace norvo::test
