#pragma once
// The file selector strip above the tree (picBx_5): a drop-down box (dirFiles) that shows the
// current file's name and icon and, when pressed, drops the file list (tlTrees) down under
// itself as a tree. Choosing a file in the list reports its key (the item data string) and
// closes the list; the list's root ("All Files") is not a file and is not reported.

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

class QFrame;

namespace norvo {

class TreeListModel;
class TreeListView;

// The drop-down box: drawn as the style's combo box, so it looks like every other on the
// desktop, but it drops a tree down instead of a flat list.
class NrvCombo : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NrvCombo(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FileSelector : public QWidget
{
    Q_OBJECT

public:
    explicit FileSelector(QWidget* parent = nullptr);

    // The file list to drop down (not owned).
    void setModel(TreeListModel* model);
    TreeListView* listView() const { return m_list; }
    NrvCombo* box() const { return m_box; }

    void setCaption(const QString& text);
    QString caption() const;
    // A null icon shows the picture of a file without an icon of its own.
    void setFileIcon(const QIcon& icon);

    void showPopup();
    void hidePopup();
    bool isPopupShown() const;

    static QIcon defaultFileIcon();

signals:
    void fileChosen(const QString& key);

private:
    void choose(const QModelIndex& index);

    NrvCombo* m_box = nullptr;
    QFrame* m_popup = nullptr;
    TreeListView* m_list = nullptr;
};

} // namespace norvo
