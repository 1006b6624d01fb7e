// The carriers on a receiver's RF input.
#pragma once

#include <deque>

#include "software_board/looped_stream.h"

namespace strevan {

struct Carrier {
    CarrierDescription description;
    // One for each of the description's PLPs.
    std::deque<LoopedStream> streams;
};

class Air {
public:
    explicit Air(const std::vector<CarrierDescription>& descriptions) {
        for (const CarrierDescription& description : descriptions) {
            Carrier& carrier = carriers_.emplace_back(Carrier{description});
            for (const PlpDescription& plp : description.plps) {
                carrier.streams.emplace_back(plp.stream);
            }
        }
    }

    // Null where there is only noise.
    Carrier* At(uint32_t hz) {
        for (Carrier& carrier : carriers_) {
            if (carrier.description.hz == hz) return &carrier;
        }
        return nullptr;
    }

private:
    std::deque<Carrier> carriers_;
};

}  // namespace strevan
