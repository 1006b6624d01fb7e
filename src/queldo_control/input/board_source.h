// The board's TS port or its receiver as the input.
#pragma once

#include "queldo_control/input/front_end.h"
#include "queldo_control/input/source.h"
#include "queldo_control/shared_state.h"

namespace strevan {

class BoardSource final : public Source {
public:
    // The board's pump is running.
    BoardSource(FrontEnd& board, SharedState& shared, bool isRf)
        : board_(board), shared_(shared), isRf_(isRf) {}
    ~BoardSource() override { board_.StopPump(); }

    State Poll() override;
    void Read(InputSlot& slot) override;

private:
    void TakeRfSample();

    FrontEnd& board_;
    SharedState& shared_;
    bool isRf_;
    Ticker ticker_;
};

}  // namespace strevan
