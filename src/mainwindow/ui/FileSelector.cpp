#include "mainwindow/ui/FileSelector.h"

#include "mainwindow/ui/TreeListModel.h"
#include "mainwindow/ui/TreeListView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace norvo {

// ---- NrvCombo ----------------------------------------------------------------------------

NrvCombo::NrvCombo(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("dirFiles"));
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(16, 16));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NrvCombo::sizeHint() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    const QFontMetrics metrics(font());
    const QSize content(metrics.horizontalAdvance(text()) + iconSize().width() + 8,
                        qMax(metrics.height(), iconSize().height()));
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize NrvCombo::minimumSizeHint() const
{
    QSize size = sizeHint();
    size.setWidth(qMin(size.width(), 80));
    return size;
}

void NrvCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.currentText = text();
    option.currentIcon = icon();
    option.iconSize = iconSize();
    if (isDown())
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---- FileSelector ------------------------------------------------------------------------

QIcon FileSelector::defaultFileIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("folder-documents"));
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DirIcon) : icon;
}

FileSelector::FileSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picBx_5"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new NrvCombo(this);
    m_box->setIcon(defaultFileIcon());
    layout->addWidget(m_box);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("tlTreesPopup"));
    m_popup->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    m_list = new TreeListView(m_popup);
    m_list->setObjectName(QStringLiteral("tlTrees"));
    m_list->setFrameStyle(QFrame::NoFrame);
    m_list->setExpandsOnDoubleClick(false);
    popupLayout->addWidget(m_list);

    connect(m_box, &QAbstractButton::pressed, this, &FileSelector::showPopup);
    connect(m_list, &QAbstractItemView::clicked, this, &FileSelector::choose);
    connect(m_list, &QAbstractItemView::activated, this, &FileSelector::choose);
}

void FileSelector::setModel(TreeListModel* model)
{
    m_list->setTreeListModel(model);
}

void FileSelector::setCaption(const QString& text)
{
    m_box->setText(text);
    m_box->setToolTip(text);
    m_box->updateGeometry();
    m_box->update();
}

QString FileSelector::caption() const
{
    return m_box->text();
}

void FileSelector::setFileIcon(const QIcon& icon)
{
    m_box->setIcon(icon.isNull() ? defaultFileIcon() : icon);
    m_box->update();
}

void FileSelector::showPopup()
{
    if (!m_list->treeListModel())
        return;
    m_list->expandAll();
    const TreeListModel* model = m_list->treeListModel();
    const int rows = qMax(1, model->list() ? model->list()->count() : 0);
    const int rowHeight = qMax(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    const int height = qBound(rowHeight * 3, rows * rowHeight + 6, rowHeight * 16);
    const int width = qMax(m_box->width(), 220);
    QPoint below = m_box->mapToGlobal(QPoint(0, m_box->height()));
    if (const QScreen* screen = m_box->screen()) {
        const QRect area = screen->availableGeometry();
        if (below.y() + height > area.bottom())
            below.setY(m_box->mapToGlobal(QPoint(0, 0)).y() - height);
        below.setX(qBound(area.left(), below.x(), qMax(area.left(), area.right() - width)));
    }
    m_popup->setGeometry(QRect(below, QSize(width, height)));
    m_popup->show();
    m_list->setFocus(Qt::PopupFocusReason);
    m_box->setDown(false);
}

void FileSelector::hidePopup()
{
    m_popup->hide();
}

bool FileSelector::isPopupShown() const
{
    return m_popup->isVisible();
}

void FileSelector::choose(const QModelIndex& index)
{
    auto* model = m_list->treeListModel();
    if (!model || !index.isValid())
        return;
    const QByteArray key = index.data(TreeListModel::DataStringRole).toByteArray();
    if (index.data(TreeListModel::LevelRole).toInt() == 0 || key.isEmpty())
        return;
    hidePopup();
    emit fileChosen(QString::fromUtf8(key));
}

} // namespace norvo
