/*
 * Builds the row of a program and the rows below it. The label is made at once, while the larger
 * parts hang on fill functions that run when a row is opened: first the contents of the program,
 * then those of each stream and of the SDT entry. The fills hold PIDs and program numbers instead
 * of pointers to records, and look the records up again when they run, so a record that has gone
 * by then just gives fewer rows. ProgramContentRevision supplies the number that tells whether
 * filled rows are still good, and the rate is added last, apart from it.
 */
#include "queldo/views/structure/program_rows.h"

#include <algorithm>

#include "common/transport_stream.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/service_labels.h"

namespace strevan {
namespace {

// The type given to StreamRow for PIDs that come from the settings and not from a PMT.
constexpr uint8_t kUserDefinedStream = 0;

TreeRow LoopRow(const PanelContext& context, ByteSpan loop) {
    return DescriptorLoopRow(loop, DescriptorDecoder(context.config), context.Numbers());
}

TreeRow ElementaryStreamRow(const PanelContext& context, const PmtRecord::Stream& stream, ProgramPage page) {
    TreeRow row = StreamRow(context, stream.pid, stream.streamType);
    MarkScrambled(row, stream.scrambled);
    // Type, PID and the finished descriptor row are copied into the fill, because the stream
    // belongs to a PMT record that may be gone when the row is opened.
    row.fill = [context, page, type = stream.streamType, pid = stream.pid,
                descriptors = LoopRow(context, stream.descriptors)] {
        const _TABLE_ES_Data_Unit_t* unit = context.index.FindUnitDataByPid(type, pid);
        const auto* record = unit ? unit->As<EsHeaderRecord>() : nullptr;
        // Until a valid header has been found for this type and PID, only the descriptors are
        // shown.
        if (!record || !record->valid) return TreeRows{descriptors};
        return TreeRows{GroupRow("ES Info", FormatEsInfo(record->header, page)), descriptors};
    };
    return row;
}

// A PID belongs to the first pair that names it.
TreeRows UserPidRows(const PanelContext& context, uint16_t programNumber, const PmtRecord& pmt) {
    const _QUELDO_SETTINGS_PID_Config_t& user = context.config.pids;
    // The count comes from the settings, so it is held to the size of the array before it is used.
    const std::span pids =
        std::span(user.u2_UserPid).first(std::min<size_t>(user.u1_UserPidCount, user.u2_UserPid.size()));
    TreeRows rows;
    for (size_t i = 0; i < pids.size(); ++i) {
        // Earlier pairs count whatever their program: if PID 100 is paired with program 1 and then
        // with program 2, program 2 gets no row for it. A PID that the PMT already lists as a
        // stream is left out as well, since it has its row.
        const bool taken = std::ranges::count(pids.first(i), pids[i]) > 0 ||
                           std::ranges::count(pmt.streams, pids[i], &PmtRecord::Stream::pid) > 0;
        if (user.u2_UserProgram[i] != programNumber || taken) continue;
        rows.push_back(StreamRow(context, pids[i], kUserDefinedStream));
        // The PMT says nothing of such a PID, so the padlock follows the program as a whole.
        MarkScrambled(rows.back(), pmt.scrambled);
    }
    return rows;
}

TreeRows SdtFields(const PanelContext& context, uint16_t programNumber) {
    const SdtRecord::Service* service = context.index.FindSdtService(programNumber);
    // Asked again although SdtRows has checked, because the service may have vanished before the
    // row was opened.
    if (!service) return {};
    // A list in braces would copy each row.
    TreeRows fields;
    fields.push_back(ValueRow("EIT Schedule Flag", std::to_string(service->eitScheduleFlag)));
    fields.push_back(ValueRow("EIT p/f Flag", std::to_string(service->eitPresentFollowingFlag)));
    fields.push_back(RunningStatusRow(service->runningStatus));
    fields.push_back(FreeCaModeRow(service->freeCaMode));
    fields.push_back(LoopRow(context, service->descriptors));
    return fields;
}

// Thousands of programs each have one, and it mostly stays closed: its fields are made when it is opened.
TreeRows SdtRows(const PanelContext& context, uint16_t programNumber, uint64_t contentRevision) {
    // Without a service there is no SDT row, so none is shown that would open to nothing.
    if (!context.index.FindSdtService(programNumber)) return {};
    TreeRows rows;
    TreeRow& group = rows.emplace_back(GroupRow("SDT", {}));
    group.fill = [context, programNumber] { return SdtFields(context, programNumber); };
    // The fill has the same inputs as the rows around it, so it goes out of date with the same
    // number.
    group.revision = contentRevision;
    return rows;
}

TreeRows VctRows(const PanelContext& context, uint16_t programNumber) {
    const VctRecord* vct = context.index.GetVctData();
    if (!vct) return {};
    // The first channel with this program number is taken; later ones with the same number are not
    // shown.
    const auto channel = std::ranges::find(vct->channels, programNumber, &VctRecord::Channel::programNumber);
    if (channel == vct->channels.end()) return {};
    TreeRows fields = {
        ModulationModeRow(context.Numbers(), channel->modulationMode),
        CarrierFrequencyRow(channel->carrierFrequency),
        ValueRow("Hidden", YesNo(channel->hidden != 0)),
        ValueRow("Hide Guide", YesNo(channel->hideGuide != 0)),
        ValueRow("Source ID", context.Numbers().Number(channel->sourceId, 4)),
        LoopRow(context, channel->descriptors),
    };
    return {GroupRow("VCT", std::move(fields))};
}

// The order of the rows is fixed here: PCR, streams, PIDs from the settings, descriptors of the
// program, then the SDT entry in DVB mode or the VCT entry in ATSC mode.
TreeRows ContentRows(const PanelContext& context, uint16_t programNumber, const PmtRecord& pmt,
                     ProgramPage page, uint64_t contentRevision) {
    TreeRows rows;
    // ISO/IEC 13818-1, 2.4.4.9: a PCR_PID of 0x1FFF says that the program has no PCR.
    if (pmt.pcrPid != kNullPid) {
        rows.push_back(PcrRow(context.Numbers(), pmt.pcrPid));
        MarkScrambled(rows.back(), pmt.pcrScrambled);
    }
    for (const PmtRecord::Stream& stream : pmt.streams) {
        rows.push_back(ElementaryStreamRow(context, stream, page));
    }
    Append(rows, UserPidRows(context, programNumber, pmt));
    for (const DescriptorLoop loop : pmt.programInfo) {
        rows.push_back(LoopRow(context, loop));
    }
    if (ModeOf(context.config) == AnalyzeMode::Dvb)
        Append(rows, SdtRows(context, programNumber, contentRevision));
    if (ModeOf(context.config) == AnalyzeMode::Atsc) Append(rows, VctRows(context, programNumber));
    return rows;
}

}  // namespace

uint64_t ProgramContentRevision::Of(const PanelContext& context) {
    const _QUELDO_SETTINGS_PID_Config_t& user = context.config.pids;
    const Inputs now{.index = context.index.Revision(),
                     .mode = ModeOf(context.config),
                     .decimal = context.Numbers().IsDecimal(),
                     .userPrograms = user.u2_UserProgram,
                     .userPids = user.u2_UserPid,
                     .userPidCount = user.u1_UserPidCount};
    // The first call must raise the number even if the inputs equal the defaults, or it would
    // return 0. The arrays are compared whole, so a change beyond the count in use also raises it,
    // which costs no more than making the rows again.
    if (revision_ == 0 || now != last_) {
        last_ = now;
        ++revision_;
    }
    return revision_;
}

TreeRow ProgramRowWithoutRate(const PanelContext& context, uint16_t programNumber, uint16_t pmtPid,
                              ProgramPage page, uint64_t contentRevision) {
    TreeRow row = ProgramLabel(context, programNumber);
    if (programNumber == 0) return row;
    row.expanded = true;

    // With no PMT the row stays a bare label without a fill.
    const PmtRecord* pmt = context.index.FindPmtData(programNumber, pmtPid);
    if (!pmt) return row;
    MarkScrambled(row, pmt->scrambled);
    // Such a program has a few rows at most, and perhaps none: then it must not look as if it could open.
    if (pmt->pcrPid == kNullPid && pmt->streams.empty() && pmt->programInfo.empty()) {
        // Made now and not in a fill, so that an empty result is known at once. PIDs from the
        // settings and the SDT or VCT entry can still give rows here.
        row.children = ContentRows(context, programNumber, *pmt, page, contentRevision);
        return row;
    }
    // A large multiplex has thousands of rows below its programs, and between changes of its tables
    // they stay as they are.
    row.fill = [context, programNumber, pmtPid, page, contentRevision] {
        const PmtRecord* now = context.index.FindPmtData(programNumber, pmtPid);
        return now ? ContentRows(context, programNumber, *now, page, contentRevision) : TreeRows{};
    };
    // Must be the number that matches the captured values. An old one would keep rows from before
    // a change of the index or settings.
    row.revision = contentRevision;
    return row;
}

void AppendProgramRate(TreeRow& row, const TS_BITRATE_Total_u& rates, uint16_t programNumber) {
    if (programNumber == 0) return;
    // The kind is checked along with the number, so that a group of another kind with the same
    // number is not taken.
    const auto group = std::ranges::find_if(rates.groups, [&](const BitrateGroup& one) {
        return one.kind == BitrateGroupKind::Program && one.programNumber == programNumber;
    });
    // Adds a segment on each call and replaces none, so the row passed in must not have a rate
    // yet. A program without a group keeps its label as it is.
    if (group != rates.groups.end()) row.label.push_back(RateSegment(group->bitrate, group->share));
}

TreeRow ProgramRow(const PanelContext& context, const TS_BITRATE_Total_u& rates, uint16_t programNumber,
                   uint16_t pmtPid, ProgramPage page, uint64_t contentRevision) {
    TreeRow row = ProgramRowWithoutRate(context, programNumber, pmtPid, page, contentRevision);
    AppendProgramRate(row, rates, programNumber);
    return row;
}

}  // namespace strevan
