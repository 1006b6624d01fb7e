// The threads that must keep up with a live input ask for more than their share of the processor.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace strevan {

// Of the calling thread. Without the privilege it stays as it is.
inline void RaiseThreadPriority() {
    const auto thread = static_cast<id_t>(::gettid());
    ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) - 1);
}

}  // namespace strevan
