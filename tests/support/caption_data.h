// Closed captions for built streams.
#pragma once

#include <string>
#include <vector>

#include "common/bytes.h"

namespace strevan::test {

// The cc_data triplets of each picture at 29.97 Hz. The lines (up to 28 ASCII characters) roll up in
// turn, one every 60 pictures, on CEA-608 CC1 and on CEA-708 service 1.
std::vector<Bytes> RollUpCaptions(const std::vector<std::string>& lines, int pictureCount);

// The caption_service_descriptor that announces those two services.
Bytes CaptionServiceDescriptor();

}  // namespace strevan::test
