#pragma once
// The splash window shown while the program starts, which doubles as the about box: the program
// name, "Version: " with the build's version, and the picture shipped as SysData/Splash.png when
// there is one (a plain text layout otherwise). As a splash it has no frame and no Close button;
// InitAbout() gives it a title bar and shows the Close button, which closes it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace norvo {

class frmStart : public QDialog
{
    Q_OBJECT

public:
    // `picturePath` empty: the shipped picture, when there is one.
    explicit frmStart(QWidget* parent = nullptr, const QString& picturePath = QString());

    // "Version: " + the application version (the build's version when none was set).
    static QString versionText();
    static QString defaultPicturePath();

    // Shows the splash and paints it at once, before the main window starts loading.
    void showSplash();
    // Turns the window into the about box.
    void InitAbout();

private:
    QLabel* m_picLogo;
    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QLabel* m_lblDescription;
    QPushButton* m_cmdClose;
};

} // namespace norvo
