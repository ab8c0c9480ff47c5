/*
 * Provides a combo-box look-alike (nrvCombo), drawn with the style's combo parts but built on a
 * button, and FileSelector, which pairs it with a popup frame holding a TreeListView. A press on
 * the box, F4 or Alt+Down emits DropDown, and showPopup then sizes and places the popup under or
 * above the box. Clicking or activating an item below the top level emits fileChosen with its key.
 * Escape, F4, Ctrl+L or Alt+Up close the popup through eventFilter and emit popupDismissed.
 * setModel must be called first, because showPopup does nothing without a model.
 */
#include "mainwindow/ui/FileSelector.h"

#include "settings/WindowPosition.h"
#include "widgets/ui/ResourcePictures.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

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

// ---- nrvCombo ----------------------------------------------------------------------------

namespace {

constexpr int kPictureSize = 16;
constexpr long long kBoxHeightTwips = 305;

} // namespace

// The box takes focus by Tab only, and a mouse press alone opens the popup through DropDown.
nrvCombo::nrvCombo(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("dirFiles"));
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(kPictureSize, kPictureSize));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, &nrvCombo::DropDown);
}

void nrvCombo::setCaption(const QString& caption)
{
    setText(caption);
    setToolTip(caption);
    updateGeometry();
    Refresh();
}

void nrvCombo::setIconLeft(bool iconLeft)
{
    m_iconLeft = iconLeft;
    updateGeometry();
    Refresh();
}

void nrvCombo::setPicLeft(const QPixmap& picture)
{
    m_picture = picture;
    m_resPicture = 0;
    Refresh();
}

void nrvCombo::setResPicLeft(int number)
{
    // A number of 0 or less clears the picture. m_resPicture remembers the number, and setPicLeft
    // resets it to 0.
    m_picture = number > 0 ? ResourcePictures::picture(number, kPictureSize) : QPixmap();
    m_resPicture = number;
    Refresh();
}

void nrvCombo::Refresh()
{
    update();
}

QSize nrvCombo::sizeHint() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    const QFontMetrics metrics(font());
    // With the icon shown, 24 px are added to the text width: for example, 100 px of text becomes
    // 124 px before the style adds its frame and arrow.
    const int picture = m_iconLeft ? kPictureSize + 8 : 0;
    const QSize content(metrics.horizontalAdvance(text()) + picture,
                        qMax(metrics.height(), m_iconLeft ? kPictureSize : 0));
    QSize size = style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
    // The box is 305 twips high unless the style needs more.
    const int height =
        static_cast<int>(WindowPosition::twipsToPixels(kBoxHeightTwips, logicalDpiY()));
    // 305 twips at 96 DPI is about 20 px, so the box is never shorter than that even if the style
    // asks for less.
    return {size.width(), qMax(size.height(), height)};
}

QSize nrvCombo::minimumSizeHint() const
{
    QSize size = sizeHint();
    // The minimum width is capped at 80 px, so layouts can shrink the box below its text width.
    size.setWidth(qMin(size.width(), 80));
    return size;
}

void nrvCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.currentText = text();
    if (m_iconLeft && !m_picture.isNull())
        option.currentIcon = QIcon(m_picture);
    option.iconSize = iconSize();
    // The box is drawn in its sunken, on state while the button is held down.
    if (isDown())
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void nrvCombo::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    // F4 without Alt, or Alt+Down, opens the list as a combo box does. Alt+F4 and other keys go to
    // the base class.
    if ((event->key() == Qt::Key_F4 && !(event->modifiers() & Qt::AltModifier)) || altDown) {
        emit DropDown();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- FileSelector ------------------------------------------------------------------------

QIcon FileSelector::defaultFileIcon()
{
    return QIcon(ResourcePictures::picture(ResourcePictures::kFileWithoutIcon, kPictureSize));
}

FileSelector::FileSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picBx_5"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new nrvCombo(this);
    m_box->setResPicLeft(ResourcePictures::kFileWithoutIcon);
    layout->addWidget(m_box);

    // A Qt::Popup frame closes itself when the user clicks outside it.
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

    // Both widgets are filtered so the closing keys work whether the frame or the list has focus.
    m_popup->installEventFilter(this);
    m_list->installEventFilter(this);

    connect(m_box, &nrvCombo::DropDown, this, &FileSelector::showPopup);
    connect(m_list, &QAbstractItemView::clicked, this, &FileSelector::choose);
    connect(m_list, &QAbstractItemView::activated, this, &FileSelector::choose);
}

void FileSelector::setModel(TreeListModel* model)
{
    m_list->setTreeListModel(model);
}

void FileSelector::setCaption(const QString& text)
{
    m_box->setCaption(text);
}

QString FileSelector::caption() const
{
    return m_box->Caption();
}

void FileSelector::setFileIcon(const QIcon& icon)
{
    if (icon.isNull())
        m_box->setResPicLeft(ResourcePictures::kFileWithoutIcon);
    else
        m_box->setPicLeft(icon.pixmap(kPictureSize, kPictureSize));
}

bool FileSelector::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are intercepted only while the popup is visible.
    if (event->type() == QEvent::KeyPress && isPopupShown()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool close = key->key() == Qt::Key_Escape || key->key() == Qt::Key_F4 ||
                           (key->key() == Qt::Key_L && (mods & Qt::ControlModifier)) ||
                           (key->key() == Qt::Key_Up && (mods & Qt::AltModifier));
        if (close) {
            hidePopup();
            emit popupDismissed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FileSelector::showPopup()
{
    if (!m_list->treeListModel())
        return;
    m_list->expandAll();
    const TreeListModel* model = m_list->treeListModel();
    // At least one row is counted, so an empty list still gets a usable popup.
    const int rows = qMax(1, model->list() ? model->list()->count() : 0);
    const int rowHeight = qMax(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    // The height is held between 3 and 16 rows. With 20 px rows, 5 items give 106 px, inside the
    // 60 to 320 range, while 40 items give 806 px, which is cut to 320.
    const int height = qBound(rowHeight * 3, rows * rowHeight + 6, rowHeight * 16);
    const int width = qMax(m_box->width(), 220);
    QPoint below = m_box->mapToGlobal(QPoint(0, m_box->height()));
    if (const QScreen* screen = m_box->screen()) {
        const QRect area = screen->availableGeometry();
        // If the popup would pass the screen's bottom, it opens above the box instead.
        if (below.y() + height > area.bottom())
            below.setY(m_box->mapToGlobal(QPoint(0, 0)).y() - height);
        // The x position is clamped so the popup's right edge stays on screen, but never left of
        // the screen's left edge.
        below.setX(qBound(area.left(), below.x(), qMax(area.left(), area.right() - width)));
    }
    m_popup->setGeometry(QRect(below, QSize(width, height)));
    m_popup->show();
    m_list->setFocus(Qt::PopupFocusReason);
    // Clears the pressed look, so the box is not drawn sunken while the popup is open.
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
    // Top-level rows (level 0) and items with an empty key are ignored, and the popup stays open.
    if (index.data(TreeListModel::LevelRole).toInt() == 0 || key.isEmpty())
        return;
    hidePopup();
    emit fileChosen(QString::fromUtf8(key));
}

} // namespace norvo
