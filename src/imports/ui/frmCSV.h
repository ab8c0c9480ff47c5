#pragma once
// The delimited text import wizard: seven steps from the file's first row to the notes. Step 0
// asks whether the first row names the fields and which fields to take; 1 orders them (drag and
// drop); 2 numbers the note section each goes into (double click: a number); 3 chooses an
// existing style or a new one; 4 shows the style's sections (a new style's labels can be
// edited); 5 chooses the target file and folder or a new file; 6 confirms, and Finish runs the
// import with a progress bar and "Cancel". The rules are the imports layer's.

#include "imports/CsvReader.h"
#include "styles/ui/frmStySel.h"
#include "trees/TreeList.h"

#include <QDialog>
#include <memory>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace norvo {

class DataSetSession;
class NotesTree;
class TreeListModel;
class TreeListView;

class frmCSV : public QDialog
{
    Q_OBJECT

public:
    frmCSV(DataSetSession& session, NotesTree& notes, QWidget* parent = nullptr);
    ~frmCSV() override;

    // Reads the file and fills the field list. False (having said why) when the file is
    // refused: the wizard must not be shown.
    bool Init(const std::string& path);

    int step() const { return m_step; }
    // The notes the finished import made (0 before, or when it failed or was cancelled).
    long imported() const { return m_imported; }
    // Replaces the style dialog of step 4.
    void setStyleChooser(StyleChooser chooser) { m_chooseStyle = std::move(chooser); }

    // During the import Esc stops it like "Cancel" instead of closing over it.
    void reject() override;

private:
    void showStep(int step);
    void next();
    void back();
    void exitAsked();
    void updateButtons();
    void fillOrder();
    void numberOrder();
    void fillStyleLines();
    void renumbered(QListWidgetItem* item);
    void chooseFile(const std::string& fileKey);
    void ImportCsvRows();

    DataSetSession& m_session;
    NotesTree& m_notes;
    std::string m_path;
    CsvTable m_table;
    int m_step = 0;
    long m_imported = 0;
    bool m_cancel = false;
    bool m_running = false;
    bool m_renumbering = false;
    long m_styleNumber = 0;
    StyleChooser m_chooseStyle;
    TreeList m_tree;
    std::string m_fileKey;
    std::unique_ptr<TreeListModel> m_model;

    QStackedWidget* m_pages;
    QListWidget* m_input;
    QListWidget* m_order;
    QListWidget* m_styleLines;
    QRadioButton* m_isDefn[2];
    QRadioButton* m_style[2];
    QRadioButton* m_file[2];
    QComboBox* m_files;
    TreeListView* m_view;
    QLineEdit* m_fileName;
    QLabel* m_orderText;
    QLabel* m_styleLabel;
    QLabel* m_finishText;
    QProgressBar* m_meter;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QPushButton* m_exit;
    QPushButton* m_cancelButton;
};

} // namespace norvo
