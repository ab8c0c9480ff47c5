/*
 * Shows the results of a search and also runs the search itself. doSearchAll builds a
 * SearchRequest from the dialog's numbers and runs it behind a modal progress box. Only when the
 * search completes does it store the results, the found keys and the find word, after which fill
 * rebuilds the tree. fill keeps m_entries and m_items in step: there is one entry per tree row, in
 * row order, and each row's kEntryRole holds its index, which every other method uses to map a row
 * to its Entry. Opening or saving ends in afterUse, which either returns focus to the main window
 * when pinned or hides the window.
 */
#include "find/ui/frmSrch3.h"

#include "find/Selections.h"
#include "find/ui/FindHost.h"
#include "find/ui/frmSrchProg.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvo {

namespace {

// Item data role holding each row's index into m_entries and m_items; roles from Qt::UserRole
// upward are free for application data.
constexpr int kEntryRole = Qt::UserRole + 1;

// The results list: its drag carries the found notes' keys; the drop is the notes tree's.
class FoundList : public QTreeWidget
{
public:
    FoundList(QWidget* parent, std::function<void()> drag)
        : QTreeWidget(parent), m_drag(std::move(drag))
    {
    }

protected:
    // The offered drop actions are ignored: the callback alone decides what the drag carries and
    // how it runs, in place of the view's default item drag.
    void startDrag(Qt::DropActions) override { m_drag(); }

private:
    std::function<void()> m_drag;
};

} // namespace

// Qt::Tool makes this a tool window over its parent. The constructor builds the caption and pin
// row, the count label, the list and the button row, then wires the keys. It ends with an empty,
// complete count, so Show already reads Search Again before any search.
frmSrch3::frmSrch3(FindHost& host, UserPort& port, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Tool), m_host(host), m_port(port)
{
    setObjectName(QStringLiteral("frmSrch3"));
    setWindowTitle(QStringLiteral(" Norvo! Find - Results"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    m_lblCap = new QLabel(this);
    m_lblCap->setObjectName(QStringLiteral("lblCap"));
    m_lblCap->setTextFormat(Qt::PlainText);
    top->addWidget(m_lblCap, 1);
    m_cmdPin = new QToolButton(this);
    m_cmdPin->setObjectName(QStringLiteral("cmdPin"));
    m_cmdPin->setCheckable(true);
    m_cmdPin->setToolTip(QStringLiteral("Keeps this window open beside the notes"));
    // Besides setPinned, this toggle is the one place that changes m_pinned, and both redraw the
    // pin picture.
    connect(m_cmdPin, &QToolButton::toggled, this, [this](bool on) {
        m_pinned = on;
        ShowPinState();
    });
    top->addWidget(m_cmdPin, 0, Qt::AlignTop);
    layout->addLayout(top);

    m_lblCnt = new QLabel(this);
    m_lblCnt->setObjectName(QStringLiteral("lblCnt"));
    layout->addWidget(m_lblCnt);

    // Drags from the list go through dragSelection, so a press on a file header drags nothing.
    auto* list = new FoundList(this, [this] { dragSelection(); });
    m_tlFound = list;
    m_tlFound->setObjectName(QStringLiteral("tlFound"));
    m_tlFound->setHeaderHidden(true);
    m_tlFound->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tlFound->setDragEnabled(true);
    // The list is only a drag source; the drop belongs to the notes tree.
    m_tlFound->setDragDropMode(QAbstractItemView::DragOnly);
    m_tlFound->setRootIsDecorated(false);
    m_tlFound->setUniformRowHeights(true);
    connect(m_tlFound, &QTreeWidget::itemDoubleClicked, this, [this] { ShowItem(); });
    layout->addWidget(m_tlFound, 1);

    auto* buttons = new QHBoxLayout;
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdShow = new QPushButton(QStringLiteral("&Show"), this);
    m_cmdShow->setObjectName(QStringLiteral("cmdShow"));
    m_cmdSave = new QPushButton(QStringLiteral("Save &Found"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    buttons->addWidget(m_cmdClose);
    buttons->addWidget(m_cmdShow);
    buttons->addWidget(m_cmdSave);
    layout->addLayout(buttons);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmSrch3::closeResults);
    connect(m_cmdShow, &QPushButton::clicked, this, [this] {
        // With nothing found, showCount has renamed this button Search Again, so it closes the
        // window and asks for the search dialog instead of opening an entry.
        if (m_count == 0) {
            closeResults();
            emit searchAgain();
        } else {
            ShowItem();
        }
    });
    // The result is not needed here: SaveFoundList itself hides the window or moves focus to
    // Close.
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { (void)SaveFoundList(); });

    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        closeResults();
        emit searchAgain();
    });
    // Return opens the current entry only while the list has focus, so Return on a button still
    // presses that button.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), m_tlFound);
    enter->setContext(Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { ShowItem(); });

    ShowPinState();
    showCount(true);
    resize(360, 420);
}

