/*
 * Opens regular files and reads them with pread, which takes the position with each call, so reads
 * do not depend on a shared file offset.
 */
#include "queldo_control/input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace strevan {

std::optional<InputFile> InputFile::Open(const std::filesystem::path& path) {
    InputFile file;
    file.path_ = path;
    // Without O_NONBLOCK, opening a pipe would wait for its writer.
    file.descriptor_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    // A failed open is caught here too, since fstat then fails.
    if (::fstat(file.descriptor_.Number(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    file.length_ = status.st_size;
    return file;
}

int64_t InputFile::CurrentLength() const {
    struct stat status {};
    // Falls back to the length at opening.
    return ::fstat(descriptor_.Number(), &status) == 0 ? status.st_size : length_;
}

std::span<uint8_t> InputFile::ReadAt(int64_t position, std::span<uint8_t> buffer) const {
    size_t filled = 0;
    readError_.clear();
    // Short reads are continued and interrupted ones repeated. An error ends the loop but keeps
    // the bytes already read.
    while (filled < buffer.size()) {
        const ssize_t count = ::pread(descriptor_.Number(), &buffer[filled], buffer.size() - filled,
                                      position + static_cast<int64_t>(filled));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) readError_ = std::error_code(errno, std::system_category());
        if (count <= 0) break;
        filled += count;
    }
    return buffer.first(filled);
}

}  // namespace strevan
