/*
 * Asks, in a modal dialog, what to do with restored data whose folder is missing, and turns the
 * choice into a folder path. The three radio buttons feed update, which enables Browse and OK.
 * answer maps the checked button to the application folder, the picked folder or an empty string,
 * and ask builds the dialog, runs it and returns that answer.
 */
#include "backup/ui/NRestFrm2.h"

#include "platform/UserPort.h"
#include "widgets/ui/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace norvo {

NRestFrm2::NRestFrm2(const QString& folder, const QString& name, const QString& appDir,
                     UserPort& port, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_appDir(appDir), m_port(port)
{
    setWindowTitle(QStringLiteral("  Norvo! Data Restore - Folder not found"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("The Folder below was not found or is not available:"), this));
    m_txtNotFnd = new QLineEdit(
        folder + QStringLiteral(" << used for [ ") + name + QStringLiteral(" ]"), this);
    m_txtNotFnd->setReadOnly(true);
    layout->addWidget(m_txtNotFnd);
    // Each button's index is its meaning in update and answer: 0 is skip, 1 is the application
    // folder and 2 is another folder.
    m_optDo[0] = new QRadioButton(QStringLiteral("&Skip this data - do not restore"), this);
    m_optDo[1] = new QRadioButton(
        QStringLiteral("&Restore this data to the Norvo! Folder: ") + appDir, this);
    m_optDo[2] =
        new QRadioButton(QStringLiteral("Restore this data to a different folder :"), this);
    for (QRadioButton* option : m_optDo) {
        layout->addWidget(option);
        connect(option, &QRadioButton::toggled, this, &NRestFrm2::update);
    }
    auto* other = new QHBoxLayout;
    m_txtAltFolder = new QLineEdit(this);
    m_txtAltFolder->setReadOnly(true);
    m_cmdBrwse = new QPushButton(QStringLiteral("&Browse..."), this);
    other->addWidget(m_txtAltFolder, 1);
    other->addWidget(m_cmdBrwse);
    layout->addLayout(other);
    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    layout->addWidget(m_cmdOK, 0, Qt::AlignRight);
    // An empty result from the folder browser leaves any earlier pick in place.
    connect(m_cmdBrwse, &QPushButton::clicked, this, [this] {
        std::string chosen = m_port.browseForFolder("Select Restore Location");
        if (!chosen.empty())
            m_txtAltFolder->setText(q(chosen));
        update();
    });
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // No button starts checked, so OK stays disabled until a choice is made.
    update();
}

void NRestFrm2::update()
{
    m_cmdBrwse->setEnabled(m_optDo[2]->isChecked());
    // Choosing a different folder allows OK only once a folder has been picked.
    m_cmdOK->setEnabled(m_optDo[0]->isChecked() || m_optDo[1]->isChecked() ||
                        (m_optDo[2]->isChecked() && !m_txtAltFolder->text().isEmpty()));
}

QString NRestFrm2::answer() const
{
    if (m_optDo[1]->isChecked())
        return m_appDir;
    if (m_optDo[2]->isChecked())
        return m_txtAltFolder->text();
    return {};
}

QString NRestFrm2::ask(const QString& folder, const QString& name, const QString& appDir,
                       UserPort& port, QWidget* parent)
{
    NRestFrm2 dialog(folder, name, appDir, port, parent);
    // Closing without OK, for example with Escape, returns empty, the same as Skip.
    return dialog.exec() == QDialog::Accepted ? dialog.answer() : QString();
}

} // namespace norvo
