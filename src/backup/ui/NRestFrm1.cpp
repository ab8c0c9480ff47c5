/*
 * A four-page restore wizard: it shows the last backup's path from the settings file, lets the
 * user pick another archive, reads that archive's manifest into a checkable list and reads the
 * installation's parameter record. On Finish it hands the checked manifest lines to RestoreFolders
 * and reports the outcome. Page steps fill m_manifest and m_system, which finish and WizardProcess
 * need, so the restore runs only once the last page was reached with the record read.
 */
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

} // namespace

NRestFrm1::NRestFrm1(Options options, QWidget* parent)
    : WizardFrame(kCaption, options.port, parent), m_options(std::move(options))
{
    // Without a caller's hook, a missing destination folder is put to the user through the
    // NRestFrm2 dialog; the lambda captures this wizard and holds only while it exists.
    if (!m_options.missingFolder)
        m_options.missingFolder = [this](const std::string& folder, const std::string& name) {
            return NRestFrm2::ask(q(folder), q(name), q(m_options.appDir), *m_options.port, this)
                .toStdString();
        };
    m_lblProgress = new QLabel(this);
    buildFrame(kPageCount, m_lblProgress);
    // m_cmdBrowse and m_tlInput are made by makePage, so they are connected only after buildFrame.
    // A click anywhere on a row flips its check.
    connect(m_cmdBrowse, &QPushButton::clicked, this, &NRestFrm1::browse);
    connect(m_tlInput, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    PrivateIni ini;
    ini.FileName(SettingsFilePath(m_options.appDir));
    ini.SectionName("Backup");
    std::string location = ini.GetString("LastBackupLocn", QDir::homePath().toStdString());
    std::string name = ini.GetString("LastBackupName", "NorvoBackup.zip");
    // Trailing slashes of the location and a leading one of the name are dropped so one "/" joins
    // them: "/home/ann/" and "NorvoBackup.zip" give "/home/ann/NorvoBackup.zip"; a location of "/"
    // gives "/NorvoBackup.zip".
    while (!location.empty() && location.back() == '/')
        location.pop_back();
    if (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    m_txtBackupLocn->setText(q(location + "/" + name));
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
        // Read-only, so the path changes only through browse.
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

void NRestFrm1::browse()
{
    std::string chosen = m_options.port->pickFile(
        FilePickMode::Open, "Select Backup File to restore", m_txtBackupLocn->text().toStdString(),
        "Norvo Backups|NorvoBackup*.zip|All Zip Files(*.Zip)|*.Zip");
    // An empty choice means the picker was cancelled, and the shown path stays.
    if (!chosen.empty())
        m_txtBackupLocn->setText(q(chosen));
}

bool NRestFrm1::WizardDoStep(int page)
{
    // Page 1 is refused while Norvo runs, sending the user back to page 0. Page 2 needs the
    // manifest read. Page 3 needs the parameter record; failing to read it sets m_fatal and ends
    // the wizard as rejected.
    if (page == 1 && m_options.isNorvoRunning && m_options.isNorvoRunning()) {
        m_options.port->showMessage("Please exit Norvo! before proceeding", MsgCode::OkInformation,
                                    kTitle);
        showPage(0);
        return false;
    }
    if (page == 2)
        return readManifest();
    if (page == 3) {
        m_system = std::make_unique<SystemParmsFile>(m_options.appDir);
        if (!m_system->ReadSystemParms(*m_options.port)) {
            m_fatal = true;
            done(QDialog::Rejected);
            return false;
        }
    }
    return true;
}

bool NRestFrm1::readManifest()
{
    const std::string archive = m_txtBackupLocn->text().toStdString();
    if (!FileExists(archive)) {
        // A missing archive offers a retry, which returns to page 1 to pick another path; any
        // other answer rejects the wizard.
        if (m_options.port->showMessage(archive + " Not Found", MsgCode::RetryCancelStop, kTitle) ==
            Answer::Retry)
            showPage(1);
        else
            done(QDialog::Rejected);
        return false;
    }
    std::string message;
    if (!ReadArchiveManifest(archive, m_manifest, message)) {
        m_options.port->showMessage("An internal error (" + message + ") has occurred",
                                    MsgCode::OkInformation, kTitle);
        done(QDialog::Rejected);
        return false;
    }
    m_heading->setText(q(m_manifest.heading));
    m_tlInput->clear();
    // Each row keeps its manifest index in Qt::UserRole, which WizardProcess uses to find the
    // line; rows start checked and are checkable but not selectable.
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
    // Acts only on the last page and once the parameter record was read; the dialog is accepted
    // whatever the restore's outcome.
    if (page() != pageCount() - 1 || !m_system)
        return;
    WizardProcess();
    accept();
}

void NRestFrm1::WizardProcess()
{
    // The running Norvo would write its own parameter record over the restored lists.
    if (m_options.isNorvoRunning && m_options.isNorvoRunning()) {
        m_options.port->showMessage("Please exit Norvo! before proceeding", MsgCode::OkInformation,
                                    kTitle);
        return;
    }
    showProgressStrip();

    // Only checked rows are restored, in list order.
    std::vector<ManifestLine> chosen;
    for (int row = 0; row < m_tlInput->count(); ++row) {
        QListWidgetItem* item = m_tlInput->item(row);
        if (item->checkState() == Qt::Checked)
            chosen.push_back(
                m_manifest.lines[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())]);
    }
    RestoreHooks hooks;
    hooks.missingFolder = m_options.missingFolder;
    // processEvents lets the label repaint between folders, since the restore runs on this thread.
    hooks.progress = [this](const std::string& text) {
        m_lblProgress->setText(q(text));
        QApplication::processEvents();
    };
    RestoreReport report = RestoreFolders(m_options.appDir, m_txtBackupLocn->text().toStdString(),
                                          chosen, *m_system, hooks);
    // The wizard is hidden before any message. A refusal gets one message. Otherwise each folder
    // failure gets its own, followed by "Restore Completed" even when some failed. Skipped folders
    // get no message.
    hide();
    if (report.refused()) {
        m_options.port->showMessage("The backup file can not be restored:\r\n" + report.refusal,
                                    MsgCode::OkStop, kTitle);
        return;
    }
    for (const std::string& failure : report.failures)
        m_options.port->showMessage(failure, MsgCode::OkExclamation, kTitle);
    m_options.port->showMessage("Restore Completed", MsgCode::OkInformation, kTitle);
}

} // namespace norvo
