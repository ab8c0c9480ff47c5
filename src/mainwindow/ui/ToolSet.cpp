/*
 * Keeps one state record per tool, keyed by lower-case name, and pushes it onto every QAction
 * registered for that tool. Each setter updates the record and calls applyAll(), which sets
 * enabled, visible and checked on each action still alive. Enabled comes from decide():
 * availability first, then the decider or the program's own word. Each action stores its tool's
 * name and its last tool visibility as dynamic properties. This lets the static band functions
 * combine the band's flag with the tool's visibility without reaching the ToolSet. Actions are
 * held by QPointer, so destroyed ones are skipped.
 */
#include "mainwindow/ui/ToolSet.h"

#include <QAction>

namespace norvo {

namespace {

// Dynamic property names set on the registered QActions.
const char* const kHiddenInBand = "norvoHiddenInBand";
const char* const kToolName = "norvoTool";
const char* const kToolVisible = "norvoToolVisible";

} // namespace

ToolSet::ToolSet(QObject* parent) : QObject(parent) {}

ToolSet::Tool* ToolSet::find(const QString& tool)
{
    // Keys are lower-case, so "BTNSAVE" and "btnSave" find the same record.
    auto it = m_tools.find(tool.toLower());
    return it == m_tools.end() ? nullptr : &it.value();
}

const ToolSet::Tool* ToolSet::find(const QString& tool) const
{
    auto it = m_tools.constFind(tool.toLower());
    return it == m_tools.constEnd() ? nullptr : &it.value();
}

void ToolSet::add(const QString& tool, QAction* action)
{
    if (!action || tool.isEmpty())
        return;
    Tool& t = m_tools[tool.toLower()];
    // The first spelling added stays the tool's name; later spellings only add actions.
    if (t.name.isEmpty())
        t.name = tool;
    t.actions.append(action);
    action->setObjectName(tool);
    action->setProperty(kToolName, t.name);
    // The name is read from the action's property at click time. The signal fires only while the
    // tool is active, with the canonical name.
    connect(action, &QAction::triggered, this, [this, action] {
        const QString name = action->property(kToolName).toString();
        if (isActive(name))
            emit triggered(name);
    });
    // A checkable action brings its own check state into the tool's record before it is applied.
    if (action->isCheckable())
        t.checked = action->isChecked();
    apply(t, action);
}

bool ToolSet::contains(const QString& tool) const
{
    return find(tool) != nullptr;
}

QStringList ToolSet::tools() const
{
    QStringList out;
    for (const Tool& t : m_tools)
        out << t.name;
    // Canonical names, sorted.
    out.sort();
    return out;
}

QList<QAction*> ToolSet::actions(const QString& tool) const
{
    QList<QAction*> out;
    if (const Tool* t = find(tool))
        for (const QPointer<QAction>& a : t->actions)
            if (a)
                out << a.data();
    return out;
}

QString ToolSet::canonical(const QString& tool) const
{
    const Tool* t = find(tool);
    return t ? t->name : QString();
}

bool ToolSet::decide(const Tool& tool) const
{
    // Availability overrides everything, including the decider. The decider sees only the
    // program's enabled value.
    if (!tool.available)
        return false;
    return m_decider ? m_decider(tool.name, tool.enabled) : tool.enabled;
}

void ToolSet::apply(const Tool& tool, QAction* action) const
{
    action->setEnabled(decide(tool));
    action->setProperty(kToolVisible, tool.visible);
    // Shown only when both the tool is visible and the band has not hidden this instance.
    action->setVisible(tool.visible && !action->property(kHiddenInBand).toBool());
    if (action->isCheckable())
        action->setChecked(tool.checked);
}

void ToolSet::applyAll(const Tool& tool) const
{
    for (const QPointer<QAction>& a : tool.actions)
        if (a)
            apply(tool, a);
}

void ToolSet::setEnabled(const QString& tool, bool enabled)
{
    if (Tool* t = find(tool)) {
        t->enabled = enabled;
        applyAll(*t);
    }
}

bool ToolSet::isEnabled(const QString& tool) const
{
    const Tool* t = find(tool);
    return t && t->enabled;
}

void ToolSet::setVisible(const QString& tool, bool visible)
{
    if (Tool* t = find(tool)) {
        t->visible = visible;
        applyAll(*t);
    }
}

bool ToolSet::isVisible(const QString& tool) const
{
    const Tool* t = find(tool);
    return t && t->visible;
}

void ToolSet::setChecked(const QString& tool, bool checked)
{
    if (Tool* t = find(tool)) {
        t->checked = checked;
        applyAll(*t);
    }
}

bool ToolSet::isChecked(const QString& tool) const
{
    const Tool* t = find(tool);
    return t && t->checked;
}

void ToolSet::setAvailable(const QString& tool, bool available)
{
    if (Tool* t = find(tool)) {
        t->available = available;
        applyAll(*t);
    }
}

bool ToolSet::isAvailable(const QString& tool) const
{
    const Tool* t = find(tool);
    return t && t->available;
}

bool ToolSet::isActive(const QString& tool) const
{
    const Tool* t = find(tool);
    return t && decide(*t);
}

void ToolSet::setDecider(Decider decider)
{
    m_decider = std::move(decider);
    refresh();
}

void ToolSet::refresh()
{
    // std::as_const keeps the range loop from detaching the QHash.
    for (const Tool& t : std::as_const(m_tools))
        applyAll(t);
}

void ToolSet::setHiddenInBand(QAction* action, bool hidden)
{
    if (!action)
        return;
    action->setProperty(kHiddenInBand, hidden);
    const QVariant toolVisible = action->property(kToolVisible);
    // An action that was never added to a ToolSet has no tool-visibility property, and counts as
    // visible.
    action->setVisible((!toolVisible.isValid() || toolVisible.toBool()) && !hidden);
}

bool ToolSet::isHiddenInBand(const QAction* action)
{
    return action && action->property(kHiddenInBand).toBool();
}

} // namespace norvo
