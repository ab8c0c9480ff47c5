#pragma once
// The tip of the day window: one tip, "&Next Tip", "&Close", and the box "Show Tips each time
// Norvo! starts", whose state becomes the show tips flag of the system parameter record when
// the window closes (TipOfTheDay holds the rules).

#include "mainwindow/TipOfTheDay.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace norvo {

class SystemParmsFile;
class UserPort;

class frmTips : public QDialog
{
    Q_OBJECT

public:
    // Shows the first tip at once. `file` and `port` must outlive the window.
    frmTips(SystemParmsFile& file, UserPort& port, QWidget* parent = nullptr);

    // Modal, with the modal count raised while it is up.
    int ShowTips();

    QString tipText() const;

public slots:
    void done(int result) override;

private:
    void showNextTip();

    SystemParmsFile& m_file;
    UserPort& m_port;
    TipOfTheDay m_tips;
    QLabel* m_lblTip;
    QCheckBox* m_chkShow;
    QPushButton* m_cmdNext;
    QPushButton* m_cmdClose;
    bool m_finished = false;
};

} // namespace norvo
