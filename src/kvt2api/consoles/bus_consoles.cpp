// The consoles for raw access to the registers and the SPI masters, and the register dumps.
#include "kvt2api/consoles/console.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_spi.h"

using namespace strevan;

namespace {

using ReadWord = std::function<uint32_t(uint32_t address, uint32_t* value)>;
using WriteWord = std::function<uint32_t(uint32_t address, uint32_t value)>;

constexpr uint32_t kLastConfigRegister = 0x44;
constexpr uint32_t kUpConverterRead = 0x80;
constexpr uint32_t kUpConverterWaitMs = 10;

uint32_t Usage(std::string_view text) {
    Print("%s", text);
    return KVT_OK;
}

void PrintData(uint32_t value) {
    Print("\r\n Data = 0x%08X\r\n", value);
}

uint32_t Dump(std::string_view heading, uint32_t first, uint32_t last, const ReadWord& read) {
    Print("%s", heading);
    uint32_t result = KVT_OK;
    for (uint64_t offset = first; offset <= last; offset += sizeof(uint32_t)) {
        uint32_t value = 0;
        result = read(offset, &value);
        if (result == KVT_OK) {
            Print("0x%08X: 0x%08X\r\n", offset, value);
        } else {
            Print("ERROR=0x%08X\r\n", result);
        }
    }
    return result;
}

// An address alone reads; an address and a value write.
ConsoleCommand AccessCommand(std::string_view word, std::string_view usage, ReadWord read, WriteWord write) {
    return {word, [usage, read = std::move(read), write = std::move(write)](Arguments& arguments) {
                const auto address = arguments.Hex();
                if (!address) return Usage(usage);
                if (const auto value = arguments.Hex()) return Report(write(*address, *value));
                uint32_t value = 0;
                const uint32_t result = Report(read(*address, &value));
                if (result == KVT_OK) PrintData(value);
                return result;
            }};
}

struct SpiSetting {
    std::string_view word;
    std::string_view name;
    std::string_view argument;
    uint32_t (CKorvatSpiMaster::*set)(uint8_t);
    uint32_t (CKorvatSpiMaster::*get)(uint8_t*) const;
};

using Spi = CKorvatSpiMaster;
constexpr SpiSetting kSpiSettings[] = {
    {"ds", "Device Select", "Device Select(0~7)", &Spi::SetDevSel, &Spi::GetDevSel},
    {"al", "Address Bits Length", "Address Bits Length", &Spi::SetAddrBitLen, &Spi::GetAddrBitLen},
    {"dl", "Data Bits Length", "Data Bits Length", &Spi::SetDataBitLen, &Spi::GetDataBitLen},
    {"msb", "MSB First", "MSB/LSB First = 1/0", &Spi::SetMsbFirst, &Spi::GetMsbFirst},
    {"clk", "Clock Divide", "Clock Divide", &Spi::SetClkDivide, &Spi::GetClkDivide},
};

ConsoleCommands SpiCommands(Spi& spi, const std::string& furtherHelp) {
    ConsoleCommands commands = {
        TextCommand("help", "\r\n rw: Read/Write" + furtherHelp +
                                "\r\n ds: Set/Get Device Select (0~7)"
                                "\r\n al: Set/Get Address Bits Length"
                                "\r\n dl: Set/Get Data Bits Length"
                                "\r\n msb: Set/Get MSB First"
                                "\r\n clk: Set/Get Clock Divide\r\n"),
        AccessCommand("rw", "\r\n Usage: rw <Address(HEX)> [<Data(HEX)>]\r\n",
                      std::bind_front(&Spi::Read, &spi), std::bind_front(&Spi::Write, &spi)),
    };
    for (const SpiSetting& setting : kSpiSettings) {
        commands.push_back({setting.word, [&spi, &setting](Arguments& arguments) {
                                if (const auto value = arguments.Decimal()) return (spi.*setting.set)(*value);
                                uint8_t value = 0;
                                (spi.*setting.get)(&value);
                                Print("\r\n %s = 0x%02X\r\n", setting.name, value);
                                return Usage(
                                    fmt::sprintf("\r\n Usage: %s [%s]\r\n", setting.word, setting.argument));
                            }});
    }
    return commands;
}

uint32_t AccessTwoWords(CKorvat2SPI& spi, Arguments& arguments) {
    const auto address = arguments.Hex();
    const auto low = arguments.Hex();
    const auto high = arguments.Hex();
    if (address && low && high) return Report(spi.Write2(*address, *low, *high));
    if (!address || low) return Usage("\r\n Usage: rw2 <Address(HEX)> [<Data(HEX)> <Data(HEX)>]\r\n");
    uint32_t words[2] = {};
    KVT_TRY(Report(spi.Read2(*address, &words[0], &words[1])));
    PrintData(words[0]);
    PrintData(words[1]);
    return KVT_OK;
}

}  // namespace

