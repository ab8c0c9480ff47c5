#pragma once
// The clipboard capture's side of the window: each change of the desktop's clipboard while a
// data set is open and auto capture is on posts the key hook's code 0, which reads what the
// copy offers and hands it to the core rules (mainwindow/ClipboardCapture.h).

#include "mainwindow/ClipboardCapture.h"
#include "mainwindow/ui/MainParts.h"

#include <QObject>

namespace norvo {

class PostQueue;

class ClipboardWatch : public QObject
{
    Q_OBJECT

public:
    // `flags` gives the capture flags as they are now.
    ClipboardWatch(MainParts& parts, PostQueue& posts, std::function<CaptureFlags()> flags,
                   QObject* parent);

    const ClipboardCapture& capture() const { return m_capture; }

private:
    void clipboardChanged();
    void captureClipboard();

    MainParts& m_parts;
    PostQueue& m_posts;
    std::function<CaptureFlags()> m_flags;
    ClipboardCapture m_capture;
    // Whether this program owned the clipboard when it changed, kept for the posted code.
    bool m_ownCopy = false;
};

} // namespace norvo
