/*
 * The main window. It builds the toolbars from a ToolSet and the splitter with the list bar, the
 * tree column (file selector above the note and style trees) and the note editor, plus the status
 * strip; user actions leave as signals such as commandTriggered. setDataLoaded() decides which
 * tools and panes are usable. Keys go installKeyMap() → runKeyCommand() → onTool(), gated by
 * m_loaded and the optional key gate. Widths and window placement are exchanged in twips at the
 * window's logical DPI, and closing asks the close handler first.
 */
#include "mainwindow/ui/frm1.h"

#include "mainwindow/CommandTable.h"
#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolBarFocus.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/cSplit.h"
#include "noteeditor/ui/NoteEditor.h"
#include "settings/WindowPosition.h"
#include "widgets/ui/DialogOwner.h"
#include "widgets/ui/TreeListView.h"
#include "widgets/ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace norvo {

namespace {

// Converted to pixels for the minimum height in the constructor.
constexpr long long kMinWindowHeightTw = 2000;

// Which toolbar each View menu toggle shows and hides.
const QList<QPair<QString, QString>>& toggles()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("shwLargeBar"), QStringLiteral("lrgTBar")},
        {QStringLiteral("shwSmallBar"), QStringLiteral("smlTBar")},
        {QStringLiteral("shwExtrasBar"), QStringLiteral("xtraToolBar")},
        {QStringLiteral("shwPowerBar"), QStringLiteral("barPower")},
    };
    return list;
}

// Returns an empty name for a bar with no View toggle.
QString toggleOf(const QString& band)
{
    for (const auto& [tool, bar] : toggles())
        if (bar == band)
            return tool;
    return {};
}

// Outside a desktop session Qt may know no icon theme, nor where themes live, and the
// toolbars would fall back to drawn badges; the freedesktop locations and the desktop's default
// theme are used then when they are installed.
void ensureIconTheme()
{
    const QString current = QIcon::themeName();
    // A theme other than hicolor is kept as it is; only a missing theme or hicolor leads to the
    // search below.
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(':', Qt::SkipEmptyParts))
        if (!paths.contains(dir + QStringLiteral("/icons")))
            paths << dir + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    // The first search path holding Adwaita selects it; when none does, the theme stays as it was.
    for (const QString& base : paths)
        if (QDir(base + QStringLiteral("/Adwaita")).exists()) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
}

bool anyScreenShows(const QRect& rect)
{
    const auto screens = QGuiApplication::screens();
    // A rectangle counts as shown when it overlaps the available area of any screen, even partly.
    return std::any_of(screens.begin(), screens.end(), [&rect](const QScreen* screen) {
        return screen->availableGeometry().intersects(rect);
    });
}

} // namespace

