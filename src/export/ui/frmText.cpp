/*
 * Runs the text exporter dialog: the user picks a folder, whose .txt or .csv files (depending on
 * the chosen form) are listed so a name can be reused, types a name and a description, and picks
 * plain, CSV or structured output. TLInit must hand over the tree and note source first; without
 * them Export only accepts once PrepareTextOutput agrees. Export builds TextExportOptions from the
 * controls and runs WriteTextExport with a progress callback that pumps events, so Cancel or a
 * close can set m_cancel. It then writes the text and reports any error and any locked notes.
 * m_exporting keeps the dialog open mid-export, and done saves the shown folder when the dialog
 * closes.
 */
#include "export/ui/frmText.h"

#include "export/ExportButtons.h"
#include "platform/FileFcns.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "settings/PrivateIni.h"
#include "widgets/ui/HelpViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace norvo {

namespace {

// The section is selected again before the read in the constructor and before the write in done,
// so the key always lands here whatever section the settings object was last pointed at.
constexpr const char* kSection = "TextFiles";
constexpr int kHelpTopic = 144;
// The plain-text line width: what a text box of the main window shows, give or take.
constexpr int kWrapWidth = 78;

} // namespace

frmText::frmText(PrivateIni& settings, UserPort& port, const std::string& dataSetPath,
                 QWidget* parent)
    : QDialog(parent), m_settings(settings), m_port(port), m_dirList(new QLineEdit(this)),
      m_cmdFolder(new QPushButton(tr("&Folder..."), this)), m_fileList(new QListWidget(this)),
      m_txtName(new QLineEdit(this)), m_txtDescription(new QPlainTextEdit(this)),
      m_optStyle{new QRadioButton(tr("Output as &Plain Text "), this),
                 new QRadioButton(tr("Create Comma Separated (cs&v) file "), this),
                 new QRadioButton(tr("Make &Structured Text File"), this)},
      m_fraCsv(new QGroupBox(tr("Labels on CSV Output: "), this)),
      m_optCsv{new QRadioButton(tr("Exclude completely"), m_fraCsv),
               new QRadioButton(tr("Include as first line only"), m_fraCsv),
               new QRadioButton(tr("Include with each output line"), m_fraCsv)},
      m_chkExpand(new QCheckBox(tr("Expand Folders Prior to Output"), this)),
      m_cmdExport(new QPushButton(tr("&Export as Text File"), this)),
      m_cmdCancel(new QPushButton(tr("&Cancel"), this)),
      m_cmdHelp(new QPushButton(tr("&Help"), this)), m_lblProgress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmText"));
    setWindowTitle(QStringLiteral(" Norvo! Text Exporter"));
    m_dirList->setObjectName(QStringLiteral("dirList"));
    m_cmdFolder->setObjectName(QStringLiteral("cmdFolder"));
    m_fileList->setObjectName(QStringLiteral("fileList"));
    m_txtName->setObjectName(QStringLiteral("txtFN_0"));
    m_txtDescription->setObjectName(QStringLiteral("txtFN_1"));
    m_fraCsv->setObjectName(QStringLiteral("fraCsv"));
    for (int i = 0; i < 3; ++i) {
        m_optStyle[i]->setObjectName(QStringLiteral("optStyle_%1").arg(i));
        m_optCsv[i]->setObjectName(QStringLiteral("optCsv_%1").arg(i));
    }
    m_chkExpand->setObjectName(QStringLiteral("chkExpand"));
    m_cmdExport->setObjectName(QStringLiteral("cmd_0"));
    m_cmdCancel->setObjectName(QStringLiteral("cmd_1"));
    m_cmdHelp->setObjectName(QStringLiteral("cmd_2"));
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));

    m_dirList->setReadOnly(true);
    auto* nameCaption = new QLabel(tr("File &name (.txt, .csv) :"), this);
    nameCaption->setBuddy(m_txtName);
    auto* descriptionCaption = new QLabel(tr("&Description: "), this);
    descriptionCaption->setBuddy(m_txtDescription);
    // Caps the description box at four lines of the current font; with a line spacing of 17 pixels
    // that is 68 pixels.
    m_txtDescription->setMaximumHeight(m_txtDescription->fontMetrics().lineSpacing() * 4);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_dirList, 1);
    folderRow->addWidget(m_cmdFolder);
    auto* csvLayout = new QVBoxLayout(m_fraCsv);
    for (QRadioButton* option : m_optCsv)
        csvLayout->addWidget(option);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdExport);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(m_fileList);
    layout->addWidget(nameCaption);
    layout->addWidget(m_txtName);
    layout->addWidget(descriptionCaption);
    layout->addWidget(m_txtDescription);
    for (QRadioButton* option : m_optStyle)
        layout->addWidget(option);
    layout->addWidget(m_fraCsv);
    layout->addWidget(m_chkExpand);
    layout->addWidget(m_lblProgress);
    layout->addLayout(buttons);

    // The defaults are plain text, CSV labels excluded and folders expanded. The CSV frame stays
    // hidden until CSV is chosen, and Export stays off until the name's textChanged reports a
    // non-empty name.
    m_optStyle[0]->setChecked(true);
    m_optCsv[0]->setChecked(true);
    m_chkExpand->setChecked(true);
    m_fraCsv->hide();
    m_lblProgress->setRange(0, 100);
    m_lblProgress->hide();
    m_cmdExport->setEnabled(false);

    m_settings.SectionName(kSection);
    // Starts in the last folder used, or in the data set path when none is stored; setFolder also
    // fills the file list.
    setFolder(QString::fromStdString(m_settings.GetString("LastTextDir", dataSetPath)));

    // When the choice moves, one button toggles off and another on; only the one turned on reruns
    // formChanged, so the list is rebuilt once.
    for (QRadioButton* option : m_optStyle)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                formChanged();
        });
    connect(m_cmdFolder, &QPushButton::clicked, this, [this] {
        const std::string chosen = m_port.browseForFolder("Select Folder for the Text File");
        // An empty answer means the browser was dismissed; the folder, name and description stay
        // as they were.
        if (!chosen.empty())
            setFolder(QString::fromStdString(chosen));
    });
    // Copying a listed name into the name box fires textChanged, which enables Export.
    connect(m_fileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_txtName->setText(item->text()); });
    connect(m_txtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_cmdExport->setEnabled(!text.isEmpty());
        m_cmdExport->setDefault(!text.isEmpty());
    });
    connect(m_cmdExport, &QPushButton::clicked, this, &frmText::exportClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmText::cancelClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [] { HelpViewer::instance().ShowHelpTopic(kHelpTopic); });
}

