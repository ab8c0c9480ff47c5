/*
 * Drives the backup wizard. makePage builds the five pages, and WizardDoStep fills pages 1 to 4
 * from the answers given on the pages before them. Page 1 reads the system parameters and lists
 * each backup candidate, keeping its folder path in the item; page 2 checks the download and scan
 * folders; page 3 offers the last location used; page 4 turns the chosen folder into the archive
 * path. finish acts only on the last page: it runs WizardProcess, which gathers the checked
 * folders into a BackupPlan, hands it to RunBackup with a BackupRequest and reports the outcome,
 * while Cancel stops the run through the progress callback.
 */
#include "backup/ui/NbkFrm1.h"

#include "backup/BackupPlan.h"
#include "backup/BackupRun.h"
#include "platform/AppPaths.h"
#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "settings/OptionList.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace norvo {

namespace {

constexpr int kPageCount = 5;
// Row 0 of the folder list is the system data folder: toggleItem forces it to stay checked, and
// WizardProcess skips it when reading the list.
constexpr int kRowSystemData = 0;
// Message box codes of the wizard's own boxes.

// The target can be written: a test file is made there and removed again.
bool targetWritable(const std::string& folder)
{
    // Only a file actually created and removed here proves the folder accepts writes. O_EXCL and
    // O_NOFOLLOW make the open fail rather than reuse an existing file or follow a link of that
    // name.
    std::string test = folder + "/asc123xx1.00z";
    int fd = ::open(test.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(test.c_str());
    return true;
}

} // namespace

NbkFrm1::NbkFrm1(Options options, QWidget* parent)
    : WizardFrame(kCaption, options.port, parent), m_options(std::move(options))
{
    m_progress = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(m_progress);
    m_lblProgress = new QLabel(m_progress);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_progress);
    progressLayout->addWidget(m_lblProgress, 1);
    progressLayout->addWidget(m_cmdCancel);
    buildFrame(kPageCount, m_progress);
    // Cancel only sets a flag; the progress callback in WizardProcess hands it back to RunBackup.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    // m_tlInput and m_cmdBrowse are created only in makePage, so these connections rely on
    // buildFrame having made pages 1 and 3. A click anywhere on an item goes through toggleItem.
    connect(m_tlInput, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { toggleItem(m_tlInput->row(item)); });
    connect(m_cmdBrowse, &QPushButton::clicked, this, &NbkFrm1::browse);
}

NbkFrm1::~NbkFrm1() = default;

QWidget* NbkFrm1::makePage(int index)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    switch (index) {
    case 0:
        layout->addWidget(wrapped(
            QStringLiteral(
                "This utility will make a full backup of your Norvo! Data and System files"),
            page));
        layout->addWidget(wrapped(QStringLiteral("Select \"Next\" to proceed with the backup. or "
                                                 "select \"Exit\" if you do not wish to backup at "
                                                 "this time."),
                                  page));
        break;
    case 1:
        m_tlInput = new QListWidget(page);
        layout->addWidget(m_tlInput);
        layout->addWidget(wrapped(QStringLiteral("If you do not wish to backup all of the data "
                                                 "sets, you may click on the checkbox to omit a  "
                                                 "folder from the backup."),
                                  page));
        m_lblMissing = wrapped(QStringLiteral("Folders in RED have been deleted, moved or are on a "
                                              "network drive that is not available."),
                               page);
        m_lblMissing->setStyleSheet(QStringLiteral("color: red"));
        layout->addWidget(m_lblMissing);
        break;
    case 2:
        layout->addWidget(wrapped(QStringLiteral("You may optionally backup the items in your "
                                                 "default Downloads folder and your default "
                                                 "Scanned Items folder at this time."),
                                  page));
        for (int i = 0; i < 2; ++i) {
            m_chkExtras[static_cast<std::size_t>(i)] =
                new QCheckBox(i == 0 ? QStringLiteral("Include Default Downloads Folder")
                                     : QStringLiteral("Include Scanned Items Folder"),
                              page);
            m_lblExtras[static_cast<std::size_t>(i)] = new QLabel(page);
            layout->addWidget(m_chkExtras[static_cast<std::size_t>(i)]);
            layout->addWidget(m_lblExtras[static_cast<std::size_t>(i)]);
        }
        break;
    case 3:
        layout->addWidget(wrapped(QStringLiteral("The Backup files will be saved to the drive and "
                                                 "folder shown below. Click the Browse button to "
                                                 "change the location."),
                                  page));
        m_txtSaveLocn = new QLineEdit(page);
        m_txtSaveLocn->setReadOnly(true);
        m_cmdBrowse = new QPushButton(QStringLiteral("Browse..."), page);
        layout->addWidget(m_txtSaveLocn);
        layout->addWidget(m_cmdBrowse, 0, Qt::AlignRight);
        break;
    case 4: {
        layout->addWidget(new QLabel(QStringLiteral("The backup will be saved as:"), page));
        m_txtBackName = new QLineEdit(page);
        m_txtBackName->setReadOnly(true);
        layout->addWidget(m_txtBackName);
        m_fraExists =
            new QGroupBox(QStringLiteral(" The Backup file above already exists! "), page);
        auto* frame = new QVBoxLayout(m_fraExists);
        m_optRename[0] = new QRadioButton(
            QStringLiteral("&Update the existing backup with changed information"), m_fraExists);
        m_optRename[1] = new QRadioButton(
            QStringLiteral("&Save the existing backup and create a new one (recommended)"),
            m_fraExists);
        // Keeping the existing archive is the default. WizardProcess updates the archive only when
        // the first option is chosen and this frame is showing.
        m_optRename[1]->setChecked(true);
        frame->addWidget(m_optRename[0]);
        frame->addWidget(m_optRename[1]);
        layout->addWidget(m_fraExists);
        layout->addWidget(
            new QLabel(QStringLiteral("Select \"Finish\" to proceed with the backup"), page));
        break;
    }
    }
    layout->addStretch(1);
    return page;
}

