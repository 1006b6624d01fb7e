// A hash table of packed keys, as the tables and their histories look them up by PID, table_id and extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/key_hash.h"

namespace strevan {

// Keeps its entries in one array and finds a key in the places after its own: a lookup mostly reads one
// line, where a table of nodes reads the bucket, the node before and the node. Among thousands of tables
// each of those missed the cache. A value is good until the next key is added or any key is erased.
template <class Value>
class KeyIndex {
public:
    // No key that the tables pack has all bits set.
    static constexpr uint64_t kNoKey = UINT64_MAX;

    Value* Find(uint64_t key) {
        if (entries_.empty()) return nullptr;
        for (size_t i = HomeOf(key);; i = (i + 1) & mask_) {
            if (entries_[i].key == key) return &entries_[i].value;
            if (entries_[i].key == kNoKey) return nullptr;
        }
    }
    const Value* Find(uint64_t key) const { return const_cast<KeyIndex*>(this)->Find(key); }
    bool Contains(uint64_t key) const { return Find(key) != nullptr; }

    // The key's value, and whether it was added with `value`.
    std::pair<Value*, bool> TryEmplace(uint64_t key, Value value) {
        if ((size_ + 1) * 2 > entries_.size()) Grow(size_ + 1);
        size_t i = HomeOf(key);
        for (; entries_[i].key != kNoKey; i = (i + 1) & mask_) {
            if (entries_[i].key == key) return {&entries_[i].value, false};
        }
        entries_[i] = {key, std::move(value)};
        ++size_;
        return {&entries_[i].value, true};
    }

    bool Erase(uint64_t key) {
        if (entries_.empty()) return false;
        size_t i = HomeOf(key);
        for (; entries_[i].key != key; i = (i + 1) & mask_) {
            if (entries_[i].key == kNoKey) return false;
        }
        // The keys after it that it kept from their own places move back, so that no search stops short.
        for (size_t j = (i + 1) & mask_; entries_[j].key != kNoKey; j = (j + 1) & mask_) {
            if (((j - HomeOf(entries_[j].key)) & mask_) >= ((j - i) & mask_)) {
                entries_[i] = std::move(entries_[j]);
                i = j;
            }
        }
        entries_[i] = {};
        --size_;
        return true;
    }

    void Clear() {
        for (Entry& entry : entries_) {
            entry = {};
        }
        size_ = 0;
    }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // Makes room for as many more keys.
    void Reserve(size_t count) {
        if ((size_ + count) * 2 > entries_.size()) Grow(size_ + count);
    }

private:
    struct Entry {
        uint64_t key = kNoKey;
        Value value{};
    };

    size_t HomeOf(uint64_t key) const { return KeyHash()(key) & mask_; }
    // To at least twice the keys, in a power of two.
    void Grow(size_t keys) {
        size_t places = 16;
        while (places < keys * 2) {
            places *= 2;
        }
        if (places <= entries_.size()) return;
        std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(places));
        mask_ = places - 1;
        for (Entry& entry : old) {
            if (entry.key == kNoKey) continue;
            size_t i = HomeOf(entry.key);
            while (entries_[i].key != kNoKey) {
                i = (i + 1) & mask_;
            }
            entries_[i] = std::move(entry);
        }
    }

    std::vector<Entry> entries_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace strevan