void frmText::TLInit(const TreeList& tree, NoteSource& notes, bool stylesTree,
                     const std::string& fileName)
{
    // Only pointers are kept, so the tree and note source must outlive any export run from this
    // dialog.
    m_tree = &tree;
    m_notes = &notes;
    m_stylesTree = stylesTree;
    m_fileName = fileName;
}

int frmText::ShowExporter()
{
    // The scope object lives until exec returns.
    ModalCount::Scope modal;
    return exec();
}

std::string frmText::folder() const
{
    return m_dirList->text().toStdString();
}

TextExportOptions::Form frmText::form() const
{
    if (m_optStyle[1]->isChecked())
        return TextExportOptions::Form::Csv;
    if (m_optStyle[2]->isChecked())
        return TextExportOptions::Form::Structured;
    // Plain is the fallback whenever neither the CSV nor the structured button is checked.
    return TextExportOptions::Form::Plain;
}

void frmText::formChanged()
{
    const bool csv = form() == TextExportOptions::Form::Csv;
    m_fraCsv->setVisible(csv);
    m_cmdExport->setText(csv ? tr("&Export as CSV File") : tr("&Export as Text File"));
    // Relisting picks up the new extension, since listFiles chooses its pattern from the form.
    listFiles();
}

void frmText::setFolder(const QString& folder)
{
    // A new folder starts a new name.
    m_dirList->setText(folder);
    // Clearing the name fires textChanged, which disables Export until a new name is given.
    m_txtName->clear();
    m_txtDescription->clear();
    listFiles();
}

