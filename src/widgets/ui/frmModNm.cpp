/*
 * Asks for one line of text in a modal dialog placed beside the active window. askName loads the
 * caption and default text, enables OK only while the entry is not empty, positions the dialog and
 * returns the entry, or an empty string on Cancel; getName runs it on a dialog built on the stack.
 * Placement turns a fixed offset in twips into pixels with the anchor screen's logical DPI.
 */
#include "widgets/ui/frmModNm.h"

#include "settings/WindowPosition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace norvo {

frmModNm::frmModNm(QWidget* owner)
    : QDialog(owner), m_lblCaption(new QLabel(this)), m_txtName(new QLineEdit(this)),
      m_cmdOK(new QPushButton(tr("&OK"), this)), m_cmdCancel(new QPushButton(tr("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmModNm"));
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The limit also cuts a longer default text given to askName down to this length.
    m_txtName->setMaxLength(kMaxLength);
    m_txtName->setMinimumWidth(m_txtName->fontMetrics().averageCharWidth() * 40);
    m_cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    // The caption is the question ("Enter Name For New Style"): a title bar elides it and some
    // desktops hide it, so the dialog says it too, over the entry it asks for.
    m_lblCaption->setWordWrap(true);
    m_lblCaption->setTextFormat(Qt::PlainText);
    m_lblCaption->setBuddy(m_txtName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblCaption);
    layout->addWidget(m_txtName);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_txtName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_cmdOK->setEnabled(!text.isEmpty()); });
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmModNm::askName(const QString& caption, const QString& defaultText)
{
    setWindowTitle(caption);
    m_lblCaption->setText(caption.trimmed());
    m_txtName->setText(defaultText);
    // Set by hand because setText emits textChanged only when the text differs: with an empty
    // default no signal fires and OK would stay enabled.
    m_cmdOK->setEnabled(!m_txtName->text().isEmpty());
    m_txtName->selectAll();
    m_txtName->setFocus();
    placeBesideActiveWindow();
    if (exec() != QDialog::Accepted)
        return {};
    return m_txtName->text();
}

QString frmModNm::getName(QWidget* owner, const QString& caption, const QString& defaultText)
{
    frmModNm dialog(owner);
    return dialog.askName(caption, defaultText);
}

void frmModNm::placeBesideActiveWindow()
{
    const QWidget* anchor = QApplication::activeWindow();
    // When the dialog itself is the active window, as on a reused dialog, the owner's top-level
    // window becomes the anchor.
    if (!anchor || anchor == this)
        anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (!anchor)
        return; // no window to stand beside: the window manager places it
    const QScreen* screen = anchor->screen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Twips are 1440 to the inch, so at 96 DPI the 2000-twip offset comes to about 133 pixels each
    // way.
    const QPoint offset(static_cast<int>(WindowPosition::twipsToPixels(kOffsetTwips, dpiX)),
                        static_cast<int>(WindowPosition::twipsToPixels(kOffsetTwips, dpiY)));
    // The anchor's frame corner is used because move() places the dialog by its frame too, so the
    // offset is measured outer edge to outer edge.
    move(anchor->frameGeometry().topLeft() + offset);
}

} // namespace norvo
