#pragma once
// The program's message box: the text, an optional message box code that chooses buttons and
// icon (see MsgCode in foundation/UserPort.h) and an optional title; callers pass AppTitle.

#include <QString>

class QMessageBox;

namespace norvo {

// Modal, owned by the window in front; returns the answer (Answer::Ok, Cancel, Yes, No; 3, 4
// and 5 for Abort, Retry and Ignore), or 0 when no box could be shown.
int ShowMessage(const QString& text, int code = 0, const QString& title = {});

// The box ShowMessage shows, built but not shown, and the answer of a clicked button: split out
// so that a window with its own event handling can show the same box.
void buildMessageBox(QMessageBox& box, const QString& text, int code, const QString& title);
int answerOfClicked(const QMessageBox& box, int code);

} // namespace norvo