frm1::frm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm1"));
    setWindowTitle(appTitle());
    // Runs before the bands are built so their tools can find theme icons.
    ensureIconTheme();
    OwnParentlessDialogs(this);
    if (QApplication::windowIcon().isNull())
        setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor")));

    m_tools = new ToolSet(this);
    m_bands = buildBands(this, *m_tools);
    KeepToolBarsOutOfFocus(this);
    connect(m_tools, &ToolSet::triggered, this, &frm1::onTool);
    // Sets the View toggles' check marks from the bars' current visibility.
    for (const auto& [tool, bar] : toggles())
        m_tools->setChecked(tool, isToolBarShown(bar));

    // Panes.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralPane"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(2, 2, 2, 2);

    m_split = new cSplit(central);
    centralLayout->addWidget(m_split);

    m_listBarPane = new QFrame(m_split);
    m_listBarPane->setObjectName(QStringLiteral("lstBar"));

    m_treeColumn = new QWidget(m_split);
    m_treeColumn->setObjectName(QStringLiteral("treeColumn"));
    auto* columnLayout = new QVBoxLayout(m_treeColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(3);
    m_fileSelector = new FileSelector(m_treeColumn);
    columnLayout->addWidget(m_fileSelector);
    m_treePane = new QWidget(m_treeColumn);
    m_treePane->setObjectName(QStringLiteral("picBx_2"));
    auto* treeLayout = new QVBoxLayout(m_treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_noteModel = new TreeListModel(this);
    m_styleModel = new TreeListModel(this);
    m_fileModel = new TreeListModel(this);
    m_noteTree = new TreeListView(m_treePane);
    m_noteTree->setObjectName(QStringLiteral("TList"));
    m_noteTree->setTreeListModel(m_noteModel);
    m_styleTree = new TreeListView(m_treePane);
    m_styleTree->setObjectName(QStringLiteral("tlmStyles"));
    m_styleTree->setTreeListModel(m_styleModel);
    m_styleTree->hide();
    treeLayout->addWidget(m_noteTree);
    treeLayout->addWidget(m_styleTree);
    columnLayout->addWidget(m_treePane, 1);
    m_fileSelector->setModel(m_fileModel);

    m_notePane = new QWidget(m_split);
    m_notePane->setObjectName(QStringLiteral("picBx_4"));
    auto* noteLayout = new QVBoxLayout(m_notePane);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_noteEditor = new NoteEditor(m_notePane);
    noteLayout->addWidget(m_noteEditor);

    // Until the stored state is restored the list bar is hidden.
    m_split->restore(false, 1450, 2800);
    m_split->setPanes(m_listBarPane, m_treeColumn, m_notePane);
    connect(m_split, &cSplit::Moved, this, &frm1::splitterMoved);
    setCentralWidget(central);

    m_statBar = new NrvStatBar(this);
    m_statBar->addMainWindowPanels();
    setStatusBar(m_statBar);
    connect(m_statBar, &NrvStatBar::Click, this, &frm1::statusPanelClicked);

    installKeyMap();
    connect(m_fileSelector, &FileSelector::popupDismissed, this,
            [this] { (m_view == kStylesView ? m_styleTree : m_noteTree)->setFocus(); });

    connect(m_noteTree, &TreeListView::itemActivated, this, [this](int item) {
        // Each tree reports only while its view is shown, so the hidden tree's items never come
        // out as treeItemActivated.
        if (m_view == kNotesView)
            emit treeItemActivated(item);
    });
    connect(m_styleTree, &TreeListView::itemActivated, this, [this](int item) {
        if (m_view == kStylesView)
            emit treeItemActivated(item);
    });
    connect(m_fileSelector, &FileSelector::fileChosen, this, &frm1::fileChosen);

    setMinimumHeight(pixelsFromTwips(kMinWindowHeightTw));
    // 900×650 pixels, reduced to 90% of the primary screen's available size when that is smaller.
    QSize size(900, 650);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);

    showView(kNotesView);
    // Until a data set is open the window is empty.
    m_loaded = true;
    setDataLoaded(false, false);
}

frm1::~frm1()
{
    // The models stop observing the core lists before anything else goes.
    m_noteModel->setList(nullptr);
    m_styleModel->setList(nullptr);
    m_fileModel->setList(nullptr);
}

// ---- Loaded and empty state --------------------------------------------------------------

