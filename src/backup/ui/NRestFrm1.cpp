#include "backup/ui/NRestFrm1.h"

#include "backup/RestoreRun.h"
#include "backup/ui/NRestFrm2.h"
#include "platform/AppPaths.h"
#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace norvo {

namespace {

constexpr int kPageCount = 4;
constexpr int kOkStop = 16;
constexpr int kOkExclamation = 48;
constexpr int kOkInformation = 64;
constexpr int kYesNoQuestion = 36;
constexpr int kRetryCancelError = 5 + 16;
constexpr int kRetry = 4;

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

NRestFrm1::NRestFrm1(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options))
{
    setWindowTitle(QString::fromLatin1(kCaption));
    if (!m_options.missingFolder)
        m_options.missingFolder = [this](const std::string& folder, const std::string& name) {
            return NRestFrm2::ask(q(folder), q(name), q(m_options.appDir), *m_options.port, this)
                .toStdString();
        };
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    for (int i = 0; i < kPageCount; ++i)
        m_pages->addWidget(makePage(i));
    layout->addWidget(m_pages);
    m_lblProgress = new QLabel(this);
    m_lblProgress->hide();
    layout->addWidget(m_lblProgress);

    auto* buttons = new QHBoxLayout;
    m_cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    m_cmdNext = new QPushButton(QStringLiteral("&Next"), this);
    m_cmdFinish = new QPushButton(QStringLiteral("&Finish"), this);
    m_cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    buttons->addStretch(1);
    for (QPushButton* button : {m_cmdBack, m_cmdNext, m_cmdFinish, m_cmdExit})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(m_cmdBack, &QPushButton::clicked, this, &NRestFrm1::back);
    connect(m_cmdNext, &QPushButton::clicked, this, &NRestFrm1::next);
    connect(m_cmdFinish, &QPushButton::clicked, this, &NRestFrm1::finish);
    connect(m_cmdExit, &QPushButton::clicked, this, &NRestFrm1::exitWizard);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &NRestFrm1::browse);
    connect(m_tlInput, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    PrivateIni ini;
    ini.FileName(SettingsFilePath(m_options.appDir));
    ini.SectionName("Backup");
    std::string location = ini.GetString("LastBackupLocn", QDir::homePath().toStdString());
    std::string name = ini.GetString("LastBackupName", "NorvoBackup.zip");
    while (!location.empty() && location.back() == '/')
        location.pop_back();
    if (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    m_txtBackupLocn->setText(q(location + "/" + name));
    showPage(0);
}

NRestFrm1::~NRestFrm1() = default;

QWidget* NRestFrm1::makePage(int index)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    switch (index) {
    case 0:
        layout->addWidget(wrapped(QStringLiteral("This utility will restore your Norvo! Data and "
                                                 "System files from a prior Norvo! backup."),
                                  page));
        layout->addWidget(wrapped(QStringLiteral("If you are currently running Norvo! please Exit "
                                                 "Norvo! prior to proceeding."),
                                  page));
        layout->addWidget(wrapped(QStringLiteral("Select \"Next\" to proceed with the restore. or "
                                                 "select \"Exit\" if you do not wish to restore at "
                                                 "this time."),
                                  page));
        break;
    case 1:
        layout->addWidget(wrapped(QStringLiteral("The last backup was saved at the location "
                                                 "shown. Select \"Browse\" if you wish to use a "
                                                 "different backup file."),
                                  page));
        m_txtBackupLocn = new QLineEdit(page);
        m_txtBackupLocn->setReadOnly(true);
        m_cmdBrowse = new QPushButton(QStringLiteral("Bro&wse..."), page);
        layout->addWidget(m_txtBackupLocn);
        layout->addWidget(m_cmdBrowse, 0, Qt::AlignRight);
        break;
    case 2:
        m_heading = new QLabel(page);
        m_tlInput = new QListWidget(page);
        layout->addWidget(m_heading);
        layout->addWidget(m_tlInput);
        layout->addWidget(wrapped(QStringLiteral("The folders checked will be restored.   The "
                                                 "restore will replace existing data in folders "
                                                 "with the same name."),
                                  page));
        layout->addWidget(wrapped(QStringLiteral("Click on the check box to un-check any folders "
                                                 "which you do not wish to restore at this time."),
                                  page));
        break;
    case 3:
        layout->addWidget(wrapped(QStringLiteral("Select the \"Finish\" button to proceed with "
                                                 "the restore of your Norvo! data."),
                                  page));
        break;
    }
    layout->addStretch(1);
    return page;
}

