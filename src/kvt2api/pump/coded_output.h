// What a write and a change of state do under each broadcast type.
#pragma once

#include "common/bytes.h"
#include "kvt2api/include/kvt_types.h"

class CKvtAPI;

namespace strevan {

// Whether the type needs a coder on the host that is not there.
bool LacksCoder(KVT_BroadcastType_e type);

uint32_t WriteOutput(CKvtAPI& api, KVT_BroadcastType_e type, ByteSpan data, bool scrambled, uint32_t* taken);

// Runs after the pump's registers have been set.
uint32_t FollowPumpState(KVT_BroadcastType_e type, KVT_PumpState_e before, KVT_PumpState_e state);

}  // namespace strevan