void frm1::setDataLoaded(bool loaded, bool writable)
{
    writable = writable && loaded;
    m_loaded = loaded;
    m_readOnly = loaded && !writable;
    showCaption(m_caption.isEmpty() ? appTitle() : m_caption);

    for (const QString& tool : MainBands::toolsOf(QStringLiteral("mFile")))
        m_tools->setEnabled(tool, writable);
    m_tools->setEnabled(QStringLiteral("mnuDataSet"), true);
    m_tools->setVisible(QStringLiteral("mnuDataSet"), true);
    m_tools->setEnabled(QStringLiteral("btnExit"), true);

    // These band loops come before the calls that follow, so the later calls win for any of those
    // tools that also sit on the large or small bar.
    for (const QString& band : {QStringLiteral("lrgTBar"), QStringLiteral("smlTBar")})
        for (const QString& tool : MainBands::toolsOf(band))
            m_tools->setEnabled(tool, writable);
    // Reapplies the stored search availability after the band loop has set those buttons by
    // writability.
    setSearchButtons(m_searchAvailable);
    if (loaded) {
        m_tools->setEnabled(QStringLiteral("btnBack"), false);
        m_tools->setEnabled(QStringLiteral("btnFwd"), false);
    }
    m_tools->setEnabled(QStringLiteral("btnExit"), true);

    for (const char* menu : {"mnuNotes", "mnuTools", "mnuHelp", "mnuZIZ", "mnuOptions", "mnuView"})
        m_tools->setEnabled(QLatin1String(menu), loaded);
    m_tools->setEnabled(QStringLiteral("btnSpellCheck"), loaded && m_allowSpeller);
    // Exporting only reads, so a data set open read-only exports too.
    m_tools->setEnabled(QStringLiteral("btnExpText"), loaded);
    m_tools->setEnabled(QStringLiteral("btnExpHTML"), loaded);
    // Finding only reads too.
    m_tools->setEnabled(QStringLiteral("btnSearch"), loaded);

    m_fileSelector->setVisible(loaded);
    if (!loaded)
        m_fileSelector->hidePopup();
    // The strip shows only with a data set loaded and at least one panel.
    m_statBar->setVisible(loaded && m_statBar->panelCount() > 0);

    // Unloading returns to the notes view and empties the editor.
    if (!loaded) {
        if (m_view == kStylesView)
            showView(kNotesView);
        m_noteEditor->NoNotes();
        showCaption(appTitle());
    }

    m_treePane->setEnabled(loaded);
    m_notePane->setEnabled(loaded);
    // Save and Cancel start disabled after any change of loaded state.
    setSaveButtons(false);
}

void frm1::setAllowSpeller(bool allow)
{
    // The flag is also checked by setToolEnabled() and setDataLoaded(). Allowing does not enable
    // the button by itself; a later enable call does.
    m_allowSpeller = allow;
    if (!allow)
        m_tools->setEnabled(QStringLiteral("btnSpellCheck"), false);
}

void frm1::setSearchButtons(bool available)
{
    // Stored so that setDataLoaded() can reapply it.
    m_searchAvailable = available;
    for (const char* tool : {"btnFound", "btnPriorFnd", "btnNextFnd"})
        m_tools->setEnabled(QLatin1String(tool), available);
}

void frm1::setSaveButtons(bool enabled)
{
    m_tools->setEnabled(QStringLiteral("btnSave"), enabled);
    m_tools->setEnabled(QStringLiteral("btnCancel"), enabled);
}

void frm1::showCaption(const QString& caption)
{
    m_caption = caption;
    setWindowTitle(shownTitle(caption, m_loaded && m_readOnly));
}

