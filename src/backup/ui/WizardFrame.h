#pragma once
// What the backup and restore wizards share: pages in one window, a strip under them for the
// progress of the run, and Back, Next, Finish and Exit. A wizard makes its pages and says what
// each step does; the frame moves between the pages and keeps the buttons right.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace norvo {

class UserPort;

class WizardFrame : public QDialog
{
    Q_OBJECT

public:
    int page() const { return m_page; }
    // The buttons act through these (tests call them as the buttons do).
    void next();
    void back();
    void exitWizard();
    virtual void finish() = 0;

    QPushButton* cmdBack() const { return m_cmdBack; }
    QPushButton* cmdNext() const { return m_cmdNext; }
    QPushButton* cmdFinish() const { return m_cmdFinish; }

protected:
    WizardFrame(const char* caption, UserPort* port, QWidget* parent);

    // Called by the wizard's constructor once what its pages need exists.
    void buildFrame(int pageCount, QWidget* progressStrip);
    void showPage(int page);
    // The run: the pages and buttons give way to the progress strip.
    void showProgressStrip();
    // What entering a page does; false when the wizard stays where it was sent back to.
    virtual bool WizardDoStep(int page) = 0;
    virtual QWidget* makePage(int index) = 0;
    int pageCount() const { return m_pageCount; }

    static QLabel* wrapped(const QString& text, QWidget* parent);

private:
    const char* m_caption;
    UserPort* m_port;
    int m_page = 0;
    int m_pageCount = 0;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_progressStrip = nullptr;
    QPushButton* m_cmdBack = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdFinish = nullptr;
    QPushButton* m_cmdExit = nullptr;
};

} // namespace norvo
