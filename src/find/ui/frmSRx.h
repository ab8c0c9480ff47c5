#pragma once
// "Search & Replace" and "Clean Text": one dialog in two modes over the open note, the notes
// selected in the tree, the selected text of a section or the current section. It walks the
// note through the editor (ReplaceWalk), so the editor's change tracking applies; replacing in
// several notes goes through the stored records at once (ReplaceInNotes).

#include "find/TextReplace.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace norvo {

class ReplaceHost;
class UserPort;

class frmSRx : public QDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        CleanText = 0,
        SearchReplace = 1,
    };
    enum Scope
    {
        CurrentNote = 0,
        SelectedNotes = 1,
        SelectedText = 2,
        CurrentSection = 3,
    };

    frmSRx(ReplaceHost& host, UserPort& port, QWidget* parent = nullptr);
    ~frmSRx() override;

    // Prepares the dialog for `mode` and the editor's state; the caller shows it.
    void ShowInit(int mode);
    int scope() const;
    int mode() const { return m_mode; }

    void FindNext();
    void Replace();
    void ReplaceAll();

protected:
    void reject() override;

private:
    void updateButtons();
    // Sets up the walk on the first Find Next or Replace; false when there is nothing to walk.
    bool start();
    void finish(const char* message);
    void closeDialog(bool done);

    ReplaceHost& m_host;
    UserPort& m_port;
    int m_mode = SearchReplace;
    std::unique_ptr<ReplaceWalk> m_walk;

    QLineEdit* m_txtFind;
    QLineEdit* m_txtReplace;
    QLabel* m_lblFind;
    QLabel* m_lblReplace;
    QLabel* m_lblClean;
    QCheckBox* m_cbxCase;
    QRadioButton* m_optSR[4];
    QPushButton* m_cmdFind;
    QPushButton* m_cmdReplace;
    QPushButton* m_cmdReplaceAll;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdHelp;
};

} // namespace norvo
