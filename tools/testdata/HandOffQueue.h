#pragma once
// A bounded hand-over from one thread that makes items to one that uses them, in order. The
// maker waits while the queue is full, the user while it is empty; the user may refuse the rest
// (stop), and the maker says when there is no more (finish).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace norvo::testdata {

template <typename Item> class HandOffQueue
{
public:
    explicit HandOffQueue(std::size_t capacity) : m_capacity(capacity) {}

    // False when the user stopped taking items: the maker should end.
    bool push(Item&& item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_items.size() < m_capacity; });
        if (m_stopped)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }
    // The next item; nothing once the maker finished and every item was taken.
    std::optional<Item> pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || !m_items.empty(); });
        if (m_items.empty())
            return std::nullopt;
        std::optional<Item> item(std::move(m_items.front()));
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    // The user takes no more; what is queued is dropped.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_items.clear();
        m_changed.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    bool m_finished = false;
    bool m_stopped = false;
};

} // namespace norvo::testdata
