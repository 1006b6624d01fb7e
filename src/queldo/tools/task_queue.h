// Carries work from any thread to the event loop of the thread that made the queue.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <deque>
#include <functional>
#include <mutex>

namespace strevan {

// Unlike a queued call, it hands the work over under a lock that ThreadSanitizer can see. What is still
// queued goes with it.
class TaskQueue : public QObject {
public:
    void Post(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent* /*event*/) override {
        std::unique_lock lock(mutex_);
        const std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace strevan
