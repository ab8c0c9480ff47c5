#pragma once
// The general message box: a picture, a centred description, OK and Cancel, and on request the
// box "Don't show me this again", whose tick the caller stores so that the message stays away.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace norvo {

class frmGenMsg : public QDialog
{
    Q_OBJECT

public:
    frmGenMsg();

    // Modal; GenMsgAnswer::Ok (1) or Cancel (2), plus DontShowAgain (8) when the box was shown
    // and ticked. A picture number of 0 shows picture 110; an empty caption shows a blank.
    int ShowMsg(QWidget* owner, const QString& pDesc, const QString& pCaption, int pResIcon,
                bool pShwBox);

private:
    QLabel* m_picIcon;
    QLabel* m_lblDesc;
    QCheckBox* m_chkNoShow;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace norvo
