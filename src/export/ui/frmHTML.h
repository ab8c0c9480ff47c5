#pragma once
// The HTML exporter window: the pattern, the output folder, the page names and three options,
// and the export with its percent meter and Cancel. The export itself (WriteHtmlExport) and the
// button's checks (PrepareHtmlOutput) are core; this window collects, shows and keeps settings
// ("HTMLFiles" section of the settings file, written after every run that was not cancelled).

#include "export/HtmlExport.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace norvo {

class PrivateIni;
class UserPort;

class frmHTML : public QDialog
{
    Q_OBJECT

public:
    // `defaultPattern` is used when the settings name none.
    frmHTML(PrivateIni& settings, UserPort& port, const std::string& appDir,
            const std::string& defaultPattern, QWidget* parent = nullptr);

    // The tree to export from (its selection) and where its notes are read; before the window
    // is shown.
    void TLInit(const TreeList& tree, NoteSource& notes, bool stylesTree);

    // Modal, with the modal count raised while it is up.
    int ShowExporter();

    bool exporting() const { return m_exporting; }
    const HtmlExportResult& lastResult() const { return m_result; }

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browsePattern();
    void browseFolder();
    void exportClicked();
    void cancelClicked();
    void oneFileToggled(bool checked);
    void saveSettings();
    void setBusy(bool busy);
    HtmlExportOptions options() const;

    PrivateIni& m_settings;
    UserPort& m_port;
    std::string m_appDir;
    const TreeList* m_tree = nullptr;
    NoteSource* m_notes = nullptr;
    bool m_stylesTree = false;
    TreeList m_work;
    bool m_exporting = false;
    bool m_cancel = false;
    HtmlExportResult m_result;

    QLabel* m_lblPattern;
    QPushButton* m_cmdPattern;
    QLineEdit* m_txtExFolder;
    QPushButton* m_cmdFolder;
    QLineEdit* m_txtBase;
    QLineEdit* m_txtSuffix;
    QCheckBox* m_chkExpand;
    QCheckBox* m_chkOneFile;
    QCheckBox* m_chkFldrOut;
    QPushButton* m_cmdExport;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdHelp;
    QProgressBar* m_lblProgress;
};

} // namespace norvo
