// A hostile section on its two ways to the screen: parsed and formatted, and dissected.
#include <stdexcept>

#include "fuzz/fuzz_targets.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/dissectors/section_syntax_decoder.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/tables/table_layout.h"
#include "queldo_control/tables/table_traits.h"
#include "support/files.h"
#include "support/sections.h"

namespace strevan::test {
namespace {

constexpr uint8_t kDecimal = 4;

// The low two bits are the mode and bit 2 is the number style: 5 gives mode 1 with decimal
// numbers.
_QUELDO_CONFIG_t ConfigOf(uint8_t settings) {
    _QUELDO_CONFIG_t config{};
    config.s4_AnalyzeMode = static_cast<AnalyzeMode>(settings % 4);
    config.display.s4_DecimalNumbers = settings & kDecimal;
    return config;
}

// Rows with a `fill` function make their children only when it is called, so the whole tree is
// walked to run that code as well.
void FillAll(const TreeRows& rows) {
    for (const TreeRow& row : rows) {
        FillAll(row.fill ? row.fill() : row.children);
    }
}

// The formatters look service names up in the index, which stays empty here.
struct IdleEngine {
    IdleEngine() { api.BootInit(nullptr); }

    // Declared before `api`, so the folder is made first and removed only after the engine is
    // gone.
    ScratchFolder folder;
    CQueldoAPI api;
};

}  // namespace

void FuzzFormatters(ByteSpan input) {
    // One settings byte and at least one byte of section, so that the table id can be read.
    if (input.size() < 2) return;
    const ByteSpan section = input.subspan(1);
    const TableTraits* traits = FindTraits(section[0]);
    // BodyOf and the parser see a section only once it has the minimum size for its table.
    if (!traits || section.size() < traits->MinimumSize()) return;
    ParsedTable record = traits->parse({{}, {traits->BodyOf(section)}});
    if (!record) return;

    // Made once, when the first section parses, and shared by the later runs; starting an engine
    // for each input would be slow.
    static IdleEngine engine;
    const _QUELDO_CONFIG_t config = ConfigOf(input[0]);
    const TsNames names(config);
    const TableEsIndex index(engine.api, names);
    const PanelContext context{engine.api, config, *engine.api.Get_Status(), index, names};
    FillAll(LayoutOf(section[0]).formatter({std::move(*record), {}}, TableFormat(context, section[0]), 0));
}

void FuzzDissectors(ByteSpan input) {
    // Settings and a three-byte section header; with less, `section.size() - 3` would wrap round.
    if (input.size() < 4) return;
    Bytes section(input.begin() + 1, input.end());
    // A MIP has a one-byte length, so writing a 12-bit one would overwrite other fields.
    if (section[0] != kMipTableId) {
        // The length is made to fit the bytes present, so mutations get past a length check. 300
        // bytes give 297, or 0x129: 1 goes into the low nibble here, 0x29 into the next byte, and
        // the upper four bits stay.
        section[1] = (section[1] & 0xF0) | ((section.size() - 3) >> 8 & 0x0F);
        section[2] = (section.size() - 3) & 0xFF;
    }
    const _QUELDO_CONFIG_t config = ConfigOf(input[0]);
    const Dissection dissection = SectionSyntaxDecoder(config).DecodeSection(section[0], section);
    for (const DescriptorField& row : dissection.rows) {
        // A row may end exactly at the last bit: with 12 bytes, offset 88 and length 8 reach 96
        // and pass, while one bit more throws.
        if (row.bitOffset + row.bitLength > dissection.bytes.size() * 8)
            throw std::logic_error(row.name + " lies outside");
    }
}

// One sample for each kind of table, built by helpers or spelled out in hex where the body is
// given directly. Both section targets start from these.
std::vector<Bytes> SectionSeeds() {
    const Bytes language = LanguageDescriptor("eng");
    const std::vector<Bytes> dvb = {
        Pat({{1, 0x100}}),
        Pmt(1, 0x101, {{0x02, 0x101, language}}),
        LongSection({TableId::Cat}, Hex("09 04 1811 E1D2")),
        Nit("Net"),
        Sdt({{1, "One"}}),
        DvbEit({TableId::Eit}, "Title"),
        Tot(0, language),
        LongSection({TableId::Ait}, Hex("F000 F00C 00000001 0002 01 F003 160101")),
        ShortSection(TableId::SpliceInfo,
                     Hex("00 0000000000 00 FFF005 06 FE00000001 000A 0008 43554549 00000135"), true),
        LongSection({TableId::Container}, Hex("00 01 01 02 000009 000001 41")),
        LongSection({TableId::Rct}, Hex("07E0 01 F00A 0C01 F000 01 41 C0 00F0 00 F000")),
        LongSection({TableId::Cit}, Hex("0001 0002 01 41 0003 00 01 42")),
        LongSection({TableId::Rnt}, Hex("01 F000 F008 01 41 F000 01 42 C000")),
        Hex("15 601510 00 1A 0000 8000 000001 000002 81160000 07 0001 04 00020001 00000000"),
    };
    const std::vector<Bytes> atsc = {
        Mgt({{0x0100, 0x1D00}}),
        Vct({{1, "One", language}}),
        Rrt(),
        AtscEit(1, 0, "Title"),
        Ett(1, 1, "Text"),
        Stt(),
        LongSection({TableId::Dcct},
                    Hex("00 01 F01C01 F01C02 00000001 00000002 01 01 0000000000000000 FC00 FC00 FC00")),
        LongSection({TableId::Dccsct}, Hex("00 01 01 02 20 00 FC00 FC00")),
    };
    std::vector<Bytes> seeds;
    seeds.reserve(dvb.size() + atsc.size());
    for (const Bytes& section : dvb) {
        // The mode byte in front is the settings byte that ConfigOf takes apart, so each table is
        // first read in the mode it belongs to.
        seeds.push_back(Join({{static_cast<uint8_t>(AnalyzeMode::Dvb)}, section}));
    }
    for (const Bytes& section : atsc) {
        seeds.push_back(Join({{static_cast<uint8_t>(AnalyzeMode::Atsc)}, section}));
    }
    return seeds;
}

}  // namespace strevan::test
