// The weightiest change to the services since the previous refresh.
#pragma once

namespace strevan {

enum class ServiceChange {
    Refresh,    // None of the following.
    UpdateEs,   // An elementary stream or an AIT.
    UpdatePmt,  // A PMT.
    Rebuild,    // The PAT.
};

}  // namespace strevan
