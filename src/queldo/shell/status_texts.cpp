/*
 * Turns the configuration and status into the strings of the status bar, without touching any
 * widget. MakeStatusTexts chooses by input port which clock, rate and description apply, and the
 * helpers above it format each part. Run state, mode and recording do not depend on the port.
 * Values that select a name go through tables of number and text, so the numbers there must match
 * those of the enums and settings they are looked up with.
 */
#include "queldo/shell/status_texts.h"

#include <chrono>

#include "common/channel_plans.h"
#include "common/number_text.h"
#include "common/value_names.h"
#include "platform/utf16.h"
#include "queldo/dialogs/input_texts.h"

namespace strevan {
namespace {

using Speed = _QUELDO_INPUT_FILE_SPEED_e;

constexpr ValueName kRunStates[] = {{0, "Stop"}, {1, "Play"}, {2, "Pause"}};
constexpr ValueName kModes[] = {{0, "MPEG-2"}, {1, "DVB"}, {2, "ATSC"}, {3, "ISDB"}};

// The last entry of this table and of those below catches numbers that are not listed.
constexpr ValueName kUsDemodulators[] = {{0, "8VSB"}, {1, "64QAM"}, {2, "256QAM"}, Otherwise("Unknown")};
constexpr ValueName kBandwidths[] = {{0, "1.7MHz"}, {1, "5MHz"}, {2, "6MHz"},
                                     {3, "7MHz"},   {4, "8MHz"}, Otherwise("Unknown")};
constexpr ValueName kPriorities[] = {{0, "High Priority"}, {1, "Low Priority"}, Otherwise("Unknown")};
constexpr ValueName kLockModes[] = {
    {0, "Profile:Auto"}, {1, "Profile:Base"}, {2, "Profile:Lite"}, Otherwise("Unknown")};
constexpr ValueName kConstellations[] = {{0, "QAM:Auto"}, {1, "16 QAM"},   {2, "32 QAM"},       {3, "64 QAM"},
                                         {4, "128 QAM"},  {5, "256 QAM"},  {6, "QPSK"},         {7, "8PSK"},
                                         {8, "1024 QAM"}, {9, "4096 QAM"}, Otherwise("Unknown")};

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;

// Gives 0 while either time has no year yet, and also when `to` lies before `from`, so callers
// never format a negative span.
int64_t SecondsBetween(const LocalTime& from, const LocalTime& to) {
    using namespace std::chrono;
    // The fields are taken as they stand, with no time zone applied. Going through calendar days
    // makes spans across the end of a month or year come out right.
    const auto point = [](const LocalTime& time) {
        return sys_days(year(time.year) / time.month / time.day) + hours(time.hour) + minutes(time.minute) +
               seconds(time.second);
    };
    if (from.year == 0 || to.year == 0) return 0;
    return std::max<int64_t>(0, (point(to) - point(from)).count());
}

// The hours go on counting past a day.
std::string HoursText(int64_t seconds) {
    // 90061 seconds give "25:01:01".
    return fmt::sprintf("%02d:%02d:%02d", seconds / kSecondsPerHour, seconds / 60 % 60, seconds % 60);
}

// The days are split off first, so the hours stay below 24: 90061 seconds give "01:01:01:01".
std::string ElapsedText(const LocalTime& from, const LocalTime& to) {
    const int64_t seconds = SecondsBetween(from, to);
    return fmt::sprintf("%02d:%s", seconds / kSecondsPerDay, HoursText(seconds % kSecondsPerDay));
}

// The division drops the remainder: 1999 bit/s reads as 1 Kbps, and anything under 1000 as 0.
std::string RateText(uint32_t bitrate) {
    return WithThousands(bitrate / 1000) + " Kbps";
}

// Shows the path from its last slash on, the slash included: "/data/a.ts" gives "/a.ts". A path
// without a slash is shown whole.
std::string FileText(const _QUELDO_CONFIG_t& config) {
    const std::string path = FieldText(config.sz_FilePath);
    const size_t slash = path.rfind('/');
    return fmt::sprintf("FILE Input(%s): %s", config.s4_FileSpeed == Speed::RealTime ? "1x" : "Max",
                        slash == std::string::npos ? path : path.substr(slash));
}

// Each text ends in a space, as RfText puts the frequency or channel straight after it.
std::string EuDemodulatorText(const _QUELDO_CONFIG_t& config) {
    using enum _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e;
    switch (config.s4_RF_DemodSel_EU) {
        case DvbT:
            return fmt::sprintf("DVB-T (BW:%s) (%s) ", NameOf(kBandwidths, config.dvbT.s4_Bandwidth),
                                NameOf(kPriorities, config.dvbT.s4_Stream));
        case DvbT2:
            // A PLP id of -1 stands for automatic choice; others are shown as numbers.
            return fmt::sprintf("DVB-T2 (BW:%s) (%s) (PlpID:%s) ",
                                NameOf(kBandwidths, config.dvbT2.s4_Bandwidth),
                                NameOf(kLockModes, config.dvbT2.s4_LockMode),
                                config.dvbT2.s4_PlpId == -1 ? "Auto" : std::to_string(config.dvbT2.s4_PlpId));
        case DvbC:
            // The symbol rate is held in symbols per second: 6900000 reads as "6.900 Msps".
            return fmt::sprintf("DVB-C (%s) (%1.3f Msps) ",
                                NameOf(kConstellations, config.dvbC.s4_Constellation),
                                config.dvbC.u4_SymbolRate / 1e6);
        case DvbC2: return "DVB-C2 ";
        default: return "Unknown ";
    }
}

// The demodulator is named only for the two receiver boards; with another variant the text goes
// straight on to the frequency or channel.
std::string RfText(const _QUELDO_CONFIG_t& config, BoardVariant boardVariant) {
    std::string text = "RF Input: ";
    if (boardVariant == BoardVariant::UsReceiver)
        text += fmt::sprintf("%s ", NameOf(kUsDemodulators, int(config.s4_RF_DemodSel_US)));
    if (boardVariant == BoardVariant::EuReceiver) text += EuDemodulatorText(config);
    // The same field holds a frequency in kHz for this source and a channel of the chosen plan for
    // the others, so the source must be checked before it is read.
    if (config.s4_RF_Source == _QUELDO_INPUT_HW_RF_SOURCE_e::Frequency)
        return text + WithThousands(config.u4_RF_FreqOrChannel) + " KHz";

    const int source = int(config.s4_RF_Source);
    const std::optional<RfChannel> channel = FindChannel(source, config.u4_RF_FreqOrChannel);
    // A channel the plan does not know replaces the whole text, demodulator included.
    if (!channel) return "RF Input: -";
    // Dereferenced without a check, relying on a source that has just yielded a channel to have a
    // plan.
    const ChannelPlan& plan = *FindChannelPlan(source);
    return text + fmt::sprintf("%s %s Ch (%s)", plan.shortName, plan.Label(*channel),
                               FrequencyText(channel->frequencyKhz));
}

}  // namespace

// The input starts as "-" and the other texts as empty, which is what a port without a case below
// keeps. An empty `recording` tells the status bar to hide that label.
StatusTexts MakeStatusTexts(const _QUELDO_CONFIG_t& config, const _QUELDO_STATUS_t& status) {
    StatusTexts texts{.runState = std::string(NameOf(kRunStates, int(status.s4_RunState))),
                      .mode = std::string(NameOf(kModes, int(config.s4_AnalyzeMode))),
                      .input = "-"};
    using enum _QUELDO_INPUT_PORT_e;
    switch (config.s4_InputPort) {
        case TsIn:
            texts.input = config.s4_HW_TSIn_Port == _QUELDO_INPUT_HW_TS_INPUT_e::Asi ? "TS Input: ASI"
                                                                                     : "TS Input: SMPTE-310M";
            // TsIn and Rf both read the device's start and last-read times, while Ip has a pair of
            // its own.
            texts.time = ElapsedText(status.st_DeviceStart, status.st_DeviceLastRead);
            texts.signal = RateText(status.u4_DeviceRxRate);
            break;
        case File:
            texts.input = FileText(config);
            // Position and length are converted with the same bitrate, so the two times can be
            // compared.
            texts.time = PlayTimeText(status.s8_FilePos, config.u4_FileBitrate) + " / " +
                         PlayTimeText(status.s8_FileLength, config.u4_FileBitrate);
            texts.signal = RateText(config.u4_FileBitrate);
            break;
        case Ip:
            texts.input = fmt::sprintf(R"(IP Input: udp:\\%d.%d.%d.%d:%d)", config.u1_IP_DestAddr[0],
                                       config.u1_IP_DestAddr[1], config.u1_IP_DestAddr[2],
                                       config.u1_IP_DestAddr[3], config.u2_IP_DestPort);
            texts.time = ElapsedText(status.st_IpStart, status.st_IpLastRead);
            texts.signal = RateText(status.u4_IpRxRate);
            break;
        case Rf:
            texts.input = RfText(config, status.hardware.s4_BoardVariant);
            texts.time = ElapsedText(status.st_DeviceStart, status.st_DeviceLastRead);
            // For RF the signal text tells of lock, MER and power instead of a bitrate.
            texts.signal = LockText(status.s4_Lock == 1, status.f8_Mer, status.s4_PowerDbm);
            break;
        default: break;
    }
    // Follows the setting and not the run state, so the text can show while the REC lamp is off.
    if (config.record.s4_TsRecord == 1) {
        // The shift by 20 divides by 1048576 and rounds down: 5000000000 bytes give 4768.
        texts.recording = fmt::sprintf("%s (%s MBytes)",
                                       HoursText(SecondsBetween(status.st_RecordStart, status.st_RecordNow)),
                                       WithThousands(uint64_t(status.s8_RecordLength) >> 20));
    }
    return texts;
}

}  // namespace strevan