void frmText::listFiles()
{
    m_fileList->clear();
    const QString pattern =
        form() == TextExportOptions::Form::Csv ? QStringLiteral("*.csv") : QStringLiteral("*.txt");
    // Lists only files matching the one pattern, sorted by name; a folder that does not exist
    // gives an empty list.
    m_fileList->addItems(QDir(m_dirList->text()).entryList({pattern}, QDir::Files, QDir::Name));
}

void frmText::exportClicked()
{
    std::string path;
    // PrepareTextOutput fills path. Close rejects the dialog, Stay leaves it open for another try,
    // and only Go goes on to the export.
    switch (PrepareTextOutput(m_port, folder(), m_txtName->text().toStdString(), form(), path)) {
    case TextTarget::Close:
        reject();
        return;
    case TextTarget::Stay:
        return;
    case TextTarget::Go:
        break;
    }
    // Without a tree or notes nothing is written; the dialog just accepts.
    if (!m_tree || !m_notes) {
        accept();
        return;
    }
    // An empty description is replaced in the box itself, so what the user sees matches what goes
    // into the options.
    if (m_txtDescription->toPlainText().isEmpty())
        m_txtDescription->setPlainText(QStringLiteral("No Description"));

    TextExportOptions options;
    options.form = form();
    // The CSV buttons map by index: 1 gives labels on the first line, 2 gives labels with each
    // field, and anything else excludes them.
    options.csvLabels = m_optCsv[1]->isChecked()   ? TextExportOptions::CsvLabels::FirstLine
                        : m_optCsv[2]->isChecked() ? TextExportOptions::CsvLabels::EachField
                                                   : TextExportOptions::CsvLabels::Exclude;
    options.description = m_txtDescription->toPlainText().toStdString();
    options.fileName = m_fileName;
    // Today's date as four-digit year, month and day, zero-padded and slash-separated.
    options.today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    options.wrapWidth = kWrapWidth;
    options.expand = m_chkExpand->isChecked();
    options.stylesTree = m_stylesTree;

    // Export and Help stay disabled for the run and are not turned back on, because the dialog
    // accepts at the end; Cancel stays live.
    m_exporting = true;
    m_cancel = false;
    m_cmdExport->setEnabled(false);
    m_cmdHelp->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_lblProgress->setValue(0);
    m_lblProgress->show();
    // The percent callback processes pending events so the bar repaints and Cancel or a close can
    // reach cancelClicked or reject. The export polls the second callback to learn of a stop.
    ExportProgress progress{[this](int percent) {
                                m_lblProgress->setValue(percent);
                                QApplication::processEvents();
                            },
                            [this] { return m_cancel; }};
    std::string text;
    // The whole text is built in memory and then written to path in one call; a non-empty string
    // from WriteExportFile is the error to show.
    m_result = WriteTextExport(*m_tree, m_work, *m_notes, options, text, progress);
    const std::string error = WriteExportFile(path, text);
    QApplication::restoreOverrideCursor();
    m_lblProgress->hide();
    m_exporting = false;
    if (!error.empty())
        m_port.showMessage(error, MsgCode::OkExclamation);
    // Notes counted in lockedLeftOut yield an information message; an empty message is not shown.
    const std::string locked = LockedNotesMessage(m_result.lockedLeftOut);
    if (!locked.empty())
        m_port.showMessage(locked, MsgCode::OkInformation);
    accept();
}

void frmText::cancelClicked()
{
    // During an export Cancel only raises the flag the progress callback reads; otherwise it
    // closes the dialog.
    if (m_exporting)
        m_cancel = true;
    else
        reject();
}

void frmText::reject()
{
    // Escape and the window's close button also arrive here; while exporting they become a cancel
    // request instead of closing.
    if (m_exporting) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void frmText::done(int result)
{
    // Both accept and reject end in done, so the folder shown is saved on every close; IniWrite's
    // result is ignored.
    m_settings.SectionName(kSection);
    (void)m_settings.IniWrite("LastTextDir", folder());
    QDialog::done(result);
}

} // namespace norvo
