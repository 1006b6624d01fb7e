/*
 * Turns one section into a labelled list of rows. A table of syntaxes, searched by analysis mode
 * and table_id, supplies the label, the function that reads the body and whether a CRC follows.
 * The common header is read first, then the body within a limit that keeps it off the CRC, then
 * the CRC itself. One cursor goes through all these steps and carries the rows and the failure
 * state. Stream type names and the error mark are put on the finished rows at the end.
 */
#include "queldo/dissectors/section_syntax_decoder.h"

#include <optional>

#include "common/crc32.h"
#include "common/table_id.h"
#include "common/transport_stream.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/dissectors/section_bodies.h"
#include "queldo_control/include/si_records.h"

namespace strevan {
namespace {

using namespace dissect;
using enum _QUELDO_ANALYZE_MODE_e;

// Without a value, value_or() in FindSyntax() gives back the mode asked for, so the row fits each
// mode.
constexpr std::optional<AnalyzeMode> kAnyMode;

struct SectionSyntax {
    std::optional<AnalyzeMode> mode;
    // The table_ids, and the label of the root.
    ValueName tables;
    // Called with the cursor behind the header and limited to the bytes before the CRC. It need
    // not read them all.
    void (*body)(SectionCursor&);
    bool hasCrc = true;
};

// The first row that fits wins. A table_id may return under another mode, as the NIT does for
// Mpeg2 in the last row. Ranges must not cover foreign IDs: the two SDTs are 0x42 and 0x46, so
// they have a row each, while the EITs run from 0x4E to 0x6F without a gap.
constexpr SectionSyntax kSyntaxes[] = {
    {kAnyMode, {TableId::Pat, "PAT - Program Association Section"}, DecodePat},
    {kAnyMode, {TableId::Cat, "CAT - Program Access Section"}, DecodeCatOrTsdt},
    {kAnyMode, {TableId::Pmt, "PMT - Transport Stream Program Map Section"}, DecodePmt},
    {kAnyMode, {TableId::Tsdt, "TSDT - Transport Stream Description Section"}, DecodeCatOrTsdt},
    {kAnyMode, {TableId::Ait, "AIT - Application Information Section"}, DecodeAit},
    {kAnyMode, {TableId::SpliceInfo, "SIT - Splice Information Section"}, DecodeSpliceInfo},
    {Atsc, {TableId::Mgt, "MGT - Master Guide Section"}, DecodeMgt},
    {Atsc, {TableId::Tvct, "TVCT - Terrestrial Virtual Channel Section"}, DecodeVct},
    {Atsc, {TableId::Cvct, "CVCT - Cable Virtual Channel Section"}, DecodeVct},
    {Atsc, {TableId::Rrt, "RRT - Rating Region Section"}, DecodeRrt},
    {Atsc, {TableId::AtscEit, "EIT - Event Information Section"}, DecodeAtscEit},
    {Atsc, {TableId::Ett, "ETT - Extended Text Section"}, DecodeEtt},
    {Atsc, {TableId::Stt, "STT - System Time Section"}, DecodeStt},
    {Atsc, {TableId::Dcct, "DCCT - Directed Channel Change Section"}, DecodeDcct},
    {Atsc, {TableId::Dccsct, "DCCSCT - DCC Selection Code Section"}, DecodeDccsct},
    {Dvb, {kMipTableId, "MIP - Mega-frame initialization Packet"}, DecodeMip},
    {Dvb, {TableId::Nit, TableId::NitOther, "NIT - Network Information Section"}, DecodeNit},
    {Dvb, {TableId::Sdt, "SDT - Service Description Section"}, DecodeSdt},
    {Dvb, {TableId::SdtOther, "SDT - Service Description Section"}, DecodeSdt},
    {Dvb, {TableId::Bat, "BAT - Bouquet Association Section"}, DecodeBat},
    {Dvb, {TableId::Eit, TableId::EitScheduleOtherLast, "EIT - Event Information Section"}, DecodeDvbEit},
    {Dvb, {TableId::Tdt, "TDT - Time and Date Section"}, DecodeTdt, false},
    {Dvb, {TableId::Rst, "RST - Running Status Section"}, DecodeRst, false},
    {Dvb, {TableId::St, "ST - Stuffing Section"}, DecodeSt, false},
    {Dvb, {TableId::Tot, "TOT - Time Offset Section"}, DecodeTot},
    {Dvb, {TableId::Container, "CT - Container Section"}, DecodeCt},
    {Dvb, {TableId::Rct, "RCT - Related Content Section"}, DecodeRct},
    {Dvb, {TableId::Cit, "CIT - Content Identifier Section"}, DecodeCit},
    {Dvb, {TableId::Rnt, "RNT - Resolution Provider Notification Section"}, DecodeRnt},
    {Dvb, {TableId::Dit, "DIT - Discontinuity Information Section"}, DecodeDit, false},
    {Dvb, {TableId::Sit, "SIT - Selection Information Section"}, DecodeSit},
    {Mpeg2, {TableId::Nit, "NIT - Network Information Section"}, DecodeNit},
};

constexpr ValueName kTableScopes[] = {
    {TableId::Nit, "Actual Network"},
    {TableId::NitOther, "Other Network"},
    {TableId::Sdt, "Actual TS"},
    {TableId::SdtOther, "Other TS"},
    {TableId::Eit, "Actual TS, p/f"},
    {TableId::EitOther, "Other TS, p/f"},
    {TableId::EitScheduleFirst, TableId::EitScheduleLast, "Actual TS, Schedule"},
    {TableId::EitScheduleOtherFirst, TableId::EitScheduleOtherLast, "Other TS, Schedule"},
};

constexpr ValueName kMpeg2Extensions[] = {{TableId::Nit, "Network ID"}, Otherwise("Table ID Extension")};
constexpr ValueName kAtscExtensions[] = {{TableId::Tvct, TableId::Cvct, "TS ID"},
                                         {TableId::AtscEit, "Source ID"},
                                         {TableId::Ett, "ETT Table ID Extension"},
                                         {TableId::Dccsct, "DCCSCT Type"},
                                         Otherwise("Table ID Extension")};
constexpr ValueName kDvbExtensions[] = {{TableId::Nit, TableId::NitOther, "Network ID"},
                                        {TableId::Sdt, "TS ID"},
                                        {TableId::SdtOther, "TS ID"},
                                        {TableId::Bat, "Bouquet ID"},
                                        {TableId::Eit, TableId::EitScheduleOtherLast, "Service ID"},
                                        Otherwise("DVB Reserved")};
constexpr ValueName kApplicationTypes[] = {
    {1, "DVB-J application"}, {2, "DVB-HTML application"}, Otherwise("Subject to registration with DVB")};
constexpr ValueName kCurrentNext[] = {{0, "Next"}, {1, "Current"}};
constexpr ValueName kPresentFollowing[] = {{0, "Present"}, Otherwise("Following")};

// Returns null if the mode has no such table. In Dvb mode 0x50 lies within the EIT range; in Mpeg2
// mode no row covers it.
const SectionSyntax* FindSyntax(AnalyzeMode mode, uint8_t tableId) {
    for (const SectionSyntax& syntax : kSyntaxes) {
        if (syntax.mode.value_or(mode) == mode && syntax.tables.first <= tableId &&
            tableId <= syntax.tables.last) {
            return &syntax;
        }
    }
    return nullptr;
}

std::string_view GetTableIdExtensionName(AnalyzeMode mode, uint8_t tableId) {
    // These two mean the same in each mode, so they are settled before the mode is looked at.
    if (tableId == TableId::Pat) return "TS ID";
    if (tableId == TableId::Pmt) return "Program Number";
    switch (mode) {
        case Mpeg2: return NameOf(kMpeg2Extensions, tableId);
        case Dvb: return NameOf(kDvbExtensions, tableId);
        case Atsc: return NameOf(kAtscExtensions, tableId);
        default: return "ISDB Reserved";
    }
}

// The three special cases split the same 16 bits, as 1 + 15 or 8 + 8, so the version number starts
// at the same place for all tables. They go by table_id alone, whatever the mode.
void DecodeTableIdExtension(SectionCursor& in, AnalyzeMode mode) {
    switch (in.TableId()) {
        case TableId::Ait:
            in.Value("Test Application Flag", 1);
            in.Value("Application Type", 15, kApplicationTypes);
            break;
        case TableId::Rrt:
            in.Reserved(8);
            in.Value("Rating Region", 8);
            break;
        case TableId::Dcct:
            in.Value("DCC Subtype", 8);
            in.Value("DCC ID", 8);
            break;
        default: in.Value(GetTableIdExtensionName(mode, in.TableId()), 16);
    }
}

// Returns the size of the section that the header states.
size_t DecodeSectionHeader(SectionCursor& in, AnalyzeMode mode) {
    const uint8_t tableId = in.TableId();
    const auto header = in.Group("Section Header", FieldKind::SectionHeader);
    header.ShowValueOf(in.Identifier("Table ID", 8, kTableScopes));
    header.SetText(in.Names().GetTableShortName(tableId) + " Information");
    in.Value("Section Syntax Indicator", 1);
    // The bit after the syntax indicator is a fixed zero in the MPEG tables and the AIT, and a
    // private indicator elsewhere.
    if (tableId <= TableId::Tsdt || tableId == TableId::Ait) {
        in.Read("'0'", 1, FieldKind::Reserved);
    } else {
        in.Value("Private Indicator", 1);
    }
    in.Reserved(2);
    // The length counts what follows it, so the header up to and including it is added: a length
    // of 180 states a section of 183 bytes.
    const size_t size = kSectionHeaderSize + in.Length("Section Length", 12);
    const bool isTimeOrStatus = tableId >= TableId::Tdt && tableId <= TableId::Tot;
    // These tables go straight from the length to the body. The range from TDT to TOT also takes
    // in the RST and the ST. The others have five more bytes: 16 + 2 + 5 + 1 + 8 + 8 bits.
    if (isTimeOrStatus || tableId == TableId::Dit || tableId == TableId::SpliceInfo) return size;

    DecodeTableIdExtension(in, mode);
    in.Reserved(2);
    in.Value("Version Number", 5);
    in.Value("Current Next Indicator", 1, kCurrentNext);
    // In the EIT for present and following events, section 0 holds the present event and the next
    // one the following. In schedules the number is just a number.
    const bool isPresentFollowing = mode == Dvb && (tableId == TableId::Eit || tableId == TableId::EitOther);
    in.Value("Section Number", 8, isPresentFollowing ? kPresentFollowing : ValueNames());
    in.Value("Last Section Number", 8);
    return size;
}

void DecodeBodyAndCrc(SectionCursor& in, const SectionSyntax& syntax, ByteSpan section) {
    const size_t crcSize = syntax.hasCrc ? kSectionCrcSize : 0;
    // Keeps the subtraction below from wrapping around, since the sizes are unsigned.
    if (in.BytesLeft() < crcSize) return in.Fail();
    {
        // The limit ends with this block. SkipRest() must run inside it, so that it stops right
        // before the CRC, and the CRC must be read outside it.
        const auto body = in.Limit(in.BytesLeft() - crcSize);
        syntax.body(in);
        in.SkipRest();
    }
    // Run over a section that includes its own CRC, the calculation gives 0 if the bytes are
    // intact, so the stored value need not be compared. For a MIP it covers the packet header as
    // well, which the rows leave out.
    if (syntax.hasCrc)
        in.Read("CRC 32", 32, FieldKind::Crc).SetText(Crc32Mpeg2(section) == 0 ? "CRC OK" : "CRC Error");
}

}  // namespace

Dissection SectionSyntaxDecoder::DecodeSection(uint8_t tableId, ByteSpan section) const {
    const auto mode = ModeOf(*config_);
    const SectionSyntax* syntax = FindSyntax(mode, tableId);
    const bool isMip = tableId == kMipTableId;
    // A MIP is stored as a whole transport packet, and its fields start behind the packet header.
    // The minimum keeps subspan() within a section shorter than that header. In a mode that does
    // not know the MIP the bytes stay whole.
    const ByteSpan shown =
        isMip && syntax ? section.subspan(std::min(kPacketHeaderSize, section.size())) : section;

    SectionCursor in(shown, tableId, *config_);
    // A MIP has no section header, so the short circuit skips reading one. For other tables the
    // call adds the header rows, and the size it returns must match the stored one exactly.
    if (!isMip && DecodeSectionHeader(in, mode) != section.size()) in.Fail();
    // A body that is no list of four-byte entries is not taken for a PAT at all.
    if (tableId == TableId::Pat && in.BytesLeft() % 4 != 0) syntax = nullptr;
    // An unknown table keeps its header rows but has no label and counts as failed.
    if (syntax != nullptr) {
        DecodeBodyAndCrc(in, *syntax, section);
    } else {
        in.Fail();
    }

    Dissection result{std::string(syntax ? syntax->tables.name : ""),
                      {shown.begin(), shown.end()},
                      in.TakeFields(),
                      in.Failed()};
    // DecodePmt() marks both the row of a stream and its type field with this kind, so both get
    // the name.
    for (DescriptorField& row : result.rows) {
        if (row.kind == FieldKind::StreamType)
            row.text = in.Names().GetStreamTypeName(static_cast<uint8_t>(row.value));
    }
    // Comes after the stream type names, so the error text wins if the last row is one of them.
    // Without rows there is nothing to mark, and back() would be undefined.
    if (result.failed && !result.rows.empty()) {
        result.rows.back().kind = FieldKind::Error;
        result.rows.back().text = "Error was Detected";
    }
    return result;
}

}  // namespace strevan
