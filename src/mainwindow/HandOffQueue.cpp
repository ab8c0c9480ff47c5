#include "mainwindow/HandOffQueue.h"

#include "mainwindow/CommandLine.h"

namespace norvo {

HandOffQueue::HandOffQueue(std::function<void()> scheduleNext)
    : m_scheduleNext(std::move(scheduleNext))
{
}

void HandOffQueue::received(const std::string& line)
{
    for (std::string& path : DroppedFileList(line))
        m_pending.push_back(std::move(path));
    m_scheduleNext();
}

void HandOffQueue::dropped(const std::vector<std::string>& paths)
{
    m_pending.insert(m_pending.end(), paths.begin(), paths.end());
    openNext();
}

void HandOffQueue::openNext()
{
    if (m_pending.empty() || !m_open)
        return;
    const std::string path = m_pending.front();
    m_pending.pop_front();
    // A file that does not open has told the user why; the others still open.
    (void)m_open(path);
    if (!m_pending.empty())
        m_scheduleNext();
}

} // namespace norvo
