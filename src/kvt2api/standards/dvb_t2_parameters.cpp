#include "kvt2api/standards/dvb_t2_parameters.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <fstream>

#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/standards/source_file.h"

namespace strevan {
namespace {

constexpr size_t kMaxPlps = 255;

struct Guard {
    std::string_view name;
    int in256ths;
};
// By code.
constexpr Guard kGuards[] = {{"1/32", 8},  {"1/16", 16},   {"1/8", 32},   {"1/4", 64},
                             {"1/128", 2}, {"19/128", 38}, {"19/256", 19}};

struct FftRow {
    _DVBT2_FFT_SIZE_e fft;
    int p2Symbols;
    int p2Cells;
    // The numbers of the pilot patterns that each guard interval allows.
    std::string_view patterns[std::size(kGuards)];
};

// EN 302 755, 8.3.2 and 9.2.3, for SISO.
constexpr FftRow kFfts[] = {
    {DVBT2_1K, 16, 558, {"", "45", "23", "1", "", "", ""}},
    {DVBT2_2K, 8, 1118, {"47", "45", "23", "1", "", "", ""}},
    {DVBT2_4K, 4, 2236, {"47", "45", "23", "1", "", "", ""}},
    {DVBT2_8K, 2, 4472, {"47", "458", "238", "18", "7", "238", "458"}},
    {DVBT2_16K, 1, 8944, {"467", "2458", "238", "18", "7", "238", "2458"}},
    {DVBT2_32K, 1, 22432, {"46", "248", "28", "", "7", "28", "248"}},
};

struct CellRow {
    _DVBT2_FFT_SIZE_e fft;
    bool extended;
    // By pilot pattern: the cells of a data symbol, and the active cells of a frame closing symbol.
    int data[8];
    int closing[8];
};

constexpr CellRow kCells[] = {
    {DVBT2_1K, false, {764, 768, 798, 804, 818}, {402, 654, 490, 707, 544}},
    {DVBT2_2K, false, {1522, 1532, 1596, 1602, 1632, 0, 1646}, {804, 1309, 980, 1415, 1088, 0, 1396}},
    {DVBT2_4K, false, {3084, 3092, 3228, 3234, 3298, 0, 3328}, {1609, 2619, 1961, 2831, 2177, 0, 2792}},
    {DVBT2_8K, false, {6208, 6214, 6494, 6498, 6634, 0, 6698, 6698}, {3218, 5238, 3922, 5662, 4354, 0, 5585}},
    {DVBT2_8K, true, {6296, 6298, 6584, 6588, 6728, 0, 6788, 6788}, {3264, 5312, 3978, 5742, 4416, 0, 5664}},
    {DVBT2_16K,
     false,
     {12418, 12436, 12988, 13002, 13272, 13288, 13416, 13406},
     {6437, 10476, 7845, 11324, 8709, 11801, 11170}},
    {DVBT2_16K,
     true,
     {12678, 12698, 13262, 13276, 13552, 13568, 13698, 13688},
     {6573, 10697, 8011, 11563, 8893, 12051, 11406}},
    {DVBT2_32K, false, {0, 24886, 0, 26022, 0, 26592, 26836, 26812}, {0, 20952, 0, 22649, 0, 23603}},
    {DVBT2_32K, true, {0, 25412, 0, 26572, 0, 27152, 27404, 27376}, {0, 21395, 0, 23127, 0, 24102}},
};

int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

bool Within(int value, int first, int last) {
    return value >= first && value <= last;
}

// One run of the checks. Each may rely on those before it.
class FrameCheck {
public:
    FrameCheck(const _DVBT2_SYSTEM_Infor& system, const std::vector<_DVBT2_PLP_Infor>& plps)
        : system(system), plps_(plps), fft_(std::ranges::find(kFfts, system.e_Fft, &FftRow::fft)) {}

    // Each returns the reason of its failure, or nothing.
    std::string GuardInterval() {
        if (fft_ == std::end(kFfts)) return "Invalid FFT size\r\nChange to 1K, 2K, 4K, 8K, 16K, 32K";
        if (Within(system.e_GuardInterval, 0, std::size(kGuards) - 1) && !Patterns().empty()) return {};
        std::vector<std::string_view> allowed;
        for (size_t code = 0; code < std::size(kGuards); ++code) {
            if (!fft_->patterns[code].empty()) allowed.push_back(kGuards[code].name);
        }
        return fmt::format("Invalid Guard interval\r\nChange to {}", fmt::join(allowed, ", "));
    }

    std::string PilotPattern() {
        const auto allows = [&](char number) { return number - '1' == system.e_PilotPattern; };
        if (std::ranges::any_of(Patterns(), allows)) return {};
        return fmt::format("Invalid Pilot pattern\r\nChange to PP{}", fmt::join(Patterns(), ", PP"));
    }

