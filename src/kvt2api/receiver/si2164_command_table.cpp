/*
 * Describes the chip's commands as data: for each code its name, the place and range of its
 * arguments, the length of its reply and the fields in it. Small helpers build bit positions and
 * the runs of rows that several commands share, and four tables combine them.
 * Si2164_L1_DispatchCommand() uses a row to check and pack arguments, while Si2164Reply and
 * Si2164_L1_ResponseText() use the same row to unpack the answer. Supporting another command
 * therefore means adding a row, not code. The tables are filled at start-up and are constant from
 * then on.
 */
#include "kvt2api/receiver/si2164_command_table.h"

#include <algorithm>

#include "kvt2api/receiver/si2164.h"
#include "kvt2api/receiver/si2164_value_names.h"

namespace strevan {
namespace {

using namespace si2164;
using Arguments = std::vector<Si2164Argument>;
using Fields = std::vector<Si2164Field>;

// Goes in the last place of a field row. The empty braces in front of it in such rows mean that
// the values have no names.
constexpr bool kSigned = true;

// The helpers give a start byte, a first bit and a width in bits. Byte 0 of a command is its code
// and byte 0 of a reply is the status, so arguments and reply fields start at byte 1.
constexpr BitField Byte(uint8_t byte) {
    return {byte, 0, 8};
}

constexpr BitField Bit(uint8_t byte, uint8_t bit) {
    return {byte, bit, 1};
}

// Both ends are inclusive: Bits(1, 4, 6) covers bits 4, 5 and 6, a width of 3. The range may run
// past the byte, as Bits(4, 0, 11) does with 12 bits over bytes 4 and 5.
constexpr BitField Bits(uint8_t byte, uint8_t first, uint8_t last) {
    return {byte, first, static_cast<uint8_t>(last - first + 1)};
}

// Takes up the given byte and the next one, so Word16(4) is followed by a field at byte 6.
constexpr BitField Word16(uint8_t byte) {
    return {byte, 0, 16};
}

// Takes up four bytes: Word32(4) covers bytes 4 to 7, and a reply that ends with it is 8 bytes
// long.
constexpr BitField Word32(uint8_t byte) {
    return {byte, 0, 32};
}

// An argument with one legal value. It still has to be passed when that value is not 0, because a
// missing argument counts as 0 and would be out of range. POWER_UP, for example, is refused unless
// its first argument is 0x06.
constexpr Si2164Argument Only(BitField place, int value) {
    return {place, value, value};
}

// The status byte that starts a reply. These flags are kept apart from the layouts because they
// are the same for every command, and the text function reads them from the channel's status.
constexpr Si2164Field kStatusFields[] = {{"DDINT", Bit(0, 0), kTriggered},
                                         {"SCANINT", Bit(0, 1), kTriggered},
                                         {"ERR", Bit(0, 6), kError},
                                         {"CTS", Bit(0, 7), kCompleted}};

// The commands that take one flag: acknowledge the interrupts, or reset the counter.
const Arguments kOneFlag = {{Bit(1, 0)}};
// The action runs from 1 to 3, so a call without arguments is refused rather than sent as action
// 0. The frequency sits in bytes 4 to 7; bytes 2 and 3 have no argument.
const Arguments kActionAndFrequency = {{Bits(1, 0, 3), 1, 3}, {Word32(4)}};

// Byte 1 of the status replies tells what has changed, and byte 2, in kStates, tells how things
// stand now. The bits correspond: bit 2 is DLINT here and DL there. Rows shared by name like these
// must be defined above the tables, because objects in a source file are initialized from top to
// bottom.
const Fields kChanges = {{"PCLINT", Bit(1, 1), kChanged},
                         {"DLINT", Bit(1, 2), kChanged},
                         {"BERINT", Bit(1, 3), kChanged},
                         {"UNCORINT", Bit(1, 4), kChanged}};
const Fields kStates = {{"PCL", Bit(2, 1), kLocked},
                        {"DL", Bit(2, 2), kLocked},
                        {"BER", Bit(2, 3), kBer},
                        {"UNCOR", Bit(2, 4), kUncorrectable}};
// Bytes 3 to 7 of the status replies. The two offsets can lie on either side of zero and are
// signed; CNR is not.
const Fields kQuality = {
    {"CNR", Byte(3)}, {"AFC_FREQ", Word16(4), {}, kSigned}, {"TIMING_OFFSET", Word16(6), {}, kSigned}};
// The rate arrives as an exponent and a mantissa in separate fields, and whoever reads the reply
// has to combine them. The counter commands for CBER, BER, PER and FER share this form.
const Fields kErrorRate = {{"EXP", Bits(1, 0, 3)}, {"MANT", Byte(2)}};
// Setting and getting a property give the same 4-byte reply: status, one reserved byte and the
// 16-bit value.
const Fields kProperty = {{"RESERVED", Byte(1)}, {"DATA", Word16(2)}};
const Fields kAgcLevels = {{"AGC_1_LEVEL", Byte(1)}, {"AGC_2_LEVEL", Byte(2)}};

// Appends the lists in the order given. That order decides only how the text function prints the
// fields, since each row carries its own position in the reply.
template <class Row>
std::vector<Row> Joined(std::initializer_list<std::vector<Row>> lists) {
    std::vector<Row> all;
    for (const auto& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

// Adds one whole-byte argument for each byte from first to last, both included. The list is taken
// by value, so a shared list passed in stays as it was. WithBytes({Only(Byte(1), 0)}, 2, 7) gives
// seven arguments: the fixed one and bytes 2 to 7.
Arguments WithBytes(Arguments arguments, uint8_t first, uint8_t last) {
    for (uint8_t byte = first; byte <= last; ++byte) {
        arguments.push_back({Byte(byte)});
    }
    return arguments;
}

// Both external AGC commands take the same eight arguments and differ only in the limits of the
// two speeds in bytes 2 and 3. With limits of 6 and 20, a speed that is left out counts as 0 and
// the command is refused; with 0 and 31 it is sent.
Arguments AgcArguments(int minSpeed, int maxSpeed) {
    return WithBytes({{Bits(1, 0, 2), 0, 5},
                      {Bit(1, 3)},
                      {Bits(1, 4, 6), 0, 5},
                      {Bit(1, 7)},
                      {Bits(2, 0, 4), minSpeed, maxSpeed},
                      {Bits(3, 0, 4), minSpeed, maxSpeed}},
                     4, 5);
}

// The status reply of every standard but DVB-C2.
Fields StandardStatus(ValueNames constellations, const Fields& rest, const Fields& changes = {},
                      const Fields& states = {}) {
    // The constellation and the inversion flag fill bits 0 to 6 of byte 8. Bit 7 is left to the
    // caller's own rows, which use it for FEF in DVB-T2 and for the pilots in DVB-S2. DVB-C2 lays
    // out byte 8 differently and builds its list by hand. The extra change and state rows take bit
    // 5 of bytes 1 and 2, which the shared rows leave free.
    return Joined({kChanges, changes, kStates, states, kQuality,
                   Fields{{"CONSTELLATION", Bits(8, 0, 5), constellations}, {"SP_INV", Bit(8, 6), kInverted}},
                   rest});
}

// A row holds the code, the name, the arguments in calling order, the reply's length with its
// status byte, and the reply's fields. The first five codes all end in C0 and so send the same
// first byte; the fixed value in byte 1, such as 0x0D or 0x12, tells them apart, and the higher
// digits keep their entries in the context separate. SET_PROPERTY called with 0, a property and a
// value puts 0 in byte 1, the property in bytes 2 and 3, and the value in bytes 4 and 5.
const Si2164Layout kSystemCommands[] = {
    {Si2164_L1_I2C_PASSTHROUGH.code,
     "I2C_PASSTHROUGH",
     {Only(Byte(1), 0x0D), {Bit(2, 0)}, Only(Bit(2, 1), 0)},
     0},
    {Si2164_L1_POWER_UP.code,
     "POWER_UP",
     {Only(Byte(1), 0x06),
      {Byte(2), 1, 8},
      Only(Byte(3), 15),
      Only(Byte(4), 0),
      Only(Bits(5, 0, 3), 0),
      {Bit(5, 4)},
      Only(Bit(5, 5), 1),
      {Bits(6, 0, 3), 0, 1},
      {Bits(6, 4, 6), 0, 4},
      {Bit(6, 7)},
      Only(Bit(7, 0), 1)},
     1},
    {Si2164_L1_START_CLK.code,
     "START_CLK",
     {Only(Byte(1), 0x12),
      Only(Byte(2), 0),
      {Bits(3, 0, 3)},
      Only(Bits(3, 4, 7), 0),
      {Bits(4, 0, 11), 575, 3328},
      Only(Byte(6), 22),
      Only(Bit(7, 0), 0),
      Only(Bit(12, 0), 0)},
     0},
    {Si2164_L1_SPI_LINK.code,
     "SPI_LINK",
     {Only(Byte(1), 0x38),
      {Byte(2)},
      {Bits(3, 0, 3)},
      {Bits(4, 0, 3), 0, 9},
      {Bit(4, 4)},
      {Bits(5, 0, 3), 0, 9},
      {Bit(5, 4)},
      {Bit(6, 0)}},
     0},
    {Si2164_L1_SPI_PASSTHROUGH.code,
     "SPI_PASSTHROUGH",
     {Only(Byte(1), 0x40), {Bits(2, 0, 3), 0, 10}, {Bits(3, 0, 3), 0, 10}},
     0},
    {Si2164_L1_EXIT_BOOTLOADER.code, "EXIT_BOOTLOADER", {{Bits(1, 0, 3), 0, 1}, {Bit(1, 7)}}, 1},
    {Si2164_L1_PART_INFO.code,
     "PART_INFO",
     {},
     13,
     {{"CHIPREV", Bits(1, 0, 3), kChipRevisions},
      {"PART", Byte(2)},
      {"PMAJOR", Byte(3)},
      {"PMINOR", Byte(4)},
      {"PBUILD", Byte(5)},
      {"RESERVED", Word16(6)},
      {"SERIAL", Word32(8)},
      {"ROMID", Byte(12)}}},
    {Si2164_L1_GET_REV.code,
     "GET_REV",
     {},
     10,
     {{"PN", Byte(1)},
      {"FWMAJOR", Byte(2)},
      {"FWMINOR", Byte(3)},
      {"PATCH", Word16(4)},
      {"CMPMAJOR", Byte(6)},
      {"CMPMINOR", Byte(7)},
      {"CMPBUILD", Byte(8)},
      {"CHIPREV", Bits(9, 0, 3), kChipRevisions},
      {"MCM_DIE", Bits(9, 4, 7), kDies}}},
    {Si2164_L1_CONFIG_PINS.code,
     "CONFIG_PINS",
     {{Bits(1, 0, 6), 0, 8}, {Bit(1, 7)}, {Bits(2, 0, 6), 0, 8}, {Bit(2, 7)}},
     3,
     {{"GPIO0_MODE", Bits(1, 0, 6), kGpioModes},
      {"GPIO0_STATE", Bit(1, 7), kGpioStates},
      {"GPIO1_MODE", Bits(2, 0, 6), kGpioModes},
      {"GPIO1_STATE", Bit(2, 7), kGpioStates}}},
    {Si2164_L1_POWER_DOWN.code, "POWER_DOWN", {}, 0},
    {Si2164_L1_SET_PROPERTY.code, "SET_PROPERTY", {{Byte(1)}, {Word16(2)}, {Word16(4)}}, 4, kProperty},
    {Si2164_L1_GET_PROPERTY.code, "GET_PROPERTY", {Only(Byte(1), 0), {Word16(2)}}, 4, kProperty},
    {Si2164_L1_RSSI_ADC.code, "RSSI_ADC", kOneFlag, 2, {{"LEVEL", Byte(1)}}},
    {Si2164_L1_CONFIG_CLKIO.code,
     "CONFIG_CLKIO",
     {{Bits(1, 0, 1), 0, 2}, {Bits(1, 2, 3)}, {Bits(1, 4, 7)}},
     4,
     {{"MODE", Bits(1, 0, 1), kClockModes}, {"PRE_DRIVER_STR", Byte(2)}, {"DRIVER_STR", Byte(3)}}},
    {Si2164_L1_SCAN_STATUS.code,
     "SCAN_STATUS",
     kOneFlag,
     11,
     {{"BUZINT", Bit(1, 0), kChanged},
      {"REQINT", Bit(1, 1), kChanged},
      {"BUZ", Bit(2, 0), kBusy},
      {"REQ", Bit(2, 1), kRequest},
      {"SCAN_STATUS", Bits(3, 0, 5), kScanStates},
      {"RF_FREQ", Word32(4)},
      {"SYMB_RATE", Word16(8)},
      {"MODULATION", Bits(10, 0, 3), kModulations}}},
    {Si2164_L1_SCAN_CTRL.code, "SCAN_CTRL", kActionAndFrequency, 1},
    {Si2164_L1_DOWNLOAD_DATASET_START.code, "DOWNLOAD_DATASET_START", WithBytes({Only(Byte(1), 0)}, 2, 7), 1},
    {Si2164_L1_DOWNLOAD_DATASET_CONTINUE.code, "DOWNLOAD_DATASET_CONTINUE", WithBytes({}, 1, 7), 1},
};

// DD_UNCOR returns its 16-bit count as two bytes for the reader to join: an LSB of 0x34 and an MSB
// of 0x12 mean 0x1234, or 4660. DD_STATUS works for any standard, so bits 5 to 7 of its first two
// data bytes have neutral names, where the status commands of single standards give bit 5 a
// meaning. The argument of DD_SSI_SQI is signed although it fills one byte, hence its limits of
// -128 and 127.
const Si2164Layout kDataCommands[] = {
    {Si2164_L1_DD_CBER.code, "DD_CBER", kOneFlag, 3, kErrorRate},
    {Si2164_L1_DD_BER.code, "DD_BER", kOneFlag, 3, kErrorRate},
    {Si2164_L1_DD_PER.code, "DD_PER", kOneFlag, 3, kErrorRate},
    {Si2164_L1_DD_UNCOR.code, "DD_UNCOR", kOneFlag, 3, {{"UNCOR_LSB", Byte(1)}, {"UNCOR_MSB", Byte(2)}}},
    {Si2164_L1_DD_RESTART.code, "DD_RESTART", {}, 1},
    {Si2164_L1_DD_FER.code, "DD_FER", kOneFlag, 3, kErrorRate},
    {Si2164_L1_DD_STATUS.code, "DD_STATUS", kOneFlag, 8,
     Joined({kChanges,
             Fields{{"RSQINT_BIT5", Bit(1, 5)}, {"RSQINT_BIT6", Bit(1, 6)}, {"RSQINT_BIT7", Bit(1, 7)}},
             kStates,
             Fields{{"RSQSTAT_BIT5", Bit(2, 5)},
                    {"RSQSTAT_BIT6", Bit(2, 6)},
                    {"RSQSTAT_BIT7", Bit(2, 7)},
                    {"MODULATION", Bits(3, 0, 3), kModulations},
                    {"TS_BIT_RATE", Word16(4)},
                    {"TS_CLK_FREQ", Word16(6)}}})},
    {Si2164_L1_DD_MP_DEFAULTS.code,
     "DD_MP_DEFAULTS",
     {{Bits(1, 0, 6), 0, 3}, {Bits(2, 0, 6), 0, 3}, {Bits(3, 0, 6), 0, 3}, {Bits(4, 0, 6), 0, 3}},
     5,
     {{"MP_A_MODE", Bits(1, 0, 6), kPinModes},
      {"MP_B_MODE", Bits(2, 0, 6), kPinModes},
      {"MP_C_MODE", Bits(3, 0, 6), kPinModes},
      {"MP_D_MODE", Bits(4, 0, 6), kPinModes}}},
    {Si2164_L1_DD_EXT_AGC_TER.code, "DD_EXT_AGC_TER", AgcArguments(6, 20), 3, kAgcLevels},
    {Si2164_L1_DD_EXT_AGC_SAT.code, "DD_EXT_AGC_SAT", AgcArguments(0, 31), 3, kAgcLevels},
    {Si2164_L1_DD_SSI_SQI.code,
     "DD_SSI_SQI",
     {{Byte(1), -128, 127}},
     3,
     {{"SSI", Byte(1)}, {"SQI", Byte(2), {}, kSigned}}},
    {Si2164_L1_DD_DISEQC_SEND.code, "DD_DISEQC_SEND",
     WithBytes({{Bit(1, 0)}, {Bit(1, 1)}, {Bit(1, 2)}, {Bit(1, 3)}, {Bit(1, 4)}, {Bits(1, 5, 7)}}, 2, 7), 1},
    {Si2164_L1_DD_DISEQC_STATUS.code,
     "DD_DISEQC_STATUS",
     {{Bits(1, 0, 1), 0, 2}},
     5,
     {{"BUS_STATE", Bit(1, 0), kBusStates},
      {"REPLY_STATUS", Bits(1, 1, 2), kDiseqcReplies},
      {"REPLY_LENGTH", Bits(1, 3, 4)},
      {"REPLY_TOGGLE", Bit(1, 5)},
      {"END_OF_REPLY", Bit(1, 6)},
      {"DISEQC_MODE", Bit(1, 7), kDiseqcModes},
      {"REPLY_BYTE1", Byte(2)},
      {"REPLY_BYTE2", Byte(3)},
      {"REPLY_BYTE3", Byte(4)}}},
    {Si2164_L1_DD_SET_REG.code, "DD_SET_REG", {{Byte(1)}, {Byte(2)}, {Byte(3)}, {Word32(4)}}, 1},
    {Si2164_L1_DD_GET_REG.code,
     "DD_GET_REG",
     WithBytes({}, 1, 3),
     5,
     {{"DATA1", Byte(1)}, {"DATA2", Byte(2)}, {"DATA3", Byte(3)}, {"DATA4", Byte(4)}}},
};

// The field names of DVBT2_PLP_INFO are also spelled out in the facade's DVB-T2 PLP query, which
// looks up all 28 of them, so renaming one here makes that query throw at run time. Several values
// are cut in two because they cross a byte boundary in the reply. PLP_MOD has one high bit in byte
// 5 and two low bits in byte 6: parts 1 and 2 make 1 * 4 + 2 = 6.
const Si2164Layout kTerrestrialCommands[] = {
    {Si2164_L1_DVBT_STATUS.code, "DVBT_STATUS", kOneFlag, 13,
     StandardStatus(kDvbTConstellations,
                    {{"RATE_HP", Bits(9, 0, 3), kDvbTRates},
                     {"RATE_LP", Bits(9, 4, 7), kDvbTRates},
                     {"FFT_MODE", Bits(10, 0, 3), kDvbTFftModes},
                     {"GUARD_INT", Bits(10, 4, 6), kDvbTGuards},
                     {"HIERARCHY", Bits(11, 0, 2), kHierarchies},
                     {"TPS_LENGTH", Bits(12, 0, 6), {}, kSigned}},
                    {{"NOTDVBTINT", Bit(1, 5), kChanged}}, {{"NOTDVBT", Bit(2, 5), kNotDvbT}})},
    {Si2164_L1_DVBT_TPS_EXTRA.code,
     "DVBT_TPS_EXTRA",
     {},
     6,
     {{"LPTIMESLICE", Bit(1, 0), kOffOn},
      {"HPTIMESLICE", Bit(1, 1), kOffOn},
      {"LPMPEFEC", Bit(1, 2), kOffOn},
      {"HPMPEFEC", Bit(1, 3), kOffOn},
      {"DVBHINTER", Bit(1, 4), kDvbHInterleavers},
      {"CELL_ID", Word16(2), {}, kSigned},
      {"TPS_RES1", Bits(4, 0, 3)},
      {"TPS_RES2", Bits(4, 4, 7)},
      {"TPS_RES3", Bits(5, 0, 3)},
      {"TPS_RES4", Bits(5, 4, 7)}}},
    {Si2164_L1_DVBT2_STATUS.code, "DVBT2_STATUS", kOneFlag, 14,
     StandardStatus(kDvbT2Constellations,
                    {{"FEF", Bit(8, 7), kFef},
                     {"FFT_MODE", Bits(9, 0, 3), kDvbT2FftModes},
                     {"GUARD_INT", Bits(9, 4, 6), kDvbT2Guards},
                     {"BW_EXT", Bit(9, 7), kExtended},
                     {"NUM_PLP", Byte(10)},
                     {"PILOT_PATTERN", Bits(11, 0, 3), kPilotPatterns},
                     {"TX_MODE", Bit(11, 4), kTxModes},
                     {"ROTATED", Bit(11, 5), kRotated},
                     {"SHORT_FRAME", Bit(11, 6), kLdpcSizes},
                     {"T2_MODE", Bit(11, 7), kT2Modes},
                     {"CODE_RATE", Bits(12, 0, 3), kDvbT2Rates},
                     {"T2_VERSION", Bits(12, 4, 7), kT2Versions},
                     {"PLP_ID", Byte(13)}},
                    {{"NOTDVBT2INT", Bit(1, 5), kChanged}}, {{"NOTDVBT2", Bit(2, 5), kNotDvbT2}})},
    {Si2164_L1_DVBT2_FEF.code,
     "DVBT2_FEF",
     {{Bits(1, 0, 2), 0, 5}, {Bit(1, 3)}},
     12,
     {{"FEF_TYPE", Bits(1, 0, 3)}, {"FEF_LENGTH", Word32(4)}, {"FEF_REPETITION", Word32(8)}}},
    {Si2164_L1_DVBT2_PLP_SELECT.code, "DVBT2_PLP_SELECT", {{Byte(1)}, {Bit(2, 0)}}, 1},
    {Si2164_L1_DVBT2_PLP_INFO.code,
     "DVBT2_PLP_INFO",
     {{Byte(1)}},
     13,
     {{"PLP_ID", Byte(1)},
      {"PLP_PAYLOAD_TYPE", Bits(2, 0, 4), kPayloadTypes},
      {"PLP_TYPE", Bits(2, 5, 7), kDvbT2PlpTypes},
      {"FIRST_FRAME_IDX_MSB", Bits(3, 0, 3)},
      {"FIRST_RF_IDX", Bits(3, 4, 6)},
      {"FF_FLAG", Bit(3, 7)},
      {"PLP_GROUP_ID_MSB", Bits(4, 0, 3)},
      {"FIRST_FRAME_IDX_LSB", Bits(4, 4, 7)},
      {"PLP_MOD_MSB", Bit(5, 0)},
      {"PLP_COD", Bits(5, 1, 3), kPlpRates},
      {"PLP_GROUP_ID_LSB", Bits(5, 4, 7)},
      {"PLP_NUM_BLOCKS_MAX_MSB", Bits(6, 0, 2)},
      {"PLP_FEC_TYPE", Bits(6, 3, 4), kLdpcSizes},
      {"PLP_ROT", Bit(6, 5), kPlpRotated},
      {"PLP_MOD_LSB", Bits(6, 6, 7)},
      {"FRAME_INTERVAL_MSB", Bit(7, 0)},
      {"PLP_NUM_BLOCKS_MAX_LSB", Bits(7, 1, 7)},
      {"TIME_IL_LENGTH_MSB", Bit(8, 0)},
      {"FRAME_INTERVAL_LSB", Bits(8, 1, 7)},
      {"TIME_IL_TYPE", Bit(9, 0)},
      {"TIME_IL_LENGTH_LSB", Bits(9, 1, 7)},
      {"RESERVED_1_1", Bits(10, 0, 5)},
      {"IN_BAND_B_FLAG", Bit(10, 6)},
      {"IN_BAND_A_FLAG", Bit(10, 7)},
      {"STATIC_FLAG", Bit(11, 0)},
      {"PLP_MODE", Bits(11, 1, 2), kPlpModes},
      {"RESERVED_1_2", Bits(11, 3, 7)},
      {"STATIC_PADDING_FLAG", Bit(12, 0)}}},
    {Si2164_L1_DVBT2_TX_ID.code,
     "DVBT2_TX_ID",
     {},
     8,
     {{"TX_ID_AVAILABILITY", Byte(1)},
      {"CELL_ID", Word16(2)},
      {"NETWORK_ID", Word16(4)},
      {"T2_SYSTEM_ID", Word16(6)}}},
};

// DVBC_STATUS adds nothing to the shared status rows, so its reply ends with byte 8 and is 9 bytes
// long. In DVBC2_STATUS, byte 8 starts with a three-bit state, which moves the constellation to
// bits 3 to 6 and the inversion flag to bit 7. Its last field is a 32-bit frequency at byte 12,
// giving 16 bytes in all. When a field is added at the end of a reply, the length in the row has
// to grow with it.
const Si2164Layout kCableAndSatelliteCommands[] = {
    {Si2164_L1_DVBC_STATUS.code, "DVBC_STATUS", kOneFlag, 9, StandardStatus(kDvbCConstellations, {})},
    {Si2164_L1_DVBC2_STATUS.code, "DVBC2_STATUS", kOneFlag, 16,
     Joined({kChanges, Fields{{"NOTDVBC2INT", Bit(1, 5), kChanged}, {"REQINT", Bit(1, 6), kChanged}}, kStates,
             Fields{{"NOTDVBC2", Bit(2, 5), kNotDvbC2}, {"REQ", Bit(2, 6), kRequest}}, kQuality,
             Fields{{"DVBC2_STATUS", Bits(8, 0, 2), kDvbC2States},
                    {"CONSTELLATION", Bits(8, 3, 6), kDvbC2Constellations},
                    {"SP_INV", Bit(8, 7), kInverted},
                    {"CODE_RATE", Bits(9, 0, 3), kDvbC2Rates},
                    {"GUARD_INT", Bits(9, 4, 6), kDvbC2Guards},
                    {"DS_ID", Byte(10)},
                    {"PLP_ID", Byte(11)},
                    {"RF_FREQ", Word32(12)}}})},
    {Si2164_L1_DVBC2_CTRL.code, "DVBC2_CTRL", kActionAndFrequency, 1},
    {Si2164_L1_DVBC2_DS_PLP_SELECT.code, "DVBC2_DS_PLP_SELECT", {{Byte(1)}, {Bit(2, 0)}, {Byte(3)}}, 1},
    {Si2164_L1_DVBC2_PLP_INFO.code,
     "DVBC2_PLP_INFO",
     {{Byte(1)}, {Bit(2, 0)}, {Byte(3)}},
     3,
     {{"PLP_ID", Byte(1)},
      {"PLP_PAYLOAD_TYPE", Bits(2, 0, 4), kPayloadTypes},
      {"PLP_TYPE", Bits(2, 5, 6), kDvbC2PlpTypes},
      {"PLP_BUNDLED", Bit(2, 7), kBundled}}},
    {Si2164_L1_DVBC2_DS_INFO.code,
     "DVBC2_DS_INFO",
     {{Byte(1)}, {Bit(2, 0)}},
     8,
     {{"DS_ID", Byte(1)},
      {"DSLICE_NUM_PLP", Byte(2)},
      {"RESERVED_2", Byte(3)},
      {"DSLICE_TUNE_POS_HZ", Word32(4)}}},
    {Si2164_L1_DVBC2_SYS_INFO.code,
     "DVBC2_SYS_INFO",
     {},
     16,
     {{"NUM_DSLICE", Byte(1)},
      {"NETWORK_ID", Word16(2)},
      {"C2_BANDWIDTH_HZ", Word32(4)},
      {"START_FREQUENCY_HZ", Word32(8)},
      {"C2_SYSTEM_ID", Word16(12)},
      {"RESERVED_4", Word16(14)}}},
    {Si2164_L1_MCNS_STATUS.code, "MCNS_STATUS", kOneFlag, 10,
     StandardStatus(kMcnsConstellations, {{"INTERLEAVING", Bits(9, 0, 3), kMcnsInterleavers}})},
    {Si2164_L1_DVBS_STATUS.code, "DVBS_STATUS", kOneFlag, 10,
     StandardStatus(kDvbSConstellations, {{"CODE_RATE", Bits(9, 0, 3), kDvbSRates}})},
    {Si2164_L1_DVBS2_STATUS.code, "DVBS2_STATUS", kOneFlag, 10,
     StandardStatus(kDvbS2Constellations,
                    {{"PILOTS", Bit(8, 7), kPilots}, {"CODE_RATE", Bits(9, 0, 3), kDvbS2Rates}})},
};

// The search goes through these tables only. A new table that is not listed here would leave its
// commands unknown to Si2164_L1_DispatchCommand().
constexpr std::span<const Si2164Layout> kGroups[] = {kSystemCommands, kDataCommands, kTerrestrialCommands,
                                                     kCableAndSatelliteCommands};

}  // namespace

// Goes through the tables in turn and returns the first row with this code, so codes must be
// unique across all of them. The pointer leads into a table that lasts as long as the program,
// which lets Si2164Reply keep a reference to the row. A null result means an unknown code, and
// callers that can't be sure of theirs must test for it.
const Si2164Layout* FindSi2164Layout(uint32_t code) {
    for (const auto group : kGroups) {
        const auto layout = std::ranges::find(group, code, &Si2164Layout::code);
        if (layout != group.end()) return &*layout;
    }
    return nullptr;
}

// The view refers to a constant table, so it stays valid and may be kept.
std::span<const Si2164Field> Si2164StatusFields() {
    return kStatusFields;
}

}  // namespace strevan
