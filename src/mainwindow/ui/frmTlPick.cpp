/*
 * Lets the user choose a file of the open data set and then an item in that file's tree. prepare()
 * fills the file selector from the session's file list and loads a tree into m_tree, which the
 * view shows through TreeListModel. Picking another file in the selector runs chooseFile(), which
 * reloads m_tree and makes that file's bookmark current. GetRecNo() runs prepare(), shows the
 * dialog modally and then takes answer() as the result.
 */
#include "mainwindow/ui/frmTlPick.h"

#include "dataset/DataSet.h"
#include "dataset/TreeFiles.h"
#include "session/DataSetSession.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

frmTlPick::frmTlPick(DataSetSession& session, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_session(session), m_tree(std::make_unique<TreeList>())
{
    setObjectName(QStringLiteral("frmTlPick"));
    auto* layout = new QVBoxLayout(this);
    m_files = new QComboBox(this);
    m_files->setObjectName(QStringLiteral("picbx"));
    layout->addWidget(m_files);
    m_view = new TreeListView(this);
    m_view->setObjectName(QStringLiteral("tlMain"));
    m_view->setHeaderHidden(true);
    m_model = new TreeListModel(m_tree.get(), this);
    m_view->setTreeListModel(m_model);
    // Extended selection lets answer(true) return several selected items.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_view);
    m_instruction = new QLabel(this);
    m_instruction->setObjectName(QStringLiteral("lblDo"));
    m_instruction->setWordWrap(true);
    layout->addWidget(m_instruction);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmd_0"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmd_1"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each selector entry carries its file key as item data, set in prepare().
    connect(m_files, &QComboBox::activated, this, [this](int row) {
        chooseFile(m_files->itemData(row).toByteArray().toStdString());
        m_view->setFocus();
    });
}

frmTlPick::~frmTlPick()
{
    // The model points at m_tree, which is freed after this body but before the QDialog base
    // deletes its child objects; so the model is detached from the view and deleted here, while
    // the tree still exists.
    m_view->setTreeListModel(nullptr);
    delete m_model;
}

void frmTlPick::loadTree(const std::string& fileKey)
{
    m_fileKey = fileKey;
    // The shown file is copied from the session's live tree, so edits not yet written are
    // included.
    if (fileKey == m_session.currentFileKey()) {
        const TreeListBuffer all = m_session.noteTree().copyAll();
        m_tree->clear();
        m_tree->insertBuffer(all, TreeList::Place::AtTop);
    } else {
        std::string path;
        // A tree file that fails to load leaves an empty tree; the returned path is not used.
        if (!LoadTreeFile(m_session.dataSet(), *m_tree, fileKey, path))
            m_tree->clear();
    }
    m_tree->clearSelection();
    // The selector moves to the key only when that key is listed; otherwise it keeps its current
    // entry.
    const int row = m_files->findData(QByteArray::fromStdString(fileKey));
    if (row >= 0)
        m_files->setCurrentIndex(row);
}

void frmTlPick::prepare(const QString& caption, const QString& instruction,
                        const std::string& fileKey, const std::string& preselect, bool expand)
{
    setWindowTitle(caption);
    m_instruction->setText(instruction);
    m_expand = expand;
    m_files->clear();
    // The file list without its first entry (the list's own root) and without the styles.
    const TreeList& files = m_session.fileList();
    for (int i = 1; i < files.count(); ++i) {
        const std::string& key = files.item(i).data;
        if (key.empty() || key == DataSetSession::kStylesKey)
            continue;
        m_files->addItem(q(files.item(i).text), QByteArray::fromStdString(key));
    }
    loadTree(fileKey.empty() ? m_session.currentFileKey() : fileKey);
    // An empty tree is left with nothing expanded or made current.
    if (m_tree->count() == 0)
        return;
    m_tree->collapseAll(0);
    m_tree->setExpanded(0, true);
    int found = preselect.empty() ? 0 : m_tree->findData(preselect, TreeList::Match::Exact);
    if (found < 0)
        found = 0;
    // Each ancestor of the found item is expanded, walking up while parent() gives a non-negative
    // index, so the item is visible in the view.
    for (int parent = m_tree->parent(found); parent >= 0; parent = m_tree->parent(parent))
        m_tree->setExpanded(parent, true);
    m_tree->setSelected(found, true);
    m_tree->setCurrentIndex(found);
    m_view->selectItem(found);
}

void frmTlPick::chooseFile(const std::string& fileKey)
{
    loadTree(fileKey);
    if (m_tree->count() == 0)
        return;
    // The file's bookmark, else its first item.
    const DataSetParms& parms = m_session.dataSet().parms();
    // FindField1 gives the file key's place in the level-1 key list, and GetField1 reads the
    // bookmark at that same place.
    const std::string bookmark =
        GetField1(parms.fileBookmarks, FindField1(parms.fileKeys, fileKey));
    int at = bookmark.empty() ? -1 : m_tree->findData(bookmark, TreeList::Match::Exact);
    if (at < 0)
        at = m_tree->count() > 1 ? 1 : 0;
    if (m_expand)
        m_tree->setExpanded(at, true);
    m_tree->setSelected(at, true);
    m_tree->setCurrentIndex(at);
    m_view->selectItem(at);
}

std::string frmTlPick::answer(bool multiple) const
{
    const int current = m_tree->currentIndex();
    if (!m_tree->isValidIndex(current))
        return {};
    if (!multiple)
        return m_tree->item(current).data;
    std::string list;
    long n = 0;
    // Each added data string goes to the next level-1 position: 1, 2, 3 and so on.
    const auto add = [&](int index) { list = PutField1(list, ++n, m_tree->item(index).data); };
    const std::string kind = GetField2(m_tree->item(current).data, 2);
    // When the current item has kind X or Z2 in field 2 of its data, or has children, its whole
    // subtree is returned in tree order, from the item itself up to but not including subtreeEnd;
    // otherwise the selected items are returned.
    if (kind == "X" || kind == "Z2" || m_tree->hasChildren(current)) {
        for (int i = current; i < m_tree->subtreeEnd(current); ++i)
            add(i);
    } else {
        for (int index : m_tree->selectedIndexes())
            add(index);
    }
    return list;
}

std::string frmTlPick::GetRecNo(const QString& caption, const QString& instruction,
                                std::string& fileKey, const std::string& preselect, bool expand,
                                bool multiple)
{
    prepare(caption, instruction, fileKey, preselect, expand);
    const bool ok = exec() == QDialog::Accepted;
    // fileKey is written back even on Cancel, as the file last shown.
    fileKey = m_fileKey;
    return ok ? answer(multiple) : std::string();
}

void frmTlPick::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        // F4 opens or closes the file selector's popup; closing it puts the focus back on the
        // tree.
        if (m_files->view()->isVisible()) {
            m_files->hidePopup();
            m_view->setFocus();
        } else {
            m_files->showPopup();
        }
        return;
    }
    // F5 collapses the tree to its expanded root and makes the root the only selected and current
    // item.
    if (event->key() == Qt::Key_F5 && m_tree->count() > 0) {
        m_tree->collapseAll(0);
        m_tree->setExpanded(0, true);
        m_tree->clearSelection();
        m_tree->setSelected(0, true);
        m_tree->setCurrentIndex(0);
        m_view->selectItem(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace norvo
