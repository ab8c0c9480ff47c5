#pragma once

#include <QString>

class QWidget;

namespace norvo {

// The desktop's folder picker, showing folders only; the chosen folder's path, or an empty text
// when the user cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title);

} // namespace norvo
