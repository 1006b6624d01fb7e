// A transport-stream file, read at any position.
#pragma once

#include <filesystem>
#include <optional>

#include "common/bytes.h"
#include "queldo_control/input/file_descriptor.h"

namespace strevan {

class InputFile {
public:
    // Nothing for what cannot be read or is no regular file.
    static std::optional<InputFile> Open(const std::filesystem::path& path);

    int64_t Length() const { return length_; }
    // Returns the part of `buffer` that was filled: less than all at the end of the file, or on an error.
    std::span<uint8_t> ReadAt(int64_t position, std::span<uint8_t> buffer) const;

private:
    FileDescriptor descriptor_;
    int64_t length_ = 0;
};

}  // namespace strevan
