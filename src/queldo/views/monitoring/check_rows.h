// The rows of the TR 101 290 and A/78 checks, for the check tree and for its summary.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"
#include "queldo_control/include/tr_records.h"

namespace strevan {

namespace CheckIcon {
constexpr std::string_view Grey = "check/grey";
constexpr std::string_view Green = "check/green";
constexpr std::string_view Red = "check/red";
constexpr std::string_view Amber = "check/amber";
constexpr std::string_view Group = "check/lamps";

constexpr std::string_view Of(TrState state) {
    return state == TrState::NotSeen ? Grey : state == TrState::Ok ? Green : Red;
}
}  // namespace CheckIcon

enum class CheckDetail {
    Summary,  // only the checks themselves
    Tree,     // with their sub-checks and the rows of programs and PIDs; the payload is a GraphChoice
};

// As the engine has them now.
TreeRows CheckRows(const PanelContext& context, CheckDetail detail);
// As they are before anything has been checked.
TreeRows UncheckedRows(const PanelContext& context, CheckDetail detail);

}  // namespace strevan
