// What the client has set up for each of the standards that are coded on the host.
#pragma once

#include "kvt2api/standards/atsc_mh.h"
#include "kvt2api/standards/cmmb.h"
#include "kvt2api/standards/dtmb.h"
#include "kvt2api/standards/dvb_t2_parameters.h"
#include "kvt2api/standards/isdb_t.h"
#include "kvt2api/standards/t_dmb.h"

namespace strevan {

// Empty until the modulator has been initialised for DVB-T2.
extern std::optional<CParamControl> gc_DvbT2Params;
// Why the last check of those parameters failed.
extern std::string dvbT2Message;
extern IsdbSettings isdbSettings;
extern CT_DMB gc_T_DMB;
extern DtmbSettings dtmbSettings;
extern CAtscM_API gc_ATSC_MH_API;
extern CCmmbRemux gc_CmmbMux;

}  // namespace strevan
