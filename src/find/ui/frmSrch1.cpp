/*
 * Collects a search and hands it to the results window: the Words tab takes text and whether to
 * look in titles only, the Dates tab takes which date and a range, and the scope radios choose all
 * files, the last results, a saved selection or the current file. runFind turns these into a
 * search type, a scope index and date tags, sets the results caption, hides this dialog and calls
 * doSearchAll; the results' searchAgain signal shows it again. The saved-selection combo is filled
 * on first show and refilled after the lazily created selection editor closes; resetSubSets forces
 * a reload on the next show.
 */
#include "find/ui/frmSrch1.h"

#include "find/FindSearch.h"
#include "find/Selections.h"
#include "find/ui/FindHost.h"
#include "find/ui/frmSrch2.h"
#include "find/ui/frmSrch3.h"
#include "platform/ModalCount.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace norvo {

namespace {
// Help topics shown for the Words and Dates tabs.
constexpr int kWordsHelp = 90;
constexpr int kDatesHelp = 92;
// The pickers' lowest date stands for "no date".
const QDate kNoDate(1900, 1, 1);
} // namespace

frmSrch1::frmSrch1(FindHost& host, frmSrch3& results, QWidget* parent)
    : QDialog(parent), m_host(host), m_results(results)
{
    setObjectName(QStringLiteral("frmSrch1"));
    setWindowTitle(QStringLiteral("Find In Norvo!"));
    auto* layout = new QVBoxLayout(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* words = new QWidget(m_tabs);
    auto* wordsLayout = new QVBoxLayout(words);
    wordsLayout->addWidget(new QLabel(QStringLiteral("Find the words:"), words));
    m_cboWords = new QComboBox(words);
    m_cboWords->setObjectName(QStringLiteral("cboSrch_0"));
    // NoInsert keeps Enter from adding typed text to the list; runFind adds new words to the
    // history itself.
    m_cboWords->setEditable(true);
    m_cboWords->setInsertPolicy(QComboBox::NoInsert);
    wordsLayout->addWidget(m_cboWords);
    auto* depth = new QGroupBox(QStringLiteral("Look in"), words);
    auto* depthLayout = new QVBoxLayout(depth);
    const char* depthTexts[] = {"Titles and &Contents", "&Titles Only"};
    for (int i = 0; i < 2; ++i) {
        m_optDepth[i] = new QRadioButton(QString::fromLatin1(depthTexts[i]), depth);
        m_optDepth[i]->setObjectName(QStringLiteral("optDepth_%1").arg(i));
        depthLayout->addWidget(m_optDepth[i]);
    }
    m_optDepth[0]->setChecked(true);
    wordsLayout->addWidget(depth);
    wordsLayout->addStretch(1);
    m_tabs->addTab(words, QStringLiteral("&Words"));

    auto* dates = new QWidget(m_tabs);
    auto* datesLayout = new QHBoxLayout(dates);
    m_fraDate = new QGroupBox(QStringLiteral("&1. Which Date?"), dates);
    auto* dateLayout = new QVBoxLayout(m_fraDate);
    const char* dateTexts[] = {"Date Created", "Date Modified", "Reminder Date"};
    for (int i = 0; i < 3; ++i) {
        m_optDate[i] = new QRadioButton(QString::fromLatin1(dateTexts[i]), m_fraDate);
        m_optDate[i]->setObjectName(QStringLiteral("optDate_%1").arg(i));
        dateLayout->addWidget(m_optDate[i]);
    }
    m_optDate[0]->setChecked(true);
    m_fraRange = new QGroupBox(QStringLiteral("&2. Date Range"), dates);
    auto* rangeLayout = new QGridLayout(m_fraRange);
    const char* rangeTexts[] = {"From:", "To:"};
    for (int i = 0; i < 2; ++i) {
        m_dtp[i] = new QDateEdit(m_fraRange);
        m_dtp[i]->setObjectName(QStringLiteral("dtp1_%1").arg(i));
        m_dtp[i]->setCalendarPopup(true);
        // With the minimum at kNoDate, QDateEdit shows the special text "(none)" when the picker
        // sits there, which dateTag reads as no date.
        m_dtp[i]->setMinimumDate(kNoDate);
        m_dtp[i]->setSpecialValueText(QStringLiteral("(none)"));
        m_dtp[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rangeLayout->addWidget(new QLabel(QString::fromLatin1(rangeTexts[i]), m_fraRange), i, 0);
        rangeLayout->addWidget(m_dtp[i], i, 1);
        connect(m_dtp[i], &QDateEdit::dateChanged, this, &frmSrch1::updateFind);
    }
    datesLayout->addWidget(m_fraDate);
    datesLayout->addWidget(m_fraRange);
    m_tabs->addTab(dates, QStringLiteral("&Dates"));
    layout->addWidget(m_tabs);

    auto* scope = new QGroupBox(QStringLiteral("Search In"), this);
    auto* scopeLayout = new QGridLayout(scope);
    const char* scopeTexts[] = {"&Entire Contents", "&Last Notes Found",
                                "Selection of Norvo! Data Files", "Current &File Only"};
    for (int i = 0; i < 4; ++i) {
        m_optSrch[i] = new QRadioButton(QString::fromLatin1(scopeTexts[i]), scope);
        m_optSrch[i]->setObjectName(QStringLiteral("optSrch_%1").arg(i));
        scopeLayout->addWidget(m_optSrch[i], i, 0);
    }
    m_optSrch[0]->setChecked(true);
    m_cboSubSets = new QComboBox(scope);
    m_cboSubSets->setObjectName(QStringLiteral("cboSrch_1"));
    // The subsets combo sits beside the third radio (row 2) and the lists box beside Entire
    // Contents (row 0).
    scopeLayout->addWidget(m_cboSubSets, 2, 1);
    m_chkLists = new QCheckBox(QStringLiteral("&Include Saved Lists ?"), scope);
    m_chkLists->setObjectName(QStringLiteral("chkLists"));
    m_chkLists->setChecked(true);
    scopeLayout->addWidget(m_chkLists, 0, 1);
    layout->addWidget(scope);

    auto* buttons = new QHBoxLayout;
    const char* cmdTexts[] = {"&Selection...", "&Find", "Close", "Help"};
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = new QPushButton(QString::fromLatin1(cmdTexts[i]), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd_%1").arg(i));
        m_cmd[i]->setAutoDefault(false);
        buttons->addWidget(m_cmd[i]);
    }
    // Find is the default button, so Enter in the words combo runs a search.
    m_cmd[1]->setDefault(true);
    layout->addLayout(buttons);

    connect(m_tabs, &QTabWidget::currentChanged, this, &frmSrch1::tabChanged);
    connect(m_cboWords, &QComboBox::editTextChanged, this, &frmSrch1::updateFind);
    // Picking a subset also selects the Selection scope, once the combo holds loaded names.
    connect(m_cboSubSets, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_subSetsLoaded)
            m_optSrch[2]->setChecked(true);
    });
    connect(m_cmd[0], &QPushButton::clicked, this, &frmSrch1::openSelections);
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { (void)runFind(); });
    // Close only hides the dialog, so the typed words and choices remain for the next search.
    connect(m_cmd[2], &QPushButton::clicked, this, &QDialog::hide);
    connect(m_cmd[3], &QPushButton::clicked, this, [this] {
        HelpViewer::instance().ShowHelpTopic(m_tabs->currentIndex() == 1 ? kDatesHelp : kWordsHelp);
    });

    // F3, "&Search Again" and a cancelled search bring the dialog back.
    connect(&m_results, &frmSrch3::searchAgain, this, [this] {
        show();
        raise();
        activateWindow();
    });

    // Both pickers start at today, so the Dates tab can search at once; tabChanged(0) then
    // disables the date frames for the Words tab and sets Find's state.
    setToday(QDate::currentDate());
    tabChanged(0);
}

