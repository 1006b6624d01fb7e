#include "queldo/dialogs/rf/rf_worker.h"

namespace strevan {

RfWorker::RfWorker() : thread_([this](const std::stop_token& stop) { Run(stop); }) {}

void RfWorker::Post(Job job) {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

// A stop ends the wait, but not before the queue is empty.
void RfWorker::Run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace strevan
