// The pump's mode, run state and control bits, on both generations of registers.
#include "kvt2api/driver/result.h"
#include "kvt2api/facade/sync_bracket.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/pump/coded_output.h"
#include "kvt2api/pump/control_word.h"

using namespace strevan;

namespace {

// Register::PumpMode
constexpr uint32_t kModeMask = 0x7;
constexpr uint32_t kConverts = Bit(3);
constexpr uint32_t kFirstIs204 = Bit(4);
constexpr uint32_t kSecondIs204 = Bit(5);

// Register::Status
constexpr uint32_t kStatusA = Bit(24);
constexpr uint32_t kStatusB = Bit(21);

// Register::PacketSizes
constexpr uint32_t kPacketSizeFields = 0x00FF03FF;
constexpr uint32_t kLoadPacketSizes = Bit(25);

// Register::ControlWord
constexpr uint32_t kConverting = Bit(22);
constexpr uint32_t kNotConverting = Bit(19) | Bit(20);
constexpr uint32_t kKeptByModeChange = 0x10000F0F;
constexpr uint32_t kKeptByStop = 0x18FFFFFD;

// What a mode puts into the control word; the meaning of the bits is the FPGA's.
struct ModePattern {
    uint32_t stopped;
    uint32_t keptByRun;
    uint32_t running;
    // Zero where the mode has no choice of conversion.
    uint32_t notConverting;
};

constexpr ModePattern kModePatterns[] = {
    {0x04000050, 0x1AFFFFFF, 0x85000000, kNotConverting},
    {0x04000070, 0x1AFFFFFF, 0xC5000000, kNotConverting},
    {0x048E8090, 0x1AFFFFFF, 0x85000000, Bit(20)},
    {0x004080E0, 0x1B7FFFFF, 0xC0800000, 0},
    {0x04000050, 0x18FFFFFF, 0, kNotConverting},
    {0x08BFB010, 0x18FFFFFF, 0, 0},
    {0x02BFC030, 0x1CFFFFFF, 0x43000000, 0},
};
constexpr int kPlainMode = 4;

const ModePattern& PatternOf(KVT_PumpMode_e mode) {
    return kModePatterns[mode >= 0 && mode < std::ssize(kModePatterns) ? static_cast<int>(mode) : kPlainMode];
}

bool IsFormat(KVT_TS_Format_e format) {
    return format == KVT_TS_188 || format == KVT_TS_204;
}

uint32_t SizeOf(KVT_TS_Format_e format) {
    return format == KVT_TS_204 ? 204 : 188;
}

uint32_t PacketSizeFields(KVT_TS_Format_e first, KVT_TS_Format_e second) {
    return SizeOf(first) << 16 | (SizeOf(second) - 2);
}

uint32_t If(bool condition, uint32_t bits) {
    return condition ? bits : 0;
}

}  // namespace

bool CKvtAPI::IsFirstGeneration() const {
    const uint16_t type = boardId_.u2_BoardType;
    return type == KVT_BOARD_MODULATOR || (type >= KVT_BOARD_RECEIVER && type <= KVT_BOARD_RECEIVER_EU);
}

bool CKvtAPI::IsSecondGeneration() const {
    return boardId_.u2_BoardType == KVT_BOARD_MODULATOR2 || boardId_.u2_BoardType == KVT_BOARD_MODULATOR3;
}

uint32_t CKvtAPI::CheckPump() const {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    return IsFirstGeneration() || IsSecondGeneration() ? KVT_OK : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::PumpSetMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first,
                              KVT_TS_Format_e second) {
    KVT_TRY(CheckPump());
    return IsFirstGeneration() ? SetFirstGenerationMode(mode, conversion, first, second)
                               : SetSecondGenerationMode(mode, conversion, first, second);
}

uint32_t CKvtAPI::SetFirstGenerationMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first,
                                         KVT_TS_Format_e second) {
    KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::PumpMode, (mode & kModeMask) | If(conversion, kConverts) |
                                                                 If(first & 1, kFirstIs204) |
                                                                 If(second & 1, kSecondIs204)));
    pumpMode_ = mode;
    if (first == firstFormat_ && second == secondFormat_ && conversion == conversion_) return KVT_OK;
    firstFormat_ = first;
    secondFormat_ = second;
    conversion_ = conversion;
    return ReprogramRates();
}

uint32_t CKvtAPI::SetSecondGenerationMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first,
                                          KVT_TS_Format_e second) {
    if (!IsFormat(first) || !IsFormat(second)) return KVT_UNSUPPORTED;

    const ModePattern& pattern = PatternOf(mode);
    const bool hasChoice = pattern.notConverting != 0;
    if (pumpState_ == KVT_PUMP_RUN) {
        KVT_TRY(controlWord.Update(~If(hasChoice, kConverting | kNotConverting),
                                   If(hasChoice, conversion ? kConverting : kNotConverting)));
    } else {
        KVT_TRY(controlWord.Update(
            kKeptByModeChange,
            pattern.stopped | If(hasChoice, conversion ? kConverting : pattern.notConverting)));
    }

    KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::LastPacketByte, SizeOf(first) - 1));
    uint32_t sizes = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::PacketSizes, &sizes));
    sizes = (sizes & ~kPacketSizeFields) | PacketSizeFields(first, second);
    KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::PacketSizes, sizes | kLoadPacketSizes));
    KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::SecondPacketSizes, sizes & ~kLoadPacketSizes));

    pumpMode_ = mode;
    conversion_ = conversion;
    firstFormat_ = first;
    secondFormat_ = second;
    return ReprogramRates();
}

