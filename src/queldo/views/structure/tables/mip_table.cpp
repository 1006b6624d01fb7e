// The rows of the DVB-T mega-frame initialization packet (TS 101 191, 6).
#include <cstdlib>

#include "queldo/decoders/mip_functions.h"
#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {
namespace {

// Lays out one decoded mega-frame initialization packet as tree rows. The fixed fields become one
// row each, their codes turned into names by the tables that follow. The addressing part is
// nested: for each transmitter the raw function loop is decoded into a flat list of fields, which
// is then regrouped into one row per function with its parameters beneath. The number style of the
// TableFormat is handed down through all of these steps.
constexpr ValueName kSynchronizations[] = {{0, "SFN Synchronization"}, Otherwise("Unknown")};
constexpr ValueName kConstellations[] = {{0, "QPSK"}, {1, "16-QAM"}, {2, "64-QAM"}};
constexpr ValueName kHierarchies[] = {{0, "Non-hierarchical"}, {1, "α= 1"}, {2, "α= 2"}, {3, "α= 4"}};
constexpr ValueName kCodeRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
constexpr ValueName kGuardIntervals[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};
constexpr ValueName kTransmissionModes[] = {{0, "2K Mode"}, {1, "8K Mode"}};
constexpr ValueName kBandwidths[] = {{0, "7MHz"}, {1, "8MHz"}, {2, "6MHz"}};
constexpr ValueName kPriorities[] = {{0, "Low Priority"}, {1, "High Priority"}};

// The tag and the length.
constexpr size_t kFunctionHeaderBits = 16;

// The time fields count steps of 100 ns, ten to a microsecond. Quotient and remainder give the one
// decimal place without floating point: 12345 becomes "1234.5 us".
std::string MicrosecondText(uint32_t stepsOf100Ns) {
    return fmt::sprintf("%d.%d us", stepsOf100Ns / 10, stepsOf100Ns % 10);
}

// Writes the sign apart from the magnitude, so that a negative offset also reads as such in
// hexadecimal: -5 is a minus followed by the four or eight digits of 5, not its two's complement.
TreeRow OffsetRow(std::string_view label, const DescriptorField& field, int hexDigits, NumberStyle numbers) {
    const int64_t offset = SignedValue(field);
    return ValueRow(label,
                    fmt::sprintf("%s%s", offset < 0 ? "-" : "", numbers.Number(std::abs(offset), hexDigits)));
}

// The first byte has a row of its own; five to a row follow.
TreeRow PrivateDataRow(ByteSpan bytes) {
    TreeRow row = ValueRow("Private Data", "");
    for (BitReader in(bytes); in.HasMore();) {
        // The list of children is empty only on the first pass, which makes it the test for the
        // first byte. Eleven bytes are split into rows of 1, 5 and 5.
        row.children.push_back(BytesRow(in.ReadBytes(row.children.empty() ? 1 : 5)));
    }
    return row;
}

// Returns the rows for one parameter field, or none for reserved fields and for tags above
// Bandwidth. The loop must be the same span the field was decoded from, because private data is
// cut out of it by the field's offset.
TreeRows ParameterRows(uint8_t tag, const DescriptorField& field, ByteSpan loop, NumberStyle numbers) {
    if (tag > MipFunction::Bandwidth || field.name == "Reserved") return {};
    switch (tag) {
        case MipFunction::TimeOffset: return {OffsetRow(field.name, field, 4, numbers)};
        // The tree has labels of its own for the frequency and the power.
        case MipFunction::FrequencyOffset: return {OffsetRow("Frequency Power", field, 8, numbers)};
        case MipFunction::Power: return {ValueRow("Transmitter Offset", numbers.Number(field.value, 4))};
        case MipFunction::PrivateData:
            // The field's offset and length are in bits and count from the start of the whole
            // loop, not of the function; dividing by 8 relies on the data starting at a byte
            // boundary.
            return {PrivateDataRow(loop.subspan(field.bitOffset / 8, field.bitLength / 8))};
        default:
            // Fields narrower than a byte are written in decimal. Wider ones get one hexadecimal
            // digit for every four bits, so 16 bits take four digits.
            if (field.valueBits < 8) return {DecimalRow(field.name, field.value)};
            return {ValueRow(field.name, numbers.Number(field.value, static_cast<int>(field.valueBits / 4)))};
    }
}

TreeRow FunctionsRow(ByteSpan loop, NumberStyle numbers) {
    FieldCursor in(loop);
    DecodeMipFunctions(in, loop.size());
    const FieldList fields = in.TakeFields();

    TreeRows functions;
    // Points into fields, which must therefore stay unchanged during the loop. It is set together
    // with each push to functions, so once it is not null, functions.back() is the row of that
    // function.
    const DescriptorField* function = nullptr;
    for (const DescriptorField& field : fields) {
        if (field.depth == 0) {
            function = &field;
            const Segment tag(numbers.Format("[0x%02X] ", field.value), RowStyle::Value);
            functions.push_back(MakeRow(TreeIcon::Dot, {tag, {field.name, RowStyle::Label}}, tag.text));
        } else if (function && field.bitOffset >= function->bitOffset + kFunctionHeaderBits) {
            Append(functions.back().children,
                   ParameterRows(static_cast<uint8_t>(function->value), field, loop, numbers));
        }
    }
    // Taken before the call, since the order in which arguments are evaluated is not fixed and the
    // move could empty the list before it is counted.
    const std::string title = fmt::sprintf("%d Functions", functions.size());
    return GroupRow(title, std::move(functions));
}

TreeRow AddressingRow(const MipRecord& mip, const TableFormat& format) {
    TreeRows rows;
    for (const MipRecord::Transmitter& transmitter : mip.transmitters) {
        rows.push_back(EntryRow("Transmission Identifier", format.Number(transmitter.txIdentifier), {}));
        rows.push_back(FunctionsRow(transmitter.functions, format.Numbers()));
        // The title holds just a count, which two transmitters can share and which can change from
        // packet to packet. The identifier tells the rows apart.
        rows.back().key = std::to_string(transmitter.txIdentifier);
    }
    TreeRow row =
        GroupRow(fmt::sprintf("%d Individual Addressing Info", mip.transmitters.size()), std::move(rows));
    // A fixed key, because the label changes with the number of transmitters.
    row.key = "Individual Addressing Info";
    return row;
}

}  // namespace

TreeRows FormatMip(const MipRecord& mip, const TableFormat& format) {
    return {
        ValueRow("Synchronization ID", NameOf(kSynchronizations, mip.synchronizationId)),
        format.NumberRow("Pointer", mip.pointer),
        ValueRow("Periodic Flag", mip.periodicFlag != 0 ? "Periodic Mode" : "Aperiodic Mode"),
        ValueRow("Synchronization Time Stamp", MicrosecondText(mip.synchronizationTimeStamp)),
        ValueRow("Maximum Delay", MicrosecondText(mip.maximumDelay)),
        ValueRow("Constellation", NameOf(kConstellations, mip.constellation)),
        ValueRow("Hierarchy Information", NameOf(kHierarchies, mip.hierarchy)),
        ValueRow("Code Rate", NameOf(kCodeRates, mip.codeRate)),
        ValueRow("Guard Interval", NameOf(kGuardIntervals, mip.guardInterval)),
        ValueRow("Transmission Mode", NameOf(kTransmissionModes, mip.transmissionMode)),
        ValueRow("Bandwidth", NameOf(kBandwidths, mip.bandwidth)),
        ValueRow("Priority", NameOf(kPriorities, mip.priority)),
        AddressingRow(mip, format),
    };
}

}  // namespace strevan
