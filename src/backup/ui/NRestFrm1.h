#pragma once
// The restore wizard: four pages (welcome, the archive, the folders it holds, finish), then a
// progress strip while the chosen folders are restored. The rules live in the core
// (backup/RestoreRun.h); the window asks and shows.
#include "backup/BackupManifest.h"
#include "backup/ui/WizardFrame.h"

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace norvo {

class SystemParmsFile;
class UserPort;

class NRestFrm1 : public WizardFrame
{
    Q_OBJECT

public:
    static constexpr const char* kCaption = "  Norvo! Data Restore Utility";
    static constexpr const char* kTitle = " Norvo! Restore";

    struct Options
    {
        std::string appDir;
        UserPort* port = nullptr;
        std::function<bool()> isNorvoRunning;
        // The missing-folder question; the default opens NRestFrm2.
        std::function<std::string(const std::string& folder, const std::string& name)>
            missingFolder;
    };

    explicit NRestFrm1(Options options, QWidget* parent = nullptr);
    ~NRestFrm1() override;

    void finish() override;
    void browse();
    bool fatal() const { return m_fatal; }

    QLineEdit* txtBackupLocn() const { return m_txtBackupLocn; }
    QLabel* heading() const { return m_heading; }
    QListWidget* tlInput() const { return m_tlInput; }

private:
    bool WizardDoStep(int page) override;
    bool readManifest();
    void WizardProcess();
    QWidget* makePage(int index) override;

    Options m_options;
    std::unique_ptr<SystemParmsFile> m_system;
    Manifest m_manifest;
    bool m_fatal = false;

    QLineEdit* m_txtBackupLocn = nullptr;
    QLabel* m_heading = nullptr;
    QListWidget* m_tlInput = nullptr;
    QLabel* m_lblProgress = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
};

} // namespace norvo
