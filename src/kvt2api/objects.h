// The library's process-wide objects. Each is declared beside its class.
#pragma once

namespace strevan {

// Gives each driver the buses and chips that it works with.
void WireObjects();

}  // namespace strevan
