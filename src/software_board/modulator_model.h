// The modulator of board types 1 to 3: its image loader, its registers, and the chips around it.
#pragma once

#include <array>
#include <optional>

#include "software_board/board_description.h"
#include "software_board/modulator_chips.h"

namespace strevan {

// Any image will do; its first byte is the broadcast type that the modulator then reports.
class ModulatorModel {
public:
    ModulatorModel(RegisterFile& fpga, SpiBus& spi, const BoardDescription& board);

    void JtagInit();
    void JtagRun();
    // While it holds, what the host sends is an image and not a stream.
    bool IsLoading() const;
    void TakeImage(ByteSpan bytes);

    struct Registers final : SpiChip {
        uint64_t Exchange(const SpiTransfer& transfer) override;
        std::array<uint32_t, 8> values{};
    };

    const std::shared_ptr<Registers> registers = std::make_shared<Registers>();
    // By device select.
    std::map<uint8_t, std::shared_ptr<RegisterChip>> chips;
    // Null when not fitted. The sky-band module's registers are those of the attenuator from 0x40 on.
    std::shared_ptr<RfModuleChip> upConverter;
    std::shared_ptr<RfModuleChip> attenuator;

private:
    bool Configure();

    RegisterFile& fpga_;
    const bool secondGeneration_;
    bool jtagLoading_ = false;
    std::optional<uint8_t> firstImageByte_;
};

}  // namespace strevan
