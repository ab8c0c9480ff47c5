#pragma once
// The main window's commands by tool name: one table from a tool or menu item (its object
// name) to the handler that carries it out, in either view or in one of them. Its names are
// those of the command table (MainCommands); a tool of that table that the window carries
// out itself never reaches the router.

#include <QHash>
#include <QString>
#include <functional>
#include <map>

namespace norvo {

class CommandRouter
{
public:
    using Handler = std::function<void()>;
    // The view a route belongs to: kAnyView, kNotesView or kStylesView (session/WindowIds.h).
    static constexpr int kAnyView = 0;

    // `currentView` says which view the window shows when a command arrives.
    explicit CommandRouter(std::function<int()> currentView);

    // Routes `tool` in `view` to `handler` (names compared without regard to case). Each tool
    // must be listed in the command table and routed once per view.
    void add(const QString& tool, Handler handler, int view = kAnyView);
    // Carries out the tool's command for the shown view; false when it has none there.
    [[nodiscard]] bool run(const QString& tool) const;
    // True when the tool has a route in some view.
    bool routes(const QString& tool) const;

private:
    std::function<int()> m_currentView;
    QHash<QString, std::map<int, Handler>> m_routes;
};

} // namespace norvo
