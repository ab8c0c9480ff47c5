#pragma once
// The user port of the running program: the core's questions answered with the real dialogs.

#include "platform/UserPort.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace norvo {

class QtUserPort : public UserPort
{
public:
    // Dialogs are owned by `owner`, or by the window in front when it is null or gone.
    explicit QtUserPort(QWidget* owner = nullptr) : m_owner(owner) {}

    int showMessage(const std::string& text, int code = 0, const std::string& title = {}) override;
    std::string askName(const std::string& caption, const std::string& defaultText) override;
    bool resolvePassword(const std::string& caption, std::string& password,
                         const std::string& label, int helpTopic, int minLength) override;
    bool verifyPassword(const std::string& caption, const std::string& label, int helpTopic,
                        int minLength, const PasswordMatcher& matches) override;
    int showGeneralMessage(const std::string& description, const std::string& caption, int resIcon,
                           bool showDontShowBox) override;
    std::string browseForFolder(const std::string& title) override;
    std::string pickFile(FilePickMode mode, const std::string& title, const std::string& startDir,
                         const std::string& filter) override;
    void beep() override;

    // File filters are written "Description|patterns|Description|patterns", patterns separated
    // by ";" (for example "HTML Files (*.html;*.htm)|*.html;*.htm|All Files|*.*"); the file
    // dialog wants "HTML Files (*.html *.htm);;All Files (*)". A filter without "|" is taken to
    // be in the dialog's form already.
    static QString toDialogFilter(const QString& filter);

private:
    QWidget* owner() const;

    QPointer<QWidget> m_owner;
};

} // namespace norvo
