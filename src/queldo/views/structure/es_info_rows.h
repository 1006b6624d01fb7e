// What the headers of an elementary stream say, as the rows under "ES Info".
#pragma once

#include "queldo/tools/tree_row.h"
#include "queldo_control/include/es_records.h"

namespace strevan {

// The two places that show a program. They differ in a few rows.
enum class ProgramPage { ServiceTree, ServiceInfo };

TreeRows FormatEsInfo(const EsHeader& header, ProgramPage page);

}  // namespace strevan
