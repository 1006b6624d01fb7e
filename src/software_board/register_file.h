// A window of 32-bit registers. Each keeps what was written, unless a block of the board claims it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace strevan {

class RegisterFile {
public:
    using Reader = std::function<uint32_t()>;
    using Listener = std::function<void(uint32_t value)>;

    void OnRead(uint32_t offset, Reader reader) { readers_[offset] = std::move(reader); }
    // Listeners hear of a write after it is stored.
    void OnWrite(uint32_t offset, Listener listener) { listeners_.emplace(offset, std::move(listener)); }

    uint32_t Read(uint32_t offset) const {
        const auto reader = readers_.find(offset);
        return reader != readers_.end() ? reader->second() : Stored(offset);
    }

    void Write(uint32_t offset, uint32_t value) {
        Store(offset, value);
        for (auto [listener, end] = listeners_.equal_range(offset); listener != end; ++listener) {
            listener->second(value);
        }
    }

    // These two pass the blocks by.
    uint32_t Stored(uint32_t offset) const {
        const auto value = values_.find(offset);
        return value != values_.end() ? value->second : 0;
    }
    void Store(uint32_t offset, uint32_t value) { values_[offset] = value; }

private:
    std::map<uint32_t, uint32_t> values_;
    std::map<uint32_t, Reader> readers_;
    std::multimap<uint32_t, Listener> listeners_;
};

}  // namespace strevan
