/*
 * Turns the flat list of dissected fields into a tree, using the depth stored with each field.
 * SyntaxRows makes the root and starts RowsAt, which calls itself for the fields under each row
 * while one shared position moves through the list. IconOf picks the icon from the field's kind
 * or, for a stream type, from its value.
 */
#include "queldo/views/history/syntax_rows.h"

#include "common/stream_type.h"
#include "common/table_id.h"
#include "common/value_names.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/table_icon.h"

namespace strevan {
namespace {

constexpr ValueName KindIcon(FieldKind kind, std::string_view icon) {
    return {static_cast<uint64_t>(kind), icon};
}

// Kinds not listed get the dot. StreamType does not come here, since IconOf handles it by value.
constexpr ValueName kKindIcons[] = {
    KindIcon(FieldKind::SectionHeader, "history/header"),
    KindIcon(FieldKind::Video, TreeIcon::Video),
    KindIcon(FieldKind::Audio, TreeIcon::Audio),
    KindIcon(FieldKind::Clock, TreeIcon::Clock),
    KindIcon(FieldKind::PesData, TreeIcon::Data),
    KindIcon(FieldKind::PrivateSection, TreeIcon::Tables),
    KindIcon(FieldKind::Padlock, TreeIcon::Padlock),
    KindIcon(FieldKind::Crc, "history/crc"),
    KindIcon(FieldKind::Group, TreeIcon::Group),
    KindIcon(FieldKind::Descriptor, "history/descriptor"),
    KindIcon(FieldKind::Identifier, "history/identifier"),
    KindIcon(FieldKind::Length, "history/length"),
    KindIcon(FieldKind::Reserved, "history/reserved"),
    KindIcon(FieldKind::Flag, "history/flag"),
    KindIcon(FieldKind::Error, "history/error"),
    Otherwise(TreeIcon::Dot),
};

constexpr ValueName kStreamTypeIcons[] = {
    {StreamType::Mpeg1Video, StreamType::Mpeg2Video, TreeIcon::Video},
    {StreamType::Mpeg4Video, TreeIcon::Video},
    {StreamType::H264, TreeIcon::Video},
    {0x23, StreamType::Hevc, TreeIcon::Video},
    {StreamType::Mpeg1Audio, StreamType::Mpeg2Audio, TreeIcon::Audio},
    {StreamType::AacAdts, TreeIcon::Audio},
    {StreamType::AacLatm, TreeIcon::Audio},
    {StreamType::Ac3, TreeIcon::Audio},
    {StreamType::PrivateSections, TreeIcon::Tables},
    {StreamType::PrivatePes, TreeIcon::Data},
    {0x12, TreeIcon::Data},
    {0x08, TreeIcon::Padlock},
    {0x0A, 0x0D, TreeIcon::Padlock},
    Otherwise(TreeIcon::Group),
};

std::string IconOf(const DescriptorField& field, AnalyzeMode mode) {
    if (field.kind != FieldKind::StreamType)
        return std::string(NameOf(kKindIcons, static_cast<uint64_t>(field.kind)));
    // A stream of splice information gets the icon of the table it carries.
    if (field.value == StreamType::Scte35) return TableIcon(TableId::SpliceInfo);
    // This stream type counts as video in ATSC mode only; in other modes the table above decides.
    const bool isAtscVideo = field.value == StreamType::DigiCipherVideo && mode == AnalyzeMode::Atsc;
    return std::string(isAtscVideo ? TreeIcon::Video : NameOf(kStreamTypeIcons, field.value));
}

// The rows from `next` on that lie at `depth`, with all that lies under them.
TreeRows RowsAt(const Dissection& section, size_t& next, int depth, AnalyzeMode mode) {
    TreeRows rows;
    // Stops at the first shallower row and leaves it to the caller. Depths 0, 1, 1, 0 give two
    // rows, the first with two children. A row that skips a level still becomes a child of the row
    // before it.
    while (next < section.rows.size() && section.rows[next].depth >= depth) {
        // Copied because the recursive call moves `next` on, while the payload must be this row's
        // own index.
        const size_t index = next++;
        const DescriptorField& field = section.rows[index];
        const bool hasValue = field.valueBits > 0;
        TreeRow row{.icon = IconOf(field, mode),
                    .label = {field.name},
                    .columns = {hasValue ? FormatHexValue(field.valueBits, field.value) : "-",
                                hasValue ? std::to_string(field.value) : "-", std::to_string(field.bitLength),
                                field.text},
                    .children = RowsAt(section, next, field.depth + 1, mode),
                    .payload = index};
        // Needs `next` as it stands after the children. If the dissection failed, the last row and
        // all its ancestors reach the end of the list, so they open and the place where it stopped
        // is visible.
        const bool leadsToError = section.failed && next == section.rows.size();
        row.expanded =
            leadsToError || field.kind == FieldKind::SectionHeader || field.name == "Daylight Savings";
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

TreeRow SyntaxRows(const Dissection& section, uint8_t tableId, AnalyzeMode mode) {
    const std::string badge = TableIcon(tableId);
    // Tables without an icon of their own get the group icon.
    TreeRow root = MakeRow(badge.empty() ? TreeIcon::Group : badge, {section.label});
    size_t next = 0;
    root.children = RowsAt(section, next, 0, mode);
    root.expanded = true;
    return root;
}

}  // namespace strevan
