/*
 * A dialog that gathers the HTML export settings, runs the export and stores the settings. The
 * constructor builds the widgets and fills them from the settings section, with a default for
 * each. TLInit must supply the tree and the note source first, because exportClicked does nothing
 * while they are unset. exportClicked reads the widgets through options(), lets PrepareHtmlOutput
 * check the output, and runs WriteHtmlExport with callbacks that report progress and pump events.
 * While m_exporting is set, Cancel and closing the window only raise m_cancel, and the dialog
 * closes once the export returns.
 */
#include "export/ui/frmHTML.h"

#include "export/ExportButtons.h"
#include "platform/FileFcns.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "settings/PrivateIni.h"
#include "widgets/ui/HelpViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace norvo {

namespace {

// Every key below is in this section; SectionName selects it before each group of reads and each
// group of writes.
constexpr const char* kSection = "HTMLFiles";
constexpr int kHelpTopic = 150;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

frmHTML::frmHTML(PrivateIni& settings, UserPort& port, const std::string& appDir,
                 const std::string& defaultPattern, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_settings(settings), m_port(port), m_appDir(appDir), m_lblPattern(new QLabel(this)),
      m_cmdPattern(new QPushButton(tr("&Browse..."), this)), m_txtExFolder(new QLineEdit(this)),
      m_cmdFolder(new QPushButton(tr("B&rowse..."), this)), m_txtBase(new QLineEdit(this)),
      m_txtSuffix(new QLineEdit(this)),
      m_chkExpand(new QCheckBox(tr("E&xpand Folders Prior to Output"), this)),
      m_chkOneFile(new QCheckBox(tr("Export to One &HTML File"), this)),
      m_chkFldrOut(new QCheckBox(tr("&Output Notes on Folders"), this)),
      m_cmdExport(new QPushButton(tr("&Export as HTML File"), this)),
      m_cmdCancel(new QPushButton(tr("&Cancel"), this)),
      m_cmdHelp(new QPushButton(tr("&Help"), this)), m_lblProgress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmHTML"));
    setWindowTitle(QStringLiteral(" Norvo! HTML Exporter"));
    m_lblPattern->setObjectName(QStringLiteral("lbl_1"));
    m_cmdPattern->setObjectName(QStringLiteral("cmd_0"));
    m_txtExFolder->setObjectName(QStringLiteral("txtExFolder"));
    m_cmdFolder->setObjectName(QStringLiteral("cmd_1"));
    m_txtBase->setObjectName(QStringLiteral("txtBase"));
    m_txtSuffix->setObjectName(QStringLiteral("txtSuffix"));
    m_chkExpand->setObjectName(QStringLiteral("chkExpand"));
    m_chkOneFile->setObjectName(QStringLiteral("chkOneFile"));
    m_chkFldrOut->setObjectName(QStringLiteral("chkFldrOut"));
    m_cmdExport->setObjectName(QStringLiteral("cmd_2"));
    m_cmdCancel->setObjectName(QStringLiteral("cmd_3"));
    m_cmdHelp->setObjectName(QStringLiteral("cmd_4"));
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));

    m_lblPattern->setFrameShape(QFrame::StyledPanel);
    m_lblPattern->setTextFormat(Qt::PlainText);
    // Wide enough for about 50 average characters, so that typical pattern paths show in full.
    m_lblPattern->setMinimumWidth(m_lblPattern->fontMetrics().averageCharWidth() * 50);
    auto* patternCaption = new QLabel(tr("Export &Pattern:"), this);
    patternCaption->setBuddy(m_cmdPattern);
    auto* folderCaption = new QLabel(tr("Export To &Folder:"), this);
    folderCaption->setBuddy(m_txtExFolder);
    auto* baseCaption = new QLabel(tr("Output File &Name Prefix:"), this);
    baseCaption->setBuddy(m_txtBase);
    auto* suffixCaption = new QLabel(tr("&Suffix"), this);
    suffixCaption->setBuddy(m_txtSuffix);

    auto* grid = new QGridLayout;
    grid->addWidget(patternCaption, 0, 0);
    grid->addWidget(m_lblPattern, 0, 1);
    grid->addWidget(m_cmdPattern, 0, 2);
    grid->addWidget(folderCaption, 1, 0);
    grid->addWidget(m_txtExFolder, 1, 1);
    grid->addWidget(m_cmdFolder, 1, 2);
    auto* names = new QHBoxLayout;
    names->addWidget(m_txtBase, 1);
    names->addWidget(suffixCaption);
    names->addWidget(m_txtSuffix);
    grid->addWidget(baseCaption, 2, 0);
    grid->addLayout(names, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdExport);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_chkExpand);
    layout->addWidget(m_chkOneFile);
    layout->addWidget(m_chkFldrOut);
    layout->addWidget(m_lblProgress);
    layout->addLayout(buttons);
    // SetFixedSize makes the window follow the layout's size, so showing or hiding the progress
    // bar grows or shrinks the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_lblProgress->setRange(0, 100);
    m_lblProgress->setTextVisible(true);
    // The bar stays hidden until an export runs.
    m_lblProgress->hide();

    m_settings.SectionName(kSection);
    std::string pattern = m_settings.GetString("HTMLPattern");
    // The pattern is the stored path if there is one, else HtmlOut.html in the application folder
    // if that file exists, else defaultPattern.
    if (pattern.empty())
        pattern = FileExists(appDir + "/HtmlOut.html") ? appDir + "/HtmlOut.html" : defaultPattern;
    m_lblPattern->setText(q(pattern));
    m_txtExFolder->setText(q(m_settings.GetString("HTMLDirOut", appDir + "/HTMLOUT")));
    m_txtBase->setText(q(m_settings.GetString("HTMLPrefix", "NorvoHTML")));
    m_txtSuffix->setText(q(m_settings.GetString("HTMLSuffix", "html")));
    // Expand always starts checked; it is neither read from the settings nor saved to them.
    m_chkExpand->setChecked(true);
    const bool oneFile = m_settings.GetString("OneFileOut", "0") == "1";
    // FldrOut counts as on for any value but "0", while OneFileOut counts as on only for "1".
    m_chkFldrOut->setChecked(m_settings.GetString("FldrOut", "1") != "0");
    m_chkOneFile->setChecked(oneFile);
    // The toggled signal is connected only further down, so the folder-notes box is set to match
    // the one-file box here by a direct call.
    oneFileToggled(oneFile);
    // Export stays disabled while the prefix is empty; the textChanged connection below keeps this
    // up to date.
    m_cmdExport->setEnabled(!m_txtBase->text().isEmpty());
    // The filter below selects the prefix text whenever the field gets focus.
    m_txtBase->installEventFilter(this);

    connect(m_cmdPattern, &QPushButton::clicked, this, &frmHTML::browsePattern);
    connect(m_cmdFolder, &QPushButton::clicked, this, &frmHTML::browseFolder);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmHTML::exportClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmHTML::cancelClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [] { HelpViewer::instance().ShowHelpTopic(kHelpTopic); });
    connect(m_chkOneFile, &QCheckBox::toggled, this, &frmHTML::oneFileToggled);
    connect(m_txtBase, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_cmdExport->setEnabled(!text.isEmpty()); });
}

