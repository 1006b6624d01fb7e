/*
 * Derives paths from the running executable, with the working directory as the fallback when
 * /proc/self/exe cannot be read; a replacement in force overrides the image folder.
 */
#include "platform/program_folder.h"

namespace strevan {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "." : program.parent_path();
}

std::filesystem::path TestSignalPath() {
    return ProgramFolder() / "test_signal.ts";
}

std::filesystem::path FpgaImageFolder() {
    const OtherImageFolder* other = replacementOf<OtherImageFolder>;
    return other != nullptr ? other->path : ProgramFolder() / "rbf";
}

}  // namespace strevan