    // 8.3.1: a frame lasts at most 250 ms, P1 included, and has an even number of 32K symbols.
    std::string DataSymbols() {
        constexpr int kP1Samples = 2048;
        const bool is32K = system.e_Fft == DVBT2_32K;
        const double samples =
            250 * OfdmSampleRate(static_cast<int>(BandwidthMhz(system.e_Bandwidth))).value_or(0);
        const int symbolSamples = system.e_Fft * 4 * (256 + kGuards[system.e_GuardInterval].in256ths);
        system.s4_MaxSymbols = static_cast<int>((samples - kP1Samples) / symbolSamples) & (is32K ? ~1 : ~0);
        const int least = is32K ? 3 : 7;
        const int most = system.s4_MaxSymbols - fft_->p2Symbols;
        if (!Within(system.s4_T2Frames, 2, 255)) return "Invalid number of T2 frames\r\nChange to 2 ~ 255";
        if (Within(system.s4_DataSymbols, least, most) && (!is32K || system.s4_DataSymbols % 2 == 1))
            return {};
        return fmt::sprintf("Invalid number of data symbols\r\nChange to %s%d ~ %d",
                            is32K ? "an odd number " : "", least, most);
    }

    std::string BwtExtension() {
        const CellRow* cells = std::ranges::find_if(kCells, [&](const CellRow& row) {
            return row.fft == system.e_Fft && row.extended == system.b_BwtExt;
        });
        if (cells == std::end(kCells)) return "Invalid BWT extension\r\nChange to normal carrier mode";
        const int data = cells->data[system.e_PilotPattern];
        const int closing = cells->closing[system.e_PilotPattern];
        system.b_FrameClosing = closing != 0 && !NeedsNoFrameClosing();
        system.s4_TotalCells = fft_->p2Symbols * fft_->p2Cells + (system.s4_DataSymbols - 1) * data +
                               (system.b_FrameClosing ? closing : data);
        return {};
    }

    std::string Plps() {
        if (!Within(system.e_L1PostMod, DVBT2_L1_BPSK, DVBT2_L1_64QAM)) return "Invalid L1 modulation";
        system.s4_L1Cells = L1Cells();
        int free = system.s4_TotalCells - system.s4_L1Cells;
        for (size_t index = 0; index < plps_.size(); ++index) {
            if (const std::string reason = PlaceInFrame(plps_[index], free); !reason.empty()) {
                return fmt::sprintf("Invalid PLP %d\r\n%s", index, reason);
            }
        }
        system.s4_DummyCells = free;
        return {};
    }

    // 6.5.4: the cells of a type 2 PLP must split evenly.
    std::string SubSlices() {
        bool sliced = false;
        for (const _DVBT2_PLP_Infor& plp : plps_) {
            if (plp.e_PlpType != DVBT2_PLP_TYPE_2) continue;
            sliced = true;
            const int slices = system.s4_SubSlices;
            if (Within(slices, 2, 6480) && BlockCells(plp) % (5 * Frames(plp) * slices) == 0) continue;
            return fmt::sprintf("Invalid number of sub-slices\r\nChange to a divisor of %d, at least 2",
                                BlockCells(plp) / (5 * Frames(plp)));
        }
        return sliced || system.s4_SubSlices == 1 ? "" : "Invalid number of sub-slices\r\nChange to 1";
    }

    _DVBT2_SYSTEM_Infor system;

private:
    std::string_view Patterns() const { return fft_->patterns[system.e_GuardInterval]; }

    // 8.3.2: these pilots reach far enough without it.
    bool NeedsNoFrameClosing() const {
        constexpr std::pair<_DVBT2_GI_e, _DVBT2_PP_e> kPairs[] = {{DVBT2_GI_1_128, DVBT2_PP7},
                                                                  {DVBT2_GI_1_32, DVBT2_PP4},
                                                                  {DVBT2_GI_1_16, DVBT2_PP2},
                                                                  {DVBT2_GI_19_256, DVBT2_PP2}};
        return std::ranges::count(kPairs, std::pair(system.e_GuardInterval, system.e_PilotPattern)) > 0;
    }

    // 7.3.1.2: L1-post is shortened and punctured to fit its content.
    int L1Cells() const {
        constexpr int kL1PreCells = 1840;
        constexpr int kBchMessageBits = 7032;
        constexpr int kParityBits = 168 + 9000;
        const int contentBits = 213 + 137 * std::max(1, system.s4_PlpCount);
        const int blocks = CeilDiv(contentBits, kBchMessageBits);
        const int blockBits = CeilDiv(contentBits, blocks);
        const int codedBits = blockBits + kParityBits - 6 * (kBchMessageBits - blockBits) / 5;
        const int cellBits = std::max(1, 2 * system.e_L1PostMod);
        const int spread = std::max(2, fft_->p2Symbols);
        return kL1PreCells + blocks * CeilDiv(codedBits, cellBits * spread) * spread;
    }

