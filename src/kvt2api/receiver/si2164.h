// The command layer of the Si2164 demodulator. Every operation returns 0 or an SiError.
#pragma once

#include <map>

#include "kvt2api/receiver/si2164_command_table.h"
#include "platform/si2164_properties.h"

namespace strevan {

using Si2164CmdArgs = std::vector<int64_t>;

struct Si2164Context {
    static constexpr uint8_t kAddress = 0xC8;

    CommandChannel channel{kAddress, 1000, 7};
    // By command code: what Si2164_L1_DispatchCommand() sends, and the last reply that was good.
    std::map<uint32_t, Si2164CmdArgs> arguments;
    std::map<uint32_t, Bytes> replies;
    // What the chip holds, as far as the driver knows.
    std::map<Si2164Property, uint16_t> properties;
    // Prints the text of every reply.
    bool trace = false;
};

// Sends nothing unless every argument is in its range. Arguments that are not given are 0.
uint32_t Si2164_L1_DispatchCommand(Si2164Context& context, uint32_t code);

// Sends the value only if the chip does not hold it already.
uint32_t Si2164_L1_SetProperty2(Si2164Context& context, Si2164Property property, uint16_t value);

// The command's name, the flags of the last reply to any command, and the fields of its own last reply.
// Empty for a code that names no command.
std::string Si2164_L1_ResponseText(const Si2164Context& context, uint32_t code, std::string_view separator);

constexpr std::string_view Si2164_L1_VersionText() {
    return "V0.2.6";
}

// The fields of a reply by name: reply["CNR"]. All are 0 before the first reply.
class Si2164Reply {
public:
    Si2164Reply(const Si2164Context& context, uint32_t code);

    // Throws std::out_of_range for a name that the command's layout does not have.
    int32_t operator[](std::string_view name) const;
    int32_t ValueOf(const Si2164Field& field) const { return field.From(bytes_); }

private:
    const Si2164Layout& layout_;
    Bytes bytes_;
};

// Called like a function: Si2164_L1_DD_STATUS(context, 0).
struct Si2164Command {
    uint32_t code;

    template <class... Arguments>
    uint32_t operator()(Si2164Context& context, Arguments... arguments) const {
        context.arguments[code] = {static_cast<int64_t>(arguments)...};
        return Si2164_L1_DispatchCommand(context, code);
    }

    Si2164Reply Reply(const Si2164Context& context) const { return {context, code}; }
};

constexpr Si2164Command Si2164_L1_I2C_PASSTHROUGH{0x0100C0};
constexpr Si2164Command Si2164_L1_POWER_UP{0x0200C0};
constexpr Si2164Command Si2164_L1_START_CLK{0x0300C0};
constexpr Si2164Command Si2164_L1_SPI_LINK{0x0400C0};
constexpr Si2164Command Si2164_L1_SPI_PASSTHROUGH{0x0500C0};
constexpr Si2164Command Si2164_L1_EXIT_BOOTLOADER{0x010001};
constexpr Si2164Command Si2164_L1_PART_INFO{0x010002};
constexpr Si2164Command Si2164_L1_GET_REV{0x010011};
constexpr Si2164Command Si2164_L1_CONFIG_PINS{0x010012};
constexpr Si2164Command Si2164_L1_POWER_DOWN{0x010013};
constexpr Si2164Command Si2164_L1_SET_PROPERTY{0x010014};
constexpr Si2164Command Si2164_L1_GET_PROPERTY{0x010015};
constexpr Si2164Command Si2164_L1_RSSI_ADC{0x010017};
constexpr Si2164Command Si2164_L1_CONFIG_CLKIO{0x010018};
constexpr Si2164Command Si2164_L1_SCAN_STATUS{0x010030};
constexpr Si2164Command Si2164_L1_SCAN_CTRL{0x010031};
constexpr Si2164Command Si2164_L1_DOWNLOAD_DATASET_START{0x0100B8};
constexpr Si2164Command Si2164_L1_DOWNLOAD_DATASET_CONTINUE{0x0100B9};

constexpr Si2164Command Si2164_L1_DD_CBER{0x010081};
constexpr Si2164Command Si2164_L1_DD_BER{0x010082};
constexpr Si2164Command Si2164_L1_DD_PER{0x010083};
constexpr Si2164Command Si2164_L1_DD_UNCOR{0x010084};
constexpr Si2164Command Si2164_L1_DD_RESTART{0x010085};
constexpr Si2164Command Si2164_L1_DD_FER{0x010086};
constexpr Si2164Command Si2164_L1_DD_STATUS{0x010087};
constexpr Si2164Command Si2164_L1_DD_MP_DEFAULTS{0x010088};
constexpr Si2164Command Si2164_L1_DD_EXT_AGC_TER{0x010089};
constexpr Si2164Command Si2164_L1_DD_EXT_AGC_SAT{0x01008A};
constexpr Si2164Command Si2164_L1_DD_SSI_SQI{0x01008B};
constexpr Si2164Command Si2164_L1_DD_DISEQC_SEND{0x01008C};
constexpr Si2164Command Si2164_L1_DD_DISEQC_STATUS{0x01008D};
constexpr Si2164Command Si2164_L1_DD_SET_REG{0x01008E};
constexpr Si2164Command Si2164_L1_DD_GET_REG{0x01008F};

constexpr Si2164Command Si2164_L1_DVBT_STATUS{0x0100A0};
constexpr Si2164Command Si2164_L1_DVBT_TPS_EXTRA{0x0100A1};
constexpr Si2164Command Si2164_L1_DVBT2_STATUS{0x010050};
constexpr Si2164Command Si2164_L1_DVBT2_FEF{0x010051};
constexpr Si2164Command Si2164_L1_DVBT2_PLP_SELECT{0x010052};
constexpr Si2164Command Si2164_L1_DVBT2_PLP_INFO{0x010053};
constexpr Si2164Command Si2164_L1_DVBT2_TX_ID{0x010054};
constexpr Si2164Command Si2164_L1_DVBC_STATUS{0x010090};
constexpr Si2164Command Si2164_L1_DVBC2_STATUS{0x010091};
constexpr Si2164Command Si2164_L1_DVBC2_CTRL{0x010092};
constexpr Si2164Command Si2164_L1_DVBC2_DS_PLP_SELECT{0x010093};
constexpr Si2164Command Si2164_L1_DVBC2_PLP_INFO{0x010094};
constexpr Si2164Command Si2164_L1_DVBC2_DS_INFO{0x010095};
constexpr Si2164Command Si2164_L1_DVBC2_SYS_INFO{0x010096};
constexpr Si2164Command Si2164_L1_MCNS_STATUS{0x010098};
constexpr Si2164Command Si2164_L1_DVBS_STATUS{0x010060};
constexpr Si2164Command Si2164_L1_DVBS2_STATUS{0x010070};

}  // namespace strevan
