/*
 * One dialog serves as both the start splash and the About box. The constructor builds it as a
 * frameless splash with its Close button hidden. showSplash centres it, paints it at once and
 * handles pending non-input events so it appears before start-up work continues. InitAbout turns
 * the same dialog into a titled window whose Close button is shown, focused and default. The
 * picture comes from the given path, or else from the shipped SysData/Splash.png, and is hidden
 * when it does not load.
 */
#include "mainwindow/ui/frmStart.h"

#include "platform/AppPaths.h"
#include "session/WindowIds.h"
#include "widgets/ui/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

frmStart::frmStart(QWidget* parent, const QString& picturePath)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picLogo(new QLabel(this)),
      m_lblTitle(new QLabel(QString::fromLatin1(kProgramTitle), this)),
      m_lblVersion(new QLabel(versionText(), this)),
      m_lblDescription(new QLabel(tr("A free-form information manager"), this)),
      m_cmdClose(new QPushButton(tr("&Close"), this))
{
    setObjectName(QStringLiteral("frmStart"));
    m_picLogo->setObjectName(QStringLiteral("picLogo"));
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblDescription->setObjectName(QStringLiteral("lblDescription"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    setWindowTitle(tr("About Norvo!"));

    QFont titleFont = m_lblTitle->font();
    // The title is 2.4 times the label's default size, so a 9 pt font becomes 21.6 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.4);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    for (QLabel* label : {m_lblTitle, m_lblVersion, m_lblDescription}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
    }

    // When neither path yields a loadable picture the pixmap is null and the logo label is hidden,
    // leaving no empty gap above the title.
    const QString path = picturePath.isEmpty() ? defaultPicturePath() : picturePath;
    const QPixmap picture(path);
    m_picLogo->setAlignment(Qt::AlignCenter);
    m_picLogo->setPixmap(picture);
    m_picLogo->setVisible(!picture.isNull());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);
    buttons->addStretch();
    // In splash mode there is nothing to click; InitAbout shows the button.
    m_cmdClose->hide();

    // The splash has no frame of its own, so a panel draws its edge.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(36, 24, 36, 24);
    inner->setSpacing(10);
    inner->addWidget(m_picLogo);
    inner->addWidget(m_lblTitle);
    inner->addWidget(m_lblDescription);
    inner->addSpacing(8);
    inner->addWidget(m_lblVersion);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The dialog's size follows the layout's size hint, so showing the Close button in InitAbout
    // makes it grow to fit.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmStart::versionText()
{
    // A version set on the application object wins; the compile-time NORVO_VERSION is only the
    // fallback.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(NORVO_VERSION);
    return QStringLiteral("Version: ") + version;
}

QString frmStart::defaultPicturePath()
{
    // An empty shipped directory or a missing file yields an empty path, which the constructor
    // treats as no picture.
    const std::string shipped = ShippedDataDir(CurrentExecutablePath());
    if (shipped.empty())
        return {};
    const QString path = QString::fromStdString(shipped) + QStringLiteral("/SysData/Splash.png");
    return QFile::exists(path) ? path : QString();
}

void frmStart::showSplash()
{
    CentreWindow(this);
    show();
    raise();
    repaint();
    // User input is excluded so that clicks and keys cannot act while the program is still
    // starting; only painting and similar events run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmStart::InitAbout()
{
    // Changing the flags of a shown widget hides it, so the dialog has to be shown or run after
    // this call.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_cmdClose->show();
    m_cmdClose->setDefault(true);
    m_cmdClose->setFocus();
}

} // namespace norvo
