/*
 * Drives the bookmark import wizard as a stack of six pages. next() and the Previous button move
 * through them, and m_page mirrors the stack's index. Each next() step checks its page and
 * prepares the following one: the location must exist, the chosen file's stored folder and note
 * styles are looked up, the note style's link parameters fill the section fields, and a summary is
 * built. ImportBookmarks then reads the bookmarks and hands them, with the two style ids and the
 * file key, to ImportBookmarksIntoSession. While that runs, m_running turns reject() into setting
 * m_cancelled instead of closing.
 */
#include "imports/ui/frmImport.h"

#include "dataset/Records.h"
#include "imports/ImportsSession.h"
#include "imports/ui/ImportMeter.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "styles/StyleCatalog.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace norvo {

namespace {

// The captions are in the same order as kKinds: radio button i stands for kKinds[i], and kind()
// relies on that pairing.
constexpr const char* kBrowserCaptions[] = {
    "&Internet Explorer", "&Netscape Navigator/Communicator", "&Opera", "&Firefox", "&Chromium"};
constexpr BookmarkKind kKinds[] = {BookmarkKind::Url, BookmarkKind::Netscape, BookmarkKind::Opera,
                                   BookmarkKind::Firefox, BookmarkKind::Chromium};

// Wraps a layout in a page widget owned by the stack. Pages are added in call order, so the order
// of these calls in the constructor sets the page numbers that showPage and next() use.
QWidget* addPage(QStackedWidget* pages, QLayout* layout)
{
    auto* widget = new QWidget(pages);
    widget->setLayout(layout);
    pages->addWidget(widget);
    return widget;
}

// The style's item in the styles tree; a style that is not there is replaced by the first one.
int styleItem(const TreeList& styles, long id)
{
    // Item 0 is never looked at, and items whose value is 0 are neither matched nor used as the
    // fallback. With values 0, 0, 12, 15, id 15 gives 3 and id 99 gives 2. A tree with no non-zero
    // value gives -1, which showStyle turns into id 0 and an empty name.
    int first = -1;
    for (int i = 1; i < styles.count(); ++i) {
        if (styles.item(i).value == 0)
            continue;
        if (styles.item(i).value == id)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

// These are the modes handed to the style chooser: kFolderStyleMode for the folder row and
// kNoteStyleMode for the note row.
constexpr int kFolderStyleMode = 5;
constexpr int kNoteStyleMode = 6;

} // namespace

frmImport::frmImport(DataSetSession& session, NotesTree& notes, std::string home, QWidget* parent)
    : QDialog(parent), m_session(session), m_notes(notes), m_home(std::move(home)),
      m_pages(new QStackedWidget(this)), m_location(new QLineEdit),
      m_files(new QListWidget), m_styleNames{new QLabel, new QLabel}, m_summary(new QLabel),
      m_progress(new QLabel), m_meter(new QProgressBar),
      m_previous(new QPushButton(QStringLiteral("<< &Previous"), this)),
      m_next(new QPushButton(QStringLiteral("&Next >>"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Bookmark Import Wizard"));
    // The window has only a title bar and no close button, so the wizard is left through Cancel or
    // Esc, and both go through reject().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_location->setObjectName(QStringLiteral("txtLocation"));
    m_files->setObjectName(QStringLiteral("tlTrees"));
    m_styleNames[0]->setObjectName(QStringLiteral("lblFolderStyle"));
    m_styleNames[1]->setObjectName(QStringLiteral("lblNoteStyle"));
    m_meter->setObjectName(QStringLiteral("prgImport"));
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_previous->setObjectName(QStringLiteral("cmdPrevious"));
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* browsers = new QVBoxLayout;
    browsers->addWidget(new QLabel(QStringLiteral("Select browser to import bookmarks from:")));
    // Only the button being turned on reacts, so switching browser makes one browserChosen call
    // even though the button turned off also emits toggled.
    for (int i = 0; i < 5; ++i) {
        m_browsers[i] = new QRadioButton(QString::fromUtf8(kBrowserCaptions[i]));
        m_browsers[i]->setObjectName(QStringLiteral("optBrwse_%1").arg(i));
        browsers->addWidget(m_browsers[i]);
        connect(m_browsers[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                browserChosen();
        });
    }
    auto* locationRow = new QHBoxLayout;
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    locationRow->addWidget(m_location);
    locationRow->addWidget(browse);
    browsers->addLayout(locationRow);
    addPage(m_pages, browsers);
    // The URL kind asks for a directory and every other kind asks for a single file. A cancelled
    // dialog returns an empty string, which leaves the location as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            kind() == BookmarkKind::Url
                ? QFileDialog::getExistingDirectory(this, windowTitle(), m_location->text())
                : QFileDialog::getOpenFileName(this, windowTitle(), m_location->text());
        if (!chosen.isEmpty())
            m_location->setText(chosen);
    });

    auto* files = new QVBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("Select the Target File:")));
    files->addWidget(m_files);
    addPage(m_pages, files);

