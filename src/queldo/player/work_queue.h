// Hands items from one thread of the player to the next. A stop request ends every wait.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace strevan {

template <class Item>
class WorkQueue {
public:
    // Each item counts against `capacity` with the weight that it was pushed with.
    explicit WorkQueue(size_t capacity) : capacity_(capacity) {}

    // Waits while the queue is full; at a stop the item is dropped.
    void Push(Item item, const std::stop_token& stop, size_t weight = 1) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait(lock, stop, [this] { return load_ < capacity_; })) return;
        entries_.push_back({std::move(item), weight});
        load_ += weight;
        changed_.notify_all();
    }

    // Waits while the queue is empty; gives nothing at a stop.
    std::optional<Item> Pop(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [this] { return !entries_.empty(); });
        if (stop.stop_requested()) return std::nullopt;
        Entry entry = std::move(entries_.front());
        entries_.pop_front();
        load_ -= entry.weight;
        changed_.notify_all();
        return std::move(entry.item);
    }

    // Drops every item before the last one that `wanted` accepts, and returns how many it dropped.
    template <class Predicate>
    size_t DropBeforeLast(Predicate wanted) {
        const std::lock_guard lock(mutex_);
        const auto last = std::find_if(entries_.rbegin(), entries_.rend(),
                                       [&](const Entry& entry) { return wanted(entry.item); });
        if (last == entries_.rend()) return 0;
        const auto end = last.base() - 1;
        for (auto entry = entries_.begin(); entry != end; ++entry) {
            load_ -= entry->weight;
        }
        const auto count = static_cast<size_t>(end - entries_.begin());
        entries_.erase(entries_.begin(), end);
        changed_.notify_all();
        return count;
    }

    size_t Size() const {
        const std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        Item item;
        size_t weight;
    };

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Entry> entries_;
    size_t load_ = 0;
};

}  // namespace strevan
