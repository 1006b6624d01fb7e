// Hands items from one thread of the player to the next. A stop request ends every wait.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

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

    // Takes every item before the last one that `wanted` accepts out of the queue, and returns them in order.
    template <class Predicate>
    std::vector<Item> TakeBeforeLast(Predicate wanted) {
        const std::lock_guard lock(mutex_);
        const auto last = std::find_if(entries_.rbegin(), entries_.rend(),
                                       [&](const Entry& entry) { return wanted(entry.item); });
        if (last == entries_.rend()) return {};
        const auto end = last.base() - 1;
        std::vector<Item> taken;
        taken.reserve(static_cast<size_t>(end - entries_.begin()));
        for (auto entry = entries_.begin(); entry != end; ++entry) {
            load_ -= entry->weight;
            taken.push_back(std::move(entry->item));
        }
        entries_.erase(entries_.begin(), end);
        changed_.notify_all();
        return taken;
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
