/*
 * Implements the user port with Qt dialogs. Texts are converted from UTF-8 std::string to QString
 * on the way in (q) and back on the way out (s). Every call holds a ModalCount::Scope for as long
 * as its dialog is up. The dialogs other than the message box are parented to owner(). File
 * filters in the core's pipe-separated form are rewritten for QFileDialog by toDialogFilter.
 */
#include "widgets/ui/QtUserPort.h"

#include "platform/ModalCount.h"
#include "widgets/ui/FolderBrowser.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/frmGenMsg.h"
#include "widgets/ui/frmGetPwd2.h"
#include "widgets/ui/frmModNm.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace norvo {

namespace {

std::string s(const QString& text)
{
    // toStdString yields UTF-8, the reverse of q.
    return text.toStdString();
}

} // namespace

QWidget* QtUserPort::owner() const
{
    // QPointer becomes null once the owner is destroyed, so a deleted owner falls back to the
    // active window, which can itself be null.
    return m_owner ? m_owner.data() : QApplication::activeWindow();
}

int QtUserPort::showMessage(const std::string& text, int code, const std::string& title)
{
    // Background events wait while a question is up.
    ModalCount::Scope modal;
    // ShowMessage picks its own parent, the active window, rather than owner().
    return ShowMessage(q(text), code, q(title));
}

std::string QtUserPort::askName(const std::string& caption, const std::string& defaultText)
{
    ModalCount::Scope modal;
    return s(frmModNm::getName(owner(), q(caption), q(defaultText)));
}

bool QtUserPort::resolvePassword(const std::string& caption, std::string& password,
                                 const std::string& label, int helpTopic, int minLength)
{
    ModalCount::Scope modal;
    frmGetPwd2 dialog;
    // The dialog starts from the caller's password; the caller's string changes only on success,
    // so a cancelled dialog leaves it as it was.
    QString entry = q(password);
    const int result = dialog.Resolve(owner(), q(caption), entry, q(label), helpTopic, minLength);
    if (result != frmGetPwd2::kSuccess)
        return false;
    password = s(entry);
    return true;
}

bool QtUserPort::verifyPassword(const std::string& caption, const std::string& label, int helpTopic,
                                int minLength, const PasswordMatcher& matches)
{
    ModalCount::Scope modal;
    frmGetPwd2 dialog;
    // Every result other than kSuccess, cancelling included, reads as false.
    return dialog.Verify(owner(), q(caption), matches, q(label), helpTopic, minLength) ==
           frmGetPwd2::kSuccess;
}

int QtUserPort::showGeneralMessage(const std::string& description, const std::string& caption,
                                   int resIcon, bool showDontShowBox)
{
    ModalCount::Scope modal;
    frmGenMsg dialog;
    return dialog.ShowMsg(owner(), q(description), q(caption), resIcon, showDontShowBox);
}

std::string QtUserPort::browseForFolder(const std::string& title)
{
    ModalCount::Scope modal;
    // An empty string means the user cancelled.
    return s(BrowseForFolder(owner(), q(title)));
}

std::string QtUserPort::pickFile(FilePickMode mode, const std::string& title,
                                 const std::string& startDir, const std::string& filter)
{
    ModalCount::Scope modal;
    const QString dialogFilter = toDialogFilter(q(filter));
    // Any mode other than Save picks an existing file; cancelling either dialog gives an empty
    // string.
    const QString chosen =
        mode == FilePickMode::Save
            ? QFileDialog::getSaveFileName(owner(), q(title), q(startDir), dialogFilter)
            : QFileDialog::getOpenFileName(owner(), q(title), q(startDir), dialogFilter);
    return s(chosen);
}

void QtUserPort::beep()
{
    QApplication::beep();
}

QString QtUserPort::toDialogFilter(const QString& filter)
{
    // A filter such as "Text (*.txt)" passes through unchanged.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    // The description often shows the patterns already; the dialog reads the patterns from the
    // last parenthesis, so that one is rebuilt from the pattern field.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Walks the parts in description and pattern pairs; an odd last part, as in "A|*.a|B", has no
    // patterns and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Strips a trailing parenthesis and the spaces around it, so "HTML Files (*.html;*.htm)"
        // becomes "HTML Files".
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" meant every file; here it would pass over names without an extension.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Catches patterns that were only spaces, which SkipEmptyParts keeps but trimming empties,
        // as in "*.txt; ".
        patterns.removeAll(QString());
        // An entry left with no patterns accepts every file.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // A blank description is replaced by the patterns, so "|*.log" becomes "*.log (*.log)".
        if (description.trimmed().isEmpty())
            description = patterns.join(QLatin1Char(' '));
        entries << description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    // For example, "Logs|*.log;*.*|Any|" becomes "Logs (*.log *);;Any (*)".
    return entries.join(QStringLiteral(";;"));
}

} // namespace norvo
