#include "imports/ui/frmImport.h"

#include "dataset/Records.h"
#include "imports/ImportsSession.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "styles/StyleCatalog.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "widgets/ui/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace norvo {

namespace {

constexpr const char* kBrowserCaptions[] = {
    "&Internet Explorer", "&Netscape Navigator/Communicator", "&Opera", "&Firefox", "&Chromium"};
constexpr BookmarkKind kKinds[] = {BookmarkKind::Url, BookmarkKind::Netscape, BookmarkKind::Opera,
                                   BookmarkKind::Firefox, BookmarkKind::Chromium};

QWidget* addPage(QStackedWidget* pages, QLayout* layout)
{
    auto* widget = new QWidget(pages);
    widget->setLayout(layout);
    pages->addWidget(widget);
    return widget;
}

void fillStyles(QComboBox* box, const TreeList& styles, long chosen)
{
    for (int i = 1; i < styles.count(); ++i)
        if (styles.item(i).value != 0)
            box->addItem(q(styles.item(i).text),
                         QVariant::fromValue<qlonglong>(styles.item(i).value));
    // A style that is not in the list shows the first one instead, and that one is taken.
    const int at = box->findData(QVariant::fromValue<qlonglong>(chosen));
    box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

frmImport::frmImport(DataSetSession& session, NotesTree& notes, std::string home, QWidget* parent)
    : QDialog(parent), m_session(session), m_notes(notes), m_home(std::move(home)),
      m_pages(new QStackedWidget(this)), m_location(new QLineEdit), m_files(new QListWidget),
      m_folderStyle(new QComboBox), m_noteStyle(new QComboBox), m_summary(new QLabel),
      m_progress(new QLabel), m_previous(new QPushButton(QStringLiteral("<< &Previous"), this)),
      m_next(new QPushButton(QStringLiteral("&Next >>"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Bookmark Import Wizard"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_location->setObjectName(QStringLiteral("txtLocation"));
    m_files->setObjectName(QStringLiteral("tlTrees"));
    m_folderStyle->setObjectName(QStringLiteral("cboFolderStyle"));
    m_noteStyle->setObjectName(QStringLiteral("cboNoteStyle"));
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_previous->setObjectName(QStringLiteral("cmdPrevious"));
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* browsers = new QVBoxLayout;
    browsers->addWidget(new QLabel(QStringLiteral("Select browser to import bookmarks from:")));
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
    styles->addRow(QStringLiteral("Folders:"), m_folderStyle);
    styles->addRow(QStringLiteral("Notes:"), m_noteStyle);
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
    addPage(m_pages, progress);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_previous, m_next, m_cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_page > 0)
            showPage(m_page - 1);
    });
    connect(m_next, &QPushButton::clicked, this, &frmImport::next);
    connect(m_cancel, &QPushButton::clicked, this, &frmImport::reject);

    // The file list without its root and the styles entry, the shown file chosen.
    const TreeList& list = m_session.fileList();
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
    m_browsers[0]->setChecked(true);
    showPage(0);
}

BookmarkKind frmImport::kind() const
{
    for (int i = 0; i < 5; ++i)
        if (m_browsers[i]->isChecked())
            return kKinds[i];
    return BookmarkKind::Url;
}

void frmImport::browserChosen()
{
    m_location->setText(q(LocateBookmarkFile(kind(), m_home)));
}

void frmImport::showPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page);
    m_previous->setEnabled(page > 0 && page < 5);
    m_next->setText(page == 4 ? QStringLiteral("&Finish") : QStringLiteral("&Next >>"));
}

void frmImport::next()
{
    UserPort& port = m_session.port();
    switch (m_page) {
    case 0: {
        const std::string location = m_location->text().trimmed().toStdString();
        std::error_code error;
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
        const long position = FindField1(parms.fileKeys, key);
        m_folderStyle->clear();
        m_noteStyle->clear();
        fillStyles(m_folderStyle, m_session.styleTree(),
                   std::atol(GetField1(parms.fileFolderStyles, position).c_str()));
        fillStyles(m_noteStyle, m_session.styleTree(),
                   std::atol(GetField1(parms.fileNoteStyles, position).c_str()));
        showPage(2);
        return;
    }
    case 2: {
        NoteRecord style;
        if (!m_session.records().ReadRecordByKey(
                std::to_string(m_noteStyle->currentData().toLongLong()), style)) {
            reject(); // an unreadable note style ends the wizard
            return;
        }
        m_sectionCount = style.sectionCount;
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
    case 4:
        ImportBookmarks();
        return;
    default:
        return;
    }
}

void frmImport::ImportBookmarks()
{
    showPage(5);
    for (QPushButton* button : {m_previous, m_next, m_cancel})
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
    plan.noteStyle = m_noteStyle->currentData().toLongLong();
    plan.folderStyle = m_folderStyle->currentData().toLongLong();
    plan.now = NowStamp();
    SessionImportTarget where;
    where.fileKey = m_files->currentItem()->data(Qt::UserRole).toString().toStdString();
    m_progress->setText(QStringLiteral("Importing %1 bookmarks").arg(bookmarks.size()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome outcome =
        ImportBookmarksIntoSession(m_session, m_notes, bookmarks, plan, where);
    QApplication::restoreOverrideCursor();
    if (!outcome) {
        m_session.port().showMessage(outcome.message, MsgCode::OkExclamation, kProgramTitle);
        reject();
        return;
    }
    m_imported = outcome.count;
    accept();
}

} // namespace norvo
