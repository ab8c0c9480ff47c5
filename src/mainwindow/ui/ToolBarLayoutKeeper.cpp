/*
 * Saves and restores the main window's toolbar arrangement: the window's own Base64 state record
 * plus, for each band, whether it is shown and which tools it shows in what order. The constructor
 * takes the built-in state and watches the window's signals and each bar's mouse presses, so that
 * user changes set m_changed. apply() and loadSaved() restore a layout without setting the flag,
 * while reloadStandard() and setShownTools() set it. A band's tool order is the order of its
 * QActions, and a hidden tool carries ToolSet's per-band flag; shownTools() reads both back.
 * saveIfChanged() writes the file only when the flag is set.
 */
#include "mainwindow/ui/ToolBarLayoutKeeper.h"

#include "mainwindow/ui/MainBands.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmToolBarTools.h"
#include "platform/ModalCount.h"

#include <QAction>
#include <QEvent>
#include <QToolBar>
#include <filesystem>
#include <unistd.h>

namespace norvo {

namespace {

// One band the layout covers: its object name, whether the built-in layout shows it, and whether
// its tool list is part of the layout.
struct BandDefault
{
    const char* name;
    bool shown;
    bool toolsChosen; // the power bar's tools come in pages and are not chosen one by one
};

// The catalogue follows this order, so current() writes the bands in it. "barPower" has
// toolsChosen false, so its tool list is empty, and customize() and setShownTools() both pass it
// by.
constexpr BandDefault kBands[] = {
    {"lrgTBar", true, true},
    {"smlTBar", false, true},
    {"xtraToolBar", false, true},
    {"barPower", true, false},
};

std::vector<std::string> stdStrings(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// Actions without an object name are skipped. ToolSet::add names each action after its tool, so
// what remains is the bar's tools in bar order.
QList<QAction*> toolActions(const QToolBar* bar)
{
    QList<QAction*> out;
    for (QAction* action : bar->actions())
        if (!action->objectName().isEmpty())
            out << action;
    return out;
}

} // namespace

ToolBarLayoutKeeper::ToolBarLayoutKeeper(frm1& window, std::string appDir,
                                         std::string shippedDataDir, QObject* parent)
    : QObject(parent), m_window(window), m_appDir(std::move(appDir)),
      m_shippedDataDir(std::move(shippedDataDir))
{
    // Taken before any saved layout is applied, so it is the arrangement as built. apply() falls
    // back on it when a layout has no window state.
    m_builtInState = m_window.saveState();
    connect(&m_window, &frm1::toolBarShownChanged, this, [this] { markChanged(); });
    connect(&m_window, &frm1::customizeToolBarRequested, this,
            [this](const QString& band) { customize(band); });
    for (const BandDefault& band : kBands)
        if (QToolBar* b = bar(QLatin1String(band.name))) {
            // Dragging a bar is the one move the window does not announce: the record of where
            // the bars stand is compared from the press to the release.
            b->installEventFilter(this);
            // Floating or docking a bar is a change as well.
            connect(b, &QToolBar::topLevelChanged, this, [this] { markChanged(); });
        }
}

// A band whose tools are not chosen one by one gets an empty tool list, and an empty list means
// "no tool list" everywhere below.
ToolBarCatalogue ToolBarLayoutKeeper::catalogue()
{
    ToolBarCatalogue out;
    for (const BandDefault& band : kBands)
        out.push_back({band.name,
                       band.toolsChosen ? stdStrings(MainBands::toolsOf(QLatin1String(band.name)))
                                        : std::vector<std::string>{},
                       band.shown});
    return out;
}

QToolBar* ToolBarLayoutKeeper::bar(const QString& band) const
{
    return m_window.bands().toolBars.value(band);
}

ToolBarLayout ToolBarLayoutKeeper::current() const
{
    ToolBarLayout layout;
    // Base64 lets the window's binary record sit in the layout's string field.
    layout.windowState = m_window.saveState().toBase64().toStdString();
    for (const ToolBarBand& band : catalogue()) {
        const QString name = QString::fromStdString(band.name);
        layout.bands.push_back(
            {band.name, m_window.isToolBarShown(name),
             band.tools.empty() ? std::vector<std::string>{} : stdStrings(shownTools(name))});
    }
    return layout;
}

void ToolBarLayoutKeeper::apply(const ToolBarLayout& layout)
{
    const QByteArray state =
        layout.windowState.empty()
            ? m_builtInState
            : QByteArray::fromBase64(QByteArray::fromStdString(layout.windowState));
    // A record the window cannot read leaves the bars where they are.
    (void)m_window.restoreState(state);
    // setToolBarShown can emit toolBarShownChanged, and setShownTools calls markChanged. The flag
    // is put back afterwards, so applying a layout never counts as a change.
    const bool wasChanged = m_changed;
    for (const BandLayout& band : layout.bands) {
        const QString name = QString::fromStdString(band.name);
        m_window.setToolBarShown(name, band.shown);
        // A band with no tool list in the layout keeps the tools it shows now.
        if (!band.tools.empty()) {
            QStringList tools;
            for (const std::string& tool : band.tools)
                tools << QString::fromStdString(tool);
            setShownTools(name, tools);
        }
    }
    m_changed = wasChanged;
}

LayoutFileRead ToolBarLayoutKeeper::loadSaved()
{
    LayoutFileRead read = ReadToolBarLayoutFile(layoutPath(), catalogue());
    if (read.status == LayoutFileStatus::Read) {
        apply(*read.layout);
        // After a saved layout is applied, the exit tool's own visibility is switched on, whatever
        // the file held.
        m_window.tools().setVisible(QStringLiteral("btnExit"), true);
    }
    return read;
}

void ToolBarLayoutKeeper::reloadStandard()
{
    const std::string path = standardPath();
    // Without a standard file a default LayoutFileRead is used. Any status other than Read falls
    // back on the built-in layout.
    LayoutFileRead read =
        path.empty() ? LayoutFileRead{} : ReadToolBarLayoutFile(path, catalogue());
    apply(read.status == LayoutFileStatus::Read ? *read.layout : BuiltInToolBarLayout(catalogue()));
    // Marked after apply(), since apply() leaves the flag as it found it.
    markChanged();
}

// The catalogue's list, in built-in order. It is empty for an unknown band and for the power bar.
QStringList ToolBarLayoutKeeper::toolsOf(const QString& band) const
{
    for (const ToolBarBand& b : catalogue())
        if (QString::fromStdString(b.name) == band) {
            QStringList out;
            for (const std::string& tool : b.tools)
                out << QString::fromStdString(tool);
            return out;
        }
    return {};
}

QStringList ToolBarLayoutKeeper::shownTools(const QString& band) const
{
    QStringList out;
    // Only the band's own hide flag counts here. A tool switched off through ToolSet::setVisible
    // but not hidden in the band is still listed.
    if (const QToolBar* b = bar(band))
        for (const QAction* action : toolActions(b))
            if (!ToolSet::isHiddenInBand(action))
                out << action->objectName();
    return out;
}

void ToolBarLayoutKeeper::setShownTools(const QString& band, const QStringList& tools)
{
    QToolBar* b = bar(band);
    const QStringList known = toolsOf(band);
    if (!b || known.isEmpty())
        return;
    QStringList shown;
    // Matching ignores case, keeps the catalogue's spelling and drops unknown names and repeats.
    // For example, {"BTNSAVE", "btnOpen", "btnSave", "xyz"} against known {"btnOpen", "btnSave"}
    // gives {"btnSave", "btnOpen"}.
    for (const QString& tool : tools)
        for (const QString& k : known)
            if (k.compare(tool, Qt::CaseInsensitive) == 0 && !shown.contains(k))
                shown << k;
    // Nothing valid, or the same tools as now: no change is made and nothing is marked.
    if (shown.isEmpty() || shown == shownTools(band))
        return;

    // The shown tools in their order, then the hidden ones in built-in order.
    QStringList order = shown;
    // For example, known {A, B, C, D} with shown {C, A} gives the order {C, A, B, D}.
    for (const QString& k : known)
        if (!order.contains(k))
            order << k;
    QList<QAction*> actions = toolActions(b);
    QStringList present;
    for (const QAction* action : actions)
        present << action->objectName();
    // The bar is rebuilt only when its order differs: every tool action is removed and the sorted
    // list is added back.
    if (present != order) {
        QList<QAction*> sorted;
        for (const QString& tool : order)
            for (QAction* action : actions)
                if (action->objectName() == tool)
                    sorted << action;
        for (QAction* action : actions)
            b->removeAction(action);
        b->addActions(sorted);
        // Called again once the actions have been re-added to the bar.
        MainBands::attachDropDowns(b);
    }
    for (QAction* action : toolActions(b))
        ToolSet::setHiddenInBand(action, !shown.contains(action->objectName()));
    markChanged();
}

void ToolBarLayoutKeeper::customize(const QString& band)
{
    QList<frmToolBarTools::Band> bands;
    for (const ToolBarBand& b : catalogue()) {
        if (b.tools.empty())
            continue;
        const QString name = QString::fromStdString(b.name);
        // Each band's title and its tool list are filled from the bar itself, in bar order. Bands
        // with an empty catalogue list are left out.
        frmToolBarTools::Band entry{name, bar(name)->windowTitle(), {}, shownTools(name)};
        for (const QAction* action : toolActions(bar(name)))
            // The tooltip tells the large bar's two "New" buttons apart.
            entry.tools << qMakePair(action->objectName(), action->toolTip().isEmpty()
                                                               ? action->iconText()
                                                               : action->toolTip());
        bands << entry;
    }
    frmToolBarTools dialog(bands, band, &m_window);
    // While the dialog runs, ModalCount is above zero; TrayIcon reads this to disable its menu and
    // ignore clicks.
    ModalCount::Scope modal;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Every customisable band is written back, not only `band`. setShownTools ignores the
    // unchanged ones and any empty choice.
    for (const frmToolBarTools::Band& b : bands)
        setShownTools(b.name, dialog.shownTools(b.name));
}

std::string ToolBarLayoutKeeper::layoutPath() const
{
    return m_appDir + "/" + std::string(kToolBarLayoutFileName);
}

std::string ToolBarLayoutKeeper::standardPath() const
{
    std::error_code error;
    // The program directory comes first, then the shipped one, and empty entries are skipped. The
    // error_code overload turns a filesystem error into "not found" instead of an exception.
    for (const std::string& dir : {m_appDir, m_shippedDataDir}) {
        if (dir.empty())
            continue;
        const std::string path = dir + "/" + std::string(kStandardToolBarFileName);
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return {};
}

AtomicFile::Result ToolBarLayoutKeeper::saveIfChanged(AtomicFile::WriteFunction writer)
{
    // A program directory that cannot be written (a shared, locked-down installation) keeps
    // its layout file as it is; that is no error.
    if (!m_changed || ::access(m_appDir.c_str(), W_OK) != 0)
        return {};
    AtomicFile::Result result = WriteToolBarLayoutFile(layoutPath(), current(), std::move(writer));
    // The flag is cleared only on success, so a failed write is tried again at the next save.
    if (result)
        m_changed = false;
    return result;
}

bool ToolBarLayoutKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the bars only. A press records the state, and a release compares against
    // it; a release with no recorded press is ignored.
    if (event->type() == QEvent::MouseButtonPress)
        m_stateAtPress = m_window.saveState();
    else if (event->type() == QEvent::MouseButtonRelease && !m_stateAtPress.isEmpty()) {
        if (m_window.saveState() != m_stateAtPress)
            markChanged();
        m_stateAtPress.clear();
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace norvo
