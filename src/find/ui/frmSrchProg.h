#pragma once
// The progress box of a search: a bar with the percentage and Cancel. It lives while one search
// runs; the search asks srchCancelled() at each 5% step, after letting window events through.

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace norvo {

class frmSrchProg : public QDialog
{
    Q_OBJECT

public:
    explicit frmSrchProg(QWidget* parent = nullptr);

    void ShowProgress(int percent);
    bool srchCancelled() const { return m_cancelled; }
    int percent() const;

protected:
    void reject() override;

private:
    QProgressBar* m_bar;
    QPushButton* m_cmdCancel;
    bool m_cancelled = false;
};

} // namespace norvo
