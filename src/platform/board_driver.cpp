#include "platform/board_driver.h"

#include <mutex>

namespace strevan {

struct STREVAN_PROCESS_WIDE RemovalWatches {
    std::mutex mutex;
    std::vector<BoardRemovalWatch*> all;
};

// Never destroyed: a watch may belong to a library that unloads after this copy of the code.
STREVAN_PROCESS_WIDE RemovalWatches& TheRemovalWatches() {
    static auto& watches = *new RemovalWatches;
    return watches;
}

BoardRemovalWatch::BoardRemovalWatch(Listener listener) : listener_(std::move(listener)) {
    RemovalWatches& watches = TheRemovalWatches();
    const std::lock_guard lock(watches.mutex);
    watches.all.push_back(this);
}

BoardRemovalWatch::~BoardRemovalWatch() {
    RemovalWatches& watches = TheRemovalWatches();
    const std::lock_guard lock(watches.mutex);
    std::erase(watches.all, this);
}

void BoardRemovalWatch::Announce(const std::string& devicePath) {
    RemovalWatches& watches = TheRemovalWatches();
    const std::lock_guard lock(watches.mutex);
    for (const BoardRemovalWatch* watch : watches.all) {
        watch->listener_(devicePath);
    }
}

}  // namespace strevan
