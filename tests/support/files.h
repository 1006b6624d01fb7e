// Files for tests: a folder of their own, whole-file reads and writes, and the real captures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

// Opens a test that needs the real captures.
#define SKIP_WITHOUT_CAPTURES() \
    if (::strevan::test::CapturePath("").empty()) GTEST_SKIP() << "STREVAN_CAPTURES is not set"

namespace strevan::test {

// A new, empty folder, which is the working directory until it is removed with all that it holds.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Each returns the path of the file that it wrote.
    std::filesystem::path Write(const std::filesystem::path& name, ByteSpan bytes) const;
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view text) const;

    // The files, at any depth, whose names start with `prefix`, sorted.
    std::vector<std::filesystem::path> Find(std::string_view prefix) const;

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path path_;
};

// Both throw when the file cannot be read.
Bytes ReadFile(const std::filesystem::path& path);
// Also throws when the byte-order mark is missing; returns UTF-8 without it.
std::string ReadUtf16File(const std::filesystem::path& path);

// A file of the folder that STREVAN_CAPTURES names; empty when that is not set.
std::filesystem::path CapturePath(std::string_view name);

}  // namespace strevan::test
