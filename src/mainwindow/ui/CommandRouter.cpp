#include "mainwindow/ui/CommandRouter.h"

#include "mainwindow/ui/MainCommands.h"

namespace norvo {

CommandRouter::CommandRouter(std::function<int()> currentView)
    : m_currentView(std::move(currentView))
{
}

void CommandRouter::add(const QString& tool, Handler handler, int view)
{
    Q_ASSERT(MainCommands::exists(tool) && !MainCommands::handledByWindow(tool));
    Q_ASSERT(!m_routes.value(tool.toLower()).count(view));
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
