#include "widgets/ui/WindowPlacement.h"

#include "settings/PrivateIni.h"
#include "settings/WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace norvo {

namespace {

const char* const kSection = "Windows";

QScreen* screenOf(const QWidget* window)
{
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

struct Dpi
{
    double x = 96.0;
    double y = 96.0;
};

Dpi dpiOf(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return {};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

int toPixels(long long twips, double dpi)
{
    return static_cast<int>(WindowPosition::twipsToPixels(twips, dpi));
}

bool anyScreenShows(const QRect& rect)
{
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

// Works in the "Windows" section and gives the caller's section back, so a placement call in the
// middle of other settings work does not redirect it.
class WindowsSection
{
public:
    explicit WindowsSection(PrivateIni& ini) : m_ini(ini), m_previous(ini.sectionName())
    {
        m_ini.SectionName(kSection);
    }
    ~WindowsSection()
    {
        if (!m_previous.empty())
            m_ini.SectionName(m_previous);
    }
    WindowsSection(const WindowsSection&) = delete;
    WindowsSection& operator=(const WindowsSection&) = delete;

private:
    PrivateIni& m_ini;
    std::string m_previous;
};

} // namespace

void CentreWindow(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    // The frame is part of what the user sees; before the first show it is not known yet and
    // the window's own size is the best measure.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void restoreWindowPosition(QWidget* window, PrivateIni& ini, const std::string& key, bool sizeable)
{
    if (!window)
        return;
    std::string value;
    {
        const WindowsSection section(ini);
        value = ini.GetString(key);
    }
    const WindowPosition::Restore how = WindowPosition::restoreOf(value, sizeable);
    if (how == WindowPosition::Restore::Centre) {
        CentreWindow(window);
        return;
    }
    const WindowPosition stored = WindowPosition::parse(value);
    const Dpi dpi = dpiOf(window);
    const QPoint topLeft(toPixels(stored.left(), dpi.x), toPixels(stored.top(), dpi.y));
    QSize size = window->size();
    if (how == WindowPosition::Restore::MoveAndSize)
        size = QSize(toPixels(stored.width(), dpi.x), toPixels(stored.height(), dpi.y));
    if (!anyScreenShows(QRect(topLeft, size))) {
        if (how == WindowPosition::Restore::MoveAndSize)
            window->resize(size);
        CentreWindow(window);
        return;
    }
    if (how == WindowPosition::Restore::MoveAndSize)
        window->resize(size);
    window->move(topLeft);
}

bool saveWindowPosition(QWidget* window, PrivateIni& ini, const std::string& key)
{
    if (!window)
        return false;
    // pos() is the frame's corner and size() the inside, which is exactly what move() and
    // resize() take back, so a saved place restores without creeping by the frame's width.
    QPoint topLeft = window->pos();
    QSize size = window->size();
    if ((window->isMinimized() || window->isMaximized()) && window->normalGeometry().isValid()) {
        const QRect normal = window->normalGeometry();
        const QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
        topLeft = normal.topLeft() - frameOffset;
        size = normal.size();
    }
    const Dpi dpi = dpiOf(window);
    const WindowPosition place(WindowPosition::pixelsToTwips(topLeft.x(), dpi.x),
                               WindowPosition::pixelsToTwips(topLeft.y(), dpi.y),
                               WindowPosition::pixelsToTwips(size.width(), dpi.x),
                               WindowPosition::pixelsToTwips(size.height(), dpi.y));
    const WindowsSection section(ini);
    return ini.IniWrite(key, place.format());
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
}

void SetTopMost(QWidget* window, bool topMost)
{
    if (!window)
        return;
    QWidget* top = window->window();
    if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    // Changing a window's flags hides it; a window that was shown is shown again.
    const bool wasVisible = top->isVisible();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (wasVisible)
        top->show();
}

} // namespace norvo
