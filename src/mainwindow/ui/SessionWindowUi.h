#pragma once
// The main window as the session sees it (SessionWindow): the loaded and empty states, the
// caption, the status strip, the busy pointer and the deferred-event queue, whose codes run
// the handlers registered here. The editor's part (saving, discarding, the modified flag) is
// the editor controller's.

#include "mainwindow/ui/MainParts.h"
#include "session/SessionWindow.h"

#include <QObject>
#include <functional>
#include <vector>

namespace norvo {

class PostQueue;

class SessionWindowUi : public QObject, public SessionWindow
{
    Q_OBJECT

public:
    SessionWindowUi(MainParts& parts, QObject* parent);

    // What a code of the deferred-action queues runs (session/PostedCodes.h).
    void onDelayedEvent(PostedCode code, std::function<void()> handler);
    PostQueue& posts() { return *m_posts; }
    // Runs after the window has taken a data set's opening or closing.
    void onDataLoaded(std::function<void(bool loaded)> handler)
    {
        m_dataLoaded.push_back(std::move(handler));
    }

    // Shared by the views' controllers: a tool of the window or of the tree's menus, and the
    // style panel of the status strip.
    void setToolEnabled(const std::string& name, bool enabled) override;
    void setStylePanel(const std::string& text);

    void setBusy(bool busy) override;
    void beep() override;
    void applyDataLoaded(bool loaded, bool writable) override;
    void setCaption(const std::string& caption) override;
    void clearEditor() override;
    void showView(int view) override;
    void showFileSelector(const std::string& text, int picture) override;
    void setDeleteFileEnabled(bool enabled) override;
    void setStatusText(const std::string& text) override;
    void setDataSetPanel(const std::string& text) override;
    void setDateLine(const std::string& text) override;
    void setReminderPanel(const std::string& text, bool iconVisible) override;
    void postDelayedEvent(PostedCode code) override;
    bool saveEdit() override;
    void discardEdit() override;
    void focusTree() override;
    void modalStarted() override;
    void modalEnded() override;
    void noteModifiedChanged(bool modified) override;
    void endProgram() override;

private:
    MainParts& m_parts;
    PostQueue* m_posts = nullptr;
    std::vector<std::function<void(bool)>> m_dataLoaded;
    int m_busyDepth = 0;
};

} // namespace norvo