uint32_t CKvtAPI::PumpGetMode(KVT_PumpMode_e* mode, bool* conversion, KVT_TS_Format_e* first,
                              KVT_TS_Format_e* second) {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (CheckPump() != KVT_OK) return KVT_OK;

    bool formatChanged = false;
    if (IsFirstGeneration()) {
        uint32_t word = 0;
        KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::PumpMode, &word));
        const KVT_TS_Format_e boardFirst = word & kFirstIs204 ? KVT_TS_204 : KVT_TS_188;
        const KVT_TS_Format_e boardSecond = word & kSecondIs204 ? KVT_TS_204 : KVT_TS_188;
        formatChanged = boardFirst != firstFormat_ || boardSecond != secondFormat_;
        pumpMode_ = static_cast<KVT_PumpMode_e>(word & kModeMask);
        conversion_ = word & kConverts;
        firstFormat_ = boardFirst;
        secondFormat_ = boardSecond;
    }
    *mode = pumpMode_;
    *conversion = conversion_;
    *first = firstFormat_;
    *second = secondFormat_;
    return formatChanged ? ReprogramRates() : KVT_OK;
}

uint32_t CKvtAPI::PumpSetState(KVT_PumpState_e state) {
    KVT_TRY(CheckPump());
    if (state == KVT_PUMP_RUN && LacksCoder(broadcastType_)) return KVT_UNSUPPORTED;
    KVT_TRY(IsFirstGeneration() ? gc_KorvatPCI.KorvatBar0Write(Register::PumpState, state)
                                : SetSecondGenerationState(state));
    if (state == KVT_PUMP_FLUSH) gc_KorvatPCI.Dma_SetSwSizeInit();
    const uint32_t result = FollowPumpState(broadcastType_, std::exchange(pumpState_, state), state);
    // A start that failed half-way must not leave the pump running.
    if (result != KVT_OK && state == KVT_PUMP_RUN) PumpSetState(KVT_PUMP_STOP);
    return result;
}

uint32_t CKvtAPI::SetSecondGenerationState(KVT_PumpState_e state) {
    switch (state) {
        case KVT_PUMP_STOP: return controlWord.Update(kKeptByStop, 0);
        case KVT_PUMP_FLUSH:
            KVT_TRY(controlWord.Update(kKeptByStop, 0));
            return gc_KorvatPCI.Korvat2TxRxBufferClear();
        case KVT_PUMP_RUN: {
            if (broadcastType_ == KVT_BC_DVB_S2) {
                KVT_TRY(ResyncModulator());
                if (pumpState_ == KVT_PUMP_FLUSH) KVT_TRY(gc_KorvatPCI.Korvat2TxRxBufferClear());
            }
            KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::LastPacketByte, SizeOf(firstFormat_) - 1));
            // The packet sizes are only read: a board that cannot tell them is not started.
            uint32_t sizes = 0;
            KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::PacketSizes, &sizes));
            return controlWord.Update(PatternOf(pumpMode_).keptByRun,
                                      PatternOf(pumpMode_).running | ControlWord::Run);
        }
    }
    return KVT_OK;
}

uint32_t CKvtAPI::PumpGetState(KVT_PumpState_e* state) {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (IsSecondGeneration()) return Set(*state, pumpState_);
    if (!IsFirstGeneration()) return KVT_OK;
    uint32_t word = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::PumpState, &word));
    return Set(*state, word);
}

uint32_t CKvtAPI::PumpSetControl(bool control0, bool control1, bool control2, bool control3) {
    if (IsFirstGeneration()) {
        using namespace BoardControl;
        return gc_KorvatPCI.KorvatBar0Update(Register::BoardControl,
                                             Control0 | Control1 | Control2 | Control3,
                                             If(control0, Control0) | If(control1, Control1) |
                                                 If(control2, Control2) | If(control3, Control3));
    }
    if (!IsSecondGeneration()) return KVT_UNSUPPORTED;
    using namespace ControlWord;
    return controlWord.Update(
        ~(Control0 | Control1 | Control2 | Control3),
        If(control0, Control0) | If(control1, Control1) | If(control2, Control2) | If(control3, Control3));
}

uint32_t CKvtAPI::PumpGetControl(bool* control0, bool* control1, bool* control2, bool* control3,
                                 bool* statusA, bool* statusB) {
    KVT_TRY(CheckPump());
    const bool first = IsFirstGeneration();
    uint32_t word = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(first ? Register::BoardControl : Register::ControlWord, &word));
    *control0 = word & (first ? BoardControl::Control0 : ControlWord::Control0);
    *control1 = word & (first ? BoardControl::Control1 : ControlWord::Control1);
    *control2 = word & (first ? BoardControl::Control2 : ControlWord::Control2);
    *control3 = word & (first ? BoardControl::Control3 : ControlWord::Control3);

    if (!first) KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::Status, &word));
    *statusA = word & (first ? BoardControl::StatusA : kStatusA);
    *statusB = word & (first ? BoardControl::StatusB : kStatusB);
    if (first || pumpMode_ != KVT_PUMP_CAPTURE) return KVT_OK;

    // Status bit B tells which packet size arrives.
    const KVT_TS_Format_e format = *statusB ? KVT_TS_188 : KVT_TS_204;
    return gc_KorvatPCI.KorvatBar0Update(Register::PacketSizes, kPacketSizeFields,
                                         PacketSizeFields(format, format));
}
