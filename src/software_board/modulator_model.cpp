/*
 * Takes a modulator from an image to registers that the host can read. The constructor puts the
 * chips on the SPI bus and hooks the loader registers, which differ by generation. TakeImage()
 * keeps one byte of the image, and Configure() uses it up to fill the registers. JtagInit() and
 * JtagRun() frame that load on the first generation, while a register write ends it on the second.
 */
#include "software_board/modulator_model.h"

#include <utility>

namespace strevan {
namespace {

constexpr uint32_t kImageDone = 0x10;
constexpr uint32_t kControlWord = 0x210;
constexpr uint32_t kLoaderRouteMask = 0x080000F0;
constexpr uint32_t kLoaderRoute = 0x08000010;
constexpr uint32_t kImageLoader = 0x2C0;
constexpr uint32_t kLoaded = 1 << 4;

constexpr uint8_t kModulatorSelect = 4;
constexpr uint32_t kFirstGenerationLocks = 0x007;
constexpr uint32_t kSecondGenerationLocks = 0x150;

constexpr uint8_t kSkyBandId = 0x40;

// Version 2.1, which can carry a sky-band module.
constexpr uint32_t ModuleId(uint8_t kind) {
    return uint32_t{kind} << 24 | 0x020100;
}

}  // namespace

ModulatorModel::ModulatorModel(RegisterFile& fpga, SpiBus& spi, const BoardDescription& board)
    : fpga_(fpga), secondGeneration_(board.type != 1) {
    if (board.upConverterKind != 0)
        upConverter = std::make_shared<RfModuleChip>(ModuleId(board.upConverterKind));
    if (board.attenuatorKind != 0)
        attenuator = std::make_shared<RfModuleChip>(ModuleId(board.attenuatorKind));
    if (attenuator && board.hasSkyBand) attenuator->registers[kSkyBandId] = ModuleId(2);

    // Device 0 is the IF converter. Only the second generation's synthesizers can be read back.
    chips[0] = std::make_shared<RegisterChip>(0x1F);
    if (secondGeneration_) {
        chips[1] = std::make_shared<RegisterChip>(0x3F);
        chips[2] = std::make_shared<RegisterChip>(0x3F);
        spi.Attach(8, std::make_shared<FlashChip>(0x10000));
        // The value written does not matter. A second write without a new image in between reads
        // back as 0. The hook holds this, so the model must stay in place while the register file
        // can call it.
        fpga.OnWrite(kImageLoader,
                     [this](uint32_t) { fpga_.Store(kImageLoader, Configure() ? kLoaded : 0); });
    } else {
        spi.Attach(7, std::make_shared<FlashChip>(0x100));
        // Reads 1 from the first image byte on, and 0 again once Configure() has used it.
        fpga.OnRead(kImageDone, [this] { return firstImageByte_.has_value(); });
    }
    for (const auto& [device, chip] : chips) {
        spi.Attach(device, chip);
    }
    spi.Attach(kModulatorSelect, registers);
    spi.Attach(secondGeneration_ ? 9 : 5, upConverter);
    spi.Attach(secondGeneration_ ? 10 : 6, attenuator);
}

void ModulatorModel::JtagInit() {
    jtagLoading_ = true;
    // A byte left from an earlier image would otherwise win over the new one, as TakeImage() keeps
    // the first it gets.
    firstImageByte_.reset();
}

void ModulatorModel::JtagRun() {
    // A run without an init before it does nothing, and loading ends even when no image came.
    if (std::exchange(jtagLoading_, false)) Configure();
}

bool ModulatorModel::IsLoading() const {
    return secondGeneration_ ? (fpga_.Stored(kControlWord) & kLoaderRouteMask) == kLoaderRoute : jtagLoading_;
}

void ModulatorModel::TakeImage(ByteSpan bytes) {
    if (!firstImageByte_ && !bytes.empty()) firstImageByte_ = bytes.front();
}

bool ModulatorModel::Configure() {
    const auto type = std::exchange(firstImageByte_, std::nullopt);
    if (!type) return false;
    // Type 0x13 gives 3 << 12 | (5 + 1) << 8 = 0x3600. The second generation reports it in the
    // upper half of register 0, as 0x36000150.
    const uint32_t id = (*type % 16) << 12 | (5 + *type / 16 % 2) << 8;
    if (secondGeneration_) {
        registers->values = {id << 16 | kSecondGenerationLocks};
    } else {
        registers->values = {id, kFirstGenerationLocks};
    }
    return true;
}

// Register n is written at address n and read at n + 8; the identity cannot be written.
uint64_t ModulatorModel::Registers::Exchange(const SpiTransfer& transfer) {
    // A write elsewhere changes nothing and returns what is held there, as a read does.
    if (transfer.write && transfer.address > 0 && transfer.address < values.size())
        values[transfer.address] = transfer.data;
    return values[transfer.address % values.size()];
}

}  // namespace strevan
