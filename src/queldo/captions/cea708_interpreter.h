// Carries out the characters and commands of one CEA-708 service block.
#pragma once

#include "queldo/captions/cea708_window.h"

namespace strevan {

// What the log shows of a service block.
struct ServiceBlockTexts {
    // Names every code, ready for its cell.
    std::string codeText;
    // What was written since the last change of window.
    std::u16string text;
};

// Gives nothing, and drops the block's text, when a command is cut off by the end of the block.
std::optional<ServiceBlockTexts> DecodeServiceBlock(ByteSpan block, Cea708Service& service, bool koreanCode);

}  // namespace strevan
