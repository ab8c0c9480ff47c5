/*
 * A wizard dialog that imports a delimited text file as notes. Init reads the file into m_table
 * and lists its first-row fields. next() then walks steps 0 to 6: fields, order, section numbers,
 * style, style sections, target and confirm. Each step's fill function rebuilds the following
 * step's list from the one before. ImportCsvRows gathers the choices into a CsvImportPlan and a
 * SessionImportTarget and runs the import under a meter whose Cancel sets m_cancel. While the
 * import runs, m_running freezes the buttons and turns closing into cancelling, and m_renumbering
 * stops the code's own item edits from reaching renumbered.
 */
#include "imports/ui/frmCSV.h"

#include "dataset/Records.h"
#include "imports/CsvImport.h"
#include "imports/ImportsSession.h"
#include "imports/ui/ImportMeter.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/TreeItems.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

namespace norvo {

namespace {

// The message code for the exit question; its answer is compared with Answer::Yes.
constexpr int kYesNoQuestion = 4 + 32;
// The column index of a field in the table's rows; it stays right however fields are unchecked or
// reordered.
constexpr int kPositionRole = Qt::UserRole;
// The field's bare name, used to rebuild an ordered item's "nn [[name]]" text.
constexpr int kNameRole = Qt::UserRole + 1;
// The text an ordered item showed before an edit, put back when the edit is not a number.
constexpr int kShownRole = Qt::UserRole + 2;
// The style dialog's caption for the notes of an import.
constexpr int kImportStyleMode = 8;

// Pads to two digits with a leading zero, e.g. 3 gives "03" and 12 gives "12".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The section number in an ordered item's first two characters.
int sectionOf(const QListWidgetItem* item)
{
    // "03 [[Phone]]" gives 3; text that does not start with a number gives 0.
    return item->text().left(2).toInt();
}

// Pages get stacked-widget indexes in the order this is called, and kPageOfStep in showStep
// depends on that order.
QWidget* page(QStackedWidget* pages, QLayout* layout)
{
    auto* widget = new QWidget(pages);
    widget->setLayout(layout);
    pages->addWidget(widget);
    return widget;
}

} // namespace

// Builds the six pages in order; widgets made without a parent are taken over by the layouts they
// are put into.
frmCSV::frmCSV(DataSetSession& session, NotesTree& notes, QWidget* parent)
    : QDialog(parent), m_session(session), m_notes(notes),
      m_model(std::make_unique<TreeListModel>(&m_tree)), m_pages(new QStackedWidget(this)),
      m_input(new QListWidget), m_order(new QListWidget), m_styleLines(new QListWidget),
      m_files(new QComboBox), m_view(new TreeListView),
      m_fileName(new QLineEdit(QStringLiteral("NewFile"))), m_orderText(new QLabel),
      m_styleLabel(new QLabel), m_finishText(new QLabel), m_meter(new QProgressBar(this)),
      m_back(new QPushButton(QStringLiteral("&Back"), this)),
      m_next(new QPushButton(QStringLiteral("&Next"), this)),
      m_finish(new QPushButton(QStringLiteral("&Finish"), this)),
      m_exit(new QPushButton(QStringLiteral("E&xit"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmCSV"));
    setWindowTitle(QStringLiteral(" Norvo! - Delimited Text File Import Wizard"));
    m_input->setObjectName(QStringLiteral("tlInput"));
    m_order->setObjectName(QStringLiteral("tlInput2"));
    m_styleLines->setObjectName(QStringLiteral("tlStyle"));
    m_files->setObjectName(QStringLiteral("tlTrees"));
    m_view->setObjectName(QStringLiteral("TList"));
    m_view->setTreeListModel(m_model.get());
    m_view->setHeaderHidden(true);
    m_fileName->setObjectName(QStringLiteral("txtFName"));
    m_styleLabel->setObjectName(QStringLiteral("lbl_3"));
    m_finishText->setObjectName(QStringLiteral("lblFinish"));
    m_finishText->setWordWrap(true);
    m_meter->setObjectName(QStringLiteral("prgMeter"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_finish->setObjectName(QStringLiteral("cmdFinish"));
    m_exit->setObjectName(QStringLiteral("cmdExit"));
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));

    // Step 0: the first row.
    auto* first = new QVBoxLayout;
    auto* question = new QGroupBox(QStringLiteral("1. First line of Input ? "));
    auto* questionLayout = new QVBoxLayout(question);
    // Neither answer starts checked, so Next stays disabled at step 0 until one is picked.
    m_isDefn[0] = new QRadioButton(
        QStringLiteral("This is a field definition - exclude it from import"), question);
    m_isDefn[1] = new QRadioButton(QStringLiteral("Include this as Data"), question);
    for (int i = 0; i < 2; ++i) {
        m_isDefn[i]->setObjectName(QStringLiteral("optIsDefn_%1").arg(i));
        questionLayout->addWidget(m_isDefn[i]);
        connect(m_isDefn[i], &QRadioButton::toggled, this, &frmCSV::updateButtons);
    }
    auto* select = new QGroupBox(QStringLiteral("2. Select the Data to include"));
    auto* selectLayout = new QVBoxLayout(select);
    selectLayout->addWidget(new QLabel(
        QStringLiteral("Only the checked fields will be imported.     If you do not wish to "
                       "include a field, click on the check mark to exclude it.")));
    first->addWidget(m_input);
    first->addWidget(question);
    first->addWidget(select);
    page(m_pages, first);
    // Checking or unchecking a field changes the count that updateButtons requires to be above
    // zero.
    connect(m_input, &QListWidget::itemChanged, this, &frmCSV::updateButtons);

    // Steps 1 and 2: the order, then the section numbers.
    auto* order = new QVBoxLayout;
    m_order->setDragDropMode(QAbstractItemView::InternalMove);
    m_orderText->setWordWrap(true);
    order->addWidget(m_order);
    order->addWidget(m_orderText);
    page(m_pages, order);
    // itemChanged also fires when the code itself sets an item's text or data, which is why
    // renumbered checks m_renumbering.
    connect(m_order, &QListWidget::itemChanged, this, &frmCSV::renumbered);

    // Step 3: the style.
    auto* style = new QVBoxLayout;
    style->addWidget(new QLabel(
        QStringLiteral("5. The Data will be imported and saved according to a \"Style\"")));
    m_style[0] = new QRadioButton(QStringLiteral("I already have a Style for this type of Data"));
    m_style[1] = new QRadioButton(QStringLiteral("Create a Style now"));
    for (int i = 0; i < 2; ++i) {
        m_style[i]->setObjectName(QStringLiteral("optStyle_%1").arg(i));
        style->addWidget(m_style[i]);
    }
    m_style[1]->setChecked(true);
    page(m_pages, style);

    // Step 4: the style's sections.
    auto* lines = new QVBoxLayout;
    lines->addWidget(m_styleLabel);
    lines->addWidget(m_styleLines);
    page(m_pages, lines);

    // Step 5: the target.
    auto* where = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_files);
    left->addWidget(m_view);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("7. Where is the imported data to be stored?")));
    m_file[0] = new QRadioButton(QStringLiteral(" Use Existing File and Folder"));
    m_file[1] = new QRadioButton(QStringLiteral("Make a New File"));
    m_file[0]->setObjectName(QStringLiteral("optFile_0"));
    m_file[1]->setObjectName(QStringLiteral("optFile_1"));
    right->addWidget(m_file[0]);
    right->addWidget(
        new QLabel(QStringLiteral("Use the File and/or folder as selected at the left")));
    right->addWidget(m_file[1]);
    right->addWidget(new QLabel(QStringLiteral("Make a new file with the name:")));
    right->addWidget(m_fileName);
    right->addStretch();
    where->addLayout(left);
    where->addLayout(right);
    page(m_pages, where);
    m_fileName->setEnabled(false);
    // The new file's name can be typed only while "Make a New File" is chosen.
    connect(m_file[1], &QRadioButton::toggled, m_fileName, &QWidget::setEnabled);
    for (QRadioButton* option : m_file)
        connect(option, &QRadioButton::toggled, this, &frmCSV::updateButtons);
    connect(m_fileName, &QLineEdit::textChanged, this, &frmCSV::updateButtons);
    // activated fires only on the user's choice; the item data is the file key whose tree
    // chooseFile loads into the view.
    connect(m_files, &QComboBox::activated, this,
            [this](int entry) { chooseFile(m_files->itemData(entry).toString().toStdString()); });