void frmHTML::TLInit(const TreeList& tree, NoteSource& notes, bool stylesTree)
{
    m_tree = &tree;
    m_notes = &notes;
    m_stylesTree = stylesTree;
}

int frmHTML::ShowExporter()
{
    ModalCount::Scope modal;
    return exec();
}

bool frmHTML::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtBase && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_txtBase, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmHTML::oneFileToggled(bool checked)
{
    // Outside one-file mode, folder notes are always written: the box is checked and greyed. In
    // one-file mode the user may turn it off.
    if (!checked)
        m_chkFldrOut->setChecked(true);
    m_chkFldrOut->setEnabled(checked);
}

void frmHTML::browsePattern()
{
    const std::string chosen =
        m_port.pickFile(FilePickMode::Open, "Locate HTML Output Pattern", m_appDir,
                        "HTML Files (*.html;*.htm)|*.html;*.htm|All Files|*.*");
    // Only a full path names a pattern that the next run finds again.
    if (!chosen.empty() && chosen.front() == '/')
        m_lblPattern->setText(q(chosen));
}

void frmHTML::browseFolder()
{
    const std::string folder = m_port.browseForFolder("Select Folder to Receive HTML Files");
    if (!folder.empty())
        m_txtExFolder->setText(q(folder));
}

