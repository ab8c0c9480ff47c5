/*
 * Runs the Search & Replace and Clean Text dialog: ShowInit picks the mode and a scope from the
 * host's editor state, and the buttons then act on the host. Find Next and Replace build a
 * ReplaceWalk lazily through start() and step it until it reports the end, when finish() drops it
 * and clears the host's replace-pending flag. Any change of find text, case or scope drops the
 * walk, so the next step starts a new one with the new options. Replace All hands the work to the
 * host (selected notes), runs a walk to its end (current note) or rewrites section text directly,
 * then reports or closes.
 */
#include "find/ui/frmSRx.h"

#include "find/ui/ReplaceHost.h"
#include "platform/UserPort.h"
#include "widgets/ui/HelpViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace norvo {

namespace {
// Help topic numbers for HelpViewer; the Help button picks one by m_mode.
constexpr int kReplaceHelp = 100;
constexpr int kCleanHelp = 102;
} // namespace

frmSRx::frmSRx(ReplaceHost& host, UserPort& port, QWidget* parent)
    : QDialog(parent), m_host(host), m_port(port)
{
    setObjectName(QStringLiteral("frmSRx"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* texts = new QGridLayout;
    m_lblFind = new QLabel(QStringLiteral("Find:"), this);
    m_txtFind = new QLineEdit(this);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    m_lblReplace = new QLabel(QStringLiteral("Replace with:"), this);
    m_txtReplace = new QLineEdit(this);
    m_txtReplace->setObjectName(QStringLiteral("txtReplace"));
    texts->addWidget(m_lblFind, 0, 0);
    texts->addWidget(m_txtFind, 0, 1);
    texts->addWidget(m_lblReplace, 1, 0);
    texts->addWidget(m_txtReplace, 1, 1);
    left->addLayout(texts);
    m_lblClean = new QLabel(
        QStringLiteral("This will remove all extra space\r\ncharacters and carrige returns"), this);
    m_lblClean->setObjectName(QStringLiteral("lblClean"));
    left->addWidget(m_lblClean);
    m_cbxCase = new QCheckBox(QStringLiteral("&Match Case"), this);
    m_cbxCase->setObjectName(QStringLiteral("cbxCase"));
    left->addWidget(m_cbxCase);
    auto* scope = new QGroupBox(this);
    auto* scopeLayout = new QVBoxLayout(scope);
    // The order must match the Scope enum, since m_optSR is indexed by Scope values and scope()
    // returns the index of the checked radio.
    const char* scopeTexts[] = {"C&urrent Note", "Se&lected Notes", "Selected &Text",
                                "Current &Section"};
    for (int i = 0; i < 4; ++i) {
        m_optSR[i] = new QRadioButton(QString::fromLatin1(scopeTexts[i]), scope);
        m_optSR[i]->setObjectName(QStringLiteral("optSR_%1").arg(i));
        scopeLayout->addWidget(m_optSR[i]);
        connect(m_optSR[i], &QRadioButton::toggled, this, [this] {
            // Another scope is another walk.
            m_walk.reset();
            // Buttons are refreshed because Find Next and Replace are refused for Selected Text.
            updateButtons();
        });
    }
    left->addWidget(scope);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    m_cmdFind = new QPushButton(QStringLiteral("&Find Next"), this);
    m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
    m_cmdReplace = new QPushButton(QStringLiteral("&Replace"), this);
    m_cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    m_cmdReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    m_cmdReplaceAll->setObjectName(QStringLiteral("cmdReplaceAll"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // Auto-default is off so that focus does not make any of these the dialog's default button,
    // and Enter does not press one.
    for (QPushButton* b : {m_cmdReplaceAll, m_cmdFind, m_cmdReplace, m_cmdCancel, m_cmdHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // A new find text invalidates the walk's options; a new replacement only changes which buttons
    // are enabled.
    connect(m_txtFind, &QLineEdit::textChanged, this, [this] {
        m_walk.reset();
        updateButtons();
    });
    connect(m_txtReplace, &QLineEdit::textChanged, this, &frmSRx::updateButtons);
    connect(m_cbxCase, &QCheckBox::toggled, this, [this] { m_walk.reset(); });
    connect(m_cmdFind, &QPushButton::clicked, this, &frmSRx::FindNext);
    connect(m_cmdReplace, &QPushButton::clicked, this, &frmSRx::Replace);
    connect(m_cmdReplaceAll, &QPushButton::clicked, this, &frmSRx::ReplaceAll);
    // Cancel goes through the reject override, so the walk and the pending flag are cleared before
    // the dialog closes.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSRx::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] {
        HelpViewer::instance().ShowHelpTopic(m_mode == SearchReplace ? kReplaceHelp : kCleanHelp);
    });
}

frmSRx::~frmSRx() = default;

// The index of the checked radio equals its Scope value; with none checked it falls back to
// CurrentNote.
int frmSRx::scope() const
{
    for (int i = 0; i < 4; ++i)
        if (m_optSR[i]->isChecked())
            return i;
    return CurrentNote;
}

void frmSRx::ShowInit(int mode)
{
    m_mode = mode;
    m_walk.reset();
    m_txtFind->clear();
    m_txtReplace->clear();
    // An auto-exclusive radio refuses to be unchecked while it is the checked one, so exclusivity
    // is lifted for the clear and restored after.
    for (QRadioButton* option : m_optSR) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
        option->setEnabled(true);
    }
    // Later rules win: no current section leaves CurrentNote; selected text picks SelectedText;
    // otherwise CurrentSection; selectable notes override all. E.g. section 2 open, no text
    // selected, notes not selectable: SelectedText is disabled and CurrentSection is checked.
    int chosen = -1;
    if (m_host.currentSection() < 0) {
        m_optSR[SelectedText]->setEnabled(false);
        m_optSR[CurrentSection]->setEnabled(false);
    } else if (!m_host.selectedText().empty()) {
        chosen = SelectedText;
    } else {
        m_optSR[SelectedText]->setEnabled(false);
        chosen = CurrentSection;
    }
    if (m_host.notesSelectable())
        chosen = SelectedNotes;
    else
        m_optSR[SelectedNotes]->setEnabled(false);
    m_optSR[chosen < 0 ? CurrentNote : chosen]->setChecked(true);

    const bool replacing = mode == SearchReplace;
    setWindowTitle(replacing ? QStringLiteral("Search & Replace") : QStringLiteral("Clean Text"));
    // Clean mode hides the find and replace fields, case box, Find Next and Replace; its label and
    // Replace All remain.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_lblFind, m_txtFind, m_lblReplace, m_txtReplace, m_cbxCase, m_cmdFind, m_cmdReplace})
        w->setVisible(replacing);
    m_lblClean->setVisible(!replacing);
    m_cmdHelp->setVisible(replacing);
    updateButtons();
}

void frmSRx::updateButtons()
{
    // Clean Text needs no input, so Replace All is enabled; the hidden buttons keep whatever state
    // they had.
    if (m_mode == CleanText) {
        m_cmdReplaceAll->setEnabled(true);
        return;
    }
    // Replace All needs both texts, so an empty replacement cannot be applied; Find Next and
    // Replace also refuse Selected Text, which start() does not walk.
    const bool findText = !m_txtFind->text().isEmpty();
    const bool both = findText && !m_txtReplace->text().isEmpty();
    const bool selectedText = scope() == SelectedText;
    m_cmdFind->setEnabled(findText && !selectedText);
    m_cmdReplaceAll->setEnabled(both);
    m_cmdReplace->setEnabled(both && !selectedText);
}

bool frmSRx::start()
{
    // An existing walk is reused, so repeated Find Next calls continue from the last match.
    if (m_walk)
        return true;
    ReplaceWalk::Options options;
    options.find = m_txtFind->text().toStdString();
    options.replacement = m_txtReplace->text().toStdString();
    options.matchCase = m_cbxCase->isChecked();
    const int chosen = scope();
    if (options.find.empty() || chosen == SelectedText)
        return false;
    // The host is flagged before notes are prepared and unflagged on the failing path; otherwise
    // finish() or closeDialog() clears it.
    m_host.setReplacePending(true);
    if (chosen == SelectedNotes) {
        options.notes = m_host.prepareSelectedNotes();
        // No selected notes (a count of zero or less) means nothing to walk.
        if (options.notes <= 0) {
            m_host.setReplacePending(false);
            return false;
        }
    }
    if (chosen == CurrentSection) {
        // A negative current section is clamped to 0.
        options.firstSection = std::max(0, m_host.currentSection());
        options.oneSection = true;
    }
    m_walk = std::make_unique<ReplaceWalk>(m_host, std::move(options));
    return true;
}

void frmSRx::finish(const char* message)
{
    // Dropping the walk first means the next Find Next starts a new walk from the beginning.
    m_walk.reset();
    m_port.showMessage(message, MsgCode::OkInformation, kProgramTitle);
    m_host.setReplacePending(false);
}

void frmSRx::FindNext()
{
    // The button state is checked so a direct call obeys the same rules as a click.
    if (!m_cmdFind->isEnabled() || !start())
        return;
    // Scopes 0 and 1 (current note, selected notes) report on notes, the others on text.
    if (!m_walk->next(false))
        finish(scope() <= SelectedNotes ? "Finished Searching Note(s)" : "Finished Searching Text");
}

void frmSRx::Replace()
{
    if (!m_cmdReplace->isEnabled() || !start())
        return;
    if (!m_walk->replaceShown())
        finish(scope() <= SelectedNotes ? "Finished Searching Note(s)" : "Finished Searching Text");
}

void frmSRx::ReplaceAll()
{
    if (!m_cmdReplaceAll->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int chosen = scope();
    const bool replacing = m_mode == SearchReplace;
    NotesReplace request;
    // Clean mode searches for kCleanTextMarker with an empty replacement; what the marker matches
    // is up to the replace routines.
    request.find = replacing ? m_txtFind->text().toStdString() : std::string(kCleanTextMarker);
    request.replacement = replacing ? m_txtReplace->text().toStdString() : std::string();
    request.matchCase = m_cbxCase->isChecked();

    if (chosen == SelectedNotes) {
        m_host.setReplacePending(true);
        (void)m_host.replaceInSelectedNotes(request);
    } else if (replacing && chosen == CurrentNote) {
        m_walk.reset();
        if (start()) {
            (void)m_walk->replaceAll();
            m_walk.reset();
        }
    } else {
        m_host.setReplacePending(true);
        long count = 0;
        auto replaced = [&](const std::string& text) {
            return ReplaceAllInText(text, request.find, request.replacement, count,
                                    request.matchCase);
        };
        if (chosen == SelectedText) {
            m_host.replaceSelection(replaced(m_host.selectedText()));
        } else {
            // For CurrentSection the range is that one section, otherwise 0 to sectionCount()-1.
            // With no current section (-1), first and last are both -1 and the loop starts at 0,
            // so nothing is touched.
            const int first = chosen == CurrentSection ? m_host.currentSection() : 0;
            const int last = chosen == CurrentSection ? first : m_host.sectionCount() - 1;
            for (int section = std::max(0, first); section <= last; ++section) {
                const std::string text = m_host.sectionText(section);
                const std::string changed = replaced(text);
                // Only sections whose text actually changed are written back.
                if (changed != text)
                    m_host.setSectionText(section, changed);
            }
        }
        m_host.saveNote();
    }
    m_host.setReplacePending(false);
    QApplication::restoreOverrideCursor();
    // Note scopes in replace mode keep the dialog open with a message; Clean Text and the text
    // scopes close it as accepted.
    if (replacing && chosen <= SelectedNotes)
        m_port.showMessage("Finished Searching Note(s)", MsgCode::OkInformation, kProgramTitle);
    else
        closeDialog(true);
}

void frmSRx::closeDialog(bool done)
{
    m_walk.reset();
    m_host.setReplacePending(false);
    if (done)
        accept();
    else
        QDialog::reject();
}

// Escape and Cancel both end here, so no walk or pending flag outlives the dialog.
void frmSRx::reject()
{
    closeDialog(false);
}

} // namespace norvo
