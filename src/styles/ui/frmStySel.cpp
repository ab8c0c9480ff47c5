/*
 * A modal chooser that lists a style tree and returns the id of the picked style. choose builds
 * the dialog, initStySel fills the list (indented by level, bold where the tree item is bold) and
 * marks the preselected row, then exec runs inside a ModalCount scope. Clicking or moving to a row
 * marks it with a check icon and rebuilds m_preview from that style's record. PreviewArea paints
 * m_preview by reference, so an update() after a rebuild shows the new entries. OK or a double
 * click stores the marked id as the answer; Cancel leaves the answer empty, and choose then
 * returns 0.
 */
#include "styles/ui/frmStySel.h"

#include "dataset/Records.h"
#include "platform/ModalCount.h"
#include "records/NoteRecord.h"
#include "styles/StyleCatalog.h"
#include "trees/TreeList.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace norvo {

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kItemHeight = 16;
constexpr int kPreviewMargin = 2;

} // namespace

// Draws the preview entries from the top-left corner, two pixels in, on the tooltip colour.
class frmStySel::PreviewArea : public QFrame
{
public:
    PreviewArea(const QList<PreviewEntry>& entries, QWidget* parent)
        : QFrame(parent), m_entries(entries)
    {
        setObjectName(QStringLiteral("picPreview"));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMinimumSize(260, 240);
    }

protected:
    // Every line uses the bold font's metrics. With a bold height of 16 (ascent 13, descent 3),
    // the first baseline falls at top+15 and the next entry starts at top+34, so each entry takes
    // two line heights.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.fillRect(area, QToolTip::palette().color(QPalette::ToolTipBase));
        painter.setPen(QToolTip::palette().color(QPalette::ToolTipText));
        QFont plain = font();
        QFont bold = font();
        bold.setBold(true);
        int y = area.top() + kPreviewMargin;
        for (const PreviewEntry& entry : m_entries) {
            const int lineHeight = QFontMetrics(bold).height();
            // The test uses the line's top before the ascent is added, so a line that would cross
            // the bottom is not drawn at all.
            if (y + lineHeight > area.bottom())
                break; // the area is full
            int x = area.left() + kPreviewMargin;
            y += QFontMetrics(bold).ascent();
            if (entry.bullet || !entry.label.isEmpty()) {
                painter.setFont(bold);
                // A bullet takes the place of the label, and either one is drawn bold and followed
                // by a space.
                const QString label = entry.bullet ? QStringLiteral("\u2022 ") : entry.label + ' ';
                painter.drawText(x, y, label);
                x += QFontMetrics(bold).horizontalAdvance(label);
            }
            painter.setFont(plain);
            painter.drawText(x, y, entry.text);
            y += QFontMetrics(bold).descent() + lineHeight; // two line breaks
        }
    }

private:
    const QList<PreviewEntry>& m_entries;
};

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the default title-bar
// buttons.
frmStySel::frmStySel(Records& records, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_records(records)
{
    setObjectName(QStringLiteral("frmStySel"));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("tlStyles"));
    m_list->setMinimumWidth(180);
    m_area = new PreviewArea(m_preview, this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_list);
    panes->addWidget(m_area, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mark(item); });
    // currentItemChanged also marks rows reached with the keyboard. The current item can be null,
    // and mark is skipped then.
    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem*) {
                if (item)
                    mark(item);
            });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { answerWith(item); });
    // With nothing marked, as with an empty list, answerWith gets null and the dialog is rejected.
    connect(m_ok, &QPushButton::clicked, this, [this] { answerWith(m_marked); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer.clear();
        reject();
    });
}

frmStySel::~frmStySel() = default;

