// The one table of commands. The ribbon, its menus, the two tab rows and the enable rules are made of it.
#pragma once

#include <functional>
#include <span>

#include "queldo_control/include/queldo_api.h"

namespace strevan {

class CMainFrame;

// The commands of these two groups are also the tabs of the two panes, in the same order.
constexpr char kLeftWindowGroup[] = "Left Window";
constexpr char kRightWindowGroup[] = "Right Window";

// What the rules look at.
struct FrameState {
    const _QUELDO_CONFIG_t& config;
    const _QUELDO_STATUS_t& status;
    bool alarm;
    int leftMode;
    int rightMode;
};

struct Command {
    struct Look {
        const char* text;
        const char* icon;
    };
    using Rule = std::function<bool(const FrameState&)>;

    // The caption of its group; null for an item in the menu of the button before it.
    const char* group;
    // The object name of its action and its button.
    const char* name;
    Look look;
    std::function<void(CMainFrame&)> run = {};
    // Without these it is always enabled, never checked, and keeps its look.
    Rule enabled = {};
    Rule checked = {};
    Look (*lookIn)(const FrameState&) = nullptr;
};

std::span<const Command> Commands();

}  // namespace strevan
