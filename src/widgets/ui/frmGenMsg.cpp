/*
 * Builds the general message dialog once in the constructor and refills it on every ShowMsg call,
 * so one object can be shown many times. ShowMsg reparents the dialog to the owner or the active
 * window, sets the caption, picture, text and checkbox, runs it modally and folds the OK or Cancel
 * outcome and the checkbox tick into one integer answer. The checkbox is unticked before every
 * showing, so a tick from an earlier call never carries over.
 */
#include "widgets/ui/frmGenMsg.h"

#include "platform/UserPort.h"
#include "widgets/ui/ResourcePictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

frmGenMsg::frmGenMsg()
    : m_picIcon(new QLabel(this)), m_lblDesc(new QLabel(this)),
      m_chkNoShow(new QCheckBox(tr("Don't show me this again"), this)),
      m_cmdOK(new QPushButton(tr("&OK"), this)), m_cmdCancel(new QPushButton(tr("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmGenMsg"));
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    m_lblDesc->setObjectName(QStringLiteral("lblDesc"));
    m_chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    m_picIcon->setAlignment(Qt::AlignCenter);
    m_lblDesc->setAlignment(Qt::AlignCenter);
    m_lblDesc->setTextFormat(Qt::PlainText);
    m_lblDesc->setWordWrap(true);
    // A width of about 45 average characters keeps a short wrapped description from shrinking into
    // a narrow column, which word wrap alone would allow.
    m_lblDesc->setMinimumWidth(m_lblDesc->fontMetrics().averageCharWidth() * 45);
    m_cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picIcon);
    layout->addWidget(m_lblDesc);
    layout->addWidget(m_chkNoShow, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so each ShowMsg resizes it to fit
    // the new text and the user cannot drag it larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int frmGenMsg::ShowMsg(QWidget* owner, const QString& pDesc, const QString& pCaption, int pResIcon,
                       bool pShwBox)
{
    QWidget* parent = owner ? owner : QApplication::activeWindow();
    // The dialog may itself be the active window when asked to show again; a widget cannot be its
    // own parent, so it keeps its present one.
    if (parent == this)
        parent = parentWidget();
    // The current flags are passed back because setParent without them would drop the dialog's
    // window flags; nothing happens when the parent is unchanged.
    if (parent != parentWidget())
        setParent(parent, windowFlags());

    // A blank rather than nothing, so the window manager does not put the program's name there.
    setWindowTitle(pCaption.isEmpty() ? QStringLiteral(" ") : pCaption);
    const QPixmap picture =
        ResourcePictures::picture(pResIcon == 0 ? ResourcePictures::kInformation : pResIcon);
    m_picIcon->setPixmap(picture);
    // A number with no picture gives a null pixmap, and the hidden label lets the layout close up
    // instead of leaving an empty gap.
    m_picIcon->setVisible(!picture.isNull());
    // CR LF pairs from callers become the single LF that the plain-text label breaks on.
    m_lblDesc->setText(QString(pDesc).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_chkNoShow->setChecked(false);
    m_chkNoShow->setVisible(pShwBox);
    m_cmdOK->setFocus();

    // The answer is a sum: OK with the box shown and ticked gives Ok plus DontShowAgain. The tick
    // counts only when pShwBox showed the box.
    int answer = exec() == QDialog::Accepted ? GenMsgAnswer::Ok : GenMsgAnswer::Cancel;
    if (pShwBox && m_chkNoShow->isChecked())
        answer += GenMsgAnswer::DontShowAgain;
    return answer;
}

} // namespace norvo