HtmlExportOptions frmHTML::options() const
{
    HtmlExportOptions o;
    o.patternPath = s(m_lblPattern->text());
    // The folder has any trailing backslash trimmed before PrepareHtmlOutput and the export see
    // it.
    o.outputFolder = TrimTrailingBackslash(s(m_txtExFolder->text()));
    o.prefix = s(m_txtBase->text());
    o.suffix = s(m_txtSuffix->text());
    o.oneFile = m_chkOneFile->isChecked();
    o.folderNotes = m_chkFldrOut->isChecked();
    o.expand = m_chkExpand->isChecked();
    o.stylesTree = m_stylesTree;
    return o;
}

void frmHTML::setBusy(bool busy)
{
    m_exporting = busy;
    // Cancel is left enabled so it can stop the export; the buttons that would start another
    // action are disabled.
    for (QWidget* w : {static_cast<QWidget*>(m_cmdPattern), static_cast<QWidget*>(m_cmdFolder),
                       static_cast<QWidget*>(m_cmdExport), static_cast<QWidget*>(m_cmdHelp)})
        w->setEnabled(!busy);
    // setBusy(true) and setBusy(false) come in pairs, so each override cursor pushed here is
    // popped again.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmHTML::exportClicked()
{
    const HtmlExportOptions o = options();
    // Without TLInit, or when PrepareHtmlOutput refuses the options, the dialog stays open and
    // nothing is saved.
    if (!m_tree || !m_notes || !PrepareHtmlOutput(m_port, o))
        return;
    // With no selection, the settings are saved and the dialog closes without exporting.
    if (m_tree->selectedCount() == 0) {
        saveSettings();
        accept();
        return;
    }
    setBusy(true);
    // Cleared before each run, so a cancel from an earlier export cannot stop this one.
    m_cancel = false;
    m_lblProgress->setValue(0);
    m_lblProgress->setFormat(QStringLiteral(" Checking Pattern"));
    m_lblProgress->show();
    // Lets the progress bar paint "Checking Pattern" before the export holds the event loop.
    QApplication::processEvents();
    // The first percent report switches the bar to showing the percentage. Its processEvents is
    // what lets a Cancel click or closing the window set m_cancel during the export, and the
    // second callback hands m_cancel back to it.
    ExportProgress progress{[this](int percent) {
                                m_lblProgress->setFormat(QStringLiteral("%p%"));
                                m_lblProgress->setValue(percent);
                                QApplication::processEvents();
                            },
                            [this] { return m_cancel; }};
    m_result = WriteHtmlExport(*m_tree, m_work, *m_notes, o, progress);
    m_lblProgress->hide();
    setBusy(false);

    // The messages come in this order: a refused pattern, then a write error, then the count of
    // locked notes, each only when there is something to say.
    if (m_result.outcome == HtmlExportResult::Outcome::PatternRefused)
        m_port.showMessage(m_result.message, MsgCode::OkInformation);
    if (!m_result.writeError.empty())
        m_port.showMessage(m_result.writeError, MsgCode::OkExclamation);
    const std::string locked = LockedNotesMessage(m_result.lockedLeftOut);
    if (!locked.empty())
        m_port.showMessage(locked, MsgCode::OkInformation);
    // A cancelled export keeps the old settings, while a refused pattern or a write error still
    // saves them.
    if (m_result.outcome != HtmlExportResult::Outcome::Cancelled)
        saveSettings();
    // The dialog closes after every export that started, cancelled or not.
    accept();
}

void frmHTML::cancelClicked()
{
    // While exporting, Cancel only asks the export to stop; exportClicked closes the dialog once
    // WriteHtmlExport returns.
    if (m_exporting)
        m_cancel = true;
    else
        reject();
}

void frmHTML::reject()
{
    // Closing the window while it exports stops the export; the window closes after it.
    if (m_exporting) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void frmHTML::saveSettings()
{
    // The result of each write is ignored, and the Expand box is not saved.
    m_settings.SectionName(kSection);
    (void)m_settings.IniWrite("HTMLPattern", s(m_lblPattern->text()));
    (void)m_settings.IniWrite("HTMLDirOut", s(m_txtExFolder->text()));
    (void)m_settings.IniWrite("HTMLPrefix", s(m_txtBase->text()));
    (void)m_settings.IniWrite("OneFileOut", m_chkOneFile->isChecked() ? "1" : "0");
    (void)m_settings.IniWrite("FldrOut", m_chkFldrOut->isChecked() ? "1" : "0");
    (void)m_settings.IniWrite("HTMLSuffix", s(m_txtSuffix->text()));
}

} // namespace norvo