void frmSrch3::setCaption(const QString& caption)
{
    m_lblCap->setText(caption);
}

bool frmSrch3::doSearchAll(int pSrchType, const std::string& pSrchFor, int pDepth, long pSubIx,
                           const std::string& pFrDate, const std::string& pToDate,
                           bool includeSavedLists)
{
    // Without a store, false is returned and nothing is touched. Otherwise the host's search
    // buttons stay disabled until the outcome is known.
    RecordStore* store = m_host.store();
    if (!store)
        return false;
    m_host.setSearchButtons(false);

    SearchRequest request;
    request.type = pSrchType;
    request.words = pSrchFor;
    request.titlesOnly = pDepth == 1;
    request.fromDate = pFrDate;
    request.toDate = pToDate;
    request.includeSavedLists = includeSavedLists;
    // A pSubIx of 0 (all files) sets no scope and leaves the request's default. A pSubIx of -1
    // reuses the keys stored by the last completed search, so a second search runs within the hits
    // of the first.
    if (pSubIx == -1) {
        request.scope = SearchScope::LastFound;
        request.lastFoundKeys = m_lastFoundKeys;
    } else if (pSubIx == -2) {
        request.scope = SearchScope::CurrentFile;
        request.currentFileKey = m_host.currentFileKey();
    } else if (pSubIx > 0) {
        request.scope = SearchScope::Selection;
        request.selectionFiles = SelectionFiles(m_host.parms(), pSubIx);
    }

    ModalCount::Scope modal;
    frmSrchProg progress(this);
    progress.setModal(true);
    progress.show();
    // Lets the progress box paint before the search starts running.
    QApplication::processEvents();

    bool firstShown = false;
    SearchCallbacks callbacks;
    // Called at each progress step. It lets window events through, so Cancel can be clicked, and
    // returns false once Cancel or the close box has been used.
    callbacks.progress = [&](int percent) {
        progress.ShowProgress(percent);
        QApplication::processEvents();
        return !progress.srchCancelled();
    };
    // Lists the first page of hits and shows the window before the search ends. The count stays
    // blank and Save stays disabled until the end. m_results still holds the previous list, which
    // the failure and cancel paths put back.
    callbacks.firstPage = [&](const SearchResults& first) {
        fill(first);
        showCount(false);
        firstShown = true;
        show();
        progress.raise();
        QApplication::processEvents();
    };

    SearchResults results;
    const SearchAnswer answer =
        norvo::doSearchAll(*store, m_host.files(), request, results, callbacks);
    // On failure, the tree gets the previous list back only if the first page had replaced it.
    // m_results and the stored keys were never changed.
    if (answer.outcome == SearchOutcome::Failed) {
        progress.close();
        m_port.showMessage("DB I/O Error - " + std::to_string(static_cast<int>(answer.status)),
                           MsgCode::OkExclamation, kProgramTitle);
        if (firstShown)
            fill(m_results);
        showCount(true);
        m_host.setSearchButtons(m_count > 0);
        return false;
    }
    // If a first page was shown, the previous list goes back and the window is hidden. searchAgain
    // then reopens the search dialog.
    if (answer.outcome == SearchOutcome::Cancelled) {
        progress.close();
        if (firstShown) {
            fill(m_results);
            hide();
        }
        showCount(true);
        m_host.setSearchButtons(m_count > 0);
        emit searchAgain();
        return false;
    }
    // With no hits, the bar shows 100% for a moment before the box closes: 200 ms, or the test
    // hook instead. User input is excluded, so clicks do not act during the pause.
    if (results.count == 0) {
        progress.ShowProgress(100);
        if (m_emptyPause) {
            m_emptyPause();
        } else {
            QEventLoop pause;
            QTimer::singleShot(200, &pause, &QEventLoop::quit);
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    progress.close();

    // Only a completed search replaces the stored results, LastFoundKeys and the find word.
    m_results = std::move(results);
    m_lastFoundKeys = m_results.keys;
    m_findWord = m_results.findWord;
    fill(m_results);
    showCount(true);
    m_host.setSearchButtons(m_count > 0);
    show();
    raise();
    activateWindow();
    return true;
}

// Rebuilds the tree and both parallel vectors from scratch. Each file becomes a bold header row
// followed by its notes, and every row stores its position. For two files with 2 and 1 notes, the
// entries are header 0, notes 1 and 2, header 3, note 4. Updates stay off during the rebuild so
// the list is not repainted row by row.
void frmSrch3::fill(const SearchResults& results)
{
    m_tlFound->setUpdatesEnabled(false);
    m_tlFound->clear();
    m_entries.clear();
    m_items.clear();
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon noteIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const FoundFile& file : results.files) {
        auto* header = new QTreeWidgetItem(m_tlFound, QStringList(q(file.name)));
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        header->setIcon(0, fileIcon);
        header->setData(0, kEntryRole, static_cast<int>(m_entries.size()));
        // A header entry carries the file's key and name and an empty note.
        m_entries.push_back({true, file.key, file.name, {}});
        m_items.push_back(header);
        for (const FoundNote& note : file.notes) {
            auto* item = new QTreeWidgetItem(header, QStringList(q(note.title)));
            // A folder carries "X" in its data string: the alternate picture.
            item->setIcon(0, note.itemData.find('X') != std::string::npos ? fileIcon : noteIcon);
            item->setData(0, kEntryRole, static_cast<int>(m_entries.size()));
            // A note entry keeps its file's key too, yet ShowItem takes the key from the nearest
            // header above.
            m_entries.push_back({false, file.key, {}, note});
            m_items.push_back(item);
        }
    }
    m_tlFound->expandAll();
    // The count is taken from the results, not counted from the rows.
    m_count = results.count;
    // Makes entry 0, the first file's header, current whenever there is any row.
    if (!m_items.empty())
        setCurrentEntry(0);
    m_tlFound->setUpdatesEnabled(true);
}

// complete false is the state while only the first page is listed: blank count and Save disabled.
// complete true shows the count and names the Show button Show or Search Again by whether anything
// was found.
void frmSrch3::showCount(bool complete)
{
    if (!complete) {
        // The count follows when the search has run to its end.
        m_lblCnt->clear();
        m_cmdSave->setEnabled(false);
        return;
    }
    QPalette palette = m_lblCnt->palette();
    if (m_count == 0) {
        m_lblCnt->setText(QStringLiteral("No Notes Found"));
        palette.setColor(QPalette::WindowText, Qt::red);
        m_cmdShow->setText(QStringLiteral("&Search Again"));
        m_cmdSave->setEnabled(false);
    } else {
        m_lblCnt->setText(QString::number(m_count) + QStringLiteral(" Notes Found"));
        // The desktop's own text colour, which is light on a dark palette.
        palette.setColor(QPalette::WindowText,
                         QApplication::palette(m_lblCnt).color(QPalette::WindowText));
        m_cmdShow->setText(QStringLiteral("&Show"));
        m_cmdSave->setEnabled(true);
    }
    m_lblCnt->setPalette(palette);
}

// Returns -1 when no row is current, for example after filling empty results.
int frmSrch3::currentEntry() const
{
    const QTreeWidgetItem* item = m_tlFound->currentItem();
    return item ? item->data(0, kEntryRole).toInt() : -1;
}

void frmSrch3::setCurrentEntry(int index)
{
    // Out-of-range indexes are ignored, so stepping past either end needs no check by the caller.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_tlFound->setCurrentItem(m_items[static_cast<std::size_t>(index)], 0,
                              QItemSelectionModel::ClearAndSelect);
}

