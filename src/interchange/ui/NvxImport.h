#pragma once
// The interchange import window: shows the file's header and lets the user choose where its
// items go, under a folder of any file of the data set ("&Import Notes to File/Folder Above")
// or into a new file made for them ("&Make a new File for Imported Notes"). The window only
// chooses (and makes the new file); the main window carries out the import afterwards, once
// the window has closed.

#include "interchange/NvxFiles.h"
#include "trees/TreeList.h"

#include <QDialog>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace norvo {

class DataSetSession;
class TreeListModel;
class TreeListView;

class NvxImport : public QDialog
{
    Q_OBJECT

public:
    enum class Choice
    {
        None,
        IntoFolder, // chosenFileKey() and chosenFolderData()
        NewFile     // the new file is chosenFileKey()
    };

    NvxImport(DataSetSession& session, QWidget* parent = nullptr);
    ~NvxImport() override;

    // Reads the header of the file at `path` and shows the shown file's tree with its current
    // item. False, having said why, when the file is refused: the window must not be shown.
    bool InitImport(const std::string& path);

    // Shows the folder tree of the file of `fileKey` (at its bookmark, else its root).
    void chooseFile(const std::string& fileKey);

    Choice choice() const { return m_choice; }
    const std::string& chosenFileKey() const { return m_fileKey; }
    const std::string& chosenFolderData() const { return m_folderData; }
    const NvxImportInfo& info() const { return m_info; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void importIntoFolder();
    void makeNewFile();

    DataSetSession& m_session;
    NvxImportInfo m_info;
    TreeList m_tree;
    std::unique_ptr<TreeListModel> m_model;
    Choice m_choice = Choice::None;
    std::string m_fileKey;
    std::string m_folderData;
    QComboBox* m_files;
    TreeListView* m_view;
    QLabel* m_labels[8] = {};
    QPushButton* m_import;
    QPushButton* m_newFile;
};

} // namespace norvo
