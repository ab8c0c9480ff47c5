#pragma once
// The style import window: the styles of a style interchange file with check marks (standard
// styles in bold), a preview of the clicked style's sections, and three buttons: "&Import
// Checked Styles" (on while a style is checked), "Import &All Styles" and "&Cancel".
//
// The window only chooses: the styles are stored by `importer`, which is given one flag per
// style of the file. Importing a standard style replaces the one on file, so the user is warned
// first and may turn back.

#include "records/StyleInterchange.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace norvo {

class UserPort;

class frmNVS : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPreviewTextLength = 34;
    // Stores the styles whose flag is set; false when nothing was stored (the error was shown).
    using Importer =
        std::function<bool(const StyleInterchangeFile& file, const std::vector<bool>& chosen)>;

    frmNVS(UserPort& port, Importer importer, QWidget* parent = nullptr);
    ~frmNVS() override;

    // Reads the file and lists its styles, the first one current. An unreadable or damaged
    // file is refused with "Unable to read file <path>" (and the reason when there is one).
    bool Init(const std::string& path);

    int checkedCount() const { return m_checked; }
    // The preview of the current style, one line per section as shown.
    QStringList previewLines() const;

private:
    void showPreview(int style);
    void countChecked();
    void importStyles(bool all);

    UserPort& m_port;
    Importer m_importer;
    StyleInterchangeFile m_file;
    QListWidget* m_list;
    QLabel* m_preview;
    QPushButton* m_importChecked;
    QPushButton* m_importAll;
    QPushButton* m_cancel;
    int m_checked = 0;
};

} // namespace norvo
