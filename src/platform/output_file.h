// The files that Strevan writes: recordings, UTF-16 logs and the configuration. No failure goes unseen.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/bytes.h"
#include "platform/local_time.h"

namespace strevan {

// Unbuffered: what Write() accepted survives the end of the process.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file, or empties the one that is there.
    [[nodiscard]] std::error_code Create(const std::filesystem::path& path);

    // Creates "<stem>_20261226_135153<extension>" and the folders above it. A file of that name is
    // never overwritten: the new one gets "_2", "_3" and so on before its extension.
    [[nodiscard]] std::error_code CreateStamped(const std::filesystem::path& stem, const LocalTime& time,
                                                std::string_view extension);

    // `bytes` is made of units of `unit` bytes (0: it is one unit). When it cannot be written whole, as on
    // a full disk, the file is cut back to the end of its last whole unit.
    [[nodiscard]] std::error_code Write(ByteSpan bytes, size_t unit = 0);

    // Writes the text as UTF-16LE, after a byte-order mark if the file is still empty. When it cannot be
    // written whole, the file is cut back to the end of its last whole line.
    [[nodiscard]] std::error_code WriteUtf16(std::string_view utf8);

    // Returns when the bytes are on the disk.
    [[nodiscard]] std::error_code Sync() const;

    void Close();

    bool IsOpen() const { return descriptor_ >= 0; }
    uint64_t Size() const { return size_; }
    // Of the last file that was created, or that could not be.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::error_code Open(const std::filesystem::path& path, int flags);
    // Leaves Size() at what was written.
    std::error_code WriteAll(ByteSpan bytes);
    void CutBackTo(uint64_t size);

    int descriptor_ = -1;
    uint64_t size_ = 0;
    std::filesystem::path path_;
};

// "_20261226_135153"
std::string FileNameStamp(const LocalTime& time);

// Writes beside the file and renames, so that a crash leaves either the old content or the new.
[[nodiscard]] std::error_code ReplaceFile(const std::filesystem::path& path, ByteSpan bytes);

}  // namespace strevan
