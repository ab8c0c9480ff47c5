#pragma once
// The text exporter window: the folder and the file name, a description, the form (plain text,
// CSV with its label choice, structured text), and the export with its percent meter and
// Cancel. The export (WriteTextExport) and the button's checks (PrepareTextOutput) are core.
// The last folder is kept in the "TextFiles" section of the settings file.
//
// Linux has no drives: the drive list of the original window is left out; the folder is
// chosen with the folder browser and its text files are listed below it.

#include "export/TextExport.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace norvo {

class PrivateIni;
class UserPort;

class frmText : public QDialog
{
    Q_OBJECT

public:
    frmText(PrivateIni& settings, UserPort& port, const std::string& dataSetPath,
            QWidget* parent = nullptr);

    // The tree to export from, where its notes are read and the name of its file.
    void TLInit(const TreeList& tree, NoteSource& notes, bool stylesTree,
                const std::string& fileName);
    int ShowExporter();

    bool exporting() const { return m_exporting; }
    const TextExportResult& lastResult() const { return m_result; }
    std::string folder() const;

public slots:
    void done(int result) override;

protected:
    void reject() override;

private:
    TextExportOptions::Form form() const;
    void formChanged();
    void setFolder(const QString& folder);
    void listFiles();
    void exportClicked();
    void cancelClicked();

    PrivateIni& m_settings;
    UserPort& m_port;
    const TreeList* m_tree = nullptr;
    NoteSource* m_notes = nullptr;
    bool m_stylesTree = false;
    std::string m_fileName;
    TreeList m_work;
    bool m_exporting = false;
    bool m_cancel = false;
    TextExportResult m_result;

    QLineEdit* m_dirList;
    QPushButton* m_cmdFolder;
    QListWidget* m_fileList;
    QLineEdit* m_txtName;
    QPlainTextEdit* m_txtDescription;
    QRadioButton* m_optStyle[3];
    QGroupBox* m_fraCsv;
    QRadioButton* m_optCsv[3];
    QCheckBox* m_chkExpand;
    QPushButton* m_cmdExport;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdHelp;
    QProgressBar* m_lblProgress;
};

} // namespace norvo
