/*
 * Edits, for several toolbars at once, which tools each one shows and in what order. The
 * constructor builds a working list for each band in m_choice. showBand() fills the list widget
 * from that list, and keepBand() writes the widget back before another band is shown and on OK.
 * shownTools() reads only m_choice, so after OK it gives each band's ticked tools in the order
 * left in the list.
 */
#include "mainwindow/ui/frmToolBarTools.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norvo {

namespace {

// The list item role that holds the tool's name; the text shown is its caption.
constexpr int kToolRole = Qt::UserRole;

// Drops the mnemonic ampersands from a caption but keeps a doubled one as a literal, so "Move &Up"
// becomes "Move Up" and "A&&B" becomes "A&B". Each doubled pair is parked as \x01 while the single
// ampersands are removed.
QString plain(QString caption)
{
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove('&');
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

} // namespace

frmToolBarTools::frmToolBarTools(QList<Band> bands, const QString& current, QWidget* parent)
    : QDialog(parent), m_bands(std::move(bands))
{
    setObjectName(QStringLiteral("frmToolBarTools"));
    setWindowTitle(QStringLiteral("Customize Tool Bar"));

    for (const Band& band : m_bands) {
        QList<QPair<QString, bool>> order;
        // A band's working order starts with its shown tools, ticked and in their order, followed
        // by the other tools it can show, unticked and in band.tools order.
        for (const QString& tool : band.shown)
            order << qMakePair(tool, true);
        for (const auto& [tool, caption] : band.tools)
            if (!band.shown.contains(tool))
                order << qMakePair(tool, false);
        m_choice.insert(band.name, order);
    }

    m_band = new QComboBox(this);
    m_band->setObjectName(QStringLiteral("cboBand"));
    for (const Band& band : m_bands)
        m_band->addItem(plain(band.caption), band.name);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTools"));
    m_list->setMinimumHeight(260);
    m_up = new QPushButton(QStringLiteral("Move &Up"), this);
    m_up->setObjectName(QStringLiteral("cmdUp"));
    m_down = new QPushButton(QStringLiteral("Move &Down"), this);
    m_down->setObjectName(QStringLiteral("cmdDown"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Tool bar:"), this);
    label->setBuddy(m_band);
    layout->addWidget(label);
    layout->addWidget(m_band);
    layout->addWidget(new QLabel(QStringLiteral("Ticked tools are shown, in this order:"), this));
    layout->addLayout(middle);
    layout->addWidget(buttons);

    connect(m_band, &QComboBox::currentIndexChanged, this, &frmToolBarTools::showBand);
    connect(m_list, &QListWidget::currentRowChanged, this, &frmToolBarTools::updateButtons);
    connect(m_list, &QListWidget::itemChanged, this, &frmToolBarTools::updateButtons);
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(buttons, &QDialogButtonBox::accepted, this, &frmToolBarTools::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmToolBarTools::reject);

    // An unknown band gives -1 from findData, so the first band is taken.
    const int start = std::max(0, m_band->findData(current));
    m_band->setCurrentIndex(start);
    // Adding the first item already made index 0 current before the signal was connected, so
    // setCurrentIndex(0) emits nothing; this direct call then fills the list. When the index did
    // change, the guard in showBand makes this call do nothing.
    showBand(start);
}

QString frmToolBarTools::currentBand() const
{
    return m_band->currentData().toString();
}

void frmToolBarTools::keepBand()
{
    // With no band shown yet, there is nothing to keep.
    if (m_shownBand < 0 || m_shownBand >= m_bands.size())
        return;
    QList<QPair<QString, bool>> order;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        order << qMakePair(item->data(kToolRole).toString(), item->checkState() == Qt::Checked);
    }
    m_choice.insert(m_bands[m_shownBand].name, order);
}

void frmToolBarTools::showBand(int index)
{
    if (index == m_shownBand)
        return;
    // The band being left is saved before the widget is cleared, so its ticks and order survive
    // the switch.
    keepBand();
    m_shownBand = index;
    m_list->clear();
    if (index < 0 || index >= m_bands.size())
        return;
    const Band& band = m_bands[index];
    for (const auto& [tool, ticked] : m_choice.value(band.name)) {
        // The caption is the band.tools text with mnemonics removed and blanks simplified; a tool
        // missing from band.tools shows its name.
        QString caption = tool;
        for (const auto& [name, text] : band.tools)
            if (name == tool)
                caption = plain(text).simplified();
        auto* item = new QListWidgetItem(caption, m_list);
        item->setData(kToolRole, tool);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(0);
    updateButtons();
}

void frmToolBarTools::move(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    // A move that would leave the list does nothing; for example, step -1 on row 0 gives target
    // -1.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // The taken item is inserted again unchanged, so its tick and tool name move with it.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

void frmToolBarTools::updateButtons()
{
    const int row = m_list->currentRow();
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_list->count());
    // A bar with nothing on it could not be found again to be put right: the band must keep
    // one tool before another band is chosen or the choice is taken.
    bool anyTicked = false;
    for (int r = 0; r < m_list->count(); ++r)
        anyTicked = anyTicked || m_list->item(r)->checkState() == Qt::Checked;
    m_ok->setEnabled(anyTicked);
    m_band->setEnabled(anyTicked);
}

QStringList frmToolBarTools::shownTools(const QString& band) const
{
    QStringList out;
    for (const auto& [tool, ticked] : m_choice.value(band))
        if (ticked)
            out << tool;
    return out;
}

void frmToolBarTools::accept()
{
    keepBand();
    // Any band left with no ticked tool keeps the dialog open, and no message is shown.
    for (const Band& band : m_bands)
        if (shownTools(band.name).isEmpty())
            return;
    QDialog::accept();
}

} // namespace norvo
