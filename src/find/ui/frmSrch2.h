#pragma once
// The selection editor "Define File Selections": named selections of the data set's files,
// kept in its parameter record (find/Selections.h).

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;

namespace norvo {

class FindHost;

class frmSrch2 : public QDialog
{
    Q_OBJECT

public:
    explicit frmSrch2(FindHost& host, QWidget* parent = nullptr);

    // The files of the main window's file list, every mark cleared.
    void InitTree();
    void LoadSubSets2();
    // "&Save": false when nothing was written.
    bool SaveSelection();
    // The keys of the marked files.
    std::vector<std::string> markedFiles() const;
    // Position of the selection being edited (-1 a new name).
    long position() const { return m_position; }

protected:
    void reject() override;

private:
    void choose(int comboIndex);
    void markFiles(const std::vector<std::string>& keys);
    void changed();
    void newSelection();
    void deleteSelection();

    FindHost& m_host;
    long m_position = -1;
    bool m_appendNext = false;
    bool m_changed = false;
    bool m_loading = false;

    QComboBox* m_cbo1;
    QListWidget* m_tlTrees;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdNew;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdClose;
    QPushButton* m_cmdHelp;
};

} // namespace norvo