// Out-of-range indexes are skipped. The first valid one becomes current and replaces the
// selection; the rest are added to it. An empty vector just clears the selection.
void frmSrch3::selectEntries(const std::vector<int>& indexes)
{
    m_tlFound->clearSelection();
    bool first = true;
    for (int index : indexes) {
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            continue;
        QTreeWidgetItem* item = m_items[static_cast<std::size_t>(index)];
        if (first)
            m_tlFound->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        else
            item->setSelected(true);
        first = false;
    }
}

std::vector<std::string> frmSrch3::selectedNoteKeys() const
{
    std::vector<std::string> keys;
    // Selected headers contribute no key. The order is that of selectedItems.
    for (const QTreeWidgetItem* item : m_tlFound->selectedItems()) {
        const Entry& entry = m_entries[static_cast<std::size_t>(item->data(0, kEntryRole).toInt())];
        if (!entry.header)
            keys.push_back(entry.note.key);
    }
    return keys;
}

// Walks back from the current entry to the nearest header to get the file key. It then opens
// either the file alone (for a header) or the note, with its item data and the find word, so the
// word can be selected.
void frmSrch3::ShowItem()
{
    int index = currentEntry();
    if (index < 0)
        return;
    int header = index;
    // The walk stops at 0, which is a header whenever any entry exists.
    while (header > 0 && !m_entries[static_cast<std::size_t>(header)].header)
        --header;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const std::string& fileKey = m_entries[static_cast<std::size_t>(header)].fileKey;
    if (entry.header)
        m_host.openResult(fileKey, {}, {});
    else
        m_host.openResult(fileKey, entry.note.itemData, m_findWord);
    afterUse();
}

