#pragma once
// The password dialog. Resolve either captures a new password (the given one is empty) or checks
// the entry against the given one, allowing two retries; the rules themselves live in
// PasswordResolver so that the core and its tests apply the same ones.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace norvo {

class PasswordResolver;

class frmGetPwd2 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kSuccess = -1;
    static constexpr int kFailure = 0;

    frmGetPwd2();
    ~frmGetPwd2() override;

    // -1 on success (in capture mode `password` becomes the entry), 0 for Cancel or a third
    // mismatch. The Help button is shown only for a topic above 0; OK is enabled only while the
    // entry is longer than `minLength` characters.
    int Resolve(QWidget* owner, const QString& caption, QString& password, const QString& label,
                int helpTopic, int minLength);
    // Verify mode against a matcher, for passwords of which only a hash is kept.
    int Verify(QWidget* owner, const QString& caption,
               const std::function<bool(const std::string&)>& matches, const QString& label,
               int helpTopic, int minLength);

private:
    int run(QWidget* owner, const QString& caption, int helpTopic, QString* captured);
    void entryChanged();
    void okPressed();
    void showLabel();

    QLabel* m_picIcon;
    QLabel* m_lblPrompt;
    QLineEdit* m_txtPwd;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdHelp;
    std::unique_ptr<PasswordResolver> m_resolver;
    int m_helpTopic = 0;
};

} // namespace norvo
