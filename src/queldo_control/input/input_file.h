// A transport-stream file, read at any position.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "common/bytes.h"
#include "queldo_control/input/file_descriptor.h"

namespace strevan {

class InputFile {
public:
    // Nothing for what cannot be read or is no regular file.
    static std::optional<InputFile> Open(const std::filesystem::path& path);

    const std::filesystem::path& Path() const { return path_; }
    // As it was opened.
    int64_t Length() const { return length_; }
    // As it is now, which differs from the above where the file has been cut or written to meanwhile.
    int64_t CurrentLength() const;
    // Returns the part of `buffer` that was filled: less than all at the end of the file, or on an error.
    std::span<uint8_t> ReadAt(int64_t position, std::span<uint8_t> buffer) const;
    // Of the last read that filled less than all: none where that read reached the end of the file.
    std::error_code ReadError() const { return readError_; }

private:
    std::filesystem::path path_;
    FileDescriptor descriptor_;
    int64_t length_ = 0;
    mutable std::error_code readError_;
};

}  // namespace strevan
