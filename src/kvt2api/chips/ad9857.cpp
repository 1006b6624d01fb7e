#include "kvt2api/bus/spi_device.h"
#include "kvt2api/include/dds_chips.h"

using namespace strevan;

namespace {

constexpr SpiDevice kChip{0};

constexpr uint32_t kReadBit = 0x80;
constexpr uint32_t kFourBytes = 0x60;
constexpr uint32_t kAddressMask = 0x1F;

constexpr uint8_t kControl0 = 0x00;
constexpr uint8_t kControl1 = 0x01;

enum class ProfileRegister { FtwTop = 5, Cic = 6, Scale = 7 };

uint8_t AddressOf(uint8_t profile, ProfileRegister offset) {
    return (profile * 6 + static_cast<int>(offset)) & kAddressMask;
}

}  // namespace

uint32_t CAD9857::Init() {
    KVT_TRY(SetCtrlReg00({0xAA}));
    KVT_TRY(SetCtrlReg01({0x00}));
    KVT_TRY(SetFTW(0, 0x4200107C));
    KVT_TRY(SetCICReg(0, {0x14}));
    return SetOSF(0, 0xFF);
}

uint32_t CAD9857::Write(uint8_t address, uint8_t value) {
    return kChip.Write(spi_, {8, address & kAddressMask}, {8, value});
}

uint32_t CAD9857::Read(uint8_t address, uint8_t* value) {
    return kChip.Read(spi_, {8, kReadBit | (address & kAddressMask)}, 8, value);
}

uint32_t CAD9857::SetCtrlReg00(AD9857_CtrlReg00_u value) {
    return Write(kControl0, value.u1_Value);
}

uint32_t CAD9857::GetCtrlReg00(AD9857_CtrlReg00_u* value) {
    return Read(kControl0, &value->u1_Value);
}

uint32_t CAD9857::SetCtrlReg01(AD9857_CtrlReg01_u value) {
    value.bf1_AlwaysZero = 0;
    return Write(kControl1, value.u1_Value);
}

uint32_t CAD9857::GetCtrlReg01(AD9857_CtrlReg01_u* value) {
    return Read(kControl1, &value->u1_Value);
}

uint32_t CAD9857::SetCICReg(uint8_t profile, AD9857_CICReg_u value) {
    return Write(AddressOf(profile, ProfileRegister::Cic), value.u1_Value);
}

uint32_t CAD9857::GetCICReg(uint8_t profile, AD9857_CICReg_u* value) {
    return Read(AddressOf(profile, ProfileRegister::Cic), &value->u1_Value);
}

uint32_t CAD9857::SetOSF(uint8_t profile, uint8_t scale) {
    return Write(AddressOf(profile, ProfileRegister::Scale), scale);
}

uint32_t CAD9857::GetOSF(uint8_t profile, uint8_t* scale) {
    return Read(AddressOf(profile, ProfileRegister::Scale), scale);
}

uint32_t CAD9857::SetFTW(uint8_t profile, uint32_t ftw) {
    return kChip.Write(spi_, {8, kFourBytes | AddressOf(profile, ProfileRegister::FtwTop)}, {32, ftw});
}

uint32_t CAD9857::GetFTW(uint8_t profile, uint32_t* ftw) {
    return kChip.Read(spi_, {8, kReadBit | kFourBytes | AddressOf(profile, ProfileRegister::FtwTop)}, 32,
                      ftw);
}
