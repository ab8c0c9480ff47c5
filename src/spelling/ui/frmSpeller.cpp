/*
 * Builds the spelling window and answers one SpellQuestion at a time. ask fills the context, the
 * suggestion list and Change To, then runs the dialog modally. The buttons feed answer, which
 * records the action and ends the dialog. The checker's options are shared state: the constructor
 * loads them from the settings, the two check boxes change them at once, and the destructor stores
 * them again, each time inside the "Windows" section.
 */
#include "spelling/ui/frmSpeller.h"

#include "settings/PrivateIni.h"
#include "spelling/SpellChecker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace norvo {

namespace {

const char* const kSection = "Windows";
const char* const kKey = "Speller";

// Reads or writes in the "Windows" section and gives the caller's section back.
class InSection
{
public:
    // Remembers the caller's section before switching, so the destructor can put it back once the
    // read or write is done.
    explicit InSection(PrivateIni& ini) : m_ini(ini), m_previous(ini.sectionName())
    {
        m_ini.SectionName(kSection);
    }
    ~InSection()
    {
        // A caller that had no section name is left in "Windows"; an empty name is never set.
        if (!m_previous.empty())
            m_ini.SectionName(m_previous);
    }
    InSection(const InSection&) = delete;
    InSection& operator=(const InSection&) = delete;

private:
    PrivateIni& m_ini;
    std::string m_previous;
};

// The size is passed along because a string_view need not end in a NUL; the bytes are read as
// UTF-8.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

frmSpeller::frmSpeller(SpellChecker& checker, PrivateIni* settings, QWidget* parent)
    : QDialog(parent), m_checker(checker), m_settings(settings), m_txtContext(new QTextEdit(this)),
      m_txtChangeTo(new QLineEdit(this)), m_lstSuggestions(new QListWidget(this)),
      m_chkIgnoreDigits(new QCheckBox(tr("Ignore words with &numbers"), this)),
      m_chkIgnoreCaps(new QCheckBox(tr("Ignore words in &UPPERCASE"), this))
{
    setObjectName(QStringLiteral("frmSpeller"));
    setWindowTitle(QStringLiteral("Spell Check"));
    m_txtContext->setObjectName(QStringLiteral("txtContext"));
    m_txtChangeTo->setObjectName(QStringLiteral("txtChangeTo"));
    m_lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    m_chkIgnoreDigits->setObjectName(QStringLiteral("chkIgnoreDigits"));
    m_chkIgnoreCaps->setObjectName(QStringLiteral("chkIgnoreCaps"));

    // With no settings file the checker keeps the options it already has.
    if (m_settings) {
        std::string stored;
        {
            const InSection section(*m_settings);
            stored = m_settings->GetString(kKey);
        }
        // The stored string is parsed together with the checker's current options, and the check
        // boxes below then show whatever resulted.
        m_checker.setOptions(SpellOptions::fromSetting(stored, m_checker.options()));
    }
    m_chkIgnoreDigits->setChecked(m_checker.options().ignoreWordsWithDigits);
    m_chkIgnoreCaps->setChecked(m_checker.options().ignoreAllCaps);

    m_txtContext->setReadOnly(true);
    m_txtContext->setFocusPolicy(Qt::NoFocus);
    m_txtContext->setFixedHeight(m_txtContext->fontMetrics().lineSpacing() * 4);

    auto* lblContext = new QLabel(tr("Not in dictionary:"), this);
    auto* lblChangeTo = new QLabel(tr("C&hange To:"), this);
    lblChangeTo->setBuddy(m_txtChangeTo);
    auto* lblSuggestions = new QLabel(tr("&Suggestions:"), this);
    lblSuggestions->setBuddy(m_lstSuggestions);

    struct Button
    {
        const char* name;
        QString text;
        SpellAction action;
    };
    const Button buttons[] = {
        {"cmdChange", tr("&Change"), SpellAction::Change},
        {"cmdChangeAll", tr("Change A&ll"), SpellAction::ChangeAll},
        {"cmdIgnore", tr("&Ignore"), SpellAction::Ignore},
        {"cmdIgnoreAll", tr("I&gnore All"), SpellAction::IgnoreAll},
        {"cmdAdd", tr("&Add"), SpellAction::Add},
        {"cmdCancel", tr("Cancel"), SpellAction::Cancel},
    };
    auto* buttonColumn = new QVBoxLayout;
    for (const Button& button : buttons) {
        auto* push = new QPushButton(button.text, this);
        push->setObjectName(QString::fromLatin1(button.name));
        // No button becomes the default when it takes focus, so Enter keeps answering Change, the
        // one default set below, rather than the button that last had focus.
        push->setAutoDefault(false);
        if (button.action == SpellAction::Change)
            push->setDefault(true);
        // The stretch goes in before Cancel, which pushes it to the bottom of the column, apart
        // from the other five.
        if (button.action == SpellAction::Cancel)
            buttonColumn->addStretch();
        // Each lambda captures its own copy of the action, so each button answers with its own
        // action.
        const SpellAction action = button.action;
        connect(push, &QPushButton::clicked, this, [this, action] { answer(action); });
        buttonColumn->addWidget(push);
    }

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblContext);
    fields->addWidget(m_txtContext);
    fields->addWidget(lblChangeTo);
    fields->addWidget(m_txtChangeTo);
    fields->addWidget(lblSuggestions);
    fields->addWidget(m_lstSuggestions, 1);
    fields->addWidget(m_chkIgnoreDigits);
    fields->addWidget(m_chkIgnoreCaps);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttonColumn);

    // Choosing a suggestion copies it into Change To, which is the field Change and Change All
    // read.
    connect(m_lstSuggestions, &QListWidget::currentTextChanged, m_txtChangeTo, &QLineEdit::setText);
    connect(m_lstSuggestions, &QListWidget::itemDoubleClicked, this,
            [this] { answer(SpellAction::Change); });
    // The options take effect for the next word of the running check.
    connect(m_chkIgnoreDigits, &QCheckBox::toggled, this, [this](bool on) {
        SpellOptions options = m_checker.options();
        options.ignoreWordsWithDigits = on;
        m_checker.setOptions(options);
    });
    connect(m_chkIgnoreCaps, &QCheckBox::toggled, this, [this](bool on) {
        SpellOptions options = m_checker.options();
        options.ignoreAllCaps = on;
        m_checker.setOptions(options);
    });
}

