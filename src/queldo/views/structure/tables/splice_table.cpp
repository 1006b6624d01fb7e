// The rows of a splice_info_section, whose command is read here (SCTE 35, 9).
#include "common/bit_reader.h"
#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {
namespace {

constexpr size_t kTimeBits = 33;

int HexDigits(size_t bits) {
    return static_cast<int>((bits + 3) / 4);
}

// Reads a command into rows. Past the end of its bytes it adds none.
class CommandReader {
public:
    CommandReader(ByteSpan command, NumberStyle numbers) : in_(command), numbers_(numbers) {}

    void Schedule(TreeRows& rows) {
        const unsigned count = in_.Read<uint8_t>();
        if (in_.Overrun()) return;
        TreeRows splices;
        for (unsigned i = 0; i < count; ++i) {
            const auto eventId = in_.Read<uint32_t>();
            if (in_.Overrun()) break;
            splices.push_back(EntryRow("Splice Event ID", numbers_.Number(eventId, 8), {}));
            ScheduledSplice(splices.back().children);
        }
        rows.push_back(GroupRow(fmt::sprintf("%u Splices", count), std::move(splices)));
    }

    void Insert(TreeRows& rows) {
        Number(rows, "Splice Event ID", 32);
        if (IsCancelled(rows)) return;
        const SpliceFlags flags = Flags(rows);
        const bool immediate = Flag(rows, "Splice Immediate Flag");
        in_.SkipBits(4);
        if (!flags.wholeProgram) {
            InsertedComponents(rows, immediate);
        } else if (!immediate) {
            SpliceTime(rows);
        }
        Avail(rows, flags);
    }

    void SpliceTime(TreeRows& rows) {
        const bool specified = Flag(rows, "Time Specified Flag");
        in_.SkipBits(specified ? 6 : 7);
        if (specified) Number(rows, "PTS Time", kTimeBits);
    }

    void Private(TreeRows& rows) {
        constexpr size_t kBytesPerRow = 5;
        Number(rows, "Identifier", 32);
        if (in_.Overrun()) return;
        TreeRows lines;
        while (!in_.Overrun()) {
            lines.push_back(BytesRow(in_.ReadBytes(kBytesPerRow)));
        }
        rows.push_back(GroupRow("Private Bytes", std::move(lines)));
    }

private:
    struct SpliceFlags {
        bool wholeProgram;
        bool hasDuration;
    };

    void Number(TreeRows& rows, std::string_view label, size_t bits) {
        const uint64_t value = in_.ReadBits(bits);
        if (!in_.Overrun()) rows.push_back(ValueRow(label, numbers_.Number(value, HexDigits(bits))));
    }

    bool Flag(TreeRows& rows, std::string_view label) {
        const bool flag = in_.ReadFlag();
        if (!in_.Overrun()) rows.push_back(DecimalRow(label, flag));
        return flag;
    }

    bool IsCancelled(TreeRows& rows) {
        const bool cancelled = Flag(rows, "Splice Event Cancel Indicator");
        in_.SkipBits(7);
        return cancelled;
    }

    SpliceFlags Flags(TreeRows& rows) {
        Flag(rows, "Out Of Network Indicator");
        return {.wholeProgram = Flag(rows, "Program Splice Flag"),
                .hasDuration = Flag(rows, "Duration Flag")};
    }

    void Avail(TreeRows& rows, SpliceFlags flags) {
        if (flags.hasDuration) {
            Flag(rows, "Auto Return");
            in_.SkipBits(6);
            Number(rows, "Duration", kTimeBits);
        }
        Number(rows, "Unique Program ID", 16);
        Number(rows, "Avail Num", 8);
        Number(rows, "Avails Expected", 8);
    }

    void ScheduledSplice(TreeRows& rows) {
        if (IsCancelled(rows)) return;
        const SpliceFlags flags = Flags(rows);
        in_.SkipBits(5);
        if (flags.wholeProgram) {
            Number(rows, "UTC Splice Time", 32);
        } else {
            ScheduledComponents(rows);
        }
        Avail(rows, flags);
    }

    // Adds the row that counts the components.
    unsigned ComponentCount(TreeRows& rows) {
        const unsigned count = in_.Read<uint8_t>();
        if (!in_.Overrun()) rows.push_back(GroupRow(fmt::sprintf("%u Components", count), {}));
        return count;
    }

    void ScheduledComponents(TreeRows& rows) {
        const unsigned count = ComponentCount(rows);
        for (unsigned i = 0; i < count && in_.HasMore(); ++i) {
            TreeRows fields;
            Number(fields, "Component Tag", 8);
            Number(fields, "UTC Splice Time", 32);
            rows.back().children.push_back(GroupRow(fmt::sprintf("Component - %u", i), std::move(fields)));
        }
    }

    void InsertedComponents(TreeRows& rows, bool immediate) {
        const unsigned count = ComponentCount(rows);
        for (unsigned i = 0; i < count && in_.HasMore(); ++i) {
            TreeRows fields;
            Number(fields, "Component Tag", 8);
            if (!immediate) SpliceTime(fields);
            rows.push_back(GroupRow(fmt::sprintf("Splice Time - %u", i), std::move(fields)));
        }
    }

    BitReader in_;
    NumberStyle numbers_;
};

struct SpliceCommand {
    uint8_t type;
    std::string_view name;
    void (CommandReader::*read)(TreeRows&) = nullptr;
};

constexpr SpliceCommand kCommands[] = {
    {0x00, "Splice Null"},
    {0x04, "Splice Schedule", &CommandReader::Schedule},
    {0x05, "Splice Insert", &CommandReader::Insert},
    {0x06, "Time Signal", &CommandReader::SpliceTime},
    {0x07, "Bandwidth Reservation"},
    {0xFF, "Private Command", &CommandReader::Private},
};

}  // namespace

TreeRows FormatSpliceInfo(const SpliceInfoRecord& splice, const TableFormat& format) {
    TreeRows rows = {
        HeadingRow("Protocol Version", format.Number(splice.protocolVersion)),
        DecimalRow("Encrypted Packet", splice.encryptedPacket),
        format.NumberRow("Encryption Algorithm", splice.encryptionAlgorithm),
        ValueRow("PTS Adjustment", format.Numbers().Number(splice.ptsAdjustment, HexDigits(kTimeBits))),
        format.NumberRow("CW Index", splice.cwIndex),
    };
    const auto* command = std::ranges::find(kCommands, splice.commandType, &SpliceCommand::type);
    if (command != std::end(kCommands)) {
        TreeRow& row = rows.emplace_back(HeadingRow("Splice Command Type", command->name));
        CommandReader reader(splice.command, format.Numbers());
        if (command->read) (reader.*command->read)(row.children);
    }
    rows.push_back(format.Loop(splice.descriptors, DescriptorSet::Splice));
    return rows;
}

}  // namespace strevan
