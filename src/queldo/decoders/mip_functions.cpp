#include "queldo/decoders/mip_functions.h"

namespace strevan {
namespace {

constexpr ValueName kFunctionNames[] = {
    {MipFunction::TimeOffset, "Transmitter Time Offset Function"},
    {MipFunction::FrequencyOffset, "Transmitter Frequency Offset Function"},
    {MipFunction::Power, "Transmitter Power Offset Function"},
    {MipFunction::PrivateData, "Private Data Function"},
    {MipFunction::CellId, "Cell ID Function"},
    {MipFunction::Enable, "Enable Function"},
    {MipFunction::Bandwidth, "Bandwidth Function"},
    Otherwise("Unknown Function"),
};

constexpr ValueName kBandwidths[] = {{0, "5MHz"}};

// The offset counts steps of 100 ns.
void DecodeTimeOffset(FieldCursor& in) {
    const Field offset = in.Value("Time Offset", 16);
    offset.SetText(fmt::sprintf("%.1f us", static_cast<double>(SignedValue(offset.Get())) / 10));
}

void DecodeFrequencyOffset(FieldCursor& in) {
    const Field offset = in.Value("Frequency Offset", 24);
    offset.SetText(fmt::sprintf("%d Hz", SignedValue(offset.Get())));
}

// Adapters differ on whether function_length counts the tag and the length, so a function of a known
// width is read by that width.
void DecodeBody(FieldCursor& in, uint8_t tag, size_t length) {
    switch (tag) {
        case MipFunction::TimeOffset: DecodeTimeOffset(in); break;
        case MipFunction::FrequencyOffset: DecodeFrequencyOffset(in); break;
        case MipFunction::Power: in.Value("Transmitter Power", 16); break;
        case MipFunction::CellId:
            in.Value("Cell ID", 16);
            in.Value("Wait For Enable Flag", 1);
            in.Value("Reserved", 7);
            break;
        case MipFunction::Enable:
            for (size_t i = 1; i <= length; ++i) {
                in.Value(fmt::sprintf("Enabled Function Tag %d", i), 8);
            }
            break;
        case MipFunction::Bandwidth:
            in.Value("Channel Bandwidth", 7, kBandwidths);
            in.Value("Wait For Enable Flag", 1);
            break;
        default:
            if (length > sizeof(uint64_t)) {
                in.Opaque("Private Data", length);
            } else {
                in.Value("Private Data", length * 8);
            }
    }
}

}  // namespace

std::string_view GetMipFunctionTagText(uint8_t tag) {
    return NameOf(kFunctionNames, tag);
}

void DecodeMipFunctions(FieldCursor& in, size_t byteCount) {
    const auto loop = in.Limit(byteCount);
    while (in.HasMore()) {
        const auto function = in.Group("Unknown Function", FieldKind::Value);
        const Field tagField = in.Identifier("Function Tag", 8);
        const auto tag = static_cast<uint8_t>(tagField);
        function.SetName(GetMipFunctionTagText(tag)).ShowValueOf(tagField);
        tagField.SetText(GetMipFunctionTagText(tag));
        const size_t length = in.Length("Function Length");
        if (length > 0) DecodeBody(in, tag, length);
    }
}

}  // namespace strevan
