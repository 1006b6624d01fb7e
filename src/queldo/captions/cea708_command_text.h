// How the caption log spells the CEA-708 commands that carry attributes.
#pragma once

#include "queldo/captions/cea708_window.h"

namespace strevan::Cea708CommandText {

std::string FormatPenAttributes(const PenAttributes& pen);
std::string FormatPenColor(const PenColor& pen);
std::string FormatPenLocation(const PenLocation& pen);
std::string FormatWindowAttributes(const WindowAttributes& window);
std::string FormatDefineWindow(size_t number, const WindowDefinition& window);

}  // namespace strevan::Cea708CommandText