// Page 0 needs no preparation. A failure on page 1 has already moved back to page 0 or closed the
// dialog, and a failure on page 4 goes back to the location page so another folder can be chosen.
bool NbkFrm1::WizardDoStep(int page)
{
    switch (page) {
    case 1:
        return preparePage1();
    case 2:
        preparePage2();
        return true;
    case 3:
        preparePage3();
        return true;
    case 4:
        if (!preparePage4()) {
            showPage(3);
            return false;
        }
        return true;
    default:
        return true;
    }
}

bool NbkFrm1::preparePage1()
{
    // A running Norvo is refused outright unless closeRunning is set, in which case it is asked to
    // close. A missing closeNorvo counts as a failure to close.
    if (m_options.isNorvoRunning && m_options.isNorvoRunning()) {
        if (!m_options.closeRunning) {
            m_options.port->showMessage("Please exit Norvo! before continuing with the Backup",
                                        MsgCode::OkExclamation, kTitle);
            showPage(0);
            return false;
        }
        // The archive must not be made while Norvo may still be saving: wait until it ended.
        if (!m_options.closeNorvo || !m_options.closeNorvo()) {
            m_options.port->showMessage("Norvo! did not close - please exit Norvo! before "
                                        "continuing with the Backup",
                                        MsgCode::OkExclamation, kTitle);
            showPage(0);
            return false;
        }
    }
    // Clearing first keeps a revisit of this page from listing every candidate twice; the
    // parameter file is read again on each visit.
    m_tlInput->clear();
    m_system = std::make_unique<SystemParmsFile>(m_options.appDir);
    if (!m_system->ReadSystemParms(*m_options.port)) {
        // An unreadable parameter file ends the wizard: fatal tells the caller, and the dialog
        // closes as rejected.
        m_fatal = true;
        done(QDialog::Rejected);
        return false;
    }
    bool missing = false;
    for (const BackupCandidate& row : BackupCandidates(*m_system)) {
        auto* item = new QListWidgetItem(q(row.label), m_tlInput);
        // UserRole keeps the data set index and UserRole + 1 the folder path; WizardProcess passes
        // that path to the plan together with the label.
        item->setData(Qt::UserRole, static_cast<qlonglong>(row.dataSetIndex));
        item->setData(Qt::UserRole + 1, q(row.folder));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
        if (!row.available) {
            item->setForeground(Qt::red);
            // Replacing the flags drops ItemIsEnabled, which is how toggleItem and WizardProcess
            // recognise an unavailable folder: it cannot be toggled and is not backed up, even
            // while shown as checked.
            item->setFlags(Qt::ItemIsUserCheckable); // the unavailable picture
            missing = true;
        }
    }
    m_lblMissing->setVisible(missing);
    return true;
}

