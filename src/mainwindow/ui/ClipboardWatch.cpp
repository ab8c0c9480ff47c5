#include "mainwindow/ui/ClipboardWatch.h"

#include "mainwindow/ui/PostQueue.h"
#include "platform/ModalCount.h"
#include "session/DataSetSession.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace norvo {

ClipboardWatch::ClipboardWatch(MainParts& parts, PostQueue& posts,
                               std::function<CaptureFlags()> flags, QObject* parent)
    : QObject(parent), m_parts(parts), m_posts(posts), m_flags(std::move(flags))
{
    setObjectName(QStringLiteral("clipboardWatch"));
    m_posts.on(KeyHook::kClipboardChanged, [this] { captureClipboard(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardWatch::clipboardChanged);
}

void ClipboardWatch::clipboardChanged()
{
    if (!m_parts.session->dataLoaded() || !m_flags().autoCapture)
        return;
    m_ownCopy = QApplication::clipboard()->ownsClipboard();
    m_posts.post(KeyHook::kClipboardChanged);
}

void ClipboardWatch::captureClipboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    ClipboardOffer offer;
    offer.ownCopy = m_ownCopy;
    // Password managers (KeePassXC, KDE's own) mark what they copy; it is never read.
    offer.secret = data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
    offer.hasText = data->hasText();
    if (offer.hasText && !offer.secret && !offer.ownCopy)
        offer.text = data->text().toStdString();
    for (const QString& format : data->formats())
        offer.formats.push_back(format.toStdString());
    const ClipboardCapture::Outcome outcome = m_capture.clipboardChanged(offer, m_flags());
    // The quick link window would open here for the copy (capture mode 1, after saving a
    // modified note); it is not part of this build, so only the refusal is heard.
    if (outcome.popUp && ModalCount::value() > 0)
        QApplication::beep();
}

} // namespace norvo
