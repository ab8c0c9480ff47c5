/*
 * Edits named file selections kept in the data set's parameters: the combo lists names with their
 * 1-based positions as item data, and the list shows the host's files with a key under kKeyRole
 * and a check mark each. Choosing a name marks its stored files; typing, checking or New mark the
 * selection changed, and SaveSelection stores it at m_position or appends it, writes the
 * parameters and reloads the names. m_loading is raised around programmatic updates so their
 * signals do not count as edits. InitTree must run before LoadSubSets2 so there are items to mark.
 */
#include "find/ui/frmSrch2.h"

#include "find/Selections.h"
#include "find/ui/FindHost.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

namespace {
// The file key has its own role, apart from the displayed name, because markFiles and markedFiles
// match on keys.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kHelpTopic = 94;
} // namespace

frmSrch2::frmSrch2(FindHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmSrch2"));
    setWindowTitle(QStringLiteral("Define File Selections"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selection:"), this));
    m_cbo1 = new QComboBox(this);
    m_cbo1->setObjectName(QStringLiteral("cbo1"));
    m_cbo1->setEditable(true);
    m_cbo1->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(m_cbo1);
    m_tlTrees = new QListWidget(this);
    m_tlTrees->setObjectName(QStringLiteral("tlTrees"));
    layout->addWidget(m_tlTrees, 1);
    auto* buttons = new QHBoxLayout;
    m_cmdNew = new QPushButton(QStringLiteral("&New"), this);
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    for (QPushButton* b : {m_cmdNew, m_cmdSave, m_cmdDelete, m_cmdClose, m_cmdHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_cbo1, qOverload<int>(&QComboBox::activated), this, &frmSrch2::choose);
    connect(m_cbo1, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        // A typed name that is not one of the list is a new selection.
        const int found = m_cbo1->findText(text, Qt::MatchExactly);
        if (found < 0)
            m_position = -1;
        // Without a name the file list is disabled and changed() leaves Save off.
        m_tlTrees->setEnabled(!text.isEmpty());
        changed();
    });
    connect(m_tlTrees, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            changed();
    });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { (void)SaveSelection(); });
    connect(m_cmdNew, &QPushButton::clicked, this, &frmSrch2::newSelection);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmSrch2::deleteSelection);
    // Close goes through the reject override, which saves pending edits.
    connect(m_cmdClose, &QPushButton::clicked, this, &frmSrch2::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [] { HelpViewer::instance().ShowHelpTopic(kHelpTopic); });
    resize(320, 380);
}

void frmSrch2::InitTree()
{
    m_loading = true;
    m_tlTrees->clear();
    for (const FindFile& file : m_host.files()) {
        auto* item = new QListWidgetItem(q(file.name), m_tlTrees);
        item->setData(kKeyRole, q(file.key));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    m_loading = false;
    // Save is disabled after the list is filled, so a fresh list counts as unchanged.
    m_cmdSave->setEnabled(false);
    m_changed = false;
}

void frmSrch2::LoadSubSets2()
{
    m_loading = true;
    m_cbo1->clear();
    const std::vector<std::string> names = SelectionNames(m_host.parms());
    for (std::size_t i = 0; i < names.size(); ++i)
        m_cbo1->addItem(q(names[i]), static_cast<int>(i + 1));
    // With no stored selections the combo is disabled, the position is -1 and the name is cleared.
    m_cbo1->setEnabled(!names.empty());
    m_loading = false;
    m_appendNext = false;
    if (names.empty()) {
        m_position = -1;
        m_cbo1->setEditText({});
    } else {
        m_cbo1->setCurrentIndex(0);
        choose(0);
    }
    // Cleared at the end so the loaded selection starts unchanged, whatever signals the loading
    // above raised.
    m_cmdSave->setEnabled(false);
    m_changed = false;
}

void frmSrch2::choose(int comboIndex)
{
    // -1 arrives when the combo has no current item; nothing is chosen then.
    if (comboIndex < 0)
        return;
    m_position = m_cbo1->itemData(comboIndex).toInt();
    m_appendNext = false;
    markFiles(SelectionFiles(m_host.parms(), m_position));
    m_tlTrees->setEnabled(true);
}

void frmSrch2::markFiles(const std::vector<std::string>& keys)
{
    // Marks are set under m_loading so itemChanged does not call changed(); stored keys with no
    // list item are ignored.
    m_loading = true;
    for (int i = 0; i < m_tlTrees->count(); ++i) {
        QListWidgetItem* item = m_tlTrees->item(i);
        const std::string key = item->data(kKeyRole).toString().toStdString();
        const bool marked = std::find(keys.begin(), keys.end(), key) != keys.end();
        item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

void frmSrch2::changed()
{
    m_changed = true;
    // Save needs a name in the combo.
    m_cmdSave->setEnabled(!m_cbo1->currentText().isEmpty());
}

std::vector<std::string> frmSrch2::markedFiles() const
{
    std::vector<std::string> keys;
    for (int i = 0; i < m_tlTrees->count(); ++i) {
        const QListWidgetItem* item = m_tlTrees->item(i);
        if (item->checkState() == Qt::Checked)
            keys.push_back(item->data(kKeyRole).toString().toStdString());
    }
    return keys;
}

bool frmSrch2::SaveSelection()
{
    const std::string name = m_cbo1->currentText().toStdString();
    // An empty name stores and writes nothing.
    if (name.empty())
        return false;
    DataSetParms& parms = m_host.parms();
    // After New, -1 is passed so the selection is appended even if its typed name matches a stored
    // one; PutSelection returns the position it stored at, kept as m_position.
    const long position = m_appendNext ? -1 : m_position;
    m_position = PutSelection(parms, position, name, markedFiles());
    m_appendNext = false;
    m_changed = false;
    m_cmdSave->setEnabled(false);
    // The return value is the host's write result; the selection is already in parms either way.
    const bool written = m_host.writeParms();
    m_loading = true;
    const long at = m_position;
    m_cbo1->clear();
    const std::vector<std::string> names = SelectionNames(parms);
    for (std::size_t i = 0; i < names.size(); ++i)
        m_cbo1->addItem(q(names[i]), static_cast<int>(i + 1));
    m_cbo1->setEnabled(true);
    // Positions are 1-based and combo indexes 0-based: position 3 selects index 2.
    m_cbo1->setCurrentIndex(static_cast<int>(at - 1));
    m_loading = false;
    return written;
}

void frmSrch2::newSelection()
{
    m_cbo1->setEnabled(true);
    m_loading = true;
    // Set under m_loading so the edit handler does not run; changed() at the end enables Save for
    // the placeholder name instead.
    m_cbo1->setEditText(QStringLiteral("New Subset"));
    m_loading = false;
    markFiles({});
    m_appendNext = true;
    m_position = -1;
    m_tlTrees->setEnabled(true);
    m_cbo1->setFocus();
    changed();
}

void frmSrch2::deleteSelection()
{
    // Beeps when no stored selection is chosen: none, or a new one not yet saved.
    if (m_position < 1 || m_appendNext) {
        QApplication::beep();
        return;
    }
    if (!RemoveSelection(m_host.parms(), m_position))
        return;
    (void)m_host.writeParms();
    // Reloading chooses the first remaining selection; its marks are then cleared.
    LoadSubSets2();
    markFiles({});
}

void frmSrch2::reject()
{
    // Closing saves pending edits that have a name; the write result is not checked.
    if (m_changed && !m_cbo1->currentText().isEmpty())
        (void)SaveSelection();
    QDialog::reject();
}

} // namespace norvo