frmSpeller::~frmSpeller()
{
    if (!m_settings)
        return;
    const InSection section(*m_settings);
    m_settings->IniWrite(kKey, m_checker.options().toSetting());
}

SpellAnswer frmSpeller::ask(const SpellQuestion& question)
{
    showContext(question);
    // The list is cleared first because the same window serves every question of the run.
    m_lstSuggestions->clear();
    for (const std::string& suggestion : question.suggestions)
        m_lstSuggestions->addItem(fromUtf8(suggestion));
    // Selecting row 0 fires currentTextChanged, whose connection fills Change To; with no
    // suggestions the misspelt word itself is offered for editing.
    if (m_lstSuggestions->count() > 0)
        m_lstSuggestions->setCurrentRow(0); // puts the best spelling into "Change To"
    else
        m_txtChangeTo->setText(fromUtf8(question.word));
    // All of Change To is selected, so typing replaces it instead of appending to it.
    m_txtChangeTo->selectAll();
    m_txtChangeTo->setFocus();

    // Reset before every exec: Escape or the title bar's close button calls reject without going
    // through answer, so the Cancel set here is what gets returned.
    m_answer = {SpellAction::Cancel, {}};
    exec(); // Escape and the window's close button leave the answer at Cancel
    return m_answer;
}

void frmSpeller::answer(SpellAction action)
{
    m_answer.action = action;
    m_answer.replacement.clear();
    if (action == SpellAction::Change || action == SpellAction::ChangeAll)
        m_answer.replacement = m_txtChangeTo->text().toStdString();
    if (action == SpellAction::Cancel)
        reject();
    else
        accept();
}

void frmSpeller::showContext(const SpellQuestion& question)
{
    const std::string& text = question.context.text;
    // Both bounds are clamped so that a wordStart or word too long for the context cannot reach
    // past its end: with a 10-byte text and wordStart 12, start becomes 10 and both the word and
    // the after-part are empty.
    const std::size_t start = std::min(question.context.wordStart, text.size());
    const std::size_t length = std::min(question.word.size(), text.size() - start);
    const QString before = fromUtf8(std::string_view(text).substr(0, start));
    const QString word = fromUtf8(std::string_view(text).substr(start, length));
    const QString after = fromUtf8(std::string_view(text).substr(start + length));
    // Each piece is escaped on its own, so characters such as < or & in the note show as text, and
    // only the word gets the bold red markup.
    m_txtContext->setHtml(
        before.toHtmlEscaped() + QStringLiteral("<b><span style=\"color:#c00000\">") +
        word.toHtmlEscaped() + QStringLiteral("</span></b>") + after.toHtmlEscaped());
}

} // namespace norvo
