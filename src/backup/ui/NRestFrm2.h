#pragma once
// The folder a restored folder belongs in is missing: skip it, restore it into the program
// directory, or into another folder the user picks.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace norvo {

class UserPort;

class NRestFrm2 : public QDialog
{
    Q_OBJECT

public:
    NRestFrm2(const QString& folder, const QString& name, const QString& appDir, UserPort& port,
              QWidget* parent = nullptr);

    // The answer once closed: empty to skip, else the folder to restore into.
    QString answer() const;
    // Shows the dialog modally and returns its answer.
    static QString ask(const QString& folder, const QString& name, const QString& appDir,
                       UserPort& port, QWidget* parent = nullptr);

    QRadioButton* optDo(int i) const { return m_optDo[static_cast<std::size_t>(i)]; }
    QLineEdit* txtNotFnd() const { return m_txtNotFnd; }
    QLineEdit* txtAltFolder() const { return m_txtAltFolder; }
    QPushButton* cmdBrwse() const { return m_cmdBrwse; }
    QPushButton* cmdOK() const { return m_cmdOK; }

private:
    void update();

    QString m_appDir;
    UserPort& m_port;
    QLineEdit* m_txtNotFnd = nullptr;
    std::array<QRadioButton*, 3> m_optDo{};
    QLineEdit* m_txtAltFolder = nullptr;
    QPushButton* m_cmdBrwse = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace norvo
