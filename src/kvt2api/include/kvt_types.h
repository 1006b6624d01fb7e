// The result codes and the basic types of the device library.
#pragma once

#include <cstdint>

#define KVT_API __attribute__((visibility("default")))

// An operation returns one of these, or the code of a lower layer. Such a code has the layer in bits
// 31 to 28, the call site in bits 27 to 20, and one of the kinds below in the rest.
constexpr uint32_t KVT_OK = 0;
constexpr uint32_t KVT_FAILED = 0x11000;
constexpr uint32_t KVT_UNSUPPORTED = 0x11001;
constexpr uint32_t KVT_BAD_ARGUMENT = 0x11002;
constexpr uint32_t KVT_TIMEOUT = 0x11004;
constexpr uint32_t KVT_OPEN_FAILED = 0x11006;
constexpr uint32_t KVT_REQUEST_FAILED = 0x11008;
constexpr uint32_t KVT_NOT_OPEN = 0x11009;
constexpr uint32_t KVT_ENUMERATION_FAILED = 0x1100B;
constexpr uint32_t KVT_CLOSE_FAILED = 0x1100C;
constexpr uint32_t KVT_EEPROM_BUSY = 0x1100D;
constexpr uint32_t KVT_NO_ATTENUATOR = 0x1100E;
constexpr uint32_t KVT_NO_SKY_BAND = 0x11011;
// No failure: the source file has started again.
constexpr uint32_t KVT_SOURCE_WRAPPED = 0x140000;
constexpr uint32_t KVT_T2_FILE_REFUSED = 0x140001;
constexpr uint32_t KVT_T2_INVALID = 0x140002;

// The whole body of a setter or getter that cannot fail.
template <class Target, class Value>
constexpr uint32_t Set(Target& target, const Value& value) {
    target = static_cast<Target>(value);
    return KVT_OK;
}

using KVT_Handle = int32_t;
constexpr KVT_Handle KVT_NO_HANDLE = -1;

union KVT_ApiVersion_u {
    uint32_t u4_Value;
    struct {
        uint16_t u2_Build;
        uint8_t u1_Minor;
        uint8_t u1_Major;
    };
};

union KVT_DriverVersion_u {
    uint32_t u4_Value;
};

enum BoardType : uint16_t {
    KVT_BOARD_MODULATOR = 1,
    KVT_BOARD_MODULATOR2 = 2,
    KVT_BOARD_MODULATOR3 = 3,
    // With or without a VSB/QAM front end.
    KVT_BOARD_RECEIVER = 6,
    // VSB/QAM, with a clock synthesiser for the SMPTE-310M output.
    KVT_BOARD_RECEIVER_US = 7,
    // DVB-T, T2, C and C2.
    KVT_BOARD_RECEIVER_EU = 8,
};

// Register 0 of a board. Revision and detail together are its version, major and minor.
union KVT_PumpID_u {
    uint32_t u4_Value;
    struct {
        uint8_t u1_Detail;
        uint8_t u1_Revision;
        uint16_t u2_BoardType;
    };
};

// Three bits. The other values select routes inside the second-generation modulators.
enum KVT_PumpMode_e : int32_t { KVT_PUMP_PLAY = 0, KVT_PUMP_CAPTURE = 2 };
enum KVT_PumpState_e : int32_t { KVT_PUMP_STOP, KVT_PUMP_FLUSH, KVT_PUMP_RUN };
enum KVT_TS_Format_e : int32_t { KVT_TS_188, KVT_TS_204 };

enum KVT_BroadcastType_e : int32_t {
    KVT_BC_NONE,
    KVT_BC_CW,
    KVT_BC_DVB_S,
    KVT_BC_DVB_S2,
    KVT_BC_DVB_T,
    KVT_BC_DVB_H,
    KVT_BC_DVB_C,
    KVT_BC_ATSC,
    KVT_BC_QAM_B,
    KVT_BC_QAM_C,
    KVT_BC_ISDB_T,
    KVT_BC_T_DMB,
    KVT_BC_DTMB,
    KVT_BC_CMMB,
    KVT_BC_ATSC_MH,
    KVT_BC_CMMB_NO_MUX,
    KVT_BC_DVB_T2,
    KVT_BC_ANALOG_FM,
    KVT_BC_HD_RADIO,
};
