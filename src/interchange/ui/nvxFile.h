#pragma once
// The interchange file picker: a folder list, the .nvx files in the shown folder, a name and a
// description. In make mode it writes the items made from the tree under the typed name; in
// import mode it picks an existing file and shows its header as it is clicked. The folder shown
// is remembered per mode in section "NVX Files" of the settings file. The rules (names, paths,
// header texts, the write) are NvxFiles'; the window only collects and shows.

#include "interchange/NvxFiles.h"

#include <QDialog>
#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace norvo {

class PrivateIni;
class UserPort;

class nvxFile : public QDialog
{
    Q_OBJECT

public:
    nvxFile(UserPort& port, PrivateIni& settings, std::string dataSetPath,
            QWidget* parent = nullptr);
    ~nvxFile() override;

    // Make mode writes `file` (its items made from the tree; the description starts as
    // `currentItemText`); import mode ignores both and leaves the pick in chosenPath().
    void nvxFileInit(NvxMode mode, InterchangeFile* file, const std::string& currentItemText);

    void setDirectory(const QString& dir);
    QString directory() const { return m_dir; }
    // The file picked in import mode; empty until one is.
    const std::string& chosenPath() const { return m_chosen; }

    void done(int result) override;

private:
    void fillLists();
    void fileClicked(const QString& name);
    void clearShown();
    void nameEdited();
    void accept() override;

    UserPort& m_port;
    PrivateIni& m_settings;
    std::string m_dataSetPath;
    NvxMode m_mode = NvxMode::Make;
    InterchangeFile* m_file = nullptr;
    QString m_dir;
    std::string m_chosen;
    bool m_showing = false;
    QLabel* m_dirLabel;
    QListWidget* m_dirList;
    QListWidget* m_fileList;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QLabel* m_count;
    QLabel* m_date;
    QPushButton* m_ok;
};

} // namespace norvo
