#include "queldo/dialogs/rf/rf_worker.h"

namespace strevan {

RfWorker::RfWorker() : thread_([this] { Run(); }) {}

RfWorker::~RfWorker() {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    wake_.notify_one();
}

void RfWorker::Post(Job job) {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

void RfWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace strevan