uint32_t CKorvatPCI::DumpKorvatPciBar0(uint32_t first, uint32_t last) {
    return Dump("KORVAT-PCI BAR0 Registers\r\n", first, last,
                std::bind_front(&CKorvatPCI::KorvatBar0Read, this));
}

uint32_t CKorvatPCI::DumpKorvatPciCfg() {
    return Dump("KORVAT-PCI Config Registers\r\n", 0, kLastConfigRegister,
                std::bind_front(&CKorvatPCI::KorvatCfgRead, this));
}

uint32_t CKorvatPCI::CLI(const char* line) {
    const auto dumpBar0 = [this](Arguments& arguments) {
        const auto first = arguments.Hex();
        const auto last = arguments.Hex();
        if (first && last) return Report(DumpKorvatPciBar0(*first, *last));
        return Usage("\r\nUsage: vbar0-dump <Start Address(HEX)> <End Address(HEX)>\r\n");
    };
    const ConsoleCommands commands = {
        TextCommand("help",
                    "\r\n vbar0: Read/Write Korvat PCI BAR0 Registers"
                    "\r\n vbar0-dump: Dump Korvat PCI BAR0 Registers"
                    "\r\n vcfg-dump: Dump Korvat PCI Config Registers"
                    "\r\n nbar0: Read/Write NET2282 PCI BAR0 Registers\r\n"),
        TextCommand("ver", fmt::sprintf("\r\n %s \r\n", GetVersion())),
        AccessCommand("vbar0", "\r\nUsage: vbar0 <Address(HEX)> [<Data(HEX)>]\r\n",
                      std::bind_front(&CKorvatPCI::KorvatBar0Read, this),
                      std::bind_front(&CKorvatPCI::KorvatBar0Write, this)),
        AccessCommand("nbar0", "\r\nUsage: nbar0 <Address(HEX)> [<Data(HEX)>]\r\n",
                      std::bind_front(&CKorvatPCI::Net2282Bar0Read, this),
                      std::bind_front(&CKorvatPCI::Net2282Bar0Write, this)),
        {"vbar0-dump", dumpBar0},
        {"vcfg-dump", [this](Arguments&) { return Report(DumpKorvatPciCfg()); }},
        {"dma-in-cancel", [this](Arguments&) { return Report(DmaInCancel()); }},
        {"dma-out-cancel", [this](Arguments&) { return Report(DmaOutCancel()); }},
    };
    return RunCommand(commands, line);
}

uint32_t CKorvatSPI::CLI(const char* prefix) {
    ConsoleCommands commands = SpiCommands(*this, "");
    commands.push_back(AccessCommand(
        "upc", "\r\n Usage: upc <Address(HEX)> [<Data(HEX)>]\r\n",
        [this](uint32_t address, uint32_t* value) {
            return UpConvRead(address | kUpConverterRead, value, kUpConverterWaitMs);
        },
        [this](uint32_t address, uint32_t value) {
            return UpConvWrite(address, value, kUpConverterWaitMs);
        }));
    return RunConsole(commands, fmt::sprintf("%sSPI/", prefix));
}

uint32_t CKorvat2SPI::CLI(const char* prefix) {
    const auto showPhase = [this](uint32_t result) {
        Report(result);
        Print("\r\nClock Phase Step(1 step is 2.81 degree): %d\r\n", clockPhase_);
        return result;
    };
    ConsoleCommands commands = SpiCommands(*this, "\r\n rw2: Read/Write 2 words");
    commands.push_back({"rw2", [this](Arguments& arguments) { return AccessTwoWords(*this, arguments); }});
    commands.push_back({"pu", [&](Arguments&) { return showPhase(UpClkPhase()); }});
    commands.push_back({"pd", [&](Arguments&) { return showPhase(DownClkPhase()); }});
    commands.push_back({"cp", [&](Arguments& arguments) {
                            return showPhase(SetClkPhase(arguments.Decimal().value_or(clockPhase_)));
                        }});
    return RunConsole(commands, fmt::sprintf("%sSPI2/", prefix));
}
