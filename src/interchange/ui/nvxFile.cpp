/*
 * One picker window serves both making and importing interchange files. nvxFileInit must follow
 * the constructor, since it sets the mode, the file to write and the start folder. The left list
 * walks folders and the right list shows .nvx files; clicking a file shows its header, and typing
 * a name turns on the OK button. accept joins folder and name into a path through the NvxFiles
 * functions, then either keeps it in m_chosen (import) or writes the file there (make). done
 * stores the shown folder for the mode however the window closes.
 */
#include "interchange/ui/nvxFile.h"

#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace norvo {

namespace {

constexpr int kMakeHelpTopic = 131;
constexpr int kImportHelpTopic = 132;

} // namespace

nvxFile::nvxFile(UserPort& port, PrivateIni& settings, std::string dataSetPath, QWidget* parent)
    : QDialog(parent), m_port(port), m_settings(settings), m_dataSetPath(std::move(dataSetPath)),
      m_dirLabel(new QLabel(this)), m_dirList(new QListWidget(this)),
      m_fileList(new QListWidget(this)), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_count(new QLabel(this)), m_date(new QLabel(this)),
      m_ok(new QPushButton(this))
{
    setObjectName(QStringLiteral("nvxFile"));
    setWindowTitle(QStringLiteral(" Norvo! Interchange File "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_dirLabel->setObjectName(QStringLiteral("lblDir"));
    m_dirList->setObjectName(QStringLiteral("dirList"));
    m_fileList->setObjectName(QStringLiteral("fileList"));
    m_name->setObjectName(QStringLiteral("txtFN_0"));
    m_description->setObjectName(QStringLiteral("txtFN_1"));
    m_count->setObjectName(QStringLiteral("lbl_1"));
    m_date->setObjectName(QStringLiteral("lbl_3"));
    m_ok->setObjectName(QStringLiteral("cmd_0"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_1"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmd_2"));

    auto* nameLabel = new QLabel(QStringLiteral("File &name (.nvx) :"), this);
    nameLabel->setBuddy(m_name);
    auto* descriptionLabel = new QLabel(QStringLiteral("File Contents && &Description:"), this);
    descriptionLabel->setBuddy(m_description);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_dirLabel, 0, 0);
    grid->addWidget(m_dirList, 1, 0, 4, 1);
    grid->addWidget(nameLabel, 0, 1);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_fileList, 2, 1);
    grid->addWidget(descriptionLabel, 3, 1);
    grid->addWidget(m_description, 4, 1);
    grid->addWidget(m_count, 5, 0);
    grid->addWidget(m_date, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    grid->addLayout(buttons, 6, 0, 1, 2);

    // OK stays off until a name is typed; nameEdited switches it.
    m_ok->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this, &nvxFile::nameEdited);
    connect(m_ok, &QPushButton::clicked, this, &nvxFile::accept);
    connect(cancel, &QPushButton::clicked, this, &nvxFile::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        HelpViewer::instance().ShowHelpTopic(m_mode == NvxMode::Make ? kMakeHelpTopic
                                                                     : kImportHelpTopic);
    });
    // Activating ".." joins it to the folder, and cleanPath in setDirectory folds it: "/home/a"
    // becomes "/home".
    connect(m_dirList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        setDirectory(QDir(m_dir).absoluteFilePath(item->text()));
    });
    connect(m_fileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { fileClicked(item->text()); });
    // A double click fills the name and then goes through accept's checks; if they refuse, the
    // window stays open.
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        fileClicked(item->text());
        accept();
    });
}

nvxFile::~nvxFile() = default;

