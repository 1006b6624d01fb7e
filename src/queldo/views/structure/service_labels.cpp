#include "queldo/views/structure/service_labels.h"

#include "common/stream_type.h"
#include "common/value_names.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"

namespace strevan {
namespace {

constexpr ValueName kAtscServiceIcons[] = {{TableEsIndex::kTelevision, TreeIcon::Television},
                                           {TableEsIndex::kRadio, TreeIcon::Radio},
                                           {TableEsIndex::kData, TreeIcon::Data}};

constexpr ValueName kDvbServiceIcons[] = {
    {0x01, TreeIcon::Television}, {0x11, TreeIcon::Television}, {0x16, TreeIcon::Television},
    {0x19, TreeIcon::Television}, {0x1C, TreeIcon::Television}, {0x02, TreeIcon::Radio},
    {0x07, TreeIcon::Radio},      {0x0A, TreeIcon::Radio},      {0x03, TreeIcon::Data},
    {0x0C, TreeIcon::Data},
};

constexpr ValueName kStreamIcons[] = {
    {StreamType::Mpeg2Video, TreeIcon::Video},
    {StreamType::H264, TreeIcon::Video},
    {StreamType::H264AdditionalView, TreeIcon::Video},
    {StreamType::Hevc, TreeIcon::Video},
    {StreamType::Mpeg1Audio, TreeIcon::Audio},
    {StreamType::Mpeg2Audio, TreeIcon::Audio},
    {StreamType::AacAdts, TreeIcon::Audio},
    {StreamType::AacLatm, TreeIcon::Audio},
    {StreamType::Ac3, TreeIcon::Audio},
    Otherwise(TreeIcon::Data),
};

constexpr ValueName kStreamKindIcons[] = {{TableEsIndex::kVideo, TreeIcon::Video},
                                          {TableEsIndex::kAudio, TreeIcon::Audio},
                                          Otherwise(TreeIcon::Data)};

constexpr ValueName kRunningStatuses[] = {{0, "Undefined"}, {1, "Not Running"}, {2, "Starts in a few second"},
                                          {3, "Pausing"},   {4, "Running"},     {5, "Service Off-Air"}};

constexpr ValueName kModulationModes[] = {
    {1, "Analog"}, {2, "SCTE Mode 1"}, {3, "SCTE Mode 2"}, {4, "ATSC (8VSB)"}, {5, "ATSC (16VSB)"}};

constexpr ValueName kAtscServiceTypes[] = {
    {1, "Analog TV"},
    {2, "ATSC DTV"},
    {3, "ATSC Audio"},
    {4, "ATSC Data Only Service"},
    {5, "ATSC S/W Download Service"},
    {6, "See ATSC Code Points Registry"},
    {7, "Parameterized Service"},
    {8, "Standalone Non-Real-Time Service"},
    {9, "Extended Parameterized Service"},
    {16, "UHDTV Service"},
};

std::string NameOrPrivate(ValueNames names, NumberStyle numbers, uint8_t value) {
    const std::string_view name = NameOf(names, value);
    return name.empty() ? numbers.Format("User Private [0x%02X]", value) : std::string(name);
}

TreeRow PidRow(NumberStyle numbers, uint16_t pid, std::string content, std::string_view icon,
               std::string key) {
    return MakeRow(
        icon, {{numbers.Format("PID:0x%04X", pid), RowStyle::Id}, {std::move(content), RowStyle::Heading}},
        std::move(key));
}

std::string_view ServiceIcon(AnalyzeMode mode, int kind, std::string_view otherwise) {
    std::string_view icon;
    if (mode == AnalyzeMode::Atsc) icon = NameOf(kAtscServiceIcons, kind);
    if (mode == AnalyzeMode::Dvb) icon = NameOf(kDvbServiceIcons, kind);
    return icon.empty() ? otherwise : icon;
}

}  // namespace

ServiceLabel GetServiceLabel(const PanelContext& context, uint16_t programNumber,
                             std::string_view otherIcon) {
    int kind = 0;
    std::string name = context.index.GetServiceName(programNumber, &kind);
    return {std::move(name), ServiceIcon(ModeOf(context.config), kind, otherIcon)};
}

ServiceLabel GetChannelLabel(const PanelContext& context, uint16_t sourceId) {
    int kind = 0;
    std::string name = context.index.GetServiceNameBySourceId(sourceId, &kind);
    return {std::move(name), ServiceIcon(ModeOf(context.config), kind, TreeIcon::Group)};
}

TreeRow FormatServiceCaption(const ServiceLabel& service, const std::string& programNumber) {
    TreeRow row = EntryRow("Program", programNumber, {}, service.icon);
    if (!service.name.empty())
        row.label = {{service.name + " ", RowStyle::Heading}, {"Program : " + programNumber, RowStyle::Id}};
    return row;
}

std::string_view StreamTypeIcon(AnalyzeMode mode, uint8_t streamType) {
    if (mode == AnalyzeMode::Atsc && streamType == StreamType::DigiCipherVideo) return TreeIcon::Video;
    return NameOf(kStreamIcons, streamType);
}

TreeRow ProgramLabel(const PanelContext& context, uint16_t programNumber) {
    const std::string number = ProgramNumberText(context.Numbers(), programNumber);
    TreeRow row = MakeRow(TreeIcon::Tables, {{number, RowStyle::Title}}, std::to_string(programNumber));
    if (programNumber == 0) return row;

    const ServiceLabel service = GetServiceLabel(context, programNumber, TreeIcon::Tables);
    row.icon = service.icon;
    if (!service.name.empty()) row.label = {{service.name, RowStyle::Title}, {number, RowStyle::Id}};
    return row;
}

TreeRow PcrRow(NumberStyle numbers, uint16_t pid) {
    return PidRow(numbers, pid, "PCR", TreeIcon::Clock, "PCR");
}

TreeRow StreamRow(const PanelContext& context, uint16_t pid, uint8_t streamType) {
    TreeRow row = PidRow(context.Numbers(), pid, context.names.GetStreamTypeName(streamType),
                         StreamTypeIcon(ModeOf(context.config), streamType), std::to_string(pid));
    if (streamType == StreamType::PrivateSections || streamType == StreamType::PrivatePes) {
        int kind = 0;
        const std::string description = context.index.GetStreamDescription(pid, &kind);
        row.icon = NameOf(kStreamKindIcons, kind);
        if (description != "Unknown") row.label.emplace_back("(" + description + ")", RowStyle::StrongValue);
    }
    return row;
}

std::string_view RunningStatusText(uint8_t runningStatus) {
    return NameOf(kRunningStatuses, runningStatus);
}

TreeRow RunningStatusRow(uint8_t runningStatus) {
    return ValueRow("Running Status", RunningStatusText(runningStatus));
}

TreeRow FreeCaModeRow(uint8_t freeCaMode) {
    return ValueRow("Free CA Mode", freeCaMode != 0 ? "CA System" : "Free");
}

TreeRow ModulationModeRow(NumberStyle numbers, uint8_t modulationMode) {
    return ValueRow("Modulation Mode", NameOrPrivate(kModulationModes, numbers, modulationMode));
}

TreeRow ServiceTypeRow(NumberStyle numbers, uint8_t serviceType) {
    return ValueRow("Service Type", NameOrPrivate(kAtscServiceTypes, numbers, serviceType));
}

TreeRow CarrierFrequencyRow(uint32_t hertz) {
    return ValueRow("Carrier Frequency", WithThousands(hertz) + " Hz");
}

}  // namespace strevan
