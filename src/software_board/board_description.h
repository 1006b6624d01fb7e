// The text that says which software boards are fitted and what their inputs carry. README.md has its syntax.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace strevan {

constexpr uint16_t kLastModulatorType = 3;

struct StreamFile {
    std::filesystem::path path;
    // 0 takes the rate from the file's PCRs.
    uint32_t bitRate = 0;
};

struct PlpDescription {
    uint8_t id = 0;
    uint8_t dataSlice = 0;
    StreamFile stream;
};

enum class RfStandard { Vsb8, Qam64, Qam256, DvbT, DvbT2, DvbC, DvbC2 };

struct CarrierDescription {
    uint32_t hz = 0;
    RfStandard standard = RfStandard::Vsb8;
    double snrDb = 35;
    int levelDbm = -45;
    bool inverted = false;

    uint32_t bandwidthHz = 8'000'000;
    uint32_t symbolRate = 6'900'000;
    bool liteProfile = false;
    // As the DVB demodulator codes them: 64QAM, 8K, 2/3; the guard interval depends on the standard.
    uint8_t constellation = 9;
    uint8_t fftMode = 13;
    uint8_t codeRate = 2;
    uint8_t guardInterval = 1;

    // Never empty. A standard without PLPs has its stream in the only one.
    std::vector<PlpDescription> plps;
    // Where the description has it.
    int line = 0;
};

struct BoardDescription {
    uint16_t type = 0;
    uint8_t revision = 2;
    std::string serial;
    bool hasFrontEnd = true;
    // The RF modules of a modulator, by the kind that they report; 0 for none.
    uint8_t upConverterKind = 0;
    uint8_t attenuatorKind = 0;
    bool hasSkyBand = false;
    // Either path may be empty.
    StreamFile input;
    std::filesystem::path output;
    std::vector<CarrierDescription> carriers;
    // Where the description has it; 0 for the default board.
    int line = 0;
};

// Its text names the line.
class DescriptionError : public std::runtime_error {
    using runtime_error::runtime_error;
};

// Relative paths start at `folder`. Throws DescriptionError.
std::vector<BoardDescription> ParseBoards(const std::string& text, const std::filesystem::path& folder);

// Those of the file that STREVAN_BOARD names, or else the default board. Throws DescriptionError. When
// the file gives no board that can be used, `note` gets why: "boards.txt is empty", "boards.txt, line 1:
// the board is type=none".
std::vector<BoardDescription> ConfiguredBoards(std::string* note = nullptr);

}  // namespace strevan
