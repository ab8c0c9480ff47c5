#pragma once
// The tools of the main window's menus and toolbars, addressed by name. One tool (say
// "btnSave") can stand in several bands at once (the File menu, the Notes menu, both toolbars);
// each band holds its own QAction, parented to the band and named after the tool, while the
// tool's state lives here once: enabling, hiding or checking a tool does it in every band.
// Names are compared without regard to case.
//
// A tool is offered only when its command exists (MainCommands): the program may enable a tool
// whose command is not built yet, and it still shows disabled. Menus that open a band count as
// existing.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;

namespace norvo {

class ToolSet : public QObject
{
    Q_OBJECT

public:
    explicit ToolSet(QObject* parent = nullptr);

    // Adds one band's instance of a tool; a known tool keeps its state and its spelling.
    void add(const QString& tool, QAction* action);
    bool contains(const QString& tool) const;
    QStringList tools() const;
    QList<QAction*> actions(const QString& tool) const;
    // The tool's name as first added ("btnSave" for "BTNSAVE"); empty for an unknown tool.
    QString canonical(const QString& tool) const;

    // The state the program sets; unknown tools are ignored and read as false.
    void setEnabled(const QString& tool, bool enabled);
    bool isEnabled(const QString& tool) const;
    void setVisible(const QString& tool, bool visible);
    bool isVisible(const QString& tool) const;
    void setChecked(const QString& tool, bool checked);
    bool isChecked(const QString& tool) const;

    // Whether the tool's command exists; set once from the command table.
    void setAvailable(const QString& tool, bool available);
    bool isAvailable(const QString& tool) const;
    // Enabled and available: what the user can click.
    bool isActive(const QString& tool) const;

    // The command table's decision: given a tool and what the program last set for it
    // (setEnabled), whether it is enabled now. Without one the program's word stands.
    using Decider = std::function<bool(const QString& tool, bool word)>;
    void setDecider(Decider decider);
    // Asks the decider again for every tool (the window's state changed).
    void refresh();

    // A band may hide one of its own instances (a page of the power bar) on top of the tool's
    // visibility.
    static void setHiddenInBand(QAction* action, bool hidden);
    static bool isHiddenInBand(const QAction* action);

signals:
    // The user chose an active tool, in whichever band.
    void triggered(const QString& tool);

private:
    struct Tool
    {
        QString name;
        bool enabled = true;
        bool visible = true;
        bool checked = false;
        bool available = false;
        QList<QPointer<QAction>> actions;
    };
    Tool* find(const QString& tool);
    const Tool* find(const QString& tool) const;
    bool decide(const Tool& tool) const;
    void apply(const Tool& tool, QAction* action) const;
    void applyAll(const Tool& tool) const;

    QHash<QString, Tool> m_tools; // by lower-case name
    Decider m_decider;
};

} // namespace norvo
