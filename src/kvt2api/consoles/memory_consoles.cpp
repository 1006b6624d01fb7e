// The consoles of the bridge's EEPROM and the two serial flashes.
#include <bit>

#include "kvt2api/consoles/driver_commands.h"
#include "kvt2api/include/eeprom.h"
#include "kvt2api/include/serial_flash.h"
#include "kvt2api/standards/source_file.h"

using namespace strevan;

namespace {

constexpr char kBridgeImage[] = "../Sys/Korvat10/Korvat10.bin";
constexpr size_t kEepromSize = 8192;
constexpr uint8_t kChipErase = 0x60;

template <class Status, class Memory>
uint32_t PrintStatus(Memory& memory) {
    Status status{};
    KVT_TRY(ReportAs("ReadStatus", memory.ReadStatus(&status)));
    Print(" 0x%02X = u1_Value \r\n   %02X = bf1_nRDY \r\n   %02X = bf1_WEN \r\n", status.u1_Value,
          +status.bf1_nRDY, +status.bf1_WEN);
    if constexpr (std::is_same_v<Status, EEPROM_SPI_Status_u>) {
        Print("   %02X = bf2_BP \r\n   %02X = bf1_SRWD \r\n", +status.bf3_BP, +status.bf1_SRWD);
    } else {
        Print("   %02X = bf2_BP \r\n", +status.bf2_BP);
    }
    return KVT_OK;
}

ConsoleCommand EepromWrite(std::string_view word, uint32_t size, CEEPROM& eeprom) {
    return WriteCommand(word, [size, &eeprom](uint32_t address, uint32_t data) {
        return ReportAs("Write",
                        eeprom.WriteData(address, size, std::bit_cast<std::array<uint8_t, 4>>(data).data()));
    });
}

ConsoleCommand EepromRead(std::string_view word, int size, CEEPROM& eeprom) {
    return HexCommand(word, kAddressUsage, [size, &eeprom](uint32_t address) {
        std::array<uint8_t, 4> bytes{};
        KVT_TRY(ReportAs("Read", eeprom.ReadData(address, size, bytes.data())));
        Print(" 0x%0*X \r\n", 2 * size, std::bit_cast<uint32_t>(bytes));
        return KVT_OK;
    });
}

uint32_t Dump(CEEPROM& eeprom, uint32_t base) {
    Print("EEPROM Dump!\r\nAddress: Data\r\n");
    std::array<uint8_t, 256> bytes{};
    KVT_TRY(
        ReportCall("ReadData(u4_Base, 256, u1a_Buff)", eeprom.ReadData(base, bytes.size(), bytes.data())));
    for (uint32_t index = 0; index < bytes.size(); ++index) {
        if (index % 16 == 0) Print("\r\n 0x%08X:", base + index);
        Print(" %02X", bytes[index]);
    }
    Print("\r\n");
    return KVT_OK;
}

uint32_t LoadFile(CEEPROM& eeprom) {
    Print("Loading File!\r\n");
    const Bytes image = ReadFilePiece(kBridgeImage, 0, kEepromSize);
    if (image.empty()) {
        Print("File open error!!\r\n");
        return KVT_FAILED;
    }
    uint32_t result = KVT_OK;
    for (size_t at = 0; at < image.size(); at += CEEPROM::PAGE_BYTES) {
        const size_t size = std::min<size_t>(CEEPROM::PAGE_BYTES, image.size() - at);
        uint32_t written = eeprom.WriteData(at, size, &image[at]);
        // The memory ignores a write while it is busy with the page before.
        if (written == KVT_OK && !eeprom.AwaitReady(100, 1)) written = KVT_EEPROM_BUSY;
        result = FirstFailure(result, ReportCall("WriteData(u4_Addr, 32, u1a_Buff)", written));
    }
    return result;
}

uint32_t ReverseEachByte(uint32_t word) {
    uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit) {
        reversed |= (word >> bit & 1) << (bit ^ 7);
    }
    return reversed;
}

uint32_t Dump(CEEPROM_SPI& flash, Arguments& arguments) {
    const uint64_t start = arguments.Hex().value_or(0);
    uint64_t end = arguments.Hex().value_or(256);
    if (start >= end) end = start + 64;
    Print("EEPROM_SPI Dump!\r\nAddress: Data\r\n");
    for (uint64_t address = start; address < end; address += sizeof(uint32_t)) {
        uint32_t word = 0;
        KVT_TRY(ReportAs("Read", flash.Read(address, &word)));
        if (address % 16 == 0) Print("\r\n0x%08X:", address);
        Print(" %08X", ReverseEachByte(word));
    }
    Print("\r\n");
    return KVT_OK;
}

uint32_t Dump(CSecFlash& flash) {
    Print("SecFlash Dump!\r\nAddress: Data\r\n");
    for (uint16_t address = 0; address < 512; ++address) {
        uint16_t word = 0;
        KVT_TRY(ReportAs("Read", flash.Read(address, &word)));
        if (address % 8 == 0) Print("\r\n 0x%04X:", address);
        Print(" %04X", word);
    }
    Print("\r\n");
    return KVT_OK;
}

