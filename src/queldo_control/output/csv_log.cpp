/*
 * Turns events and check errors into tab-separated lines and writes them to a stamped .csv file in
 * UTF-16. Each Write builds its columns from the name tables and hands the text to AddLine, which
 * stamps it and gathers it in waiting_ until WriteOut sends a block. The first line brings the
 * header, and the first block creates the file. A failed write sets failed_, which stops further
 * lines until Close, and Flush hands the error to the caller. AdmitCheck has to be asked before a
 * check's line is given, since Write does not limit the rate itself.
 */
#include "queldo_control/output/csv_log.h"

#include <utility>

#include "common/channel_plans.h"
#include "common/table_id.h"
#include "common/value_names.h"
#include "platform/clock.h"
#include "queldo_control/include/event_texts.h"
#include "queldo_control/include/si_records.h"
#include "queldo_control/output/stamped_file.h"

namespace strevan {
namespace {

using Mode = _QUELDO_ANALYZE_MODE_e;

constexpr ValueName kModeNames[] = {{1, "DVB"}, {2, "ATSC"}, {3, "ISDB"}, Otherwise("MPEG2")};

// The names that the window gives the tables, so that a line of the log and a row of the window agree.
constexpr ValueName kCommonNames[] = {
    {TableId::Pat, "PAT"}, {TableId::Cat, "CAT"}, {TableId::Pmt, "PMT"}, {TableId::Tsdt, "TSDT"},
    {TableId::Ait, "AIT"}, {0x80, 0x81, "ECM"},   {0x82, 0x8F, "EMM"},   {TableId::SpliceInfo, "SIT"}};
constexpr ValueName kMpeg2Names[] = {{TableId::Nit, "NIT-Actual"}};
constexpr ValueName kPsipNames[] = {
    {TableId::Mgt, "MGT"}, {TableId::Tvct, "TVCT"},   {TableId::Cvct, "CVCT"},
    {TableId::Rrt, "RRT"}, {TableId::AtscEit, "EIT"}, {TableId::Ett, "ETT"},
    {TableId::Stt, "STT"}, {TableId::Dcct, "DCCT"},   {TableId::Dccsct, "DCCSCT"}};
constexpr ValueName kDvbNames[] = {
    {kMipTableId, "MIP"},
    {TableId::Nit, "NIT-Actual"},
    {TableId::NitOther, "NIT-Other"},
    {TableId::Sdt, "SDT-Actual"},
    {TableId::SdtOther, "SDT-Other"},
    {TableId::Bat, "BAT"},
    {TableId::Eit, "EIT-Actual p/f"},
    {TableId::EitOther, "EIT-Other p/f"},
    {TableId::EitScheduleFirst, TableId::EitScheduleLast, "EIT-Actual Schedule"},
    {TableId::EitScheduleOtherFirst, TableId::EitScheduleOtherLast, "EIT-Other Schedule"},
    {TableId::Tdt, "TDT"},
    {TableId::Rst, "RST"},
    {TableId::St, "ST"},
    {TableId::Tot, "TOT"},
    {TableId::Container, "CT"},
    {TableId::Rct, "RCT"},
    {TableId::Cit, "CIT"},
    {TableId::Rnt, "RNT"},
    {TableId::Dit, "DIT"},
    {TableId::Sit, "SIT"},
};

// Each text fills two columns, level and message. SystemText passes the event code along with
// whichever it picks, and a text without a placeholder ignores it.
constexpr ValueName kPlainEvents[] = {
    {EV_START, EV_RESUME, "Normal \tStart"},
    {EV_PAUSE, "Normal \tPause"},
    {EV_STOP, "Normal \tStop"},
    {EV_PCR_PREDICTION_ACTIVE, "Normal \tPCR prediction active"},
    {EV_PCR_PREDICTION_FAILED, "Warnning \tPCR prediction failed"},
    {EV_UNKNOWN_PIDS_CLEANED, "Warnning \tClean Unkown PIDs"},
    {EV_PLAYER_PACKET_LOSS, "Warnning \tMedia Player Packet Loss Occur"},
    {EV_FATAL_DEVICE_REMOVED, EV_FATAL_SECTION_POOL, "Error \tTerminate With Code : 0x%04X"},
    {EV_FATAL_UNIT_STORE, "Error \tTerminate With Code : 0x%04X"},
    Otherwise("Error \tUnknown Event 0x%04X"),
};

// The columns "Message Type" and "Level"; the first row that holds a code counts.
constexpr ValueName kCheckColumns[] = {
    {TR_SYNC_LOCK, TR_SYNC_LOSS, "TR101290 \t1.1"},
    {TR_SYNC_BYTE_ERROR, "TR101290 \t1.2"},
    {TR_PAT_REPETITION, TR_PAT_SCRAMBLE, "TR101290 \t1.3"},
    {TR_CC_ERROR, "TR101290 \t1.4"},
    {TR_PMT_REPETITION, TR_PMT_SCRAMBLE, "TR101290 \t1.5"},
    {TR_TEI, "TR101290 \t2.1"},
    {TR_CRC, "TR101290 \t2.2"},
    {TR_PCR_REPETITION, TR_PCR_DISCONTINUITY, "TR101290 \t2.3"},
    {TR_PCR_ACCURACY, "TR101290 \t2.4"},
    {TR_PTS_REPETITION, "TR101290 \t2.5"},
    {TR_CAT_TABLE_ID, TR_CAT_SCRAMBLE, "TR101290 \t2.6"},
    {TR_NIT_ACT_REPETITION, TR_NIT_TABLE_ID, "TR101290 \t3.1"},
    {TR_BAT_REPETITION, TR_EIT_OTH_SCHED_REPETITION, "TR101290 \t3.2"},
    {TR_UNREFERENCED_PID, "TR101290 \t3.4"},
    {TR_SDT_ACT_REPETITION, TR_SDT_TABLE_ID, "TR101290 \t3.5"},
    {TR_EIT_ACT_PF_REPETITION, TR_EIT_PF_EXIST, "TR101290 \t3.6"},
    {TR_RST_REPETITION, TR_RST_TABLE_ID, "TR101290 \t3.7"},
    {TR_TDT_REPETITION, TR_TDT_TABLE_ID, "TR101290 \t3.8"},
    {TR_MGT_TABLE_ID, "TR101290 \t4.1"},
    {TR_TVCT_TABLE_ID, "TR101290 \t4.2"},
    {TR_RRT_TABLE_ID, "TR101290 \t4.3"},
    {TR_EIT_TABLE_ID, TR_EIT_SCRAMBLE, "TR101290 \t4.4"},
    {TR_ETT_TABLE_ID, TR_ETT_SCRAMBLE, "TR101290 \t4.5"},
    {TR_STT_TABLE_ID, "TR101290 \t4.6"},
    {A78_MGT_REPETITION, A78_MGT_SCRAMBLE, "ATSC A78 \t1"},
    {A78_VCT_REPETITION, A78_VCT_SCRAMBLE, "ATSC A78 \t2"},
    {A78_RRT_REPETITION, A78_RRT_SCRAMBLE, "ATSC A78 \t3"},
    {A78_EIT0_REPETITION, A78_EIT3_REPETITION, "ATSC A78 \t4"},
    {A78_STT_REPETITION, "ATSC A78 \t6"},
    {ETC_MER, "Etc \t1"},
    {ETC_RF_POWER, "Etc \t2"},
    {ETC_PTS_PCR, "Etc \t3"},
    {TR_CAT_MISSING, "TR101290 \t2.6"},
};

NumberStyle NumbersOf(const _QUELDO_CONFIG_t& config) {
    return NumberStyle(config.display.s4_DecimalNumbers != 0);
}

// ISDB has no list of its own, so there just the common names are found and other ids print as
// Unknown.
ValueNames ModeNames(Mode mode) {
    switch (mode) {
        case Mode::Dvb: return kDvbNames;
        case Mode::Atsc: return kPsipNames;
        case Mode::Isdb: return {};
        case Mode::Mpeg2: break;
    }
    return kMpeg2Names;
}

std::string_view TableName(uint8_t tableId, Mode mode) {
    std::string_view name = NameOf(kCommonNames, tableId);
    // The common names win: 0x81 is ECM in each mode, and the mode's list is asked just for ids
    // that they lack.
    if (name.empty()) name = NameOf(ModeNames(mode), tableId);
    return name.empty() ? "Unknown" : name;
}

// The columns "Level" and "Message".
std::string SystemText(const _EventLogUnit_t& event, const _QUELDO_CONFIG_t& config) {
    // Called only for table events, since p1 is a table id just there; a recording event, for one,
    // carries a file number in it.
    const auto tableText = [&] {
        return TableEventText(event, NumbersOf(config), TableName(event.p1, config.s4_AnalyzeMode));
    };
    switch (event.code) {
        case EV_TS_RECORD:
        case EV_EVENT_RECORD:
            return (IsRecordFailure(event) ? "Error \t" : "Normal \t") + RecordEventText(event);
        case EV_TABLE_UPDATED: return "Normal \t" + tableText();
        case EV_TABLE_UPDATE_FAILED:
        case EV_TOTAL_INFO_FAILED: return "Warnning \t" + tableText();
        case EV_INPUT_BUFFER_OVERFLOW: return "Warnning \t" + OverflowEventText(event);
        case EV_INPUT_UNKNOWN_DATAGRAMS: return "Warnning \t" + UnknownDatagramsText(event);
        default: return fmt::sprintf(NameOf(kPlainEvents, event.code), static_cast<int32_t>(event.code));
    }
}

bool IsWanted(const _EventLogUnit_t& event, const _QUELDO_RECORD_Config_t& settings) {
    if (settings.s4_LogSystem != 1 || event.code == EV_TR_STATUS_CHANGED) return false;
    if (event.code != EV_TABLE_UPDATED) return true;
    // The ids from RRT to STT, 0xCA to 0xCD, also take in the ATSC EIT and ETT. Their updates need
    // both settings, while an MGT at 0xC7 needs only s4_LogTableUpdate.
    const bool isMinor = event.p1 >= TableId::Rrt && event.p1 <= TableId::Stt;
    return settings.s4_LogTableUpdate == 1 && (!isMinor || settings.s4_LogMinorTableUpdate == 1);
}

std::string RfText(const _QUELDO_CONFIG_t& config) {
    const auto source = static_cast<int>(config.s4_RF_Source);
    const auto channel = FindChannel(source, config.u4_RF_FreqOrChannel);
    // Without a channel for the value, it is printed as a frequency in kHz.
    if (!channel) return WithThousands(config.u4_RF_FreqOrChannel) + " KHz";
    const ChannelPlan& plan = *FindChannelPlan(source);
    return fmt::sprintf("%s %s Ch (%s)", plan.shortName, plan.Label(*channel),
                        FrequencyText(channel->frequencyKhz));
}

std::string InputLine(const _QUELDO_CONFIG_t& config) {
    const auto& [a, b, c, d] = config.u1_IP_DestAddr;
    switch (config.s4_InputPort) {
        case _QUELDO_INPUT_PORT_e::File:
            return fmt::sprintf("Input : FILE Input(%s): %s", config.IsFileAtMax() ? "Max" : "1x",
                                FieldText(config.sz_FilePath));
        case _QUELDO_INPUT_PORT_e::Ip:
            return fmt::sprintf("Input : IP Input: udp:\\\\%d.%d.%d.%d:%d", a, b, c, d,
                                config.u2_IP_DestPort);
        case _QUELDO_INPUT_PORT_e::Rf: return "RF Input: " + RfText(config);
        default:
            return fmt::sprintf(
                "Input : TS Input: %s",
                config.s4_HW_TSIn_Port == _QUELDO_INPUT_HW_TS_INPUT_e::Asi ? "ASI" : "SMPTE-310M");
    }
}

}  // namespace

void CsvLog::Write(const _EventLogUnit_t& event) {
    if (config_.record.s4_LogEnable != 1 || failed_ || !IsWanted(event, config_.record)) return;
    AddLine(event.when, "System \t" + SystemText(event, config_));
}

void CsvLog::Write(const TrItem& item) {
    // Asked again here, as a line can wait in EventLogger while an earlier one fails to be written
    // and sets failed_.
    if (!WantsChecks()) return;
    AddLine(item.when,
            fmt::sprintf("%s \t%s", NameOf(kCheckColumns, item.code),
                         TrEventText(item, NumbersOf(config_), TableName(item.p2, config_.s4_AnalyzeMode))));
}

void CsvLog::Begin() {
    // begun_ outlives waiting_, which each WriteOut empties, so the header is not repeated within
    // a run; Close clears it for the next.
    if (std::exchange(begun_, true)) return;
    waiting_ = fmt::sprintf(
        "Strevan Log Data\r\n\r\nConfig\r\nAnalyze Mode : %s\r\n%s\r\n\r\n%s \tMessage Type \tLevel "
        "\tMessage\r\n",
        NameOf(kModeNames, static_cast<uint64_t>(config_.s4_AnalyzeMode)), InputLine(config_),
        config_.IsFileInput() ? "Time (File Pos)" : "Date Time");
}

bool CsvLog::AdmitCheck(const EventTime& when, std::optional<LeftOut>& leftOut) {
    if (config_.IsFileAtMax()) return true;
    const TimePoint now = Now();
    // The second starts with a check, not on the clock's tick: the first check a full second or
    // more after the last start opens a new one.
    if (now - second_ >= std::chrono::seconds(1)) {
        second_ = now;
        checkLines_ = 0;
        // Taken before this check is counted, so the number belongs wholly to the time before it.
        // With 12,000 checks in one second, 10,000 are admitted, and the first check of a later
        // one hands over 2,000.
        leftOut = TakeLeftOut();
    }
    if (checkLines_ < kCheckLinesPerSecond) {
        ++checkLines_;
        return true;
    }
    ++leftOut_;
    // The summary line takes the time and place of the last check refused, not those of the check
    // that brings it out.
    lastLeftOut_ = when;
    return false;
}

std::optional<CsvLog::LeftOut> CsvLog::TakeLeftOut() {
    // Setting the count to zero keeps it from being told twice. CloseFile also calls this, as the
    // last second of a run has no later check to end it.
    const uint64_t count = std::exchange(leftOut_, 0);
    if (count == 0) return std::nullopt;
    return LeftOut{lastLeftOut_, count};
}

void CsvLog::Write(const LeftOut& leftOut) {
    // No setting is tested: LogCheck counts a check only once WantsChecks has held, so a count
    // means that checks were wanted.
    if (failed_) return;
    // fmt takes the width from the argument, so %u prints the whole 64-bit count.
    AddLine(leftOut.when,
            fmt::sprintf("System \tWarnning \tLog Overflow : %u lines of checks not written", leftOut.count));
}

// The header comes with the first line, so a run that logs nothing leaves no file.
void CsvLog::AddLine(const EventTime& when, const std::string& text) {
    Begin();
    const LocalTime& time = when.localTime;
    waiting_ += config_.IsFileInput()
                    ? fmt::sprintf("%s (%d)", FileTimeText(when.fileSeconds), when.filePosition)
                    : fmt::sprintf("%04d-%02d-%02d, %02d:%02d:%02d", time.year, time.month, time.day,
                                   time.hour, time.minute, time.second);
    waiting_.append(" \t").append(text).append("\r\n");
    // Tested after the whole line is in, so a line is never split between two blocks. The size is
    // that of the text before its conversion to UTF-16.
    if (waiting_.size() >= kBlockBytes) WriteOut();
}

void CsvLog::WriteOut() {
    if (waiting_.empty() || failed_) return;
    std::error_code error;
    if (!file_.IsOpen()) {
        error =
            CreateStampedFile(file_, config_.record.sz_LogPath, LocalNow(), ".csv", &status_.sz_LogSuffix);
    }
    if (!error) error = file_.WriteUtf16(waiting_);
    // Emptied on failure too: those lines are lost, not tried again.
    waiting_.clear();
    failed_ = static_cast<bool>(error);
    // The write may have been started by AddLine, which returns nothing, so the error is kept
    // until the next Flush.
    if (!error_) error_ = error;
}

std::error_code CsvLog::Flush() {
    WriteOut();
    // Cleared as it is returned, so one failure is reported once.
    return std::exchange(error_, {});
}

void CsvLog::Close() {
    // Lines still waiting are dropped here, so Flush has to come first.
    file_.Close();
    waiting_.clear();
    begun_ = failed_ = false;
    error_ = {};
    checkLines_ = 0;
    leftOut_ = 0;
    second_ = {};
}

}  // namespace strevan
