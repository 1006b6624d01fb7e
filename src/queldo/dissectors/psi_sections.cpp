// The program-specific tables (ISO/IEC 13818-1, 2.4.4) and the AIT (TS 102 809, 5.3.4).
#include "common/transport_stream.h"
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

// A program without a PCR states the null PID here.
constexpr ValueName kPcrPids[] = {{kNullPid, "PCR is not exist"}};

constexpr ValueName kApplicationControlCodes[] = {
    {1, "AUTOSTART"}, {2, "PRESENT"}, {3, "DESTROY"},  {4, "KILL"},
    {5, "PREFETCH"},  {6, "REMOTE"},  {7, "DISABLED"}, {8, "PLAYBACK_AUTOSTART"},
};

}  // namespace

// Each entry is four bytes, 16 + 3 + 13 bits. DecodeSection() calls this only if the size is a
// multiple of four, so the last entry is complete.
void DecodePat(SectionCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Program Info");
        const Field program = in.Value("Program Number", 16);
        in.Reserved(3);
        // Program number 0 is no program: its PID leads to the network information, and the entry
        // is renamed below to say so.
        in.Value(program != 0 ? "PMT PID" : "NIT PID", 13);
        entry.ShowValueOf(program);
        if (program != 0) {
            entry.SetText(fmt::sprintf("Program: 0x%04X", program.Get().value));
        } else {
            entry.SetName("Network Info");
        }
    }
}

void DecodePmt(SectionCursor& in) {
    in.Reserved(3);
    in.Read("PCR PID", 13, FieldKind::Clock, kPcrPids);
    in.Reserved(4);
    in.DescriptorLoop("Program Info Descriptor Length", 12);
    while (in.HasMore()) {
        // This kind, on the group and on the type field, makes DecodeSection() replace the text of
        // both rows with the name of the stream type at the end.
        const auto stream = in.Group("ES Info", FieldKind::StreamType);
        stream.ShowValueOf(in.Read("Stream Type", 8, FieldKind::StreamType));
        in.Reserved(3);
        in.Value("Elementary PID", 13);
        in.Reserved(4);
        in.DescriptorLoop("ES Info Descriptor Length", 12);
    }
}

// No length comes before these descriptors. They fill the body, from which the caller has taken
// off the CRC.
void DecodeCatOrTsdt(SectionCursor& in) {
    in.Descriptors(in.BytesLeft());
}

void DecodeAit(SectionCursor& in) {
    in.Reserved(4);
    // The descriptor set matters for tags 0 and 1, which the general set rejects as reserved.
    in.DescriptorLoop("Common Descriptors Length", 12, DescriptorSet::AitCommon);
    in.Reserved(4);
    const auto loop = in.Limit(in.Length("Application Loop Length", 12));
    while (in.HasMore()) {
        const auto application = in.Group("Application Info");
        {
            // The inner scope ends this group after six bytes, so the control code and the
            // descriptors become its siblings under the application.
            const auto identifier = in.Group("Application Identifier");
            in.Value("Organisation ID", 32);
            in.Value("Application ID", 16);
        }
        in.Value("Application Control Code", 8, kApplicationControlCodes);
        in.Reserved(4);
        in.DescriptorLoop("Application Descriptors Loop Length", 12, DescriptorSet::Ait);
    }
}

}  // namespace strevan::dissect