    // Step 6: confirm.
    auto* confirm = new QVBoxLayout;
    confirm->addWidget(m_finishText);
    confirm->addStretch();
    page(m_pages, confirm);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_back, m_next, m_finish, m_exit, m_cancelButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_meter);
    layout->addLayout(buttons);
    m_meter->hide();
    m_cancelButton->hide();

    connect(m_back, &QPushButton::clicked, this, &frmCSV::back);
    connect(m_next, &QPushButton::clicked, this, &frmCSV::next);
    connect(m_finish, &QPushButton::clicked, this, &frmCSV::ImportCsvRows);
    connect(m_exit, &QPushButton::clicked, this, &frmCSV::exitAsked);
    // The flag is read by the MeterProgress callback, which stops the import when it is set.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
    // Style labels can be edited only when a new style is being created.
    connect(m_styleLines, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_style[1]->isChecked())
            m_styleLines->editItem(item);
    });
    // Section numbers are edited only at step 2; at step 1 the list is reordered by dragging
    // instead.
    connect(m_order, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_step == 2)
            m_order->editItem(item);
    });
}

frmCSV::~frmCSV()
{
    // m_model is a member and is destroyed before the QDialog base deletes the view among its
    // children, so the view must let go of it first.
    m_view->setTreeListModel(nullptr);
}