template <class Word, class Status, class Flash>
ConsoleCommands FlashCommands(Flash& flash, uint32_t protectionMask, std::string_view protectionUsage) {
    const auto read = [&flash](uint32_t address) {
        Word word = 0;
        KVT_TRY(ReportAs("Read", flash.Read(address, &word)));
        Print(" 0x%0*X \r\n", int{2 * sizeof word}, word);
        return KVT_OK;
    };
    const auto protect = [=, &flash](Arguments& arguments) {
        const auto blocks = arguments.Decimal();
        if (!blocks) return Usage("wrbp", protectionUsage);
        return ReportAs("WriteStatus",
                        flash.WriteStatus({static_cast<uint8_t>((*blocks & protectionMask) << 2)}));
    };
    return {
        WriteCommand("wr", [&flash](uint32_t address,
                                    uint32_t data) { return ReportAs("Write", flash.Write(address, data)); }),
        HexCommand("rd", kAddressUsage, read),
        {"wrbp", protect},
        Action("rdsr", [&flash] { return PrintStatus<Status>(flash); }),
        Action("wren", [&flash] { return Report(flash.WriteEnable()); }),
        Action("wrdi", [&flash] { return Report(flash.WriteDisable()); })};
}

}  // namespace

uint32_t CEEPROM::CLI(const char* prefix) {
    const auto readByte = [this] {
        uint8_t byte = 0;
        KVT_TRY(ReportCall("ReadByte(&u1_Data)", ReadByte(&byte)));
        Print(" 0x%02X \r\n", byte);
        return KVT_OK;
    };
    const auto erasePage = [this](uint32_t address) {
        const Bytes erased(PAGE_BYTES, 0xFF);
        return ReportCall("WriteData(u4_Addr, 32, u1a_Buff)",
                          WriteData(address - address % PAGE_BYTES, PAGE_BYTES, erased.data()));
    };
    const auto eraseSector = [this](uint32_t address) {
        return ReportCall("EraseSector(u4_Addr)", EraseSector(address - address % SECTOR_BYTES));
    };
    const auto eraseAll = [this] {
        EEPROM_Control_u control{};
        KVT_TRY(ReportAs("WaitIdle", WaitIdle(&control)));
        return ReportAs("WriteByte", WriteByte(kChipErase));
    };
    return RunConsole(
        {HexCommand("w", kDataUsage,
                    [this](uint32_t byte) { return ReportCall("WriteByte(u1_Data)", WriteByte(byte)); }),
         Action("r", readByte),
         Action("rdsr", [this] { return PrintStatus<EEPROM_Status_u>(*this); }),
         EepromWrite("w1", 1, *this),
         EepromWrite("w2", 2, *this),
         EepromWrite("w4", 4, *this),
         EepromRead("r1", 1, *this),
         EepromRead("r2", 2, *this),
         EepromRead("r4", 4, *this),
         HexCommand("erase32", kAddressUsage, erasePage),
         HexCommand("erase", kAddressUsage, eraseSector),
         {"dump", [this](Arguments& arguments) { return Dump(*this, arguments.Hex().value_or(0)); }},
         Action("load-file", [this] { return LoadFile(*this); }),
         Action("erase-all", eraseAll)},
        Prompt(prefix, "EEPROM"));
}

uint32_t CEEPROM_SPI::CLI(const char* line) {
    const auto readId = [this] {
        uint32_t id = 0;
        KVT_TRY(Report(ReadID(&id)));
        Print(" 0x%08X \r\n", id);
        return KVT_OK;
    };
    ConsoleCommands commands =
        FlashCommands<uint32_t, EEPROM_SPI_Status_u>(*this, 7, "<Block Protection 0~7>");
    commands.insert(commands.end(),
                    {Action("rdid", readId),
                     {"dump", [this](Arguments& arguments) { return Dump(*this, arguments); }},
                     Action("be", [this] { return Report(EraseAll()); }),
                     HexCommand("se", "<Any address with in a sector(HEX)>", [this](uint32_t address) {
                         return ReportAs("EraseSector", EraseSector(address));
                     })});
    return RunCommand(commands, line);
}

uint32_t CSecFlash::CLI(const char* prefix) {
    ConsoleCommands commands =
        FlashCommands<uint16_t, SecFlash_Status_u>(*this, 3, "<Block Protection 0/3=No/Full>");
    commands.insert(commands.end(),
                    {Action("dump", [this] { return Dump(*this); }),
                     Action("erase-all", [this] { return Report(EraseAll()); }),
                     Action("erase-0", [this] { return Report(EraseSector(0x000)); }),
                     Action("erase-1", [this] { return Report(EraseSector(0x100)); }),
                     HexCommand("erase", "<Sector(HEX), 0/0x100=sector0/sector1>", [this](uint32_t address) {
                         return ReportAs("EraseSector", EraseSector(address));
                     })});
    return RunConsole(commands, Prompt(prefix, "Flash"));
}
