#pragma once
// The folder picker frmTlPick: a file of the data set (the file selector) and a folder of its
// tree. Send To asks it where items go. The shown file's tree is copied from the window, so
// changes not yet written are seen; another file's tree is read from its tree file.

#include <QDialog>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace norvo {

class DataSetSession;
class TreeList;
class TreeListModel;
class TreeListView;

class frmTlPick : public QDialog
{
    Q_OBJECT

public:
    frmTlPick(DataSetSession& session, QWidget* owner = nullptr);
    ~frmTlPick() override;

    // Fills the dialog: caption, instruction, the file `fileKey` (empty: the shown file) with
    // `preselect` made current (the root when absent or not found).
    void prepare(const QString& caption, const QString& instruction, const std::string& fileKey,
                 const std::string& preselect, bool expand);
    // The dialog shown modally: the chosen item's data string (with `multiple`, when the
    // current item is a folder, that folder and all below it, else the selected items, as a
    // level-1 list); empty when cancelled. `fileKey` comes back as the file chosen.
    std::string GetRecNo(const QString& caption, const QString& instruction, std::string& fileKey,
                         const std::string& preselect, bool expand, bool multiple);
    // What OK answers now (GetRecNo's answer without the modal part).
    std::string answer(bool multiple) const;
    std::string chosenFileKey() const { return m_fileKey; }

    // Shows the file with that key (the file selector's pick).
    void chooseFile(const std::string& fileKey);
    TreeList& tree() { return *m_tree; }
    QComboBox* fileSelector() const { return m_files; }
    TreeListView* treeView() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadTree(const std::string& fileKey);

    DataSetSession& m_session;
    std::unique_ptr<TreeList> m_tree;
    TreeListModel* m_model = nullptr;
    TreeListView* m_view = nullptr;
    QComboBox* m_files = nullptr;
    QLabel* m_instruction = nullptr;
    std::string m_fileKey;
    bool m_expand = false;
};

} // namespace norvo
