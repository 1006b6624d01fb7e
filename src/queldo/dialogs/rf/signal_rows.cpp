/*
 * Turns the signalling reported by the receiver into labelled rows for a tree view. Coded values
 * are looked up in lists of names and plain numbers are printed as they are, both through the Row
 * overloads. The functions for each standard return flat lists, PlpRow gives a row with children
 * of its own, and SignalRoot hangs the finished rows under the name of the standard.
 */
#include "queldo/dialogs/rf/signal_rows.h"

#include "kvt2api/include/receiver_types.h"

namespace strevan {
namespace {

constexpr TextStyle kLabel{0x606060, true};
constexpr TextStyle kValue{0xB16200, true};

using Names = std::initializer_list<const char*>;

// In these lists the position of a name is the value it stands for: an FFT mode of 1 is shown as
// "4K". Inserting a name anywhere but at the end would relabel the values after it.
constexpr Names kFftModes = {"2K", "4K", "8K", "16K", "32K"};
constexpr Names kConstellations = {"AUTO",    "16 QAM", "32 QAM", "64 QAM",   "128 QAM",
                                   "256 QAM", "QPSK",   "8PSK",   "1024 QAM", "4096 QAM"};
constexpr Names kCodeRates = {"1/2", "2/3",  "3/4", "4/5", "5/6", "7/8",
                              "8/9", "9/10", "1/3", "1/4", "2/5", "3/5"};
constexpr Names kGuardIntervals = {"1/32", "1/16", "1/8", "1/4", "1/128", "19/128", "19/256", "1/64"};
constexpr Names kUses = {"Not Use", "Use"};

TreeRow Row(const char* label, std::string value) {
    // The label also serves as the key, so rows that share a parent need different labels or a key
    // made distinct afterwards.
    return {.key = label, .label = {{label, kLabel}, {std::move(value), kValue}}};
}

TreeRow Row(const char* label, int value) {
    return Row(label, std::to_string(value));
}

TreeRow Row(const char* label, int value, Names names) {
    // The cast turns a negative value into a huge one, so a single comparison catches both ends:
    // with the five FFT modes, -1 and 5 both give "Unknown". The name is copied into a string
    // during the call, so a list written in the argument need not live longer.
    return Row(label, size_t(value) < names.size() ? names.begin()[value] : "Unknown");
}

}  // namespace

TreeRows DvbTRows(const RfSignalDvbT& signal) {
    return {
        Row("FFT Mode :", signal.fftMode, kFftModes),
        Row("Constellation :", signal.constellation, kConstellations),
        Row("Code Rate (High Priority) :", signal.codeRateHp, kCodeRates),
        Row("Code Rate (Low Priority) :", signal.codeRateLp, kCodeRates),
        Row("Guard Interval :", signal.guardInterval, kGuardIntervals),
    };
}

TreeRows DvbCRows(const RfSignalDvbC& signal) {
    return {
        Row("Constellation:", signal.constellation, kConstellations),
        Row("Symbol rate:", signal.symbolRate),
    };
}

TreeRows DvbT2Rows(const RfSignalDvbT2& signal, const _QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_& transmitter) {
    return {
        Row("T2 Version :", signal.version, {"V1.1.1", "V1.2.1", "V1.3.1"}),
        Row("Profile :", signal.profile, {"Any", "BASE", "LITE"}),
        Row("BW extension :", signal.bandwidthExtension, kUses),
        Row("Tx mode :", signal.transmissionMode, {"SISO", "MISO"}),
        Row("Future Extension Frame :", signal.futureExtensionFrames, kUses),
        Row("Guard Interval :", signal.guardInterval, kGuardIntervals),
        Row("FFT mode :", signal.fftMode, kFftModes),
        Row("FEC frame :", signal.fecFrame, {"SHORT", "NORMAL"}),
        Row("Pilot Pattern :", signal.pilotPattern, {"PP1", "PP2", "PP3", "PP4", "PP5", "PP6", "PP7", "PP8"}),
        Row("TxID Availability :", transmitter.u1_TxIdAvailability),
        Row("Cell ID :", int(transmitter.u4_CellId)),
        Row("Network ID :", int(transmitter.u4_NetworkId)),
        Row("T2 System ID :", int(transmitter.u4_T2SystemId)),
        Row("Num of PLP :", signal.plpCount),
    };
}

TreeRow PlpRow(const _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_& plp) {
    TreeRow row = Row("PLP ID:", plp.id);
    // The PLPs of one signal share the label, so the id keeps their keys apart: PLP 7 gets "PLP
    // ID:7".
    row.key += std::to_string(plp.id);
    // Code rate and modulation have lists of their own because their numbering differs from the
    // shared ones: a code rate of 1 is 3/5 here, but 2/3 in kCodeRates.
    row.children = {
        Row("PLP type:", plp.type, {"Common", "Type1", "Type2"}),
        Row("PLP payload type:", plp.payloadType, {"GFPS", "GCS", "GSE", "TS"}),
        Row("FF flag:", plp.ffFlag),
        Row("First RF idx:", plp.firstRfIndex),
        Row("First frame idx:", plp.firstFrameIndex),
        Row("PLP group ID:", plp.groupId),
        Row("PLP code rate:", plp.codeRate, {"1/2", "3/5", "2/3", "3/4", "4/5", "5/6"}),
        Row("PLP modulation:", plp.modulation,
            {"QPSK", "16 QAM", "64 QAM", "256 QAM", "reserved", "reserved"}),
        Row("PLP rotation:", plp.rotation, {"NOT ROTATED", "ROTATED"}),
        Row("FEC type:", plp.fecType, {"16K LDPC", "64K LDPC"}),
        Row("Number of blocks Max.:", plp.maxBlocks),
        Row("Frame Interval:", plp.frameInterval),
        Row("Time IL length:", plp.timeInterleavingLength),
        Row("Time IL type:", plp.timeInterleavingType),
        Row("In-band flag A:", plp.inBandAFlag),
        Row("In-band flag B:", plp.inBandBFlag),
        Row("PLP mode:", plp.mode, {"NOT_SPECIFIED", "NORMAL_MODE", "HIGH_EFFICIENCY_MODE", "RESERVED"}),
        Row("Static flag:", plp.staticFlag),
        Row("Static padding flag:", plp.staticPaddingFlag),
    };
    return row;
}

TreeRow SignalRoot(const std::string& standard, TreeRows rows) {
    // Without a lock, or for a reading without details, a placeholder keeps the root from standing
    // there without children.
    if (rows.empty()) rows.push_back({.label = {{"No Information", kLabel}}});
    return {.key = standard, .label = {{standard, kValue}}, .children = std::move(rows), .expanded = true};
}

}  // namespace strevan
