/*
 * Collects the CEA-708 bytes of cc_data triplets into caption channel packets, and splits each
 * finished packet into service blocks. A packet is finished when the next one starts or an invalid
 * triplet arrives, so its rows carry the pts of the call that closed it. The state kept between
 * calls is the open packet and the services, whose windows the interpreter changes.
 */
#include "queldo/captions/cea708_decoder.h"

#include <utility>

#include "queldo/captions/caption_text.h"
#include "queldo/captions/cea708_interpreter.h"

namespace strevan {
namespace {

constexpr size_t kMaxPacketSize = 128;
constexpr int kExtendedService = 7;

std::string LogRow(uint64_t pts, int service, ByteSpan block, ServiceBlockTexts texts) {
    // A line break inside the text would split the row of the log, so each becomes a space.
    for (size_t at = 0; (at = texts.text.find(kLineBreak, at)) != std::u16string::npos;) {
        texts.text.replace(at, kLineBreak.size(), u" ");
    }
    return LogRowHead(pts, "CEA-708", std::to_string(service), block) + '"' + texts.codeText + "\"\t\"\t" +
           CellText(texts.text) + "\"\t\r\n";
}

}  // namespace

std::string Cea708Decoder::Input(ByteSpan triplets, uint64_t pts, const KoreanCodes& koreanCodes) {
    std::string rows;
    if (triplets.size() % CcTriplet::kSize != 0) return rows;
    for (BitReader in(triplets); in.HasMore();) {
        const CcTriplet triplet(in);
        // Without its markers the triplet is not cc_data, so the rest of the input and the open
        // packet are dropped. Rows already made are still returned.
        if (!triplet.hasMarkers) {
            packet_.clear();
            break;
        }
        if (triplet.IsCea608()) continue;
        const bool starts = triplet.type == CcTriplet::Type::PacketStart;
        // The old packet has to be closed before the new start is appended, or the two would run
        // together.
        if (starts || !triplet.valid) rows += CompletePacket(pts, koreanCodes);
        // Data that follows no packet start is ignored, because `packet_` is then empty.
        if (triplet.valid && (starts || !packet_.empty()) && packet_.size() < kMaxPacketSize) {
            packet_.insert(packet_.end(), triplet.data.begin(), triplet.data.end());
        }
    }
    return rows;
}

void Cea708Decoder::EndCaptions() {
    packet_.clear();
    for (Cea708Service& service : services_) {
        bool changed = false;
        for (Cea708Window& window : service.windows) {
            // Checked before the text is cleared. The count moves once for a service, however many
            // of its windows had text.
            changed = changed || !window.text.empty();
            window.text.clear();
        }
        if (changed) ++service.updateCount;
    }
}

// CEA-708, 5 and 6.2.
std::string Cea708Decoder::CompletePacket(uint64_t pts, const KoreanCodes& koreanCodes) {
    // Taking the bytes out leaves `packet_` empty for the next packet.
    const Bytes packet = std::exchange(packet_, {});
    BitReader in(packet);
    in.SkipBits(2);
    const size_t sizeCode = in.ReadBits(6);
    // The size counts the header byte: code 5 announces 10 bytes, and code 0 stands for the full
    // 128.
    const size_t announcedSize = sizeCode != 0 ? 2 * sizeCode : kMaxPacketSize;

    std::string rows;
    for (bool first = true; in.HasMore(); first = false) {
        int number = in.Read<int>(3);
        const size_t size = in.ReadBits(5);
        if (number == 0 || size == 0) break;
        // Number 7 announces another byte whose low six bits hold the real number: 9 gives 9,
        // while 3 is raised to 7.
        if (number == kExtendedService) number = std::max(number, in.Read<int>(8) & 0x3F);
        const ByteSpan block = in.ReadBytes(size);
        // Of a damaged packet the first block gives what it has, but stuffing is not taken for more.
        if (first ? block.empty() : in.Overrun() || in.GetBitOffset() / 8 > announcedSize) break;
        // Tested after the block has been read, so that the next header is found behind it.
        if (number > kServiceCount) continue;

        Cea708Service& service = services_[number - 1];
        if (auto texts = DecodeServiceBlock(block, service, koreanCodes[number])) {
            service.seen = true;
            rows += LogRow(pts, number, block, std::move(*texts));
        }
    }
    return rows;
}

}  // namespace strevan
