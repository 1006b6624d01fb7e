#include "kvt2api/include/dvb_s2.h"

#include <algorithm>
#include <utility>

#include "common/bit_writer.h"
#include "common/transport_stream.h"
#include "kvt2api/standards/source_file.h"

using namespace strevan;

namespace {

constexpr uint32_t kHeaderBits = 80;

// EN 302 307, table 5a, by code rate.
constexpr uint32_t kBchMessageBits[] = {16008, 21408, 25728, 32208, 38688, 43040,
                                        48408, 51648, 53840, 57472, 58192};
constexpr size_t kLargestFrame = 58192 / 8;
static_assert(CDvbS2Remux::kMaxDataSize == kLargestFrame - kHeaderBits / 8);

// Table 12: a bit for each code rate that QPSK, 8PSK, 16APSK and 32APSK have.
constexpr uint32_t kCodeRatesOfMapping[] = {0b111'1111'1111, 0b111'0111'0000, 0b111'1110'0000,
                                            0b111'1100'0000};

// 5.1.4: x^8 + x^7 + x^6 + x^4 + x^2 + 1
uint8_t Crc8(ByteSpan bytes) {
    static constexpr auto kTable = [] {
        std::array<uint8_t, 256> table{};
        for (size_t byte = 0; byte < table.size(); ++byte) {
            uint8_t crc = byte;
            for (int bit = 0; bit < 8; ++bit) {
                crc = crc << 1 ^ (crc & 0x80 ? 0xD5 : 0);
            }
            table[byte] = crc;
        }
        return table;
    }();
    uint8_t crc = 0;
    for (const uint8_t byte : bytes) {
        crc = kTable[crc ^ byte];
    }
    return crc;
}

// 5.2.2: 1 + x^14 + x^15, loaded with 100101010000000 at the start of every frame.
constexpr auto kScramblingSequence = [] {
    std::array<uint8_t, kLargestFrame> sequence{};
    uint32_t stages = 0b100'1010'1000'0000;
    for (uint8_t& byte : sequence) {
        for (int bit = 0; bit < 8; ++bit) {
            const uint32_t out = (stages ^ stages >> 1) & 1;
            stages = stages >> 1 | out << 14;
            byte = byte << 1 | out;
        }
    }
    return sequence;
}();

}  // namespace

bool CDvbS2Remux::Mode::Carries(double sourceRate) const {
    const bool exists = mapping >= DVBS2_QPSK && mapping <= DVBS2_32APSK && rate >= KVT_DVB_S2_CR_1_4 &&
                        rate <= KVT_DVB_S2_CR_9_10 &&
                        (kCodeRatesOfMapping[mapping - DVBS2_QPSK] >> rate & 1) != 0;
    return exists && symbolRate >= 1000 && symbolRate <= 45'000 && OutRate() >= sourceRate;
}

// 5.5: a physical-layer frame is a header slot, the slots of the FECFRAME, and a pilot block after every 16.
double CDvbS2Remux::Mode::OutRate() const {
    constexpr int kSlotSymbols = 90;
    const int slots = 64'800 / mapping / kSlotSymbols;
    const int symbols = kSlotSymbols * (slots + 1) + (pilots ? (slots - 1) / 16 * 36 : 0);
    return symbolRate * (kBchMessageBits[rate] - kHeaderBits) / symbols;
}

uint32_t CDvbS2Remux::GetBchMsgSize() const {
    return kBchMessageBits[mode_.rate];
}

int CDvbS2Remux::TakeMode(const Mode& mode) {
    if (!mode.Carries(sourceRate_)) return 0;
    mode_ = mode;
    Init();
    return 1;
}

int CDvbS2Remux::SetParam(uint32_t symbolRate, _DVBS2_MAPPING_e mapping, _DVBS2_LDPC_e rate, bool pilots,
                          _DVBS2_RO_e rollOff) {
    return TakeMode({static_cast<double>(symbolRate), mapping, rate, pilots, rollOff});
}

