// A path argument of the device library, narrow (UTF-8) or wide.
#pragma once

#include <filesystem>

#include "kvt_types.h"

// A null path, or one that does not convert, names no file.
struct KVT_API KVT_Path {
    KVT_Path(const char* narrow);   // NOLINT(google-explicit-constructor)
    KVT_Path(const wchar_t* wide);  // NOLINT(google-explicit-constructor)

    std::filesystem::path path;
};
