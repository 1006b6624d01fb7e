/*
 * Reads the structures that many tables share, on top of the plain bit fields of the base cursor.
 * Each method adds rows and moves the cursor past what it has read, so the order of calls is the
 * order of the bits. Loops hold a limit for their byte count and read until it is used up, and
 * groups collect the rows read while they are alive. The methods that show characters look at the
 * bytes first and consume them afterwards as a single row.
 */
#include "queldo/dissectors/section_cursor.h"

#include "common/time_text.h"
#include "queldo/decoders/multiple_string.h"
#include "queldo/decoders/stream_text.h"

namespace strevan {
namespace {

constexpr uint8_t kFirstDescriptorTag = 2;
constexpr uint64_t kModeLatin1 = 0x00;
constexpr uint64_t kModeUtf16 = 0x3F;

}  // namespace

void SectionCursor::Descriptors(size_t byteCount, DescriptorSet set) {
    const DescriptorDecoder decoder(config_);
    const auto loop = Limit(byteCount);
    while (HasMore()) {
        const auto header = Group("User Defined Descriptor", FieldKind::Descriptor);
        const Field tagField = Identifier("Descriptor Tag", 8);
        const auto tag = static_cast<uint8_t>(tagField);
        const size_t length = Length("Descriptor Length");
        header.ShowValueOf(tagField);
        // Tags 0 and 1 are reserved only in the general set. The AIT and splice sets have
        // descriptors of their own there, so these go to the decoder.
        if (set == DescriptorSet::General && tag < kFirstDescriptorTag) {
            header.SetName("13818-1 Reserved").SetKind(FieldKind::Error);
            Skip(length * 8);
        } else if (length > 0 && decoder.DecodeDescriptor(*this, tag, length, set) == DecodeResult::Decoded) {
            // An empty descriptor, or one that the decoder does not report as decoded, keeps the
            // name "User Defined Descriptor".
            header.SetName(decoder.GetDescriptorName(tag, set));
        }
    }
}

void SectionCursor::DescriptorLoop(std::string_view lengthName, size_t lengthBits, DescriptorSet set) {
    Descriptors(Length(lengthName, lengthBits), set);
}

void SectionCursor::NestedDescriptorLoop(std::string_view lengthName, size_t lengthBits) {
    const size_t length = Length(lengthName, lengthBits);
    // A second cursor reads the same bytes, so that its rows can be moved one level down before
    // they join this one's. Peeking leaves this cursor in place, which is why Append() is given
    // the length.
    SectionCursor nested(PeekBytes(length), tableId_, config_);
    nested.Descriptors(length);
    FieldList fields = nested.TakeFields();
    for (DescriptorField& field : fields) {
        ++field.depth;
    }
    Append(std::move(fields), length);
    // The nested cursor fails on its own. Without this the section would pass as complete, and the
    // rows read up to the failure are kept.
    if (nested.Failed()) Fail();
}

void SectionCursor::MultipleString(std::string_view name, size_t byteCount) {
    if (byteCount == 0) return;
    const auto structure = Group(name);
    const auto limit = Limit(byteCount);
    for (uint64_t strings = Value("Number Of Strings", 8); strings > 0; --strings) {
        const auto string = Group("String Info");
        Language();
        for (uint64_t segments = Value("Number Of Segments", 8); segments > 0; --segments) {
            Segment();
        }
    }
    // The string counts need not use up the byte count. The cursor still ends where the structure
    // does, so the field behind it is read from the right place.
    SkipRest();
}

void SectionCursor::Segment() {
    constexpr std::string_view kName = "Compressed String Bytes";
    const auto segment = Group("Segment Info");
    const Field compression = Value("Compression Type", 8);
    compression.SetText(GetCompressionTypeText(compression));
    const Field mode = Value("Mode", 8);
    mode.SetText(GetStringModeText(mode));
    const size_t length = Value("Number Of Bytes", 8);

    // With no bytes to show, the mode serves as the text of the segment.
    if (length == 0) {
        segment.SetText(GetStringModeText(mode));
    } else if (compression != 0) {
        Data(kName, length);
    } else if (mode == kModeLatin1 || mode == kModeUtf16) {
        // Mode 0 holds one byte for each character, mode 0x3F two, as UTF-16.
        segment.SetText((mode == kModeLatin1 ? Text(kName, length) : String16(kName, length)).Get().text);
    } else {
        // A text in a mode that is not shown as characters still has its bytes.
        Data(kName, length);
        segment.SetText(GetStringModeText(mode));
    }
}

Field SectionCursor::Text(std::string_view name, size_t byteCount) {
    // Must come before Opaque(), which moves the cursor past these bytes.
    const std::string text = Quoted(Latin1Text(PeekBytes(byteCount)));
    return Opaque(name, byteCount).SetText(text);
}

Field SectionCursor::Data(std::string_view name, size_t byteCount) {
    return byteCount <= sizeof(uint64_t) ? Value(name, byteCount * 8) : Opaque(name, byteCount);
}

void SectionCursor::Ones(size_t bits) {
    // Three bits, for instance, get the quoted text 111 whatever they hold.
    Reserved(bits, Quoted(std::string(bits, '1')));
}

void SectionCursor::MjdTime(std::string_view name) {
    // 16 bits of Modified Julian Date, then six BCD digits of time.
    const Field time = Value(name, 40);
    time.SetText(FormatMjdTime(time));
}

}  // namespace strevan
