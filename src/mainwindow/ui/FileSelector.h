#pragma once
// The file selector strip above the tree (picBx_5): a drop-down box (dirFiles) that shows the
// current file's name and icon and, when pressed (or on F4, Alt+Down), drops the file list
// (tlTrees) down under itself as a tree. Choosing a file in the list reports its key (the item data
// string) and closes the list; the list's root ("All Files") is not a file and is not reported.

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QFrame;

namespace norvo {

class TreeListModel;
class TreeListView;

// The drop-down box (dirFiles): drawn as the style's combo box, so it looks like every other on
// the desktop, but it drops a tree down instead of a flat list. It shows a caption and, with
// IconLeft, a 16 x 16 picture at its left (PicLeft, or the numbered picture ResPicLeft). A
// press, F4 or Alt+Down asks for the drop-down (DropDown).
class nrvCombo : public QAbstractButton
{
    Q_OBJECT

public:
    explicit nrvCombo(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);
    bool IconLeft() const { return m_iconLeft; }
    void setIconLeft(bool iconLeft);
    QPixmap PicLeft() const { return m_picture; }
    void setPicLeft(const QPixmap& picture);
    // A numbered picture (ResourcePictures) as PicLeft; 0 for none.
    int ResPicLeft() const { return m_resPicture; }
    void setResPicLeft(int number);
    // Draws the box again.
    void Refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DropDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_iconLeft = true;
    QPixmap m_picture;
    int m_resPicture = 0;
};

class FileSelector : public QWidget
{
    Q_OBJECT

public:
    explicit FileSelector(QWidget* parent = nullptr);

    // The file list to drop down (not owned).
    void setModel(TreeListModel* model);
    TreeListView* listView() const { return m_list; }
    nrvCombo* box() const { return m_box; }

    void setCaption(const QString& text);
    QString caption() const;
    // A null icon shows the picture of a file without an icon of its own (picture 207).
    void setFileIcon(const QIcon& icon);
    QPixmap fileIcon() const { return m_box->PicLeft(); }

    void showPopup();
    void hidePopup();
    bool isPopupShown() const;

    static QIcon defaultFileIcon();

signals:
    void fileChosen(const QString& key);
    // The list was closed from the keyboard (F4, Ctrl+L, Esc, Alt+Up) without a choice.
    void popupDismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);

    nrvCombo* m_box = nullptr;
    QFrame* m_popup = nullptr;
    TreeListView* m_list = nullptr;
};

} // namespace norvo
