// The one place that knows which driver serves the boards.
#pragma once

#include "platform/board_driver.h"

namespace strevan {

BoardDriver& CurrentBoardDriver();

}  // namespace strevan
