/*
 * Finds the syntax of a descriptor by its tag and runs it over the payload to get labelled fields.
 * The descriptor set and the analysis mode select a list of tables, which Lookup searches in
 * order. A payload that its syntax does not fit is dumped instead, so the caller still gets fields
 * to show. The configuration is read anew on each call, so a change of mode takes effect at once.
 */
#include "queldo/decoders/descriptor_decoder.h"

#include <optional>

#include "queldo/decoders/descriptor_syntax.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/decoders/ts_names.h"

namespace strevan {
namespace {

using TableGetter = SyntaxTable (*)();
using Tables = std::span<const TableGetter>;

// The first table that knows a tag wins.
constexpr TableGetter kMpeg2Tables[] = {Mpeg2Descriptors};
// The order decides which meaning a tag gets when two tables know it, so a table put in front
// overrides those behind it.
constexpr TableGetter kAtscTables[] = {Mpeg2Descriptors, AtscDescriptors, AtscAudioDescriptors,
                                       AtscVideoDescriptors};
constexpr TableGetter kDvbTables[] = {
    Mpeg2Descriptors,        DvbNetworkDescriptors, DvbServiceDescriptors,   DvbEventDescriptors,
    DvbComponentDescriptors, DvbAudioDescriptors,   DvbExtensionDescriptors,
};
constexpr TableGetter kAitTables[] = {AitDescriptors};
constexpr TableGetter kAitCommonTables[] = {AitRoutingDescriptors, AitDescriptors};
constexpr TableGetter kSpliceTables[] = {SpliceDescriptors};
constexpr TableGetter kRntTables[] = {RntDescriptors};

Tables TablesOf(DescriptorSet set, AnalyzeMode mode) {
    switch (set) {
        case DescriptorSet::Ait: return kAitTables;
        case DescriptorSet::AitCommon: return kAitCommonTables;
        case DescriptorSet::Splice: return kSpliceTables;
        case DescriptorSet::Rnt: return kRntTables;
        case DescriptorSet::General: break;
    }
    // The mode matters for the general set alone. Any mode other than DVB and ATSC gets the MPEG-2
    // table.
    if (mode == AnalyzeMode::Dvb) return kDvbTables;
    if (mode == AnalyzeMode::Atsc) return kAtscTables;
    return kMpeg2Tables;
}

const DescriptorSyntax* Lookup(Tables tables, uint8_t tag) {
    for (const TableGetter table : tables) {
        if (const DescriptorSyntax* syntax = FindSyntax(table(), tag)) return syntax;
    }
    return nullptr;
}

// Nothing unless the syntax takes up exactly the payload.
std::optional<FieldList> Run(DecodeFunction decode, ByteSpan payload, NumberStyle numbers) {
    FieldCursor in(payload, numbers);
    decode(in);
    // Bytes left over count as a failure too: a syntax that takes 3 bytes of a payload of 4 gives
    // nothing.
    if (in.Failed() || in.HasMore()) return std::nullopt;
    return in.TakeFields();
}

// Starts again at the first byte with a new cursor, so no fields of a failed attempt are mixed in.
DecodedDescriptor Dump(ByteSpan payload, DecodeResult result) {
    FieldCursor in(payload);
    DumpPayload(in);
    return {result, in.TakeFields()};
}

}  // namespace

std::vector<RawDescriptor> SplitDescriptors(ByteSpan loop) {
    std::vector<RawDescriptor> descriptors;
    for (BitReader in(loop); in.HasMore();) {
        const auto tag = in.Read<uint8_t>();
        // The length byte is read first, then that many bytes. In 52 01 07 48 05 01 the first
        // descriptor is returned; the second announces five bytes but has one, and is left out.
        const ByteSpan payload = in.ReadBytes(in.Read<uint8_t>());
        if (!in.Overrun()) descriptors.push_back({tag, payload});
    }
    return descriptors;
}

std::string_view DescriptorDecoder::GetDescriptorName(uint8_t tag, DescriptorSet set) const {
    if (const DescriptorSyntax* syntax = Lookup(TablesOf(set, ModeOf(*config_)), tag)) return syntax->name;
    // A tag unknown to the Rnt set is looked up once more in the general set. That second call
    // uses General, so it goes no deeper.
    return set == DescriptorSet::Rnt ? GetDescriptorName(tag) : kUserDefinedDescriptor;
}

DecodedDescriptor DescriptorDecoder::DecodeDescriptor(uint8_t tag, ByteSpan payload,
                                                      DescriptorSet set) const {
    // In the other sets an empty payload still goes to the decode function, which may reject it.
    if (set == DescriptorSet::General && payload.empty()) return {};

    const AnalyzeMode mode = ModeOf(*config_);
    const DescriptorSyntax* syntax = Lookup(TablesOf(set, mode), tag);
    // A table may know a tag's name without having a decode function. Such a tag is handled like
    // an unknown one from here on.
    DecodeFunction decode = syntax ? syntax->decode : nullptr;
    if (!decode && set == DescriptorSet::General && mode == AnalyzeMode::Mpeg2)
        return Dump(payload, DecodeResult::NotDecoded);
    // A dump made here passes through Run like any syntax and is reported as Decoded, unlike the
    // one for MPEG-2 mode above.
    if (!decode) decode = set == DescriptorSet::Splice ? DumpSplicePayload : DumpPayload;

    std::optional<FieldList> fields = Run(decode, payload, NumbersOf(*config_));
    if (!fields) return Dump(payload, DecodeResult::SyntaxError);
    for (DescriptorField& field : *fields) {
        if (field.kind != FieldKind::StreamType) continue;
        // The name of a stream type depends on the configuration, which the decode functions are
        // not given, so it is filled in afterwards.
        field.text = TsNames(*config_).GetStreamTypeName(static_cast<uint8_t>(field.value));
    }
    return {DecodeResult::Decoded, std::move(*fields)};
}

DecodeResult DescriptorDecoder::DecodeDescriptor(FieldCursor& in, uint8_t tag, size_t length,
                                                 DescriptorSet set) const {
    // The payload is decoded with a cursor of its own, so a syntax error inside it comes back as
    // the result without failing `in`, and the caller can go on with the next descriptor.
    DecodedDescriptor decoded = DecodeDescriptor(tag, in.PeekBytes(length), set);
    in.Append(std::move(decoded.fields), length);
    return in.Failed() ? DecodeResult::SyntaxError : decoded.result;
}

}  // namespace strevan