void frmSrch3::ShowNextFound()
{
    // On the last entry the index is not advanced, so the same entry is opened again. A step onto
    // a header opens that file.
    const int index = currentEntry();
    if (index >= 0 && index < static_cast<int>(m_entries.size()) - 1)
        setCurrentEntry(index + 1);
    ShowItem();
}

void frmSrch3::ShowPriorFound()
{
    // Entry 0 is always the first file's header.
    const int index = currentEntry();
    // Index 1 is the first note, so stepping back stops there instead of reaching the header at 0.
    if (index > 1)
        setCurrentEntry(index - 1);
    ShowItem();
}

// Pinned: the window stays, and focus returns to the main window. Unpinned: the window hides.
void frmSrch3::afterUse()
{
    if (m_pinned)
        m_host.focusMain();
    else
        hide();
}

// With two or more rows selected, only the selected notes are saved. With one row or none, every
// note in the list is saved. Headers are skipped in both cases.
std::vector<FoundNote> frmSrch3::notesToSave() const
{
    std::vector<FoundNote> notes;
    const QList<QTreeWidgetItem*> selected = m_tlFound->selectedItems();
    if (selected.size() >= 2) {
        for (const QTreeWidgetItem* item : selected) {
            const Entry& e = m_entries[static_cast<std::size_t>(item->data(0, kEntryRole).toInt())];
            if (!e.header)
                notes.push_back(e.note);
        }
        return notes;
    }
    for (const Entry& e : m_entries)
        if (!e.header)
            notes.push_back(e.note);
    return notes;
}

bool frmSrch3::SaveFoundList()
{
    // After an empty search there is nothing to save, and the host is not asked.
    if (m_count == 0)
        return false;
    const bool saved = m_host.saveFoundList(notesToSave());
    // When the host saves nothing, the window stays and focus goes to Close.
    if (!saved) {
        m_cmdClose->setFocus();
        return false;
    }
    afterUse();
    return true;
}

void frmSrch3::dragSelection()
{
    // Runs only when the current entry is a note that is itself selected. A press on a header, or
    // on an unselected row, drags nothing.
    const int index = currentEntry();
    if (index < 0 || m_entries[static_cast<std::size_t>(index)].header ||
        !m_items[static_cast<std::size_t>(index)]->isSelected())
        return;
    const std::vector<std::string> keys = selectedNoteKeys();
    // The test hook receives the keys in place of a real drag.
    if (m_dragRunner) {
        m_dragRunner(keys);
        return;
    }
    // The keys are joined one per line, each followed by a newline.
    QByteArray data;
    for (const std::string& key : keys)
        data += QByteArray::fromStdString(key) + '\n';
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kFoundNotesMime), data);
    auto* drag = new QDrag(m_tlFound);
    drag->setMimeData(mime);
    // Offers only a copy, so the found notes stay where they are; exec blocks until the drop ends.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void frmSrch3::setPinned(bool pinned)
{
    // setChecked emits toggled only when the state changes; the assignment and redraw that follow
    // cover the case where the button already had this state.
    m_cmdPin->setChecked(pinned);
    m_pinned = pinned;
    ShowPinState();
}

void frmSrch3::ShowPinState()
{
    // The same picture is used for the pin button and the window icon.
    const QIcon icon = style()->standardIcon(m_pinned ? QStyle::SP_DialogApplyButton
                                                      : QStyle::SP_TitleBarNormalButton);
    m_cmdPin->setIcon(icon);
    setWindowIcon(icon);
}

void frmSrch3::closeResults()
{
    // Closing always unpins, so the window behaves as unpinned until the pin is pressed again.
    setPinned(false);
    hide();
}

void frmSrch3::clearResults()
{
    closeResults();
    // Forgets everything a search left: the list, LastFoundKeys (a later last-found search gets no
    // keys), the find word and the caption.
    m_results = SearchResults{};
    m_lastFoundKeys.clear();
    m_findWord.clear();
    fill(m_results);
    showCount(true);
    m_lblCap->clear();
}

void frmSrch3::closeEvent(QCloseEvent* event)
{
    // The close box unpins, as Close does, before the default handling closes the window.
    setPinned(false);
    QWidget::closeEvent(event);
}

} // namespace norvo
