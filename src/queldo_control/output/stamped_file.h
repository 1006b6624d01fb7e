// Logs and recordings are named after a configured path and the time at which they begin.
#pragma once

#include "platform/output_file.h"
#include "platform/utf16.h"
#include "queldo_control/include/config.h"

namespace strevan {

// "Record/Record.ts" gives "Record/Record_20261226_135153.ts". `suffix` gets what follows the configured
// name.
[[nodiscard]] inline std::error_code CreateStampedFile(OutputFile& file, const QueldoText& path,
                                                       const LocalTime& time, std::string_view extension,
                                                       std::string* suffix = nullptr) {
    const std::filesystem::path stem = std::filesystem::path(FieldText(path)).replace_extension();
    const std::error_code error = file.CreateStamped(stem, time, extension);
    if (suffix != nullptr) *suffix = file.Path().string().substr(stem.native().size());
    return error;
}

}  // namespace strevan
