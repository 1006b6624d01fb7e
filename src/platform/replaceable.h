// A process-wide service (the clock, the board driver, digital I/O) that a test can replace.
#pragma once

#include <atomic>

// This code is linked into the program and into both libraries. Default visibility makes the dynamic
// linker merge their copies of a variable; its type must carry the mark too.
#define STREVAN_PROCESS_WIDE __attribute__((visibility("default")))

namespace strevan {

// Null unless a Replacement<Service> lives.
template <class Service>
STREVAN_PROCESS_WIDE inline std::atomic<Service*> replacementOf{nullptr};

// Puts `service` in force for its own lifetime, which must enclose that of every thread that uses it.
template <class Service>
class Replacement {
public:
    explicit Replacement(Service& service) : previous_(replacementOf<Service>.exchange(&service)) {}
    ~Replacement() { replacementOf<Service> = previous_; }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

private:
    Service* previous_;
};

}  // namespace strevan