    auto* styles = new QFormLayout;
    styles->addRow(new QLabel(QStringLiteral("Imported Bookmarks will use following Styles:")));
    const char* styleRows[] = {"Folders:", "Notes:"};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        auto* change = new QPushButton(QStringLiteral("Change..."));
        change->setObjectName(QStringLiteral("cmd_%1").arg(3 + i));
        row->addWidget(m_styleNames[i], 1);
        row->addWidget(change);
        styles->addRow(QString::fromUtf8(styleRows[i]), row);
        // i selects the row: 0 is folders and 1 is notes, matching m_styleIds. A chooser set
        // through setStyleChooser replaces frmStySel. A result of 0 counts as no choice and keeps
        // the current style.
        connect(change, &QPushButton::clicked, this, [this, i] {
            const int mode = i == 0 ? kFolderStyleMode : kNoteStyleMode;
            const long chosen = m_chooseStyle
                                    ? m_chooseStyle(mode, m_styleIds[i])
                                    : frmStySel::choose(m_session.records(), m_session.styleTree(),
                                                        m_styleIds[i], mode, this);
            if (chosen != 0)
                showStyle(i, chosen);
        });
    }
    addPage(m_pages, styles);

    auto* sections = new QFormLayout;
    sections->addRow(
        new QLabel(QStringLiteral("Imported Bookmarks will be placed in the following sections:")));
    const char* labels[] = {"Titles:", "URL's:", "Descriptions:"};
    for (int i = 0; i < 3; ++i) {
        m_sections[i] = new QLineEdit;
        m_sections[i]->setObjectName(QStringLiteral("txtIP_%1").arg(i));
        m_sections[i]->setReadOnly(true);
        sections->addRow(QString::fromUtf8(labels[i]), m_sections[i]);
    }
    addPage(m_pages, sections);

    auto* summary = new QVBoxLayout;
    summary->addWidget(m_summary);
    addPage(m_pages, summary);
    auto* progress = new QVBoxLayout;
    progress->addWidget(m_progress);
    progress->addWidget(m_meter);
    progress->addStretch();
    addPage(m_pages, progress);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_previous, m_next, m_cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // The page-0 guard holds even though showPage already disables Previous there.
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_page > 0)
            showPage(m_page - 1);
    });
    connect(m_next, &QPushButton::clicked, this, &frmImport::next);
    connect(m_cancel, &QPushButton::clicked, this, &frmImport::reject);

    // The file list without its root and the styles entry, the shown file chosen.
    const TreeList& list = m_session.fileList();
    // Item 0 is skipped and the styles file is left out. Each row carries its file key in
    // Qt::UserRole, which next() and ImportBookmarks read back. If the shown file is not in the
    // list the first row is chosen; with no rows there is no current item, so page 1 cannot be
    // passed.
    for (int i = 1; i < list.count(); ++i) {
        if (list.item(i).data == DataSetSession::kStylesKey)
            continue;
        auto* item = new QListWidgetItem(q(list.item(i).text), m_files);
        item->setData(Qt::UserRole, q(list.item(i).data));
        if (list.item(i).data == m_session.currentFileKey())
            m_files->setCurrentItem(item);
    }
    if (!m_files->currentItem() && m_files->count() > 0)
        m_files->setCurrentRow(0);
    // This is checked after the toggled connections exist, so browserChosen runs now and fills the
    // location with the browser's usual bookmark store before page 0 is shown.
    m_browsers[0]->setChecked(true);
    showPage(0);
}

// Returns the kind of the checked browser, falling back to the URL kind when none is checked.
BookmarkKind frmImport::kind() const
{
    for (int i = 0; i < 5; ++i)
        if (m_browsers[i]->isChecked())
            return kKinds[i];
    return BookmarkKind::Url;
}

// Each time a browser is picked, this overwrites whatever location was typed or browsed.
void frmImport::browserChosen()
{
    m_location->setText(q(LocateBookmarkFile(kind(), m_home)));
}

// Previous is enabled only on pages 1 to 4, so it is off on the first page and on progress page 5.
// Page 4 turns Next into Finish.
void frmImport::showPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page);
    m_previous->setEnabled(page > 0 && page < 5);
    m_next->setText(page == 4 ? QStringLiteral("&Finish") : QStringLiteral("&Next >>"));
}

