/*
 * Lets the user pick styles from a style interchange file and hands the choice to the importer
 * callback. Init reads the file into m_file and fills the check list, one row per style, each row
 * carrying its index into m_file.styles. Check changes recount the marks and switch the Import
 * Checked button; moving or checking a row redraws the preview from previewOf. importStyles turns
 * the rows back into one flag per file entry, warns when a standard style is among them, and
 * closes the dialog only when the importer reports success.
 */
#include "styles/ui/frmNVS.h"

#include "platform/UserPort.h"
#include "records/NoteRecord.h"
#include "widgets/ui/QtText.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

namespace {

constexpr int kStyleRole = Qt::UserRole;
constexpr int kItemHeight = 16;
// OK and Cancel with the information icon.
constexpr int kOkCancelInformation = MsgCode::OkInformation + 1;
constexpr const char* kCaption = " Import Norvo! Styles ";
constexpr const char* kStandardWarning =
    "Warning - Standard Styles (shown in Bold Face) will replace the Standard Styles on file";

struct PreviewLine
{
    QString label; // bold; empty for free text
    bool bullet = false;
    QString text;
};

// Copies the entry's section fields into a NoteRecord so that record.sections() does the splitting
// into sections.
std::vector<PreviewLine> previewOf(const StyleInterchangeEntry& entry)
{
    NoteRecord record;
    record.sectionCount = static_cast<std::int16_t>(entry.sectionCount);
    record.sectionKinds = entry.sectionKinds;
    record.sectionLabels = entry.sectionLabels;
    record.sectionTexts = entry.sectionTexts;
    std::vector<PreviewLine> lines;
    for (const NoteSection& section : record.sections()) {
        PreviewLine line;
        // Kind 2 is drawn as a bullet and kind 1 as free text, so only the other kinds show their
        // label.
        line.bullet = section.kind == 2;
        if (section.kind != 1 && !line.bullet)
            line.label = q(section.label);
        // The text is cut to kPreviewTextLength first and line breaks are replaced afterwards, so
        // break characters count toward the 34. "\r\n" is replaced before the single characters,
        // so "one\r\ntwo" becomes "one two" with one space, not two.
        QString text = q(section.text).left(frmNVS::kPreviewTextLength);
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.text = text;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

frmNVS::frmNVS(UserPort& port, Importer importer, QWidget* parent)
    : QDialog(parent), m_port(port), m_importer(std::move(importer))
{
    setObjectName(QStringLiteral("frmNVS"));
    setModal(true);
    setWindowTitle(QString::fromLatin1(kCaption));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("tlStyles"));
    m_list->setMinimumWidth(200);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("picPreview"));
    m_preview->setTextFormat(Qt::RichText);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_preview->setMinimumSize(280, 260);
    m_preview->setAutoFillBackground(true);
    m_importChecked = new QPushButton(QStringLiteral("&Import Checked Styles"), this);
    m_importChecked->setObjectName(QStringLiteral("cmd_0"));
    // Stays off until a box is checked; countChecked is what turns it on.
    m_importChecked->setEnabled(false);
    m_importAll = new QPushButton(QStringLiteral("Import &All Styles"), this);
    m_importAll->setObjectName(QStringLiteral("cmd_2"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmd_1"));

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_list);
    panes->addWidget(m_preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_importChecked);
    buttons->addWidget(m_importAll);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { showPreview(row); });
    // itemChanged fires when a check box is toggled, so the count is rebuilt and that row's
    // preview is shown.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        countChecked();
        showPreview(m_list->row(item));
    });
    connect(m_importChecked, &QPushButton::clicked, this, [this] { importStyles(false); });
    connect(m_importAll, &QPushButton::clicked, this, [this] { importStyles(true); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmNVS::~frmNVS() = default;

bool frmNVS::Init(const std::string& path)
{
    setWindowTitle(QFileInfo(q(path)).fileName() + QStringLiteral(" - ") +
                   QString::fromLatin1(kCaption));
    std::vector<std::string> renumbered;
    // On success, renumbered holds the names of the styles that will get new record numbers.
    StyleInterchangeResult read = ReadStyleInterchangeFile(path, m_file, &renumbered);
    if (!read) {
        std::string text = "Unable to read file " + path;
        // The reason is added only when there is one and it differs from the main line, so the
        // same text is never shown twice.
        if (!read.message.empty() && read.message != text)
            text += "\r\n" + read.message;
        m_port.showMessage(text, MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    if (!renumbered.empty()) {
        // Only standard styles (below 0) keep their numbers: a number above 0 could replace
        // a note of this data set.
        std::string text = "These styles carry record numbers that a style file may not set; "
                           "they will be imported under new numbers:";
        for (const std::string& name : renumbered)
            text += "\r\n" + name;
        m_port.showMessage(text, MsgCode::OkInformation, kProgramTitle);
    }
    // Signals stay blocked while the list is filled, so neither itemChanged nor currentRowChanged
    // fires. That is why m_checked is reset by hand and showPreview is called explicitly at the
    // end.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_checked = 0;
    for (std::size_t k = 0; k < m_file.styles.size(); ++k) {
        const StyleInterchangeEntry& entry = m_file.styles[k];
        auto* item = new QListWidgetItem(q(entry.name), m_list);
        // The row keeps its index into m_file.styles; importStyles reads it back to set the right
        // flag.
        item->setData(kStyleRole, static_cast<int>(k));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, kItemHeight + 4));
        // A nonzero record number marks a standard style: it is shown bold and triggers the
        // warning in importStyles.
        if (entry.recordNumber != 0) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    m_importChecked->setEnabled(false);
    // Import All is disabled for a file with no styles.
    m_importAll->setEnabled(!m_file.styles.empty());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // With an empty list currentRow is -1, and showPreview clears the panel.
    showPreview(m_list->currentRow());
    return true;
}

// A plain-text copy of what showPreview draws, for the current row: a bullet becomes "• " and a
// label is followed by a space.
QStringList frmNVS::previewLines() const
{
    QStringList lines;
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_file.styles.size()))
        return lines;
    for (const PreviewLine& line : previewOf(m_file.styles[static_cast<std::size_t>(row)])) {
        QString shown = line.bullet ? QStringLiteral("\u2022 ") : QString();
        if (!line.label.isEmpty())
            shown += line.label + QLatin1Char(' ');
        lines << shown + line.text;
    }
    return lines;
}

void frmNVS::showPreview(int style)
{
    // An index outside the file's styles, such as -1 for no current row, leaves an empty panel.
    if (style < 0 || style >= static_cast<int>(m_file.styles.size())) {
        m_preview->clear();
        return;
    }
    QString html;
    for (const PreviewLine& line : previewOf(m_file.styles[static_cast<std::size_t>(style)])) {
        if (line.bullet)
            html += QStringLiteral("<b>\u2022</b> ");
        else if (!line.label.isEmpty())
            html += QStringLiteral("<b>") + line.label.toHtmlEscaped() + QStringLiteral("</b> ");
        html += line.text.toHtmlEscaped() + QStringLiteral("<br>");
    }
    // The label cuts off what does not fit, as the panel did.
    m_preview->setText(html);
}

// Recounts every row rather than stepping the count, so repeated or undone toggles cannot leave it
// wrong.
void frmNVS::countChecked()
{
    m_checked = 0;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            ++m_checked;
    m_importChecked->setEnabled(m_checked > 0);
}

void frmNVS::importStyles(bool all)
{
    // One flag per file entry, all starting as `all`. With three styles and rows 0 and 2 checked,
    // the result is {true, false, true}.
    std::vector<bool> chosen(m_file.styles.size(), all);
    bool standard = false;
    for (int row = 0; row < m_list->count(); ++row) {
        const auto k = static_cast<std::size_t>(m_list->item(row)->data(kStyleRole).toInt());
        if (!all)
            chosen[k] = m_list->item(row)->checkState() == Qt::Checked;
        // Only chosen entries count, so an unchecked standard style raises no warning.
        standard = standard || (chosen[k] && m_file.styles[k].recordNumber != 0);
    }
    // Choosing Cancel on the warning returns with the dialog still open and nothing imported.
    if (standard &&
        m_port.showMessage(kStandardWarning, kOkCancelInformation, kProgramTitle) != Answer::Ok)
        return;
    // When the importer returns false the dialog stays open, so the user can change the choice.
    if (m_importer(m_file, chosen))
        accept();
}

} // namespace norvo
