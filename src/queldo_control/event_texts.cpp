#include "queldo_control/include/event_texts.h"

#include "common/table_id.h"
#include "queldo_control/tables/table_traits.h"

namespace strevan {
namespace {

// The errors whose text is its format with p1, p2 and p3 put in. "{}" stands for the table_id that was due.
struct ErrorText {
    EventCode code;
    std::string_view format;
    uint8_t dueTableId = 0;
};

constexpr ErrorText kErrorTexts[] = {
    {TR_SYNC_LOCK, "TS Sync Lock"},
    {TR_SYNC_LOSS, "TS Sync Loss"},
    {TR_PAT_REPETITION, "PAT Repetition Error [%d ms]"},
    {TR_PAT_TABLE_ID, "PAT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Pat},
    {TR_PAT_SCRAMBLE, "PAT Scramble Control Error [Correct:00/Read:%02d]"},
    {TR_CC_ERROR, "TS Continuity Counter Error [PID:0x%04X (0x%02X)->(0x%02X)]"},
    {TR_PMT_REPETITION, "PMT Repetition Error [Program:0x%04X, %d ms]"},
    {TR_PMT_TABLE_ID, "PMT Table ID Error [Program:0x%04X, Correct:{}/Read:0x%02X]", TableId::Pmt},
    {TR_PMT_SCRAMBLE, "PMT Scramble Control Error [Program:0x%04X, Correct:00/Read:%02d]"},
    {TR_TEI, "TS Error Indicator Error [PID:0x%04X]"},
    {TR_PCR_REPETITION, "PCR Repetition Error [Program:0x%04X, PCR PID:0x%04X, %d ms]"},
    {TR_PCR_DISCONTINUITY,
     "PCR Discontinuity Indicator Error [Program:0x%04X, PCR PID:0x%04X, %d ms without PCR Discontinuity]"},
    {TR_PCR_ACCURACY, "PCR Accuracy Error [Program:0x%04X, PCR PID:0x%04X, %d ns]"},
    {TR_PTS_REPETITION, "PTS Repetition Error [Program:0x%04X, PID:0x%04X, %d ms]"},
    {TR_CAT_TABLE_ID, "CAT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Cat},
    {TR_CAT_SCRAMBLE, "CAT Scramble Control Error [Correct:00/Read:%02d]"},
    {TR_CAT_MISSING, "CAT Missing Error [PID:0x%04X scrambled, %d ms without a CAT]"},
    {TR_NIT_ACT_REPETITION, "NIT Actual Repetition Error [%d ms]"},
    {TR_NIT_OTH_REPETITION, "NIT Other Repetition Error [%d ms]"},
    {TR_BAT_REPETITION, "BAT Repetition Error [%d ms]"},
    {TR_TOT_REPETITION, "TOT Repetition Error [%d ms]"},
    {TR_EIT_ACT_SCHED_REPETITION, "EIT Actual Schedule Repetition Error [TableID:0x%02X, %d ms]"},
    {TR_EIT_OTH_SCHED_REPETITION, "EIT Other Schedule Repetition Error [TableID:0x%02X, %d ms]"},
    {TR_UNREFERENCED_PID, "Unreferenced PID Error [PID:0x%04X]"},
    {TR_SDT_ACT_REPETITION, "SDT Actual Repetition Error [%d ms]"},
    {TR_SDT_OTH_REPETITION, "SDT Other Repetition Error [%d ms]"},
    {TR_EIT_ACT_PF_REPETITION, "EIT Actual P/F Repetition Error [%d ms]"},
    {TR_EIT_OTH_PF_REPETITION, "EIT Other P/F Repetition Error [%d ms]"},
    {TR_RST_REPETITION, "RST Repetition Error [%d ms]"},
    {TR_RST_TABLE_ID, "RST Table ID Error [Correct:{}/Read:0x%02X]", TableId::Rst},
    {TR_TDT_REPETITION, "TDT Repetition Error [%d ms]"},
    {TR_TDT_TABLE_ID, "TDT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Tdt},
    {A78_MGT_REPETITION, "MGT Repetition Error [%d ms]"},
    {TR_MGT_TABLE_ID, "MGT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Mgt},
    {A78_MGT_SCRAMBLE, "MGT Scramble Control Error [Correct:00/Read:%02d]"},
    {A78_VCT_REPETITION, "VCT Repetition Error [%d ms]"},
    {TR_TVCT_TABLE_ID, "TVCT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Tvct},
    {A78_VCT_SCRAMBLE, "VCT Scramble Control Error [Correct:00/Read:%02d]"},
    {A78_RRT_REPETITION, "RRT Repetition Error [%d ms]"},
    {TR_RRT_TABLE_ID, "RRT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Rrt},
    {A78_RRT_SCRAMBLE, "RRT Scramble Control Error [Correct:00/Read:%02d]"},
    {A78_EIT0_REPETITION, "EIT-0 Repetition Error [%d ms]"},
    {A78_EIT1_REPETITION, "EIT-1 Repetition Error [%d ms]"},
    {A78_EIT2_REPETITION, "EIT-2 Repetition Error [%d ms]"},
    {A78_EIT3_REPETITION, "EIT-3 Repetition Error [%d ms]"},
    {TR_EIT_TABLE_ID, "EIT Table ID Error [PID:0x%04X, Correct:{}/Read:0x%02X]", TableId::AtscEit},
    {TR_EIT_SCRAMBLE, "EIT Scramble Control Error [PID:0x%04X, Correct:00/Read:%02d]"},
    {TR_ETT_TABLE_ID, "ETT Table ID Error [PID:0x%04X, Correct:{}/Read:0x%02X]", TableId::Ett},
    {TR_ETT_SCRAMBLE, "ETT Scramble Control Error [PID:0x%04X, Correct:00/Read:%02d]"},
    {A78_STT_REPETITION, "STT Repetition Error [%d ms]"},
    {TR_STT_TABLE_ID, "STT Table ID Error [Correct:{}/Read:0x%02X]", TableId::Stt},
    {ETC_MER, "MER Error [%d dB]"},
    {ETC_RF_POWER, "RF Power Error [%d dBm]"},
};

constexpr std::string_view kUnknown = "Unknown";

std::string ListedText(EventCode code, NumberStyle numbers, int32_t first, int32_t second, int32_t third) {
    const auto* text = std::ranges::find(kErrorTexts, code, &ErrorText::code);
    if (text == std::end(kErrorTexts)) return std::string(kUnknown);
    const std::string format = fmt::format(fmt::runtime(text->format), numbers.Number(text->dueTableId, 2));
    return numbers.Format(format, first, second, third);
}

// p1 is the table_id that was due, p2 the one that was read.
std::string ActualOrOtherText(const TrItem& item, NumberStyle numbers, std::string_view format,
                              uint8_t actual, uint8_t other) {
    const bool isActual = item.p1 == actual;
    return fmt::sprintf(format, isActual ? "Actual" : "Other") +
           numbers.Format(" Table ID Error [Correct:0x%02X/Read:0x%02X]", isActual ? actual : other, item.p2);
}

std::string CrcText(const TrItem& item, NumberStyle numbers, std::string_view tableName) {
    const std::string section = item.p3 == -1 ? "" : fmt::sprintf(", Section:%d", item.p3);
    return numbers.Format("CRC Error [PID:0x%04X, %s%s][Correct:0x%08X/Read:0x%08X]", item.p1, tableName,
                          section, static_cast<uint32_t>(item.p4), static_cast<uint32_t>(item.p5));
}

std::string PtsPcrText(const TrItem& item) {
    std::string text = item.p1 == -1 ? "" : fmt::sprintf("PTS-PCR Error [%d ms]", item.p1);
    if (item.p2 != -1) text += fmt::sprintf("%sDTS-PCR Error [%d ms]", text.empty() ? "" : ", ", item.p2);
    return text.empty() ? std::string(kUnknown) : text;
}

}  // namespace

std::string TrEventText(const TrItem& item, NumberStyle numbers, std::string_view tableName) {
    switch (item.code) {
        case TR_SYNC_BYTE_ERROR:
            return fmt::sprintf("TS Sync Byte Error [Correct:0x47/Read:0x%02X]", item.p1);
        case TR_CRC: return CrcText(item, numbers, tableName);
        case TR_NIT_TABLE_ID:
            return ActualOrOtherText(item, numbers, "NIT %s", TableId::Nit, TableId::NitOther);
        case TR_SDT_TABLE_ID:
            return ActualOrOtherText(item, numbers, "SDT %s", TableId::Sdt, TableId::SdtOther);
        case TR_EIT_PF_TABLE_ID:
            return ActualOrOtherText(item, numbers, "EIT %s P/F", TableId::Eit, TableId::EitOther);
        case TR_EIT_PF_EXIST:
            return fmt::sprintf("EIT %s P/F Exist Error [Section: %d, %s]", item.p1 == 0 ? "Actual" : "Other",
                                item.p2, item.p2 == 0 ? "Present" : "Following");
        case ETC_PTS_PCR: return PtsPcrText(item);
        // These name the program before the PID.
        case TR_PCR_REPETITION:
        case TR_PCR_DISCONTINUITY:
        case TR_PCR_ACCURACY:
        case TR_PTS_REPETITION: return ListedText(item.code, numbers, item.p2, item.p1, item.p3);
        default: return ListedText(item.code, numbers, item.p1, item.p2, item.p3);
    }
}

std::string TableEventText(const _EventLogUnit_t& event, NumberStyle numbers, std::string_view tableName) {
    const bool isPmt = event.p1 == TableId::Pmt;
    const auto program = [&](int32_t number) {
        return isPmt ? numbers.Format(" (Program:0x%04X)", static_cast<uint16_t>(number)) : "";
    };
    if (event.code == EV_TOTAL_INFO_FAILED) {
        return fmt::sprintf("Total info update failed: %s%s", isPmt ? "PMT" : "PAT", program(event.p2));
    }
    // What a short section carries where others have their version, such as a byte of the date of a TDT,
    // says nothing of a version: an RST, a DIT or a splice section has none.
    const TableTraits* traits = FindTraits(static_cast<uint8_t>(event.p1));
    const bool hasVersion = traits == nullptr || traits->form == SectionForm::Long;
    const std::string outcome = event.code != EV_TABLE_UPDATED ? "Update failed"
                                : hasVersion ? numbers.Format("Updated (Version:0x%02X)", event.p4 & 0xFF)
                                             : "Updated";
    return numbers.Format("[0x%04X] %s %s%s", static_cast<uint16_t>(event.p2), tableName, outcome,
                          program(event.p3));
}

std::string OverflowEventText(const _EventLogUnit_t& event) {
    constexpr std::string_view kText = "Input Buffer Overflow";
    if (event.p1 <= 0) return std::string(kText);
    return fmt::sprintf("%s (Lost Datagrams : %d)", kText, event.p1);
}

std::string UnknownDatagramsText(const _EventLogUnit_t& event) {
    return fmt::sprintf("Input Not 188-byte TS (Datagrams : %d)", event.p1);
}

std::string RecordEventText(const _EventLogUnit_t& event) {
    if (event.code == EV_EVENT_RECORD) {
        return fmt::sprintf(IsRecordFailure(event) ? "Event Record Stop : Cannot Write (%d/%d)"
                                                   : "Event Record Activation (%d/%d)",
                            event.p1, event.p2);
    }
    switch (event.p1) {
        case kRecordStarted: return "TS Record Start";
        case kRecordFailed: return "TS Record Stop : Cannot Write";
        default: return "TS Record Stop";
    }
}

std::string FileTimeText(uint32_t seconds) {
    const std::string rest = fmt::sprintf("%02u:%02u", seconds / 60 % 60, seconds % 60);
    return seconds >= 3600 ? fmt::sprintf("%u:%s", seconds / 3600, rest) : rest;
}

}  // namespace strevan
