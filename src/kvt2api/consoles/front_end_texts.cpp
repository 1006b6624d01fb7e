#include "kvt2api/consoles/front_end_texts.h"

#include <fmt/printf.h>

namespace strevan {
namespace {

using enum Si21xxStandard;

constexpr ValueName kConstellations[] = {{0, "QAM16"},  {1, "QAM32"},   {2, "QAM64"},
                                         {3, "QAM128"}, {4, "QAM256"},  {5, "QPSK"},
                                         {6, "8PSK"},   {7, "QAM1024"}, {8, "QAM4096"}};
constexpr ValueName kFftModes[] = {{0, " 2K"}, {1, " 4K"}, {2, " 8K"}, {3, "16K"}, {4, "32K"}};
constexpr ValueName kGuardIntervals[] = {{0, "1/32"},  {1, "1/16"},   {2, "1/8"},    {3, "1/4"},
                                         {4, "1/128"}, {5, "19/128"}, {6, "19/256"}, {7, "1/64"}};
constexpr ValueName kCodeRates[] = {{0, "1/2"}, {1, "2/3"},  {2, "3/4"}, {3, "4/5"},  {4, "5/6"}, {5, "7/8"},
                                    {6, "8/9"}, {7, "9/10"}, {8, "1/3"}, {10, "2/5"}, {11, "3/5"}};
constexpr ValueName kPilotPatterns[] = {{1, "PP1"}, {2, "PP2"}, {3, "PP3"}, {4, "PP4"},
                                        {5, "PP5"}, {6, "PP6"}, {7, "PP7"}, {8, "PP8"}};
constexpr ValueName kT2Versions[] = {{111, "1.1.1"}, {121, "1.2.1"}, {131, "1.3.1"}};

std::string_view NameOf(Si21xxStandard standard) {
    return NameOf(kStandardNames, static_cast<uint64_t>(standard));
}

std::string ErrorRateText(double rate) {
    return rate >= 0 ? fmt::sprintf("%.1e", rate) : "";
}

}  // namespace

std::string InformationText(const Si21xxFrontEnd& frontEnd) {
    if (!frontEnd.IsSetUp()) return "Call Si21xx_API_SW_Init first!\n";
    return fmt::sprintf(
        "Demod     Si2164 at 0x%02X, source code %s\n"
        "TER tuner Si2177 at 0x%02X\n"
        "TER clock from  TER Tuner (%d MHz)\nTER clock input XTAL\n"
        "SAT clock from  Xtal      (%d MHz)\nSAT clock input XTAL_IN\n",
        Si2164Context::kAddress, Si2164_L1_VersionText(), Si2177Context::kAddress, Si21xxFrontEnd::kClockMhz,
        Si21xxFrontEnd::kClockMhz);
}

std::string CarrierText(const EuTuneSettings& carrier) {
    const std::string text = fmt::sprintf("%s %d Hz", NameOf(carrier.standard), carrier.hz);
    if (carrier.standard == DvbC) return fmt::sprintf("%s, %d symbols/s", text, carrier.symbolRate);
    return fmt::sprintf("%s, %g MHz", text, carrier.bandwidthHz / 1e6);
}

std::string StatusText(uint32_t hz, const FrontEndStatus& status) {
    const bool hasPlps = status.standard == DvbT2 || status.standard == DvbC2;
    // A row without a value is left out.
    const std::pair<std::string_view, std::string> rows[] = {
        {"frequency", fmt::sprintf("%d Hz", hz)},
        {"demod lock", std::to_string(status.demodLock)},
        {"FEC lock", std::to_string(status.fecLock)},
        {"RSSI", fmt::sprintf("%.0f dBm", status.rssiDbm)},
        {"C/N", fmt::sprintf("%.2f dB", status.cnDb)},
        {"SSI, SQI", fmt::sprintf("%d %%, %d %%", status.ssi, status.sqi)},
        {"BER", ErrorRateText(status.ber)},
        {"PER", ErrorRateText(status.per)},
        {"FER", ErrorRateText(status.fer)},
        {"uncorrectable", status.uncorrectable >= 0 ? std::to_string(status.uncorrectable) : ""},
        {"constellation", std::string(NameOf(kConstellations, status.constellation))},
        {"FFT mode", std::string(NameOf(kFftModes, status.fftMode))},
        {"guard interval",
         status.demodLock ? std::string(NameOf(kGuardIntervals, status.guardInterval)) : ""},
        {"code rate", std::string(NameOf(kCodeRates, status.codeRate))},
        {"pilot pattern", std::string(NameOf(kPilotPatterns, status.pilotPattern))},
        {"T2 version", std::string(NameOf(kT2Versions, status.t2Version))},
        {"PLP", hasPlps ? fmt::sprintf("%d (of %d)", status.plpId, status.plpCount) : ""},
        {"TS bitrate", fmt::sprintf("%d kbit/s", status.tsKbps)},
    };
    std::string text;
    for (const auto& [label, value] : rows) {
        if (!value.empty()) text += fmt::sprintf("%s %-16s %s\n", NameOf(status.standard), label, value);
    }
    return text;
}

}  // namespace strevan
