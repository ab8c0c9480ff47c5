#include "mainwindow/ui/CommandRouter.h"

#include "mainwindow/ui/MainCommands.h"

namespace norvo {

CommandRouter::CommandRouter(std::function<int()> currentView)
    : m_currentView(std::move(currentView))
{
}

void CommandRouter::add(const QString& tool, Handler handler, int view)
{
    // Checked in every build, not only with assertions on: a route for a tool the table does
    // not list leaves its menu item disabled for good, and nothing else would say why.
    if (!MainCommands::exists(tool) || MainCommands::handledByWindow(tool))
        qFatal("Command %s is routed but not listed in the command table (MainCommands)",
               qUtf8Printable(tool));
    if (m_routes.value(tool.toLower()).count(view))
        qFatal("Command %s is routed twice for one view", qUtf8Printable(tool));
    m_routes[tool.toLower()][view] = std::move(handler);
}

bool CommandRouter::run(const QString& tool) const
{
    const auto routes = m_routes.constFind(tool.toLower());
    if (routes == m_routes.constEnd())
        return false;
    auto route = routes->find(m_currentView());
    if (route == routes->end())
        route = routes->find(kAnyView);
    if (route == routes->end())
        return false;
    route->second();
    return true;
}

bool CommandRouter::routes(const QString& tool) const
{
    return m_routes.contains(tool.toLower());
}

} // namespace norvo