void NRestFrm1::showPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page);
    m_cmdBack->setEnabled(page >= 1);
    m_cmdNext->setEnabled(page <= 2);
    m_cmdFinish->setEnabled(page == 3);
}

void NRestFrm1::next()
{
    if (m_page >= kPageCount - 1)
        return;
    showPage(m_page + 1);
    WizardDoStep(m_page);
}

void NRestFrm1::back()
{
    if (m_page <= 0)
        return;
    showPage(m_page - 1);
    WizardDoStep(m_page);
}

void NRestFrm1::exitWizard()
{
    if (m_options.port->showMessage("Are you sure you wish to exit?", kYesNoQuestion, kCaption) ==
        Answer::Yes)
        reject();
}

void NRestFrm1::browse()
{
    std::string chosen = m_options.port->pickFile(
        FilePickMode::Open, "Select Backup File to restore", m_txtBackupLocn->text().toStdString(),
        "Norvo Backups|NorvoBackup*.zip|All Zip Files(*.Zip)|*.Zip");
    if (!chosen.empty())
        m_txtBackupLocn->setText(q(chosen));
}

void NRestFrm1::WizardDoStep(int page)
{
    if (page == 1 && m_options.isNorvoRunning && m_options.isNorvoRunning()) {
        m_options.port->showMessage("Please exit Norvo! before proceeding", kOkInformation, kTitle);
        showPage(0);
    } else if (page == 2) {
        readManifest();
    } else if (page == 3) {
        m_system = std::make_unique<SystemParmsFile>(m_options.appDir);
        if (!m_system->ReadSystemParms(*m_options.port)) {
            m_fatal = true;
            done(QDialog::Rejected);
        }
    }
}

bool NRestFrm1::readManifest()
{
    const std::string archive = m_txtBackupLocn->text().toStdString();
    if (!FileExists(archive)) {
        if (m_options.port->showMessage(archive + " Not Found", kRetryCancelError, kTitle) ==
            kRetry)
            showPage(1);
        else
            done(QDialog::Rejected);
        return false;
    }
    std::string message;
    if (!ReadArchiveManifest(archive, m_manifest, message)) {
        m_options.port->showMessage("An internal error (" + message + ") has occurred",
                                    kOkInformation, kTitle);
        done(QDialog::Rejected);
        return false;
    }
    m_heading->setText(q(m_manifest.heading));
    m_tlInput->clear();
    for (std::size_t i = 0; i < m_manifest.lines.size(); ++i) {
        auto* item = new QListWidgetItem(q(m_manifest.lines[i].itemText()), m_tlInput);
        item->setData(Qt::UserRole, static_cast<qlonglong>(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    return true;
}

void NRestFrm1::finish()
{
    if (m_page != kPageCount - 1 || !m_system)
        return;
    WizardProcess();
    accept();
}

void NRestFrm1::WizardProcess()
{
    // The running Norvo would write its own parameter record over the restored lists.
    if (m_options.isNorvoRunning && m_options.isNorvoRunning()) {
        m_options.port->showMessage("Please exit Norvo! before proceeding", kOkInformation, kTitle);
        return;
    }
    m_pages->hide();
    for (QPushButton* button : {m_cmdBack, m_cmdNext, m_cmdFinish, m_cmdExit})
        button->hide();
    m_lblProgress->show();
    adjustSize();
    QApplication::processEvents();

    std::vector<ManifestLine> chosen;
    for (int row = 0; row < m_tlInput->count(); ++row) {
        QListWidgetItem* item = m_tlInput->item(row);
        if (item->checkState() == Qt::Checked)
            chosen.push_back(
                m_manifest.lines[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())]);
    }
    RestoreHooks hooks;
    hooks.missingFolder = m_options.missingFolder;
    hooks.progress = [this](const std::string& text) {
        m_lblProgress->setText(q(text));
        QApplication::processEvents();
    };
    RestoreReport report = RestoreFolders(m_options.appDir, m_txtBackupLocn->text().toStdString(),
                                          chosen, *m_system, hooks);
    hide();
    if (report.refused()) {
        m_options.port->showMessage("The backup file can not be restored:\r\n" + report.refusal,
                                    kOkStop, kTitle);
        return;
    }
    for (const std::string& failure : report.failures)
        m_options.port->showMessage(failure, kOkExclamation, kTitle);
    m_options.port->showMessage("Restore Completed", kOkInformation, kTitle);
}

} // namespace norvo
