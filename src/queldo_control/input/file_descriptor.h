// A file descriptor that is closed with its owner.
#pragma once

#include <unistd.h>

#include <utility>

namespace strevan {

// Owns one descriptor and closes it on destruction; a move passes it on, and a negative number
// stands for none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int number) : number_(number) {}
    FileDescriptor(FileDescriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // The old descriptor goes to `other` and stays open until that is destroyed; assigning an
        // object to itself changes nothing.
        std::swap(number_, other.number_);
        return *this;
    }
    ~FileDescriptor() {
        if (IsOpen()) ::close(number_);
    }

    bool IsOpen() const { return number_ >= 0; }
    int Number() const { return number_; }

private:
    int number_ = -1;
};

}  // namespace strevan