frmSrch1::~frmSrch1() = default;

void frmSrch1::setToday(QDate today)
{
    for (QDateEdit* picker : m_dtp)
        picker->setDate(today);
    updateFind();
}

std::string frmSrch1::dateTag(int picker) const
{
    const QDate date = m_dtp[picker]->date();
    // An invalid date or the kNoDate minimum gives the empty tag; otherwise the tag is eight
    // digits, year, month, day.
    if (!date.isValid() || date == kNoDate)
        return {};
    return date.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

void frmSrch1::showEvent(QShowEvent* event)
{
    // Loading waits until the dialog is first shown, or shown again after resetSubSets.
    if (!m_subSetsLoaded)
        LoadSubSets();
    QDialog::showEvent(event);
}

void frmSrch1::Init(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank text leaves the combo as it is; otherwise the trimmed text goes to the top of the
    // list, even if the list already holds it, and becomes the edit text.
    if (trimmed.isEmpty())
        return;
    m_cboWords->insertItem(0, trimmed);
    m_cboWords->setCurrentIndex(0);
    m_cboWords->setEditText(trimmed);
}

void frmSrch1::LoadSubSets()
{
    const std::vector<std::string> names = SelectionNames(m_host.parms());
    // The combo is rebuilt only when the number of names differs; openSelections clears it first
    // to force a rebuild. Item data holds the selection's 1-based position, later passed as the
    // scope index.
    if (m_cboSubSets->count() != static_cast<int>(names.size())) {
        m_cboSubSets->clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            m_cboSubSets->addItem(q(names[i]), static_cast<int>(i + 1));
    }
    if (m_cboSubSets->count() > 0)
        m_cboSubSets->setCurrentIndex(0);
    m_subSetsLoaded = true;
}

void frmSrch1::resetSubSets()
{
    m_cboSubSets->clear();
    m_subSetsLoaded = false;
}

void frmSrch1::tabChanged(int tab)
{
    m_fraDate->setEnabled(tab == 1);
    m_fraRange->setEnabled(tab == 1);
    updateFind();
}

void frmSrch1::updateFind()
{
    // On the Dates tab one bound with a date is enough; on the Words tab any typed text.
    const bool enabled = m_tabs->currentIndex() == 1 ? !dateTag(0).empty() || !dateTag(1).empty()
                                                     : !m_cboWords->currentText().isEmpty();
    m_cmd[1]->setEnabled(enabled);
}

frmSrch2& frmSrch1::selectionEditor()
{
    // Created once and parented to this dialog, so Qt deletes it with the dialog.
    if (!m_editor)
        m_editor = new frmSrch2(m_host, this);
    return *m_editor;
}

void frmSrch1::openSelections()
{
    frmSrch2& editor = selectionEditor();
    // InitTree must run first: LoadSubSets2 chooses the first selection and marks its files in the
    // list InitTree filled.
    editor.InitTree();
    editor.LoadSubSets2();
    editor.move(pos() + QPoint(2, 10));
    {
        ModalCount::Scope modal;
        editor.exec();
    }
    // Clearing first makes LoadSubSets rebuild even when the editor left the same number of
    // selections, so renamed ones show.
    m_cboSubSets->clear();
    LoadSubSets();
}

bool frmSrch1::runFind()
{
    // The button state guards direct calls as well as clicks.
    if (!m_cmd[1]->isEnabled())
        return false;
    const QString typed = m_cboWords->currentText();
    const bool datesTab = m_tabs->currentIndex() == 1;
    if (!datesTab && m_cboWords->findText(typed, Qt::MatchExactly) < 0)
        m_cboWords->addItem(typed);

    QString description = typed;
    int searchType = kSearchWords;
    if (datesTab) {
        // The last checked date radio wins; searchType becomes 1, 2 or 3 for created, modified or
        // reminder date.
        int kind = 0;
        for (int i = 0; i < 3; ++i)
            if (m_optDate[i]->isChecked())
                kind = i;
        const char* kinds[] = {"Date Created ", "Date Modified ", "Reminder Date "};
        auto shown = [this](int i) {
            return dateTag(i).empty() ? QString() : m_dtp[i]->date().toString(Qt::ISODate);
        };
        // A bound with no date shows as empty: no From and a set To gives "Date Created  TO "
        // followed by the ISO date.
        description =
            QString::fromLatin1(kinds[kind]) + shown(0) + QStringLiteral(" TO ") + shown(1);
        searchType = 1 + kind;
    }

    // Scope index: 0 all files, -1 prior results, -2 the current file, or the subset's 1-based
    // position. Selection scope with an empty combo keeps 0 and the All Files caption.
    long subIx = 0;
    QString scope = QStringLiteral("Search In  : All Files");
    if (m_optSrch[1]->isChecked()) {
        subIx = -1;
        scope = QStringLiteral("Search In  : Prior Found Items");
    } else if (m_optSrch[2]->isChecked() && m_cboSubSets->currentIndex() >= 0) {
        subIx = m_cboSubSets->currentData().toInt();
        scope = QStringLiteral("Search In  : Subset named - ") + m_cboSubSets->currentText();
    } else if (m_optSrch[3]->isChecked()) {
        subIx = -2;
        QString fileName;
        const std::string current = m_host.currentFileKey();
        // The caption takes the name of the file whose key matches the current one; with no match
        // the name stays empty.
        for (const FindFile& file : m_host.files())
            if (file.key == current)
                fileName = q(file.name);
        scope = QStringLiteral("Search In File : ") + fileName;
    }
    m_results.setCaption(QStringLiteral("Search For: ") + description + QStringLiteral("\r\n") +
                         scope);
    if (!datesTab)
        m_cboWords->setEditText({});
    // The dialog is hidden before the search runs; searchAgain brings it back.
    hide();
    // Depth 1 means titles only. Date tags go only with the Dates tab; the typed words are passed
    // in either case.
    const bool done =
        m_results.doSearchAll(searchType, typed.toStdString(), m_optDepth[1]->isChecked() ? 1 : 0,
                              subIx, datesTab ? dateTag(0) : std::string(),
                              datesTab ? dateTag(1) : std::string(), m_chkLists->isChecked());
    // The results window is placed beside this dialog only when the search ran to its end.
    if (done)
        m_results.move(pos() + QPoint(2, 10));
    return done;
}

} // namespace norvo