// Must succeed before the dialog is shown; on failure it has already told the user and returns
// false.
bool frmCSV::Init(const std::string& path)
{
    m_path = path;
    setWindowTitle(q("Importing - " + path));
    UserPort& port = m_session.port();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // The input stream's state shows whether the file could be opened.
    if (!in) {
        port.showMessage("Unable to open file - " + path, MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // Rejects text that does not parse, has no rows, or has an empty first row.
    if (!ReadCsv(all.str(), m_table) || m_table.rows.empty() ||
        CsvRowIsEmpty(m_table.rows.front())) {
        port.showMessage("File - " + path +
                             " - does not appear to be a comma or tab delimited text file",
                         MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // The first row is listed whether it holds names or data; every field starts checked.
    const std::vector<std::string>& names = m_table.rows.front();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(q(names[i]), m_input);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(kPositionRole, static_cast<int>(i));
    }
    const TreeList& files = m_session.fileList();
    // Entry 0 of the file list is skipped, and the styles file is not offered as a target.
    for (int i = 1; i < files.count(); ++i)
        if (files.item(i).data != DataSetSession::kStylesKey)
            m_files->addItem(q(files.item(i).text), q(files.item(i).data));
    // The shown file as it is shown, its current item current.
    const TreeList& shown = m_session.noteTree();
    m_fileKey = m_session.currentFileKey();
    m_tree.clear();
    // The dialog works on its own copy of the shown tree, so choosing a folder here does not move
    // the main window's selection.
    m_tree.insertBuffer(shown.copyAll(), TreeList::Place::AtTop);
    m_tree.setExpanded(0, true);
    const int current = shown.currentIndex();
    m_tree.setCurrentIndex(m_tree.isValidIndex(current) ? current : 0);
    // findData gives -1 when the current file is not listed, leaving the combo with no choice.
    m_files->setCurrentIndex(m_files->findData(q(m_fileKey)));
    showStep(0);
    return true;
}

void frmCSV::chooseFile(const std::string& fileKey)
{
    m_fileKey = fileKey;
    m_tree.clear();
    // m_fileKey changes even if the load fails or the tree is empty; the view is then left empty.
    if (!m_tree.load(m_session.dataSet().treeFilePath(fileKey)).ok || m_tree.count() == 0)
        return;
    m_tree.setExpanded(0, true);
    m_tree.setCurrentIndex(0);
}

void frmCSV::showStep(int step)
{
    m_step = step;
    // Steps 1 and 2 share page 1, since ordering and numbering use the same list; step must be 0
    // to 6.
    static constexpr int kPageOfStep[] = {0, 1, 1, 2, 3, 4, 5};
    m_pages->setCurrentIndex(kPageOfStep[step]);
    if (step == 1) {
        m_orderText->setText(
            QStringLiteral("3. Re-arrange Input Order \nThe data will be stored in the Note in "
                           "the order as shown in the List. \n\nYou may drag & drop the Input "
                           "Data Lines if you wish to change the order"));
    } else if (step == 2) {
        m_orderText->setText(QStringLiteral(
            "4. Combine Input Fields \nThe data will be stored in Note Sections as numbered in "
            "the List.\nIf you wish to combine two or more lines into the same Note Section, "
            "double click and change the numbers"));
    } else if (step == 6) {
        m_finishText->setText(q("Press \"Finish\" below to begin import of file: \n\n" + m_path));
    }
    // Dragging is allowed only at step 1, so typed section numbers at step 2 cannot be reordered
    // away.
    m_order->setDragDropMode(step == 1 ? QAbstractItemView::InternalMove
                                       : QAbstractItemView::NoDragDrop);
    updateButtons();
}

void frmCSV::updateButtons()
{
    // While importing, the buttons are hidden and their state is left alone.
    if (m_running)
        return;
    int checked = 0;
    for (int i = 0; i < m_input->count(); ++i)
        checked += m_input->item(i)->checkState() == Qt::Checked;
    // Steps 1 to 4 can always go on; step 6 has no Next, only Finish.
    bool nextOk = m_step >= 1 && m_step <= 5;
    if (m_step == 0)
        nextOk = (m_isDefn[0]->isChecked() || m_isDefn[1]->isChecked()) && checked > 0;
    if (m_step == 5)
        nextOk = m_file[0]->isChecked() ||
                 (m_file[1]->isChecked() && !m_fileName->text().trimmed().isEmpty());
    m_back->setEnabled(m_step >= 1);
    m_next->setEnabled(nextOk);
    m_finish->setEnabled(m_step == 6);
}

void frmCSV::next()
{
    if (!m_next->isEnabled())
        return;
    // Going forward rebuilds the next list. Leaving step 0 again discards any reordering, and
    // leaving step 1 again renumbers by position, dropping typed numbers.
    if (m_step == 0)
        fillOrder();
    else if (m_step == 1)
        numberOrder();
    else if (m_step == 3)
        fillStyleLines();
    showStep(m_step + 1);
}

void frmCSV::back()
{
    if (m_step > 0)
        showStep(m_step - 1);
}

void frmCSV::reject()
{
    // Esc or closing the window during the import only asks it to stop; the callback returns false
    // at its next redraw.
    if (m_running) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void frmCSV::exitAsked()
{
    if (m_session.port().showMessage("Are you sure you wish to exit?", kYesNoQuestion,
                                     kProgramTitle) == Answer::Yes)
        reject();
}

// Lists only the checked fields, in their input order.
void frmCSV::fillOrder()
{
    // The guard keeps the itemChanged signals from these new items out of renumbered.
    m_renumbering = true;
    m_order->clear();
    for (int i = 0; i < m_input->count(); ++i) {
        const QListWidgetItem* field = m_input->item(i);
        if (field->checkState() != Qt::Checked)
            continue;
        auto* item = new QListWidgetItem(field->text(), m_order);
        item->setData(kPositionRole, field->data(kPositionRole));
        item->setData(kNameRole, field->text());
    }
    m_renumbering = false;
}

// Numbers the items by their current place, e.g. the third item named Phone becomes "03
// [[Phone]]". This text is also remembered for undoing a bad edit.
void frmCSV::numberOrder()
{
    m_renumbering = true;
    for (int i = 0; i < m_order->count(); ++i) {
        QListWidgetItem* item = m_order->item(i);
        item->setText(twoDigits(i + 1) + QStringLiteral(" [[") + item->data(kNameRole).toString() +
                      QStringLiteral("]]"));
        item->setData(kShownRole, item->text());
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_renumbering = false;
}

// A typed section number n makes the item "nn [[name]]"; anything else beeps and keeps the old.
void frmCSV::renumbered(QListWidgetItem* item)
{
    if (m_renumbering)
        return;
    m_renumbering = true;
    const QString name = item->data(kNameRole).toString();
    const QString typed = item->text().trimmed();
    int digits = 0;
    while (digits < typed.size() && typed[digits].isDigit())
        ++digits;
    const int number = typed.left(digits).toInt();
    const QString old = item->data(kShownRole).toString();
    if (number > 0 && number < 100) {
        item->setText(twoDigits(number) + QStringLiteral(" [[") + name + QStringLiteral("]]"));
    } else {
        m_session.port().beep();
        // With no remembered text, the item falls back to section 1.
        item->setText(old.isEmpty() ? QStringLiteral("01 [[") + name + QStringLiteral("]]") : old);
    }
    // Remembers the accepted text so the next bad edit returns to it.
    item->setData(kShownRole, item->text());
    m_renumbering = false;
}

void frmCSV::fillStyleLines()
{
    m_styleLines->clear();
    int most = 0;
    // The highest section number in use, compared below with the chosen style's section count.
    for (int i = 0; i < m_order->count(); ++i)
        most = std::max(most, sectionOf(m_order->item(i)));
    if (m_style[0]->isChecked()) {
        // The dialog proposes the first style of the styles list.
        const TreeList& styles = m_session.styleTree();
        long first = 0;
        // Proposes the first style item with a nonzero value.
        for (int i = 1; i < styles.count() && first == 0; ++i)
            first = styles.item(i).value;
        // m_chooseStyle, when set, takes the place of the selection dialog; an id of 0 means no
        // style was chosen.
        const long id = m_chooseStyle ? m_chooseStyle(kImportStyleMode, first)
                                      : frmStySel::choose(m_session.records(), styles, first,
                                                          kImportStyleMode, this);
        NoteRecord style;
        if (id != 0 && m_session.records().ReadRecordByKey(std::to_string(id), style)) {
            m_styleNumber = id;
            m_styleLines->addItem(QStringLiteral("Selected Style"));
            for (int s = 1; s <= style.sectionCount; ++s)
                m_styleLines->addItem(style.sectionKind(s) == 2 ? QStringLiteral("...Bullet..")
                                                                : q(style.sectionLabel(s)));
            // For example, section numbers up to 5 with a three-section style trigger the warning.
            if (style.sectionCount < most) {
                m_styleLabel->setText(QStringLiteral("Extra data wil be put in the last section"));
                m_styleLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
            } else {
                m_styleLabel->clear();
            }
            return;
        }
        // If no style was chosen or its record cannot be read, the wizard falls back to creating
        // one.
        m_style[1]->setChecked(true);
    }
    m_styleNumber = 0;
    m_styleLabel->setStyleSheet({});
    m_styleLabel->setText(QStringLiteral("6. Double-click to change Style label"));
    std::vector<CsvField> fields;
    for (int i = 0; i < m_order->count(); ++i)
        fields.push_back({static_cast<std::size_t>(m_order->item(i)->data(kPositionRole).toInt()),
                          sectionOf(m_order->item(i))});
    // The proposed labels for a new style, using the first row as names when it is a field
    // definition.
    for (const std::string& label : CsvStyleLabels(m_table, fields, m_isDefn[0]->isChecked())) {
        auto* item = new QListWidgetItem(q(label), m_styleLines);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

void frmCSV::ImportCsvRows()
{
    // Runs only from the confirm step and never twice at once.
    if (m_step != 6 || m_running)
        return;
    CsvImportPlan plan;
    plan.firstRowNames = m_isDefn[0]->isChecked();
    plan.now = NowStamp();
    // Fields are collected in list order, each with its table column and the section number read
    // from its text.
    for (int i = 0; i < m_order->count(); ++i)
        plan.fields.push_back(
            {static_cast<std::size_t>(m_order->item(i)->data(kPositionRole).toInt()),
             sectionOf(m_order->item(i))});
    plan.styleNumber = m_styleNumber;
    // Only a new style carries labels, taken as the user edited them, and a title made from the
    // file's path.
    if (m_styleNumber == 0) {
        for (int i = 0; i < m_styleLines->count(); ++i)
            plan.newStyleLabels.push_back(m_styleLines->item(i)->text().toStdString());
        plan.newStyleTitle = CsvStyleTitle(m_path);
    }
    SessionImportTarget where;
    if (m_file[1]->isChecked()) {
        where.newFileName = m_fileName->text().trimmed().toStdString();
    } else {
        where.fileKey = m_fileKey;
        // If no folder above 0 holds the current item, folderData keeps its default.
        const int folder = FolderHolding(m_tree, m_tree.currentIndex());
        if (folder > 0)
            where.folderData = m_tree.item(folder).data;
    }

    // Hides everything but the meter and Cancel, so only cancelling can act while the import runs.
    m_running = true;
    m_cancel = false;
    m_pages->hide();
    for (QPushButton* button : {m_back, m_next, m_finish, m_exit})
        button->hide();
    m_meter->show();
    m_cancelButton->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The import runs in this call; the meter callback processes window events, which lets Cancel
    // or closing set m_cancel on the way.
    const ImportOutcome outcome = ImportCsvIntoSession(m_session, m_notes, m_table, plan, where,
                                                       MeterProgress(*m_meter, m_cancel));
    QApplication::restoreOverrideCursor();
    m_running = false;
    // On success the imported count is kept and the dialog is accepted. Otherwise a message
    // appears only for a failure, not for a cancel, and the dialog closes as rejected.
    if (outcome) {
        m_imported = outcome.count;
        accept();
        return;
    }
    if (outcome.status == ImportOutcome::Status::Failed)
        m_session.port().showMessage(outcome.message, MsgCode::OkExclamation, kProgramTitle);
    QDialog::reject();
}

} // namespace norvo