    static int BlockCells(const _DVBT2_PLP_Infor& plp) {
        return (plp.e_FecType == DVBT2_FEC_64K ? 64'800 : 16'200) / (2 * (plp.e_Constellation + 1));
    }

    // The T2 frames over which one interleaving frame is spread.
    static int Frames(const _DVBT2_PLP_Infor& plp) {
        return plp.s4_TimeIlType == 1 ? plp.s4_TimeIlLength : 1;
    }

    std::string PlaceInFrame(const _DVBT2_PLP_Infor& plp, int& freeCells) const {
        constexpr int kInterleaverCells = (1 << 19) + (1 << 15);
        if (!Within(plp.e_Constellation, DVBT2_QPSK, DVBT2_256QAM) ||
            !Within(plp.e_CodeRate, DVBT2_CR_1_2, DVBT2_CR_5_6) ||
            !Within(plp.e_FecType, DVBT2_FEC_16K, DVBT2_FEC_64K) ||
            !Within(plp.e_PlpType, DVBT2_PLP_COMMON, DVBT2_PLP_TYPE_2)) {
            return "Unknown constellation, code rate, FEC type or PLP type";
        }
        if (!Within(plp.s4_TimeIlType, 0, 1) || !Within(plp.s4_TimeIlLength, plp.s4_TimeIlType, 255) ||
            !Within(plp.s4_FrameInterval, 1, 255) ||
            system.s4_T2Frames % (Frames(plp) * plp.s4_FrameInterval) != 0) {
            return "Change the time interleaving so that it divides the super-frame";
        }
        int most = std::min(1023, static_cast<int>(int64_t{freeCells} * Frames(plp) / BlockCells(plp)));
        const int interleaverBlocks = plp.s4_TimeIlType == 0 ? plp.s4_TimeIlLength : 1;
        if (interleaverBlocks > 0)
            most = std::min(most, kInterleaverCells / BlockCells(plp) * interleaverBlocks);
        if (!Within(plp.s4_MaxBlocks, 1, most))
            return fmt::sprintf("Change the number of blocks to at most %d", most);
        freeCells -= plp.s4_MaxBlocks * BlockCells(plp) / Frames(plp);
        return {};
    }

    const std::vector<_DVBT2_PLP_Infor>& plps_;
    const FftRow* fft_;
};

}  // namespace

double BandwidthMhz(_DVBT2_BW_e bandwidth) {
    constexpr double kMhz[] = {1.7, 5, 6, 7, 8, 10};
    return kMhz[Within(bandwidth, DVBT2_1_7MHZ, DVBT2_10MHZ) ? bandwidth : DVBT2_8MHZ];
}

void CParamControl::Init() {
    system_ = {};
    plps_.clear();
    files_.clear();
    std::string unused;
    IsParamValid(unused);
}

_DVBT2_PLP_Infor* CParamControl::Plp(int index) {
    return index >= 0 && index < std::ssize(plps_) ? &plps_[index] : nullptr;
}

CParamControl::Result CParamControl::IsParamValid(std::string& message) {
    constexpr std::pair<std::string (FrameCheck::*)(), Result> kChecks[] = {
        {&FrameCheck::GuardInterval, kBadGuardInterval},
        {&FrameCheck::PilotPattern, kBadPilotPattern},
        {&FrameCheck::DataSymbols, kBadDataSymbols},
        {&FrameCheck::BwtExtension, kBadBwtExtension},
        {&FrameCheck::Plps, kBadPlp},
        {&FrameCheck::SubSlices, kBadSubSlices},
    };
    FrameCheck frame(system_, plps_);
    for (const auto& [check, failure] : kChecks) {
        if (std::string reason = (frame.*check)(); !reason.empty()) {
            message = std::move(reason);
            return failure;
        }
    }
    system_ = frame.system;
    return kValid;
}

CParamControl::Result CParamControl::AddFileIfT2Stream(const std::filesystem::path& path, bool t2mi,
                                                       bool replace, std::string& message) {
    const auto refuse = [&](Result result, const char* reason) {
        message = reason;
        return result;
    };
    const bool adds = !replace || plps_.empty();
    if (!t2mi && adds && plps_.size() == kMaxPlps)
        return refuse(kNoRoom, "PLP is no more able to be inserted...");
    if (!std::ifstream(path)) return refuse(kCannotOpen, "The file cannot be opened");
    if (t2mi) return refuse(kUnusableFile, "T2-MI input is not supported");
    if (!AnalyseSourceFile(path)) return refuse(kUnusableFile, "The file is no transport stream with PCRs");
    if (adds) {
        plps_.emplace_back();
        files_.push_back(path);
    } else {
        files_.front() = path;
    }
    system_.s4_PlpCount = static_cast<int32_t>(plps_.size());
    return kAdded;
}

}  // namespace strevan
