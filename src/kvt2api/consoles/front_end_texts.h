// What the EU front end's console prints about the front end, a carrier and the signal.
#pragma once

#include "kvt2api/receiver/si21xx_front_end.h"

namespace strevan {

// By Si21xxStandard. They are the console's commands too.
constexpr ValueName kStandardNames[] = {{0, "T"},  {1, "C"},   {2, "S"},    {3, "S2"}, {4, "ATV"},
                                        {5, "T2"}, {6, "DSS"}, {7, "MCNS"}, {8, "C2"}, {100, "SLEEP"}};

std::string InformationText(const Si21xxFrontEnd& frontEnd);
// One line, without its end.
std::string CarrierText(const EuTuneSettings& carrier);
std::string StatusText(uint32_t hz, const FrontEndStatus& status);

}  // namespace strevan
