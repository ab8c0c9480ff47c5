/*
 * Runs a one-page dialog that imports pages from a folder of text and Markdown files, a CherryTree
 * document or a Zim notebook. The three source buttons pick which reader import() calls. The two
 * target buttons pick either a new file named in m_fileName or the folder holding the current item
 * of the shown notes tree. updateButtons keeps Import enabled only while both a location and a
 * target are given. The read pages go to ImportPagesIntoSession with a meter, and while that runs
 * m_running turns reject() into setting m_cancelled.
 */
#include "imports/ui/frmImportPages.h"

#include "imports/ImportsSession.h"
#include "imports/ui/ImportMeter.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/TreeItems.h"
#include "time/DayNumber.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

namespace norvo {

namespace {

// The captions follow the Source enum's order, so button i stands for Source value i, and
// setSource and source() rely on that.
constexpr const char* kSourceCaptions[] = {"A folder of &text and Markdown files",
                                           "A &CherryTree document (.ctb)",
                                           "A &Zim notebook (the folder with notebook.zim)"};

// Derives the default file name from the source location. A trailing separator leaves
// lexically_normal with an empty file name, so the parent is taken: "/a/Notes/" gives "Notes". For
// "/a/book.ctb" the result is "book", because stem drops the extension. An empty location gives an
// empty name.
std::string nameOf(const std::string& location)
{
    std::filesystem::path path = std::filesystem::path(location).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    return path.stem().string();
}

} // namespace

frmImportPages::frmImportPages(DataSetSession& session, NotesTree& notes, QWidget* parent)
    : QDialog(parent), m_session(session), m_notes(notes), m_location(new QLineEdit),
      m_fileName(new QLineEdit), m_status(new QLabel), m_meter(new QProgressBar),
      m_import(new QPushButton(QStringLiteral("&Import"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmImportPages"));
    setWindowTitle(QStringLiteral("Import Notes from Other Programs"));
    // Unlike the bookmark wizard this dialog keeps its close button, and closing also goes through
    // reject().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_location->setObjectName(QStringLiteral("txtSource"));
    m_fileName->setObjectName(QStringLiteral("txtFName"));
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_meter->setObjectName(QStringLiteral("prgImport"));
    m_import->setObjectName(QStringLiteral("cmdImport"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* from = new QGroupBox(QStringLiteral("Import from"));
    auto* fromLayout = new QGridLayout(from);
    for (int i = 0; i < 3; ++i) {
        m_sources[i] = new QRadioButton(QString::fromUtf8(kSourceCaptions[i]));
        m_sources[i]->setObjectName(QStringLiteral("optSource_%1").arg(i));
        fromLayout->addWidget(m_sources[i], i, 0, 1, 2);
        // Each source or target toggle re-runs updateButtons.
        connect(m_sources[i], &QRadioButton::toggled, this, &frmImportPages::updateButtons);
    }
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* where = new QLabel(QStringLiteral("&Location:"));
    where->setBuddy(m_location);
    fromLayout->addWidget(where, 3, 0);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(browse);
    fromLayout->addLayout(locationRow, 3, 1);

    auto* into = new QGroupBox(QStringLiteral("Import into"));
    auto* intoLayout = new QGridLayout(into);
    m_targets[0] = new QRadioButton(QStringLiteral("A &new file named:"));
    m_targets[1] = new QRadioButton(QStringLiteral("The current &folder of the shown file"));
    for (int i = 0; i < 2; ++i) {
        m_targets[i]->setObjectName(QStringLiteral("optTarget_%1").arg(i));
        connect(m_targets[i], &QRadioButton::toggled, this, &frmImportPages::updateButtons);
    }
    intoLayout->addWidget(m_targets[0], 0, 0);
    intoLayout->addWidget(m_fileName, 0, 1);
    intoLayout->addWidget(m_targets[1], 1, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_meter, 1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(from);
    layout->addWidget(into);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // These run after the toggled connections, so updateButtons already sees the defaults. The
    // textChanged connection is made later, so the empty location does not set a name here.
    m_sources[0]->setChecked(true);
    m_targets[0]->setChecked(true);
    m_meter->setVisible(false);
    m_import->setDefault(true);
    // Writing into the shown file needs it to be a notes file that can be written.
    m_targets[1]->setEnabled(m_session.view() == DataSetSession::kNotesView);

    connect(browse, &QPushButton::clicked, this, &frmImportPages::browse);
    connect(m_location, &QLineEdit::textChanged, this, &frmImportPages::locationChanged);
    // textEdited fires only for typing, not for the setText in locationChanged, so once the user
    // edits the name it stops following the location.
    connect(m_fileName, &QLineEdit::textEdited, this, [this] {
        m_nameTyped = true;
        updateButtons();
    });
    connect(m_import, &QPushButton::clicked, this, &frmImportPages::import);
    connect(m_cancel, &QPushButton::clicked, this, &frmImportPages::reject);
    updateButtons();
}

// setText emits textChanged, so the file name follows the new location unless one was typed.
void frmImportPages::setSource(Source source, const QString& location)
{
    m_sources[static_cast<int>(source)]->setChecked(true);
    m_location->setText(location);
}

frmImportPages::Source frmImportPages::source() const
{
    if (m_sources[1]->isChecked())
        return Source::CherryTree;
    if (m_sources[2]->isChecked())
        return Source::Zim;
    return Source::TextFolder;
}

void frmImportPages::locationChanged()
{
    if (!m_nameTyped)
        m_fileName->setText(q(nameOf(m_location->text().trimmed().toStdString())));
    updateButtons();
}

// The name field is usable only for a new file and not during a run. Import needs no run in
// progress, a target (the current folder, or a non-blank name) and a non-blank location; a blank
// name with the new-file target keeps it disabled.
void frmImportPages::updateButtons()
{
    m_fileName->setEnabled(m_targets[0]->isChecked() && !m_running);
    const bool named = m_targets[1]->isChecked() || !m_fileName->text().trimmed().isEmpty();
    m_import->setEnabled(!m_running && named && !m_location->text().trimmed().isEmpty());
}

// A CherryTree document is picked as a single file filtered on .ctb, while a text folder and a Zim
// notebook are picked as directories.
void frmImportPages::browse()
{
    const QString start = m_location->text().trimmed();
    const QString chosen =
        source() == Source::CherryTree
            ? QFileDialog::getOpenFileName(this, windowTitle(), start,
                                           QStringLiteral("CherryTree Documents (*.ctb);;All "
                                                          "Files (*)"))
            : QFileDialog::getExistingDirectory(this, windowTitle(), start);
    if (!chosen.isEmpty())
        m_location->setText(chosen);
}

// While pages are written, only m_cancelled is set, and the dialog stays open until the import
// returns.
void frmImportPages::reject()
{
    if (m_running) {
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void frmImportPages::import()
{
    // Returns at once whenever updateButtons has disabled Import.
    if (!m_import->isEnabled())
        return;
    UserPort& port = m_session.port();
    const std::string location = m_location->text().trimmed().toStdString();
    std::error_code error;
    // A missing path only informs the user and leaves the dialog open for a correction. The
    // error_code overload returns false instead of throwing.
    if (!std::filesystem::exists(location, error)) {
        port.showMessage("Unable to find " + location, MsgCode::OkInformation, kProgramTitle);
        return;
    }
    m_status->setText(QStringLiteral("Reading %1").arg(q(location)));
    // The wait cursor spans both reading and writing, and each later path restores it once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<ImportedPage> pages;
    PageReadResult read;
    switch (source()) {
    case Source::TextFolder:
        read = ReadTextFolder(location, pages);
        break;
    case Source::CherryTree:
        read = ReadCherryTree(location, pages);
        break;
    case Source::Zim:
        read = ReadZimNotebook(location, pages);
        break;
    }
    // A failed read clears the status and keeps the dialog open, with nothing written.
    if (!read) {
        QApplication::restoreOverrideCursor();
        m_status->clear();
        port.showMessage(read.message, MsgCode::OkExclamation, kProgramTitle);
        return;
    }

    SessionImportTarget where;
    if (m_targets[0]->isChecked()) {
        where.newFileName = m_fileName->text().trimmed().toStdString();
    } else {
        where.fileKey = m_session.currentFileKey();
        const TreeList& tree = m_session.noteTree();
        // For the current-folder target, the folder holding the tree's current item is used; a
        // result of 0 or less leaves folderData empty.
        const int folder = FolderHolding(tree, tree.currentIndex());
        if (folder > 0)
            where.folderData = tree.item(folder).data;
    }
    m_status->setText(QStringLiteral("Importing %1 pages").arg(pages.size()));
    m_meter->setVisible(true);
    // updateButtons runs after m_running is set, which disables Import and the name field for the
    // run.
    m_running = true;
    m_cancelled = false;
    updateButtons();
    const ImportOutcome outcome = ImportPagesIntoSession(
        m_session, m_notes, pages, NowStamp(), where, MeterProgress(*m_meter, m_cancelled));
    m_running = false;
    QApplication::restoreOverrideCursor();
    if (outcome) {
        m_imported = outcome.count;
        accept();
        return;
    }
    // After an unsuccessful run the meter is hidden and the buttons are re-enabled. A Failed
    // status shows its message and keeps the dialog open; any other status closes it through the
    // base reject.
    m_meter->setVisible(false);
    m_status->clear();
    updateButtons();
    if (outcome.status == ImportOutcome::Status::Failed)
        port.showMessage(outcome.message, MsgCode::OkExclamation, kProgramTitle);
    else
        QDialog::reject();
}

} // namespace norvo
