/*
 * A modal chooser for where an interchange file's items go. InitImport must run before the window
 * is shown: it reads and shows the header, fills the file list from the session's files, and
 * copies the shown file's tree into m_tree, the window's own tree that m_model presents in the
 * view. Choosing another file in the list reloads m_tree from that file's tree file through
 * chooseFile. Either button records a Choice with its file key (and, for a folder, the current
 * item's data), then closes the window; the accessors hand these back.
 */
#include "interchange/ui/NvxImport.h"

#include "interchange/InterchangeSession.h"
#include "session/DataSetSession.h"
#include "text/StoredText.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace norvo {

namespace {

// The same number as the picker's import help topic.
constexpr int kHelpTopic = 132;

} // namespace

// m_model is built on &m_tree. The class declares m_tree before m_model, so the tree already
// exists when the model receives it.
NvxImport::NvxImport(DataSetSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_model(std::make_unique<TreeListModel>(&m_tree)),
      m_files(new QComboBox(this)), m_view(new TreeListView(this)),
      m_import(new QPushButton(QStringLiteral("&Import Notes to File/Folder Above"), this)),
      m_newFile(new QPushButton(QStringLiteral("&Make a new File for Imported Notes"), this))
{
    setObjectName(QStringLiteral("NvxImport"));
    setWindowTitle(QStringLiteral(" Norvo! Interchange File Import"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_files->setObjectName(QStringLiteral("tlTrees"));
    m_view->setObjectName(QStringLiteral("TList"));
    m_view->setTreeListModel(m_model.get());
    m_view->setHeaderHidden(true);
    // Slot 4 is never made. It stays null from the member's initializer, and nothing below uses
    // it.
    for (int i : {0, 1, 2, 3, 5, 6, 7}) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QStringLiteral("lbl_%1").arg(i));
    }
    m_labels[3]->setWordWrap(true);
    m_labels[5]->setWordWrap(true);
    m_import->setObjectName(QStringLiteral("cmd_6"));
    m_import->setDefault(true);
    m_newFile->setObjectName(QStringLiteral("cmd_2"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_5"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmd_4"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_files, 0, 0);
    grid->addWidget(m_view, 1, 0, 6, 1);
    // The seven labels fill rows 0 to 6 of the right column in this order, so lbl_7 sits at row 6.
    for (int row = 0; int i : {0, 1, 2, 3, 5, 6, 7})
        grid->addWidget(m_labels[i], row++, 1);
    grid->addWidget(m_import, 7, 0);
    grid->addWidget(m_newFile, 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    grid->addLayout(buttons, 8, 0, 1, 2);

    connect(m_import, &QPushButton::clicked, this, &NvxImport::importIntoFolder);
    connect(m_newFile, &QPushButton::clicked, this, &NvxImport::makeNewFile);
    connect(cancel, &QPushButton::clicked, this, &NvxImport::reject);
    connect(help, &QPushButton::clicked, this,
            [] { HelpViewer::instance().ShowHelpTopic(kHelpTopic); });
    // Item data holds the file key. activated comes only from the user, so chooseFile's own
    // setCurrentIndex does not call back into this.
    connect(m_files, &QComboBox::activated, this, [this](int entry) {
        chooseFile(m_files->itemData(entry).toString().toStdString());
        m_view->setFocus();
    });
    // This toggles m_tree's current item, not the clicked index, so it relies on the click having
    // made that item current.
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex&) {
        const int item = m_tree.currentIndex();
        if (m_tree.isValidIndex(item))
            m_tree.setExpanded(item, !m_tree.item(item).expanded);
    });
}

NvxImport::~NvxImport()
{
    // The view is a child widget, deleted by QDialog's destructor after m_model is already gone.
    // Detaching it here keeps it from holding a deleted model.
    m_view->setTreeListModel(nullptr);
}

bool NvxImport::InitImport(const std::string& path)
{
    if (!ReadNvxImportInfo(m_session.port(), path, m_info))
        return false;
    m_labels[0]->setText(q(m_info.shownName));
    m_labels[1]->setText(q(m_info.itemCount));
    m_labels[2]->setText(q(m_info.dateMade));
    m_labels[3]->setText(q(m_info.description));
    m_labels[6]->setText(QStringLiteral("Option 1:  Select a File and Folder on the left    OR,"));
    m_labels[7]->setText(QStringLiteral("Option 2:  Make a new File from the Imported Notes"));
    // A version that cannot be imported still opens the window (true is returned), but both
    // buttons are off and the reason shows in red, so only Cancel and Help act.
    if (m_info.canImport) {
        m_labels[5]->setText(
            QStringLiteral("Select the Target File and/or Folder for the Imported Notes"));
    } else {
        m_labels[5]->setText(q(kNvxVersionMessage));
        m_labels[5]->setStyleSheet(QStringLiteral("color: red"));
        m_import->setEnabled(false);
        m_newFile->setEnabled(false);
        m_labels[6]->hide();
        m_labels[7]->hide();
    }

    // The data set's files; the styles are none.
    const TreeList& files = m_session.fileList();
    // The loop starts at 1, so the list's first item is never offered.
    for (int i = 1; i < files.count(); ++i) {
        if (files.item(i).data != DataSetSession::kStylesKey)
            m_files->addItem(q(files.item(i).text), q(files.item(i).data));
    }
    // The shown file as it is shown, its current item current.
    const TreeList& shown = m_session.noteTree();
    m_fileKey = m_session.currentFileKey();
    m_tree.clear();
    m_tree.insertBuffer(shown.copyAll(), TreeList::Place::AtTop);
    // The shown tree's current index is used in the copy, which holds the same items from the top.
    // An index the copy lacks falls back to the root.
    const int current = shown.currentIndex();
    m_tree.setExpanded(0, true);
    if (m_tree.isValidIndex(current)) {
        m_tree.setExpanded(current, true);
        m_tree.setCurrentIndex(current);
    } else {
        m_tree.setCurrentIndex(0);
    }
    // findData gives -1 when the key is not listed, which leaves the combo with nothing selected.
    m_files->setCurrentIndex(m_files->findData(q(m_fileKey)));
    return true;
}

void NvxImport::chooseFile(const std::string& fileKey)
{
    // The key is taken before loading. A file whose tree fails to load, or is empty, is therefore
    // still the chosen file, with no folder.
    m_fileKey = fileKey;
    m_files->setCurrentIndex(m_files->findData(q(fileKey)));
    m_tree.clear();
    DataSet& dataSet = m_session.dataSet();
    if (!m_tree.load(dataSet.treeFilePath(fileKey)).ok || m_tree.count() == 0)
        return;
    const DataSetParms& parms = dataSet.parms();
    // The key's position in parms.fileKeys picks the bookmark at the same position in
    // parms.fileBookmarks. A missing bookmark, or one not found in the tree, lands on the root.
    const std::string bookmark =
        GetField1(parms.fileBookmarks, FindField1(parms.fileKeys, fileKey));
    int item = bookmark.empty() ? -1 : m_tree.findData(bookmark);
    if (item < 0)
        item = 0;
    m_tree.setExpanded(item, true);
    m_tree.setCurrentIndex(item);
}

void NvxImport::importIntoFolder()
{
    const int item = m_tree.currentIndex();
    // Folder data is empty when the tree has no current item.
    m_folderData = m_tree.isValidIndex(item) ? m_tree.item(item).data : std::string();
    m_choice = Choice::IntoFolder;
    accept();
}

void NvxImport::makeNewFile()
{
    // Nothing happens on a read-only data set, and the window stays open.
    if (m_session.readOnly())
        return;
    const std::string key = NewFileForImport(m_session, m_info.header);
    if (key.empty())
        return;
    // chosenFolderData is left as it was; for NewFile only the key counts.
    m_fileKey = key;
    m_choice = Choice::NewFile;
    accept();
}

void NvxImport::keyPressEvent(QKeyEvent* event)
{
    // F4 opens the file list from anywhere in the window. Every other key goes to QDialog, which
    // handles Escape and the default button.
    if (event->key() == Qt::Key_F4) {
        m_files->showPopup();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace norvo
