/*
 * Gathers the fuzz targets in one table, each a name, a function to run and a maker of seeds. The
 * captions, datagrams and configuration targets are written here, and the others come from their
 * own sources. A broken promise is thrown as a logic_error, while memory faults are left to the
 * sanitizers. The configuration target also reuses the engine's seed and analysis.
 */
#include "fuzz/fuzz_targets.h"

#include <stdexcept>

#include "common/bit_reader.h"
#include "common/crc32.h"
#include "queldo/captions/caption_manager.h"
#include "queldo_control/config/config_file.h"
#include "queldo_control/config/defaults.h"
#include "queldo_control/input/udp_capture.h"
#include "support/caption_data.h"
#include "support/files.h"
#include "support/multiplex.h"

namespace strevan::test {
namespace {

// Pictures, each a length byte and its cc_data. With the log on, the command texts are made too.
void FuzzCaptions(ByteSpan input) {
    const ScratchFolder folder;
    BitReader in(input);
    CaptionManager captions;
    _CC_INFORMATION_UNIT_t services;
    for (bool& korean : services.koreanCode) {
        // The flags take one bit apiece from the front of the input, and the pictures follow
        // directly.
        korean = in.ReadFlag();
    }
    captions.SetServiceInfo(&services);
    captions.StartLogging(folder.Path());
    for (uint64_t pts = 0; in.HasMore(); ++pts) {
        // A length beyond the end yields the bytes that are left, and the loop then stops. The
        // time stamp simply counts pictures.
        captions.CaptionInput(in.ReadBytes(in.Read<uint8_t>()), pts);
    }
}

std::vector<Bytes> CaptionSeeds() {
    BitWriter seed;
    seed.Put(8, 0);
    for (const Bytes& picture : RollUpCaptions({"One", "Two"}, 70)) {
        seed.Sized(8, picture);
    }
    return {seed.Data()};
}

void FuzzDatagrams(ByteSpan frame) {
    const ByteSpan packets = PacketsInFrame(frame, {.address = {127, 0, 0, 1}, .port = 1234}).packets;
    // Whatever the frame, the result must be empty or whole packets that begin with a sync byte.
    if (packets.size() % kPacketSize != 0 || (!packets.empty() && packets.front() != kSyncByte))
        throw std::logic_error("not whole packets");
    std::ignore = Crc32Mpeg2(packets);  // reads every byte
}

std::vector<Bytes> DatagramSeeds() {
    std::vector<Bytes> seeds;
    // Once as bare UDP and once behind a 12-byte RTP header.
    for (const Bytes& rtpHeader : {Bytes(), Hex("8021 0001 00000002 00000003")}) {
        const Bytes payload = Join({rtpHeader, Bytes(2 * kPacketSize, kSyncByte)});
        BitWriter frame;
        // The IP length adds 20 + 8 header bytes and the UDP length 8. Two packets make 376 bytes,
        // so the bare frame says 404 and 384.
        frame.Append(Hex("000000000000 000000000000 0800 4500")).Put(16, 28 + payload.size());
        // Address 7F000001 and port 04D2, which is 1234, match what FuzzDatagrams listens for;
        // other values would not get past the filter.
        frame.Append(Hex("0000 4000 40 11 0000 7F000001 7F000001 1000 04D2")).Put(16, 8 + payload.size());
        seeds.push_back(frame.Put(16, 0).Append(payload).Data());
    }
    return seeds;
}

// The span points into `record`, which must outlive it.
ByteSpan BytesOf(const auto& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

// The record, which is given its CRC. What loads must run an analysis, and load again once it is saved.
void FuzzConfiguration(ByteSpan input) {
    const ScratchFolder folder;
    Bytes record(input.begin(), input.end());
    // Short input is filled with zeros and long input cut, so the size of the file is always right
    // and the contents decide whether it loads.
    record.resize(sizeof(_QUELDO_CONFIG_t));
    const uint32_t crc = Crc32Mpeg2(record);
    std::ranges::copy(BytesOf(crc), std::back_inserter(record));
    folder.Write("config_DVB.dat", record);

    const auto config = LoadConfig(BoardVariant::EuReceiver);
    if (!config) return;
    // Built once, on the first configuration that loads. The mode byte is skipped because the mode
    // comes from the configuration here.
    static const Bytes kStream = EngineSeeds().front();
    Analyse(*config, ByteSpan(kStream).subspan(1));
    // SaveConfig yields a true value when it fails, so either a failed save or a failed reload
    // throws.
    if (SaveConfig(*config, BoardVariant::EuReceiver) || !LoadConfig(BoardVariant::EuReceiver)) {
        throw std::logic_error("a configuration that loaded does not load again");
    }
}

std::vector<Bytes> ConfigurationSeeds() {
    const _QUELDO_CONFIG_t config = DefaultConfig();
    return {Bytes(BytesOf(config).begin(), BytesOf(config).end())};
}

constexpr FuzzTarget kTargets[] = {
    {"engine", FuzzEngine, EngineSeeds},          {"formatters", FuzzFormatters, SectionSeeds},
    {"dissectors", FuzzDissectors, SectionSeeds}, {"captions", FuzzCaptions, CaptionSeeds},
    {"datagrams", FuzzDatagrams, DatagramSeeds},  {"configuration", FuzzConfiguration, ConfigurationSeeds},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() {
    return kTargets;
}

}  // namespace strevan::test
