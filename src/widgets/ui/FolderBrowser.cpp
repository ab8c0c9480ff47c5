#include "widgets/ui/FolderBrowser.h"

#include <QDir>
#include <QFileDialog>

namespace norvo {

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    // Paths are handed on at full length: cutting them to a fixed buffer would name another
    // folder.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
}

} // namespace norvo
