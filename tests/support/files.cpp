/*
 * Gives a test a temporary working directory and moves whole files between disk and memory. The
 * folder's constructor creates the directory and enters it, its methods write and search beneath
 * it, and its destructor goes back and deletes it. The working directory belongs to the whole
 * process, so nested folders must end in the reverse order of their creation.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/utf16.h"

namespace strevan::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string pattern = fs::temp_directory_path() / "strevan-XXXXXX";
    // mkdtemp replaces the X's in the buffer itself, so afterwards `pattern` is the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Leaves the folder before deleting it. The error codes keep both calls from throwing out of a
    // destructor.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

fs::path ScratchFolder::Write(const fs::path& name, ByteSpan bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

fs::path ScratchFolder::Write(const fs::path& name, std::string_view text) const {
    fs::path path = path_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // Without the flush, a full disk could show only when the stream closes, where nothing checks
    // it.
    if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path.string());
    return path;
}

std::vector<fs::path> ScratchFolder::Find(std::string_view prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        if (entry.is_regular_file() && entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    std::ranges::sort(found);
    return found;
}

Bytes ReadFile(const fs::path& path) {
    Bytes bytes(fs::file_size(path));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

std::string ReadUtf16File(const fs::path& path) {
    const Bytes bytes = ReadFile(path);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: FF FE gives 0xFEFF, while a big-endian file gives 0xFFFE and fails the
        // check below. An odd last byte is dropped.
        text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    }
    if (!text.starts_with(u'\uFEFF')) throw std::runtime_error("no byte-order mark in " + path.string());
    return ToUtf8(text.substr(1));
}

fs::path CapturePath(std::string_view name) {
    const char* folder = std::getenv("STREVAN_CAPTURES");
    return folder != nullptr && *folder != '\0' ? fs::path(folder) / name : fs::path();
}

}  // namespace strevan::test
