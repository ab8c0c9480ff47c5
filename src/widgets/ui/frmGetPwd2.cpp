/*
 * Runs a modal password prompt whose rules (when OK may be pressed, whether an entry is accepted,
 * retried or refused, and what the prompt says) come from a PasswordResolver built for each call.
 * Resolve and Verify each create that resolver and hand off to run, which prepares the widgets,
 * shows the dialog under a normal pointer and returns kSuccess or kFailure. While the dialog is
 * up, every keystroke asks the resolver whether OK is enabled, and OK submits the entry, which
 * either closes the dialog or refreshes the prompt for another try. After each run the entry is
 * cleared and the resolver destroyed.
 */
#include "widgets/ui/frmGetPwd2.h"

#include "platform/PasswordResolver.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/ResourcePictures.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norvo {

namespace {

// The system's texts break lines with CR LF; a label breaks them with LF alone.
QString forDisplay(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Keeps the mouse pointer normal while the dialog is up, whatever busy pointer the caller set,
// and gives the caller's pointer back however the dialog ends.
class NormalPointer
{
public:
    NormalPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    // Override cursors stack, so this restore pops only the arrow pushed above and leaves any
    // override the caller had set in place.
    ~NormalPointer() { QApplication::restoreOverrideCursor(); }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;
};

} // namespace

frmGetPwd2::frmGetPwd2()
    : m_picIcon(new QLabel(this)), m_lblPrompt(new QLabel(this)), m_txtPwd(new QLineEdit(this)),
      m_cmdOK(new QPushButton(tr("&OK"), this)), m_cmdCancel(new QPushButton(tr("&Cancel"), this)),
      m_cmdHelp(new QPushButton(tr("&Help"), this))
{
    setObjectName(QStringLiteral("frmGetPwd2"));
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_txtPwd->setObjectName(QStringLiteral("txtPwd"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    m_picIcon->setPixmap(ResourcePictures::picture(ResourcePictures::kKey, 48));
    m_picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_lblPrompt->setTextFormat(Qt::PlainText);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setMinimumWidth(m_lblPrompt->fontMetrics().averageCharWidth() * 40);
    m_txtPwd->setEchoMode(QLineEdit::Password);
    // One asterisk per character, whatever the style's own mask would be.
    m_txtPwd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdHelp);
    auto* layout = new QGridLayout(this);
    // The key picture spans the prompt and entry rows in column 0, and the buttons run across both
    // columns below them.
    layout->addWidget(m_picIcon, 0, 0, 2, 1);
    layout->addWidget(m_lblPrompt, 0, 1);
    layout->addWidget(m_txtPwd, 1, 1);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_txtPwd, &QLineEdit::textChanged, this, &frmGetPwd2::entryChanged);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmGetPwd2::okPressed);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda reads m_helpTopic at click time, so the topic set by the latest run is the one
    // opened.
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(m_helpTopic); });
}

frmGetPwd2::~frmGetPwd2() = default;

int frmGetPwd2::Resolve(QWidget* owner, const QString& caption, QString& password,
                        const QString& label, int helpTopic, int minLength)
{
    // A new resolver for every call means no state from an earlier prompt carries over; run resets
    // it before returning.
    m_resolver =
        std::make_unique<PasswordResolver>(password.toStdString(), label.toStdString(), minLength);
    // Passing &password lets run write the entry back, which it does only when the resolver
    // reports capture mode.
    return run(owner, caption, helpTopic, &password);
}

int frmGetPwd2::Verify(QWidget* owner, const QString& caption,
                       const std::function<bool(const std::string&)>& matches, const QString& label,
                       int helpTopic, int minLength)
{
    m_resolver = std::make_unique<PasswordResolver>(PasswordResolver::Matcher(matches),
                                                    label.toStdString(), minLength);
    // Verify passes no output, so even an accepted entry is never copied out of the dialog.
    return run(owner, caption, helpTopic, nullptr);
}

int frmGetPwd2::run(QWidget* owner, const QString& caption, int helpTopic, QString* captured)
{
    QWidget* parent = owner ? owner : QApplication::activeWindow();
    if (parent == this)
        parent = parentWidget();
    if (parent != parentWidget())
        setParent(parent, windowFlags());
    setWindowTitle(caption);
    m_helpTopic = helpTopic;
    // Help is hidden for a topic of 0 or below.
    m_cmdHelp->setVisible(helpTopic > 0);
    showLabel();
    m_txtPwd->clear();
    // Called by hand because clear() on an already empty entry emits no textChanged; this sets OK
    // for the empty entry under the new resolver.
    entryChanged();
    m_txtPwd->setFocus();

    int result = kFailure;
    {
        // The pointer is scoped to exec() alone, so the caller's pointer is back before the entry
        // is cleared and the result returned.
        const NormalPointer pointer;
        if (exec() == QDialog::Accepted) {
            // captured is tested as well because Verify passes null.
            if (m_resolver->captureMode() && captured)
                *captured = m_txtPwd->text();
            result = kSuccess;
        }
    }
    // The entry is a secret: it does not stay behind in a dialog that may be shown again.
    m_txtPwd->clear();
    m_resolver.reset();
    return result;
}

void frmGetPwd2::entryChanged()
{
    // m_resolver is null outside a run, and then OK stays disabled.
    m_cmdOK->setEnabled(m_resolver && m_resolver->okEnabled(m_txtPwd->text().toStdString()));
}

void frmGetPwd2::okPressed()
{
    // Only an entry that okEnabled approved, during a run, ever reaches submit.
    if (!m_resolver || !m_cmdOK->isEnabled())
        return;
    switch (m_resolver->submit(m_txtPwd->text().toStdString())) {
    case PasswordResolver::Outcome::Accepted:
        accept();
        break;
    case PasswordResolver::Outcome::Failed:
        reject();
        break;
    // Retry keeps the dialog open: the prompt is reread from the resolver, which may now say
    // something else, and the entry is emptied for a new try.
    case PasswordResolver::Outcome::Retry:
        showLabel();
        m_txtPwd->clear();
        m_txtPwd->setFocus();
        break;
    }
}

void frmGetPwd2::showLabel()
{
    // Precondition: a resolver exists, which holds between its creation in Resolve or Verify and
    // its reset at the end of run.
    m_lblPrompt->setText(forDisplay(m_resolver->labelText()));
}

} // namespace norvo
