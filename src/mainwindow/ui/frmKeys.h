#pragma once
// "Keyboard Shortcuts": the keys of the main window, listed from the keyboard map the window
// itself installs (mainwindow/CommandTable.h), so the list cannot promise a key that does
// nothing. Keys whose command is not built yet are listed greyed, with the reason.

#include <QDialog>

class QTreeWidget;

namespace norvo {

class frmKeys : public QDialog
{
    Q_OBJECT

public:
    explicit frmKeys(QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* m_list = nullptr;
};

} // namespace norvo
