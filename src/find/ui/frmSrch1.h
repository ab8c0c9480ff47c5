#pragma once
// The search dialog "Find In Norvo!": words (titles and contents, or titles only) or a date
// range of one of three dates, searched in the whole data set, the last notes found, a saved
// selection of files or the current file. Find hands the search to the results window.
//
// A date picker here can hold no date: its lowest date, shown as "(none)", stands for "no date"
// (the empty tag), so one bound is enough.

#include <QDate>
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace norvo {

class FindHost;
class frmSrch2;
class frmSrch3;

class frmSrch1 : public QDialog
{
    Q_OBJECT

public:
    frmSrch1(FindHost& host, frmSrch3& results, QWidget* parent = nullptr);
    ~frmSrch1() override;

    // The text selected in the current section, offered as the words to find.
    void Init(const QString& text);
    // Fills the selection combo from the data set's saved selections.
    void LoadSubSets();
    // The data set changed: its selections are read again next time.
    void resetSubSets();

    // The tags of the date pickers: "YYYYMMDD", empty when the picker holds no date.
    std::string dateTag(int picker) const;
    // Today for both pickers (tests fix it).
    void setToday(QDate today);
    frmSrch2& selectionEditor();

    // Find: true when a search ran to its end.
    bool runFind();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tabChanged(int tab);
    void updateFind();
    void openSelections();

    FindHost& m_host;
    frmSrch3& m_results;
    frmSrch2* m_editor = nullptr;
    bool m_subSetsLoaded = false;

    QTabWidget* m_tabs;
    QComboBox* m_cboWords;
    QRadioButton* m_optDepth[2];
    QGroupBox* m_fraDate;
    QGroupBox* m_fraRange;
    QRadioButton* m_optDate[3];
    QDateEdit* m_dtp[2];
    QRadioButton* m_optSrch[4];
    QComboBox* m_cboSubSets;
    QCheckBox* m_chkLists;
    QPushButton* m_cmd[4];
};

} // namespace norvo