bool CDvbS2Remux::OpenSource(const KVT_Path& path) {
    const auto file = AnalyseSourceFile(path.path);
    if (!file) return false;
    const double sourceRate = file->bitRate / 1000;
    Mode best = mode_;
    if (!mode_.Carries(sourceRate)) {
        for (const _DVBS2_MAPPING_e mapping : {DVBS2_QPSK, DVBS2_8PSK}) {
            for (size_t rate = 0; rate < std::size(kBchMessageBits); ++rate) {
                const Mode mode{mode_.symbolRate, mapping, static_cast<_DVBS2_LDPC_e>(rate), mode_.pilots,
                                mode_.rollOff};
                if (mode.Carries(sourceRate) &&
                    (!best.Carries(sourceRate) || mode.OutRate() < best.OutRate()))
                    best = mode;
            }
        }
        if (!best.Carries(sourceRate)) return false;
    }
    source_ = std::ifstream(file->path, std::ios::binary);
    firstSync_ = file->grid.firstSync;
    packetSize_ = file->grid.packetSize;
    sourceRate_ = sourceRate;
    return TakeMode(best) != 0;
}

void CDvbS2Remux::Init() {
    credit_ = 1;
    packetSent_ = packet_.size();
    previousCrc_ = kSyncByte;
    SetFileBegin();
}

int CDvbS2Remux::SetFileBegin() {
    source_.clear();
    source_.seekg(static_cast<std::streamoff>(firstSync_));
    return 1;
}

bool CDvbS2Remux::NextPacket() {
    const bool due = credit_ >= 1;
    const bool read = due && source_.read(reinterpret_cast<char*>(packet_.data()), std::ssize(packet_));
    if (read) {
        source_.ignore(static_cast<std::streamsize>(packetSize_ - kPacketSize));
    } else {
        constexpr uint8_t kNullHeader[] = {kSyncByte, kNullPid >> 8, kNullPid & 0xFF, 0x10};
        packet_.fill(0xFF);
        std::ranges::copy(kNullHeader, packet_.begin());
    }
    credit_ += sourceRate_ / GetOutRate() - (due ? 1 : 0);
    // 5.1.4: the sync byte gives way to the CRC of the packet before.
    packet_[0] = std::exchange(previousCrc_, Crc8(ByteSpan(packet_).subspan(1)));
    packetSent_ = 0;
    return read || !due;
}

int CDvbS2Remux::GetData(_DVBS2_BBHEADER_t& header, int& endOfFile, uint8_t* data) {
    endOfFile = 0;
    if (!source_.is_open()) return 0;
    header.u4_Ro = mode_.rollOff == KVT_DVB_S2_ALPHA_0_35 || mode_.rollOff == KVT_DVB_S2_ALPHA_0_20
                       ? mode_.rollOff
                       : KVT_DVB_S2_ALPHA_0_25;
    header.u2_Dfl = GetBchMsgSize() - kHeaderBits;
    header.u2_Syncd = (packet_.size() - packetSent_) * 8;
    for (size_t left = header.u2_Dfl / 8; left > 0;) {
        if (packetSent_ == packet_.size() && !NextPacket()) endOfFile = 1;
        const size_t count = std::min(left, packet_.size() - packetSent_);
        data = std::copy_n(packet_.data() + packetSent_, count, data);
        packetSent_ += count;
        left -= count;
    }
    return 1;
}

int CDvbS2::process(const uint8_t* data, const _DVBS2_BBHEADER_t& header) {
    BitWriter fields;
    fields.Put(2, header.u4_TsGs).Put(1, header.u4_SisMis).Put(1, header.u4_CcmAcm).Put(1, header.u4_Issyi);
    fields.Put(1, header.u4_Npd).Put(2, header.u4_Ro).Put(8, header.u1_Matype2).Put(16, header.u2_Upl);
    fields.Put(16, header.u2_Dfl).Put(8, header.u1_Sync).Put(16, header.u2_Syncd);
    fields.Put(8, Crc8(fields.Data()));

    const size_t frameSize = remux_.GetBchMsgSize() / 8;
    buffer_.resize(GetDmaSize());
    const std::span<uint8_t> frame(buffer_.data() + frames_ * frameSize, frameSize);
    const auto field = std::ranges::copy(fields.Data(), frame.begin()).out;
    std::fill(std::copy_n(data, std::min<ptrdiff_t>(header.u2_Dfl / 8, frame.end() - field), field),
              frame.end(), 0);
    std::ranges::transform(frame, kScramblingSequence, frame.begin(), std::bit_xor<uint8_t>());
    frames_ = (frames_ + 1) % kFramesPerBuffer;
    return frames_ == 0 ? 1 : 0;
}