// Each case checks the current page and prepares the next. On failure it returns without moving,
// except page 2, which closes the wizard.
void frmImport::next()
{
    UserPort& port = m_session.port();
    switch (m_page) {
    case 0: {
        const std::string location = m_location->text().trimmed().toStdString();
        std::error_code error;
        // The error_code overload of exists reports errors by returning false instead of throwing,
        // so an unreadable path counts as missing.
        if (location.empty() || !std::filesystem::exists(location, error)) {
            port.showMessage("Unable to find the Browser Bookmark File", MsgCode::OkStop,
                             kProgramTitle);
            return;
        }
        showPage(1);
        return;
    }
    case 1: {
        if (!m_files->currentItem())
            return;
        const std::string key = m_files->currentItem()->data(Qt::UserRole).toString().toStdString();
        const DataSetParms& parms = m_session.dataSet().parms();
        // The chosen file's position in the file key list picks its entries in the folder and note
        // style lists. A missing or non-numeric entry makes atol return 0, and showStyle then
        // falls back to the first style in the tree.
        const long position = FindField1(parms.fileKeys, key);
        showStyle(0, std::atol(GetField1(parms.fileFolderStyles, position).c_str()));
        showStyle(1, std::atol(GetField1(parms.fileNoteStyles, position).c_str()));
        showPage(2);
        return;
    }
    case 2: {
        NoteRecord style;
        // The note style is read as a record whose key is its id in decimal text.
        if (!m_session.records().ReadRecordByKey(std::to_string(m_styleIds[1]), style)) {
            reject(); // an unreadable note style ends the wizard
            return;
        }
        m_sectionCount = style.sectionCount;
        // The link parameters map the three roles to section numbers of the style, shown as
        // titles, URLs and descriptions. The description field is disabled for the URL kind.
        const LinkParameters roles = LinkParameterValues(style.origin, style.sectionCount);
        for (int i = 0; i < 3; ++i)
            m_sections[i]->setText(QString::number(roles[static_cast<std::size_t>(i)]));
        m_sections[2]->setEnabled(kind() != BookmarkKind::Url);
        showPage(3);
        return;
    }
    case 3:
        m_summary->setText(QStringLiteral("Importing from : ") +
                           m_browsers[static_cast<int>(kind())]->text().remove('&') +
                           QStringLiteral("\nSaving in file : ") + m_files->currentItem()->text() +
                           QStringLiteral("\n\nSelect 'FINISH' to proceed"));
        showPage(4);
        return;
    // Finish on the summary page starts the import.
    case 4:
        ImportBookmarks();
        return;
    default:
        return;
    }
}

// which is 0 for folders and 1 for notes. The id goes through styleItem, so an unknown id is
// replaced by the first style, and an empty style tree stores 0 with an empty label.
void frmImport::showStyle(int which, long id)
{
    const TreeList& styles = m_session.styleTree();
    const int item = styleItem(styles, id);
    m_styleIds[which] = item > 0 ? styles.item(item).value : 0;
    m_styleNames[which]->setText(item > 0 ? q(styles.item(item).text) : QString());
}

// While an import runs, this only sets m_cancelled, which was handed to the meter progress, and
// leaves the dialog open. Otherwise the dialog closes as usual.
void frmImport::reject()
{
    if (m_running) {
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

// Page 5 is shown and Previous and Next are disabled before anything is read, leaving Cancel as
// the only button. A failed read shows its message and closes through reject(), which closes
// because m_running is still false.
void frmImport::ImportBookmarks()
{
    showPage(5);
    for (QPushButton* button : {m_previous, m_next})
        button->setEnabled(false);
    const std::string location = m_location->text().trimmed().toStdString();
    std::vector<BookmarkEntry> bookmarks;
    const BookmarkReadResult read = ReadBookmarks(kind(), location, bookmarks);
    if (!read) {
        m_session.port().showMessage(read.message, MsgCode::OkStop, kProgramTitle);
        reject();
        return;
    }
    BookmarkImportPlan plan;
    plan.noteStyle = m_styleIds[1];
    plan.folderStyle = m_styleIds[0];
    plan.now = NowStamp();
    // The target is the file selected on page 1, read back from its Qt::UserRole key.
    SessionImportTarget where;
    where.fileKey = m_files->currentItem()->data(Qt::UserRole).toString().toStdString();
    m_progress->setText(QStringLiteral("Importing %1 bookmarks").arg(bookmarks.size()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // m_running is set only around the import call, so a reject() during it becomes a cancel
    // request. m_cancelled is reset so that an earlier cancel does not carry over.
    m_running = true;
    m_cancelled = false;
    const ImportOutcome outcome = ImportBookmarksIntoSession(
        m_session, m_notes, bookmarks, plan, where, MeterProgress(*m_meter, m_cancelled));
    m_running = false;
    QApplication::restoreOverrideCursor();
    // A Failed outcome shows its message, and any other unsuccessful status closes without one;
    // both use the base reject directly. On success the count is kept for imported() and the
    // dialog is accepted.
    if (!outcome) {
        if (outcome.status == ImportOutcome::Status::Failed)
            m_session.port().showMessage(outcome.message, MsgCode::OkExclamation, kProgramTitle);
        QDialog::reject();
        return;
    }
    m_imported = outcome.count;
    accept();
}

} // namespace norvo
