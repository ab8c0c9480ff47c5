#pragma once
// The backup wizard: five pages in one window (welcome, the folders, the extra folders, the
// target folder, the archive name), then a progress strip while the archive is written. The
// rules live in the core (backup/BackupPlan.h, backup/BackupRun.h); the window asks and shows.
#include "backup/ui/WizardFrame.h"

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace norvo {

class SystemParmsFile;
class UserPort;

class NbkFrm1 : public WizardFrame
{
    Q_OBJECT

public:
    static constexpr const char* kCaption = " Norvo Data Backup Utility";
    static constexpr const char* kTitle = " Norvo! Backup";

    struct Options
    {
        std::string appDir;
        UserPort* port = nullptr;
        bool closeRunning = false; // "/A"
        std::function<bool()> isNorvoRunning;
        // Asks the running Norvo to close and waits for it; false when it did not end.
        std::function<bool()> closeNorvo;
        std::function<std::tm()> now;
        std::string tempBase; // tests: where private temporary files go
    };

    explicit NbkFrm1(Options options, QWidget* parent = nullptr);
    ~NbkFrm1() override;

    void finish() override;
    // Clicking an item's check mark in the folder list.
    void toggleItem(int row);

    // True once the parameter file could not be read: the program ends.
    bool fatal() const { return m_fatal; }

    QListWidget* tlInput() const { return m_tlInput; }
    QCheckBox* chkExtras(int i) const { return m_chkExtras[static_cast<std::size_t>(i)]; }
    QLabel* lblExtras(int i) const { return m_lblExtras[static_cast<std::size_t>(i)]; }
    QLineEdit* txtSaveLocn() const { return m_txtSaveLocn; }
    QLineEdit* txtBackName() const { return m_txtBackName; }
    QGroupBox* fraExists() const { return m_fraExists; }
    QRadioButton* optRename(int i) const { return m_optRename[static_cast<std::size_t>(i)]; }
    QLabel* lblMissing() const { return m_lblMissing; }
    QLabel* lblProgress() const { return m_lblProgress; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }

private:
    bool WizardDoStep(int page) override;
    bool preparePage1();
    void preparePage2();
    void preparePage3();
    bool preparePage4();
    void WizardProcess();
    void browse();
    bool ensureFolder(const std::string& folder);
    QWidget* makePage(int index) override;

    Options m_options;
    std::unique_ptr<SystemParmsFile> m_system;
    std::array<std::string, 2> m_extraFolders;
    std::string m_archivePath;
    bool m_fatal = false;
    bool m_cancelled = false;

    QListWidget* m_tlInput = nullptr;
    QLabel* m_lblMissing = nullptr;
    std::array<QCheckBox*, 2> m_chkExtras{};
    std::array<QLabel*, 2> m_lblExtras{};
    QLineEdit* m_txtSaveLocn = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QLineEdit* m_txtBackName = nullptr;
    QGroupBox* m_fraExists = nullptr;
    std::array<QRadioButton*, 2> m_optRename{};
    QWidget* m_progress = nullptr;
    QLabel* m_lblProgress = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace norvo