void nvxFile::nvxFileInit(NvxMode mode, InterchangeFile* file, const std::string& currentItemText)
{
    m_mode = mode;
    m_file = file;
    const bool make = mode == NvxMode::Make;
    setWindowTitle(make ? QStringLiteral("Enter a Name and Description for Norvo! Interchange File")
                        : QStringLiteral("Select Norvo! Interchange File to Import"));
    m_ok->setText(make ? QStringLiteral("&Make Interchange File")
                       : QStringLiteral("&Import Interchange File"));
    // In make mode the count describes the file being made. With no file, accept later writes
    // nothing and the window stays open.
    if (make && file)
        m_count->setText(q(file->header.itemCount + " Items"));
    if (make) {
        // Make mode starts the description from the current item's text.
        m_description->setPlainText(q(currentItemText));
    } else {
        // Shown only: the file's own description.
        m_description->setReadOnly(true);
        m_description->setFocusPolicy(Qt::NoFocus);
        QPalette palette = m_description->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        m_description->setPalette(palette);
    }
    // This must come after m_mode is set, since setDirectory and the settings key both depend on
    // the mode.
    setDirectory(q(NvxStartDir(m_settings, mode, m_dataSetPath)));
    // Focus is set on the next pass of the event loop rather than at once.
    QTimer::singleShot(0, m_name, qOverload<>(&QWidget::setFocus));
}

void nvxFile::setDirectory(const QString& dir)
{
    // cleanPath removes ".." and doubled separators, so the label and later paths show the plain
    // folder.
    m_dir = QDir::cleanPath(dir);
    m_dirLabel->setText(m_dir);
    // Clearing a name that held text raises textChanged, so nameEdited turns OK off again.
    m_name->clear();
    // A description typed for a new file is kept across folders. In import mode the description
    // belonged to the file last clicked, so it is cleared.
    if (m_mode == NvxMode::Import)
        m_description->clear();
    m_count->clear();
    m_date->clear();
    fillLists();
}

void nvxFile::fillLists()
{
    m_dirList->clear();
    m_fileList->clear();
    const QDir dir(m_dir);
    // There is no ".." at the root.
    if (!dir.isRoot())
        m_dirList->addItem(QStringLiteral(".."));
    m_dirList->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    // "*.nvx" in any case, as the files came from a system that did not tell cases apart.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        // Names are matched without regard to case, so "A.NVX" is listed too.
        if (name.endsWith(QStringLiteral(".nvx"), Qt::CaseInsensitive))
            m_fileList->addItem(name);
    }
}

void nvxFile::fileClicked(const QString& name)
{
    const NvxShownHeader shown = ShowNvxHeader(QDir(m_dir).absoluteFilePath(name).toStdString());
    // setText raises textChanged at once. m_showing keeps nameEdited from clearing the fields
    // being filled here.
    m_showing = true;
    m_name->setText(name);
    // In make mode this replaces the typed description with the clicked file's description, or
    // with kNoInformation when the file is not one.
    m_description->setPlainText(q(shown.description));
    m_count->setText(q(shown.itemCount));
    m_date->setText(q(shown.dateMade));
    m_showing = false;
}

// Typing a new name drops what a clicked file showed. Make mode keeps the count and description,
// since they describe the file being made.
void nvxFile::clearShown()
{
    if (m_mode == NvxMode::Import)
        m_description->clear();
    m_date->clear();
    if (m_mode == NvxMode::Import)
        m_count->clear();
}

void nvxFile::nameEdited()
{
    const bool any = !m_name->text().isEmpty();
    m_ok->setEnabled(any);
    // The button is default only when there is a name, so Enter does nothing while the field is
    // empty.
    m_ok->setDefault(any);
    if (!m_showing)
        clearShown();
}

void nvxFile::accept()
{
    const std::string dir = m_dir.toStdString();
    const std::string name = m_name->text().toStdString();
    if (name.empty())
        return;
    if (m_mode == NvxMode::Import) {
        // On refusal, focus goes back to the name so it can be retyped; the window stays open.
        m_chosen = NvxImportPath(m_port, dir, name);
        if (m_chosen.empty()) {
            m_name->setFocus();
            return;
        }
        QDialog::accept();
        return;
    }
    const std::string path = NvxMakePath(m_port, dir, name);
    // A refused path or a missing file leaves the window open without writing.
    if (path.empty() || !m_file)
        return;
    // The wait cursor covers the write and its message. The window closes only when the write
    // succeeded.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written =
        WriteNvxFile(m_port, path, m_description->toPlainText().toStdString(), *m_file);
    QGuiApplication::restoreOverrideCursor();
    if (written)
        QDialog::accept();
}

void nvxFile::done(int result)
{
    // accept and reject both end here, so the folder is remembered on Cancel and on the close
    // button too.
    StoreNvxDir(m_settings, m_mode, m_dir.toStdString());
    QDialog::done(result);
}

} // namespace norvo
