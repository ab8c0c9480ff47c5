#pragma once
// The name dialog: one line of at most 60 characters under a caption, opened a little below and
// to the right of the window in front so that the text it is naming stays in view.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace norvo {

class frmModNm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 60;
    // Offset from the active window's top-left corner, in twips.
    static constexpr int kOffsetTwips = 2000;

    explicit frmModNm(QWidget* owner = nullptr);

    // Shows the dialog modally with `defaultText` selected; the entry for OK, empty for Cancel.
    QString askName(const QString& caption, const QString& defaultText);

    // One call for the common case.
    static QString getName(QWidget* owner, const QString& caption, const QString& defaultText);

private:
    void placeBesideActiveWindow();

    QLabel* m_lblCaption;
    QLineEdit* m_txtName;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace norvo
