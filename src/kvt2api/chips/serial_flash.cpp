#include "kvt2api/include/serial_flash.h"

#include "kvt2api/bus/spi_device.h"

using namespace strevan;

namespace {

constexpr uint8_t kWrite = 0x02;
constexpr uint8_t kRead = 0x03;
constexpr uint8_t kReadStatus = 0x05;

}  // namespace

uint32_t CSerialFlash::Instruction(uint8_t command, uint32_t address) const {
    // The address is cut to its field: its upper bits must not turn a read into another command.
    const uint32_t addresses = uint32_t{1} << ((framing_.instructionBits - 8) & 31);
    return command * addresses | address % addresses;
}

void CSerialFlash::ConfigureMaster() {
    spi_->SetDevSel(framing_.select);
    spi_->SetAddrBitLen(framing_.instructionBits);
    spi_->SetDataBitLen(framing_.dataBits);
    spi_->SetMsbFirst(framing_.msbFirst);
    spi_->SetClkDivide(framing_.clockDivide);
}

uint32_t CSerialFlash::Command(uint8_t bits, uint32_t instruction) {
    return SpiDevice{framing_.select, framing_.clockDivide}.Write(spi_, {bits, instruction});
}

uint32_t CSerialFlash::CommandAt(uint8_t command, uint32_t address) {
    return Command(framing_.instructionBits, Instruction(command, address));
}

uint32_t CSerialFlash::Query(uint8_t command, uint8_t bits, uint32_t* value) {
    return SpiDevice{framing_.select, framing_.clockDivide}.Read(spi_, {8, command}, bits, value);
}

uint32_t CSerialFlash::ReadWord(uint32_t address, uint32_t* value) {
    ConfigureMaster();
    return spi_->Read(Instruction(kRead, address), value);
}

uint32_t CSerialFlash::WriteWord(uint32_t address, uint32_t value) {
    ConfigureMaster();
    return spi_->Write(Instruction(kWrite, address), value);
}

uint32_t CSerialFlash::ReadStatusByte(uint8_t* status) {
    uint32_t value = 0;
    KVT_TRY(Query(kReadStatus, 8, &value));
    return Set(*status, value);
}

uint32_t CSecFlash::Read(uint16_t address, uint16_t* data) {
    uint32_t value = 0;
    KVT_TRY(ReadWord(address, &value));
    return Set(*data, value);
}
