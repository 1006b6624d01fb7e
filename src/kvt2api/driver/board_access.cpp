#include "kvt2api/driver/board_access.h"

#include "software_board/software_driver.h"

namespace strevan {
namespace {

// At namespace scope, so that it outlives the static objects of every client.
SoftwareDriver softwareDriver;

}  // namespace

BoardDriver& CurrentBoardDriver() {
    BoardDriver* replacement = replacementOf<BoardDriver>;
    return replacement != nullptr ? *replacement : softwareDriver;
}

}  // namespace strevan
