#pragma once
// The files a second copy of the program handed over (or that were dropped on the editor),
// waiting to be opened one at a time: each opening may ask questions, so the next one waits
// for a deferred event of the window (`scheduleNext`) instead of running inside the first.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace norvo {

class HandOffQueue
{
public:
    using Opener = std::function<bool(const std::string& path)>;

    // `scheduleNext` asks the window to call openNext() once the current event is done.
    explicit HandOffQueue(std::function<void()> scheduleNext);

    // What happens to a file; without an opener files wait in pending() until the windows
    // that take them exist.
    void setOpener(Opener opener) { m_open = std::move(opener); }
    // A second copy's command line: its file names join the queue, opened later.
    void received(const std::string& line);
    // Files dropped on the window: they join the queue and the first one opens now.
    void dropped(const std::vector<std::string>& paths);
    // Opens the first waiting file and schedules the next.
    void openNext();

    const std::deque<std::string>& pending() const { return m_pending; }

private:
    std::function<void()> m_scheduleNext;
    Opener m_open;
    std::deque<std::string> m_pending;
};

} // namespace norvo
