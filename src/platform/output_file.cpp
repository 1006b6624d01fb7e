/*
 * Writes files directly through POSIX descriptors and counts the bytes itself, so that a failed
 * write can be undone to a sensible boundary. Both ways of creating a file end in Open(), and both
 * ways of writing go through WriteAll() and, on failure, CutBackTo(). ReplaceFile() uses the same
 * class to swap the content of a whole file. A file must be open before it is written or synced.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <fmt/printf.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "platform/utf16.h"

namespace strevan {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

}  // namespace

std::error_code OutputFile::Open(const std::filesystem::path& path, int flags) {
    // A reused object gives up its old descriptor first, or it would leak. The path is stored
    // before the open, so that Path() can name a file that could not be created.
    Close();
    path_ = path;
    size_ = 0;
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    return IsOpen() ? std::error_code() : LastError();
}

std::error_code OutputFile::Create(const std::filesystem::path& path) {
    return Open(path, O_TRUNC);
}

std::error_code OutputFile::CreateStamped(const std::filesystem::path& stem, const LocalTime& time,
                                          std::string_view extension) {
    std::error_code error;
    // If this fails, so does the open, and with the better reason.
    std::filesystem::create_directories(stem.parent_path(), error);
    const std::string name = stem.string() + FileNameStamp(time);
    for (int attempt = 1;; ++attempt) {
        const std::string count = attempt == 1 ? "" : "_" + std::to_string(attempt);
        // O_EXCL makes the check for an existing file and its creation one step. A taken name
        // leads to the next, with "_2" on the second attempt; another error ends the loop.
        error = Open(name + count + std::string(extension), O_EXCL);
        if (error != std::errc::file_exists) return error;
    }
}

std::error_code OutputFile::WriteAll(ByteSpan bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return LastError();
        size_ += written;
        bytes = bytes.subspan(written);
    }
    return {};
}

void OutputFile::CutBackTo(uint64_t size) {
    if (size == size_) return;
    // ftruncate() does not move the file position. Without the seek, the next write would leave a
    // gap of zeros.
    const auto length = static_cast<off_t>(size);
    // Should even this fail, the size stays as written, and so does the place of the next write.
    if (::ftruncate(descriptor_, length) == 0 && ::lseek(descriptor_, length, SEEK_SET) == length)
        size_ = size;
}

std::error_code OutputFile::Write(ByteSpan bytes, size_t unit) {
    const uint64_t start = size_;
    const std::error_code error = WriteAll(bytes);
    // With 500 bytes written from 100 on and units of 188, two units are whole and the file is cut
    // to 100 + 376 = 476.
    if (error) CutBackTo(unit == 0 ? start : start + (size_ - start) / unit * unit);
    return error;
}

std::error_code OutputFile::WriteUtf16(std::string_view utf8) {
    static_assert(std::endian::native == std::endian::little);
    const std::u16string text = (size_ == 0 ? u"\uFEFF" : u"") + ToUtf16(utf8);
    const uint64_t start = size_;
    const std::error_code error =
        WriteAll({reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)});
    if (error) {
        // The division drops half a character. If 9 of the 10 bytes of mark, "a", CR, LF, "b" were
        // written, the line feed is at index 3 and 8 bytes stay.
        const std::u16string_view written(text.data(), (size_ - start) / sizeof(char16_t));
        const size_t lineEnd = written.rfind(u'\n');
        CutBackTo(start + (lineEnd == std::u16string_view::npos ? 0 : (lineEnd + 1) * sizeof(char16_t)));
    }
    return error;
}

std::error_code OutputFile::Sync() const {
    return ::fsync(descriptor_) == 0 ? std::error_code() : LastError();
}

void OutputFile::Close() {
    if (IsOpen()) ::close(descriptor_);
    descriptor_ = -1;
}

std::string FileNameStamp(const LocalTime& time) {
    return fmt::sprintf("_%04d%02d%02d_%02d%02d%02d", time.year, time.month, time.day, time.hour, time.minute,
                        time.second);
}

std::error_code ReplaceFile(const std::filesystem::path& path, ByteSpan bytes) {
    OutputFile file;
    std::error_code error = file.Create(path.string() + ".new");
    if (error) return error;
    error = file.Write(bytes);
    // Without this the rename could reach the disk before the content does.
    if (!error) error = file.Sync();
    if (!error) std::filesystem::rename(file.Path(), path, error);
    if (error) ::unlink(file.Path().c_str());
    return error;
}

}  // namespace strevan
