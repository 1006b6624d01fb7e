// The thread on which an RF dialog talks to the receiver, so that the window never waits for a tuner.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace strevan {

class RfWorker {
public:
    using Job = std::function<void()>;

    // Throws std::system_error when the thread cannot be started.
    RfWorker();
    // Finishes the jobs that are queued.
    ~RfWorker();
    RfWorker(const RfWorker&) = delete;
    RfWorker& operator=(const RfWorker&) = delete;

    // Jobs run one at a time, in order.
    void Post(Job job);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool ending_ = false;
    std::jthread thread_;
};

}  // namespace strevan
