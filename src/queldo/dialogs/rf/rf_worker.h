// The thread on which an RF dialog talks to the receiver, so that the window never waits for a tuner.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace strevan {

class RfWorker {
public:
    using Job = std::function<void()>;

    // Throws std::system_error when the thread cannot be started.
    RfWorker();
    // Finishes the jobs that are queued.
    ~RfWorker() = default;
    RfWorker(const RfWorker&) = delete;
    RfWorker& operator=(const RfWorker&) = delete;

    // Jobs run one at a time, in order.
    void Post(Job job);

private:
    void Run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> jobs_;
    std::jthread thread_;
};

}  // namespace strevan