// For example, caption = title + four blanks + "Work\Plans", read-only, gives "Work/Plans (read
// only) — " + title. A caption equal to the title gives "(read only) — " + title, or just the
// title when writable. Any other caption is shown as the document unchanged.
QString frm1::shownTitle(const QString& caption, bool readOnly)
{
    // The program's caption is its title, four blanks and the path of the shown folder with
    // "\" between the names. The desktop's convention puts the document first and the program
    // last, with "/" between folders.
    const QString title = appTitle();
    const QString lead = title + QStringLiteral("    ");
    QString document;
    if (caption.startsWith(lead))
        document = caption.mid(lead.size()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    else if (caption != title)
        document = caption;
    if (readOnly)
        document +=
            document.isEmpty() ? QStringLiteral("(read only)") : QStringLiteral(" (read only)");
    return document.isEmpty() ? title : document + QStringLiteral(" \u2014 ") + title;
}

// ---- Trees -------------------------------------------------------------------------------

void frm1::setNoteTree(TreeList* list)
{
    m_noteModel->setList(list);
}

void frm1::setStyleTree(TreeList* list)
{
    m_styleModel->setList(list);
}

void frm1::setFileList(TreeList* list)
{
    m_fileModel->setList(list);
}

void frm1::setPictureProvider(TreeListModel::PictureProvider provider)
{
    // All three models get the same provider; the last call takes it by move.
    m_noteModel->setPictureProvider(provider);
    m_styleModel->setPictureProvider(provider);
    m_fileModel->setPictureProvider(std::move(provider));
}

void frm1::showView(int view)
{
    // Any value other than kStylesView selects the notes view.
    m_view = view == kStylesView ? kStylesView : kNotesView;
    const bool notes = m_view == kNotesView;
    m_noteTree->setVisible(notes);
    m_styleTree->setVisible(!notes);
    m_tools->setVisible(QStringLiteral("mnuNotes"), notes);
    m_tools->setVisible(QStringLiteral("mnuStyles"), !notes);
}

void frm1::selectTreeItem(long index)
{
    TreeListView* tree = m_view == kStylesView ? m_styleTree : m_noteTree;
    tree->selectItem(static_cast<int>(index));
}

void frm1::dropFileList()
{
    // Does nothing with no data set loaded or with the selector hidden. Otherwise it toggles the
    // popup, and closing it hands focus back to the visible tree.
    if (!m_loaded || m_fileSelector->isHidden())
        return;
    if (m_fileSelector->isPopupShown()) {
        m_fileSelector->hidePopup();
        (m_view == kStylesView ? m_styleTree : m_noteTree)->setFocus();
    } else {
        m_fileSelector->showPopup();
    }
}

void frm1::setCurrentFileName(const QString& name)
{
    m_fileSelector->setCaption(name);
}

void frm1::setCurrentFileIcon(const QIcon& icon)
{
    m_fileSelector->setFileIcon(icon);
}

// ---- Note pane ---------------------------------------------------------------------------

// ---- Tools and bars ----------------------------------------------------------------------

void frm1::setToolEnabled(const QString& tool, bool enabled)
{
    // Whoever enables the editing tools, spelling stays off without a working checker.
    if (!m_allowSpeller && tool.compare(QLatin1String("btnSpellCheck"), Qt::CaseInsensitive) == 0)
        enabled = false;
    m_tools->setEnabled(tool, enabled);
}

bool frm1::isToolEnabled(const QString& tool) const
{
    return m_tools->isActive(tool);
}

void frm1::setToolBarShown(const QString& band, bool shown)
{
    // An unknown band name is ignored.
    QToolBar* bar = m_bands.toolBars.value(band);
    if (!bar)
        return;
    bar->setVisible(shown);
    // Keeps the View toggle's check mark in step with the bar.
    m_tools->setChecked(toggleOf(band), shown);
}

bool frm1::isToolBarShown(const QString& band) const
{
    const QToolBar* bar = m_bands.toolBars.value(band);
    return bar && !bar->isHidden();
}

void frm1::toggleToolBar(const QString& toggleTool)
{
    // Names match case-insensitively. toolBarShownChanged lets the stored options follow the
    // change. A name not in the list does nothing.
    for (const auto& [tool, band] : toggles())
        if (tool.compare(toggleTool, Qt::CaseInsensitive) == 0) {
            const bool shown = !isToolBarShown(band);
            setToolBarShown(band, shown);
            emit toolBarShownChanged(band, shown);
            return;
        }
}

// ---- The keyboard map ----------------------------------------------------------------------

void frm1::installKeyMap()
{
    // One shortcut per key; a key that means one thing in the tree and another elsewhere
    // (Ctrl+C copies items there, text in a box) picks its binding when it is pressed. Keys a
    // box or the tree handles on its own are theirs: a box takes its editing keys before any
    // shortcut, and the tree reports its own keys through the commands.
    QList<QKeySequence> order;
    QHash<QString, QList<const KeyBinding*>> byKey;
    for (const KeyBinding& binding : KeyMap()) {
        if (binding.owner != KeyOwner::Window)
            continue;
        const QKeySequence key = QKeySequence::fromString(
            QString::fromLatin1(binding.keys.data(), static_cast<qsizetype>(binding.keys.size())),
            QKeySequence::PortableText);
        // The key's text is the hash key, so bindings written differently but parsing to the same
        // sequence share one shortcut.
        if (!byKey.contains(key.toString()))
            order << key;
        byKey[key.toString()] << &binding;
    }
    for (const QKeySequence& key : order) {
        const QList<const KeyBinding*> bindings = byKey.value(key.toString());
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(QStringLiteral("key:") + key.toString(QKeySequence::PortableText));
        connect(shortcut, &QShortcut::activated, this, [this, bindings] {
            const bool inTree = focusInTree();
            for (const KeyBinding* binding : bindings) {
                if ((binding->scope == KeyScope::Tree && !inTree) ||
                    (binding->scope == KeyScope::NotTree && inTree))
                    continue;
                runKeyCommand(QString::fromLatin1(binding->command.data(),
                                                  static_cast<qsizetype>(binding->command.size())));
                return;
            }
        });
    }
}

bool frm1::focusInTree() const
{
    // Only focus on the tree views themselves counts, not focus on the file selector or on other
    // widgets in the tree column.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_noteTree || focus == m_styleTree);
}

void frm1::runKeyCommand(const QString& command)
{
    // No key does anything while no data set is open, and a key never runs what its tool
    // would refuse.
    if (!m_loaded || (m_keyGate && !m_keyGate(command)))
        return;
    // The file-list key is handled here and then reported; every other command goes through
    // onTool(), which reports it as well.
    if (command.compare(QLatin1String("keyFileList"), Qt::CaseInsensitive) == 0) {
        dropFileList();
        emit commandTriggered(command);
    } else {
        onTool(command);
    }
}

void frm1::setKeyGate(std::function<bool(const QString&)> gate)
{
    m_keyGate = std::move(gate);
}

void frm1::onTool(const QString& tool)
{
    // btnExit, shwShortcuts and the other shw tools are acted on here; all tools, including these,
    // are then emitted as commandTriggered. close() goes through closeEvent(), so the handler can
    // still keep the window open.
    if (tool.compare(QLatin1String("btnExit"), Qt::CaseInsensitive) == 0)
        close();
    else if (tool.compare(QLatin1String("shwShortcuts"), Qt::CaseInsensitive) == 0)
        setListBarShown(!isListBarShown());
    else if (tool.startsWith(QLatin1String("shw"), Qt::CaseInsensitive))
        toggleToolBar(tool);
    emit commandTriggered(tool);
}

void frm1::keyPressEvent(QKeyEvent* event)
{
    // Escape with no modifier other than the keypad flag is reported as keyEscape when loaded and
    // allowed by the gate. It is consumed even when it is not reported.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        if (m_loaded && (!m_keyGate || m_keyGate(QStringLiteral("keyEscape"))))
            emit commandTriggered(QStringLiteral("keyEscape"));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

QMenu* frm1::createPopupMenu()
{
    // The bars' own context menu offers the View menu's toggles, so hiding a bar that way
    // keeps the check marks and the stored options in step.
    auto* menu = new QMenu(this);
    for (const auto& [tool, band] : toggles()) {
        const QList<QAction*> actions = m_tools->actions(tool);
        if (!actions.isEmpty())
            menu->addAction(actions.first());
    }
    QString band;
    // Walks up from the widget under the pointer to find the toolbar it belongs to. Off any bar
    // the band stays empty, and the customize request carries an empty name.
    for (QWidget* w = childAt(mapFromGlobal(QCursor::pos())); w; w = w->parentWidget())
        if (qobject_cast<QToolBar*>(w)) {
            band = w->objectName();
            break;
        }
    // The power bar's tools come in pages and are not chosen one by one.
    if (band == QLatin1String("barPower"))
        band.clear();
    menu->addSeparator();
    QAction* customize = menu->addAction(QStringLiteral("Customize Tool Bar..."));
    customize->setObjectName(QStringLiteral("mnuCustomizeBar"));
    connect(customize, &QAction::triggered, this,
            [this, band] { emit customizeToolBarRequested(band); });
    return menu;
}

// ---- Status strip ------------------------------------------------------------------------

void frm1::setPanelText(int panel, const QString& text)
{
    m_statBar->setPanelText(panel, text);
}

void frm1::setDataSetPanel(const QString& dataSetName)
{
    m_statBar->setPanelText(NrvStatBar::DataSetPanel, QStringLiteral("DS: ") + dataSetName);
}

// ---- Panes and splitters -----------------------------------------------------------------

long long frm1::twipsFromPixels(int pixels) const
{
    return WindowPosition::pixelsToTwips(pixels, logicalDpiX());
}

int frm1::pixelsFromTwips(long long twips) const
{
    return static_cast<int>(WindowPosition::twipsToPixels(twips, logicalDpiX()));
}

void frm1::setListBarShown(bool shown)
{
    m_split->setListBarShown(shown);
    m_tools->setChecked(QStringLiteral("shwShortcuts"), shown);
}

bool frm1::isListBarShown() const
{
    return m_split->isListBarShown();
}

long long frm1::listBarWidthTwips() const
{
    return m_split->listBarWidthTwips();
}

void frm1::setListBarWidthTwips(long long twips)
{
    // Changes one stored width and keeps the other width and the list bar flag as they are.
    m_split->restore(isListBarShown(), twips, treeWidthTwips());
}

long long frm1::treeWidthTwips() const
{
    return m_split->treeWidthTwips();
}

void frm1::setTreeWidthTwips(long long twips)
{
    m_split->restore(isListBarShown(), listBarWidthTwips(), twips);
}

void frm1::restorePanes(bool listBarShown, long long listBarTwips, long long treeTwips)
{
    m_split->restore(listBarShown, listBarTwips, treeTwips);
    // Unlike the single-width setters, this also updates the View toggle's check mark.
    m_tools->setChecked(QStringLiteral("shwShortcuts"), listBarShown);
}

// ---- Placement ---------------------------------------------------------------------------

frm1::Placement frm1::placementTwips() const
{
    // pos() is the frame's corner and size() the inside: what move() and resize() take back.
    QPoint topLeft = pos();
    QSize size = this->size();
    // A maximised or minimised window reports its normal rectangle, which is the inside. The
    // decoration offset (inside corner minus frame corner) is subtracted to get a frame corner.
    // For example, a frame at (100,50) with its inside at (108,80) gives an offset of (8,30), so a
    // normal inside corner of (200,150) is stored as (192,120).
    if ((isMaximized() || isMinimized()) && normalGeometry().isValid()) {
        const QRect normal = normalGeometry();
        topLeft = normal.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
        size = normal.size();
    }
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    Placement place;
    place.left = WindowPosition::pixelsToTwips(topLeft.x(), dpiX);
    place.top = WindowPosition::pixelsToTwips(topLeft.y(), dpiY);
    place.width = WindowPosition::pixelsToTwips(size.width(), dpiX);
    place.height = WindowPosition::pixelsToTwips(size.height(), dpiY);
    place.maximised = isMaximized();
    place.minimised = isMinimized();
    return place;
}

void frm1::applyPlacementTwips(long long left, long long top, long long width, long long height,
                               bool maximised)
{
    // A width of zero or less is taken as no stored placement, and nothing changes. A height that
    // converts to zero pixels keeps the current height.
    if (width <= 0)
        return;
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const QSize size(static_cast<int>(WindowPosition::twipsToPixels(width, dpiX)),
                     static_cast<int>(WindowPosition::twipsToPixels(height, dpiY)));
    if (size.height() > 0)
        resize(size);
    else
        resize(size.width(), this->size().height());
    const QPoint topLeft(static_cast<int>(WindowPosition::twipsToPixels(left, dpiX)),
                         static_cast<int>(WindowPosition::twipsToPixels(top, dpiY)));
    // A maximised window, or one whose stored rectangle lies on no screen, is centred instead of
    // moved. The normal position it returns to is then the centred one.
    if (maximised || !anyScreenShows(QRect(topLeft, this->size())))
        CentreWindow(this);
    else
        move(topLeft);
    // Only the maximised bit is set or cleared; other state bits stay as they were.
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

// ---- Shutdown ----------------------------------------------------------------------------

void frm1::setCloseHandler(std::function<bool()> handler)
{
    m_closeHandler = std::move(handler);
}

void frm1::closeEvent(QCloseEvent* event)
{
    // A handler returning false keeps the window open; without a handler the close is accepted.
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace norvo
