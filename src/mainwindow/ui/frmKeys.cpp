/*
 * Lists every binding of the keyboard map as a two-column row, keys and help text, in the map's
 * own order. Each key text is parsed in portable form and shown in the desktop's native form. A
 * row is greyed, with the reason as its tooltip, when its command is found in the command table
 * and carries a non-empty "missing" reason.
 */
#include "mainwindow/ui/frmKeys.h"

#include "mainwindow/CommandTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvo {

namespace {

// A string_view need not end in a null, so its size is passed explicitly rather than relying on a
// terminator.
QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

frmKeys::frmKeys(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeys"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    // The dialog frees itself once closed, so a caller must not use its pointer after the dialog
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstKeys"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Action")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const KeyBinding& binding : KeyMap()) {
        const QKeySequence keys =
            QKeySequence::fromString(text(binding.keys), QKeySequence::PortableText);
        auto* row = new QTreeWidgetItem(
            m_list, {keys.toString(QKeySequence::NativeText), text(binding.help)});
        const CommandInfo* command = FindCommand(binding.command);
        // A binding whose command is not found at all (null) is listed as usable; only a found
        // command with a stated reason is greyed.
        if (command && !command->missing.empty()) {
            row->setDisabled(true);
            row->setToolTip(1, QStringLiteral("Not available: ") + text(command->missing));
        }
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 520);
}

} // namespace norvo