// Modes 1 to 9 have titles; any other mode leaves the title empty.
QString frmStySel::captionOf(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral(
            "Select the Style to be used as the DEFAULT Style for new NOTES in this FOLDER");
    case 2:
        return QStringLiteral(
            "Select the Style to be used as the DEFAULT Style for new NOTES in this FILE");
    case 3:
        return QStringLiteral(
            "Select the Style to be used as the DEFAULT Style for FOLDERS in this FILE");
    case 4:
        return QStringLiteral("Select the Style to be used for THIS Note");
    case 5:
        return QStringLiteral("Select The Style to be used for FOLDERS while importing bookmarks");
    case 6:
        return QStringLiteral("Select The Style to be used for NOTES while importing bookmarks");
    case 7:
        return QStringLiteral("Select the Style to be used for THIS Folder");
    case 8:
        return QStringLiteral("Select the Style to be used for NOTES in this Import");
    case 9:
        return QStringLiteral("Select the Style to be used for FOLDERS in the inport File");
    default:
        return QString();
    }
}

long frmStySel::choose(Records& records, const TreeList& styles, long preselected, int mode,
                       QWidget* parent)
{
    frmStySel chooser(records, parent);
    chooser.initStySel(styles, preselected, mode);
    {
        ModalCount::Scope modal;
        chooser.exec();
    }
    // An empty answer converts to 0, so Cancel and the root row both return 0.
    return chooser.answer().toLong();
}

void frmStySel::initStySel(const TreeList& styles, long preselected, int mode)
{
    // Signals are off while filling and setting the current row, so mark runs once at the end
    // instead of once per change.
    m_list->blockSignals(true);
    m_list->clear();
    m_marked = nullptr;
    m_answer.clear();
    setWindowTitle(captionOf(mode));
    QListWidgetItem* chosen = nullptr;
    for (int i = 0; i < styles.count(); ++i) {
        const TreeItem& style = styles.item(i);
        // Two spaces per tree level; a level-1 style "Memo" shows as "  Memo".
        auto* item = new QListWidgetItem(QString(style.level * 2, ' ') + q(style.text), m_list);
        // Row 0, the root, always stores 0 whatever its item value.
        item->setData(kIdRole, i == 0 ? 0LL : static_cast<qlonglong>(style.value));
        item->setSizeHint(QSize(0, kItemHeight + 2));
        if (style.bold) {
            QFont font = m_list->font();
            font.setBold(true);
            item->setFont(font);
        }
        // The root is never preselected and only the first matching style is taken. Without a
        // match, row 0 becomes current.
        if (i > 0 && style.value == preselected && !chosen)
            chosen = item;
    }
    if (!chosen && m_list->count() > 0)
        chosen = m_list->item(0);
    if (chosen)
        m_list->setCurrentItem(chosen);
    m_list->blockSignals(false);
    if (chosen)
        mark(chosen);
}

long frmStySel::markedId() const
{
    return m_marked ? static_cast<long>(m_marked->data(kIdRole).toLongLong()) : 0;
}

void frmStySel::mark(QListWidgetItem* item)
{
    if (!item)
        return;
    // Only one row carries the check icon at a time: the previous row loses it before the new one
    // gets it.
    if (m_marked && m_marked != item)
        m_marked->setIcon(QIcon());
    m_marked = item;
    m_marked->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
    buildPreview(markedId());
}

void frmStySel::buildPreview(long id)
{
    m_preview.clear();
    NoteRecord record;
    // Id 0 gives an empty preview. The record is looked up by the id in decimal, and a record with
    // another fileKey shows no sections, so only style records are previewed.
    if (id != 0 && m_records.ReadRecordByKey(std::to_string(id), record) &&
        record.fileKey == kStyleFileKey) {
        for (const NoteSection& section : record.sections()) {
            PreviewEntry entry;
            entry.bullet = section.kind == 2;
            if (section.kind != 1 && !entry.bullet)
                entry.label = q(section.label);
            QString text = q(section.text).left(kPreviewTextLength);
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace('\n', ' ');
            text.replace('\r', ' ');
            entry.text = text;
            m_preview.append(entry);
        }
    }
    m_area->update();
}

void frmStySel::answerWith(QListWidgetItem* item)
{
    // A null item rejects with an empty answer, which choose turns into 0.
    if (!item) {
        m_answer.clear();
        reject();
        return;
    }
    mark(item);
    m_answer = QString::number(markedId());
    accept();
}

} // namespace norvo