void NbkFrm1::toggleItem(int row)
{
    QListWidgetItem* item = m_tlInput->item(row);
    if (!item)
        return;
    // There are three cases: the system data row is forced back to checked with a notice, a
    // disabled (unavailable) row only beeps, and any other row flips between checked and
    // unchecked.
    if (row == kRowSystemData) {
        m_options.port->showMessage("The \\SysData folder is always saved", MsgCode::OkInformation,
                                    kTitle);
        item->setCheckState(Qt::Checked);
    } else if (!(item->flags() & Qt::ItemIsEnabled)) {
        m_options.port->beep();
    } else {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void NbkFrm1::preparePage2()
{
    OptionList options(m_system ? m_system->parms().options : std::string(), m_options.appDir);
    m_extraFolders = {options.downloadFolder(), options.scanFolder()};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& folder = m_extraFolders[i];
        QString shown = q(folder);
        // For example, an empty download folder shows "Folder Not Defined", and a set folder that
        // does not exist shows "Folder Not Available". Both leave the check box disabled.
        bool usable = !folder.empty() && DirExists(folder);
        if (folder.empty())
            shown = QStringLiteral("Folder Not Defined");
        else if (!usable)
            shown = QStringLiteral("Folder Not Available");
        m_lblExtras[i]->setText(shown);
        m_lblExtras[i]->setEnabled(usable);
        // Unchecking before disabling matters because WizardProcess reads only isChecked, so a
        // check left from an earlier visit would otherwise add a folder that is no longer usable.
        if (!usable)
            m_chkExtras[i]->setChecked(false);
        m_chkExtras[i]->setEnabled(usable);
    }
}

void NbkFrm1::preparePage3()
{
    PrivateIni ini;
    ini.FileName(SettingsFilePath(m_options.appDir));
    ini.SectionName("Backup");
    // Offers the location stored as LastBackupLocn under the Backup section of the settings file,
    // or the home folder when none is stored.
    m_txtSaveLocn->setText(q(ini.GetString("LastBackupLocn", QDir::homePath().toStdString())));
}

void NbkFrm1::browse()
{
    std::string chosen = m_options.port->browseForFolder("Select Location to save Backup");
    if (!chosen.empty())
        m_txtSaveLocn->setText(q(chosen));
}

bool NbkFrm1::ensureFolder(const std::string& folder)
{
    if (DirExists(folder))
        return true;
    // Both No and Cancel decline; only Yes goes on to create the folder together with any missing
    // parents.
    if (m_options.port->showMessage("Folder '" + folder + "' does not exist - Create it?",
                                    MsgCode::YesNoCancelQuestion, kTitle) != Answer::Yes)
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error_code form of create_directories does not throw, so failure is caught here.
    // DirExists is checked again in case nothing was actually made.
    if (error || !DirExists(folder)) {
        m_options.port->showMessage("Folder '" + folder + "' is NOT valid", MsgCode::OkExclamation,
                                    kTitle);
        return false;
    }
    return true;
}

bool NbkFrm1::preparePage4()
{
    const std::string target = m_txtSaveLocn->text().toStdString();
    if (!ensureFolder(target))
        return false;
    // The archive name comes from the target folder and the current time. The frame asking about
    // an existing archive appears only when a file of that name already exists.
    m_archivePath = ArchivePath(target, m_options.now());
    m_txtBackName->setText(q(m_archivePath));
    m_fraExists->setVisible(FileExists(m_archivePath));
    return true;
}

void NbkFrm1::finish()
{
    // The dialog is accepted after WizardProcess whatever the outcome, including when the user
    // cancelled the write check.
    if (page() != pageCount() - 1)
        return;
    WizardProcess();
    accept();
}

void NbkFrm1::WizardProcess()
{
    const std::string target = m_txtSaveLocn->text().toStdString();
    // Retry tests the folder again; any other answer leaves before the progress strip is shown,
    // and no backup is made.
    while (!targetWritable(target)) {
        if (m_options.port->showMessage("Drive is not ready or is write protected",
                                        MsgCode::RetryCancelStop, kTitle) != Answer::Retry)
            return;
    }
    showProgressStrip();

    const std::tm now = m_options.now();
    BackupPlan plan = BackupPlan::start(m_options.appDir, now);
    // Row 0 is left out. Any other row is added only if it is both checked and still enabled, with
    // its label and stored folder path.
    for (int row = 1; row < m_tlInput->count(); ++row) {
        QListWidgetItem* item = m_tlInput->item(row);
        if (item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled))
            plan.addFolder(item->text().toStdString(),
                           item->data(Qt::UserRole + 1).toString().toStdString());
    }
    if (m_chkExtras[0]->isChecked())
        plan.addFolder(std::string(kDownloadsLabel), m_extraFolders[0]);
    if (m_chkExtras[1]->isChecked())
        plan.addFolder(std::string(kScannedLabel), m_extraFolders[1]);
    // The busy cursor covers both listing the files and the run, and is restored once RunBackup
    // returns.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    plan.listFiles();

    BackupRequest request;
    request.targetFolder = target;
    request.archivePath = m_archivePath;
    request.today = now;
    request.tempBase = m_options.tempBase;
    // For example, an existing archive with "Update the existing backup" chosen gives Update; a
    // new archive, or the recommended option, gives Keep.
    request.existing = m_fraExists->isVisible() && m_optRename[0]->isChecked()
                           ? ExistingArchive::Update
                           : ExistingArchive::Keep;
    // processEvents lets a Cancel click be handled during the run, and the callback returns false
    // once it has been.
    request.progress = [this](const std::string& text) {
        m_lblProgress->setText(q(text));
        QApplication::processEvents();
        return !m_cancelled;
    };
    BackupOutcome outcome = RunBackup(plan, request);
    QApplication::restoreOverrideCursor();
    switch (outcome.status) {
    case BackupStatus::Done:
        m_options.port->showMessage("Backup is complete", MsgCode::OkInformation, kTitle);
        break;
    case BackupStatus::DiskFull:
        m_options.port->showMessage("Backup failed - Disk is full", MsgCode::OkExclamation, kTitle);
        break;
    case BackupStatus::Cancelled:
        break;
    case BackupStatus::Failed:
        m_options.port->showMessage("Backup Failed - internal error " +
                                        std::to_string(outcome.code) + "\r\n" + outcome.message,
                                    MsgCode::OkInformation, kTitle);
        break;
    }
}

} // namespace norvo
