#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace localstore {

// The server's task queue with a count of what passes through it: httplib
// hands each accepted connection to its queue as one task.
class ConnectionCount : public httplib::TaskQueue {
public:
    ConnectionCount(std::unique_ptr<httplib::TaskQueue> queue, std::atomic<std::size_t> &accepted)
        : m_queue(std::move(queue))
        , m_accepted(accepted)
    {
    }

    void enqueue(std::function<void()> task) override
    {
        ++m_accepted;
        m_queue->enqueue(std::move(task));
    }
    void shutdown() override { m_queue->shutdown(); }
    void on_idle() override { m_queue->on_idle(); }

private:
    std::unique_ptr<httplib::TaskQueue> m_queue;
    std::atomic<std::size_t> &m_accepted;
};

} // namespace localstore
