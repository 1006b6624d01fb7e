// The UDP input, on the loopback adapter.
#include <fcntl.h>
#include <fmt/format.h>
#include <linux/capability.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <set>

#include "queldo_control/engine_driver.h"
#include "queldo_control/input/input_slot.h"
#include "queldo_control/input/udp_capture.h"
#include "support/packets.h"
#include "support/udp_sender.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr size_t kDatagramSize = 7 * kPacketSize;
constexpr std::array<uint8_t, 4> kLoopback{127, 0, 0, 1};

void ChooseLoopback(EngineDriver& engine, uint16_t port, std::array<uint8_t, 4> address = kLoopback) {
    const auto& adapters = engine.api->Get_Status()->sz_AdapterName;
    EXPECT_THAT(adapters, Not(testing::Contains(HasSubstr("Pseudo-device"))));
    engine.api->Set_IP_DeviceNum(std::ranges::find(adapters, "lo") - adapters.begin());
    engine.api->Set_IP_DestIP_DestPort(address.data(), port);
    engine.api->Set_Input_Port(Port::Ip);
}

// Plays the loopback input on `port` with the recording on, hands each datagram's share of `stream` to
// `send`, and gives what was recorded once it is as long as the stream.
template <class Send>
Bytes RecordedWhileSending(EngineDriver& engine, uint16_t port, const Bytes& stream, Send send) {
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, port);
    engine.api->Record();
    EXPECT_EQ(engine.api->Play(), 0U);
    for (size_t index = 0; index < stream.size() / kDatagramSize; ++index) {
        send(index, ByteSpan(stream).subspan(index * kDatagramSize, kDatagramSize));
    }
    EXPECT_TRUE(Eventually([&] {
        engine.Advance(500ms);
        return engine.api->Get_Status()->s8_RecordLength >= std::ssize(stream);
    }));
    engine.api->Stop();
    return ReadFile(engine.folder.Find("Record_").at(0));
}

TEST(IpInput, TakesThePacketsOfItsPortWithOrWithoutRtp) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    const Bytes stream = Multiplex{.length = 700ms}.Build();
    UdpSender sender;
    UdpSender stranger;
    EngineDriver engine;
    const Bytes recording =
        RecordedWhileSending(engine, sender.Port(), stream, [&](size_t index, ByteSpan packets) {
            sender.Send(Join({Bytes(index % 2 * 12, 0x80), {packets.begin(), packets.end()}}));
            stranger.Send(packets);
        });
    EXPECT_TRUE(recording == stream);
    EXPECT_THAT(engine.LogText(),
                HasSubstr("Input : IP Input: udp:\\\\127.0.0.1:" + std::to_string(sender.Port())));
}

// RFC 3550, 5.1, with payload type 33, MP2T.
Bytes RtpDatagram(ByteSpan packets, size_t csrcCount, std::optional<size_t> extensionWords, size_t padding) {
    Bytes datagram{uint8_t(0x80 | (padding != 0 ? 0x20 : 0) | (extensionWords ? 0x10 : 0) | csrcCount), 33};
    datagram.resize(12 + 4 * csrcCount, 0xA5);
    if (extensionWords) {
        const Bytes extension{0xBE, 0xDE, uint8_t(*extensionWords >> 8), uint8_t(*extensionWords)};
        datagram = Join({datagram, extension, Bytes(4 * *extensionWords, 0x47)});
    }
    datagram.insert(datagram.end(), packets.begin(), packets.end());
    datagram.resize(datagram.size() + padding, 0x47);
    if (padding != 0) datagram.back() = uint8_t(padding);
    return datagram;
}

TEST(IpInput, UnpacksRtpByItsHeader) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    Bytes stream = Multiplex{.length = 1500ms}.Build();
    stream.resize(stream.size() / kDatagramSize * kDatagramSize);
    UdpSender sender;
    EngineDriver engine;
    const std::optional<size_t> extensions[] = {std::nullopt, 0, 44, 500};
    const size_t paddings[] = {0, 1, 255};
    const Bytes recording =
        RecordedWhileSending(engine, sender.Port(), stream, [&](size_t index, ByteSpan packets) {
            sender.Send(RtpDatagram(packets, index % 16, extensions[index % 4], paddings[index % 3]));
        });
    EXPECT_TRUE(recording == stream);
    // The datagrams go out at once and the test's clock moves by half seconds, so only what the bytes show is
    // judged here: the time between tables depends on when the capture, on a loaded machine, hands them over.
    for (const char* check : {"\t1.1 ", "\t1.2 ", "\t1.4 ", "\t2.1 ", "\t2.2 "}) {
        EXPECT_THAT(engine.ErrorLines(), testing::Each(testing::Not(HasSubstr(check))));
    }
}

// What does not begin with a packet is dropped whole, and costs no packet of the datagrams around it.
TEST(IpInput, DropsADatagramThatHoldsNoPacketsAtItsOwnBoundary) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    Bytes stream = Multiplex{.length = 1500ms}.Build();
    stream.resize(stream.size() / kDatagramSize * kDatagramSize);
    Bytes junk(kDatagramSize);
    for (size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    const Bytes strays[] = {junk, Bytes(100, kSyncByte), RtpDatagram(junk, 0, std::nullopt, 0),
                            Bytes(kPacketSize + 5, 0)};
    UdpSender sender;
    EngineDriver engine;
    const Bytes recording =
        RecordedWhileSending(engine, sender.Port(), stream, [&](size_t index, ByteSpan packets) {
            sender.Send(packets);
            sender.Send(strays[index % std::size(strays)]);
        });
    EXPECT_TRUE(recording == stream);
    for (const char* check : {"\t1.1 ", "\t1.2 ", "\t1.4 "}) {
        EXPECT_THAT(engine.ErrorLines(), testing::Each(testing::Not(HasSubstr(check))));
    }
}

// TR 101 290, 5.2.1, and A/78: the PAT, and in ATSC the MGT, VCT and STT, must come however quiet the
// input; nothing else is awaited before a PAT names it.
TEST(IpInput, ThatStaysSilentRaisesTheTablesThatMustCome) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    for (const auto& [mode, raised] :
         {std::pair(Mode::Dvb, std::set<std::string>{"PAT Repetition Error", "SDT Actual Repetition Error",
                                                     "EIT Actual P/F Repetition Error"}),
          {Mode::Atsc,
           {"PAT Repetition Error", "MGT Repetition Error", "VCT Repetition Error",
            "STT Repetition Error"}}}) {
        UdpSender sender;
        EngineDriver engine;
        engine.SetMode(mode);
        ChooseLoopback(engine, sender.Port());
        ASSERT_EQ(engine.api->Play(), 0U);
        for (int tick = 0; tick < 12; ++tick) {
            engine.Advance(500ms);
        }
        ASSERT_TRUE(Eventually([&] { return engine.host.Count(EV_DATA_PARSED) >= 3; }));
        engine.api->Stop();
        std::set<std::string> errors;
        for (const std::string& line : engine.ErrorLines()) {
            errors.insert(line.substr(line.rfind('\t') + 1, line.find(" Error") + 6 - line.rfind('\t') - 1));
        }
        EXPECT_EQ(errors, raised);
    }
}

// The everyday live start: Play, then the encoder. The move from the arrival clock to the PCRs is no time
// that passed: the silence raises what it raises, and the stream, which is clean, nothing more.
TEST(IpInput, ThatGetsItsStreamAfterASilenceJudgesItByItsPcrs) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    constexpr Duration kChunk = 500ms;
    const Bytes stream = Multiplex{.length = 3s}.Build();
    const size_t chunk = stream.size() / 6 / kDatagramSize * kDatagramSize;
    UdpSender sender;
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    ASSERT_EQ(engine.api->Play(), 0U);
    for (int tick = 0; tick < 8; ++tick) {
        engine.Advance(kChunk);
    }
    for (size_t from = 0; from + chunk <= stream.size(); from += chunk) {
        for (size_t at = from; at < from + chunk; at += kDatagramSize) {
            sender.Send(ByteSpan(stream).subspan(at, kDatagramSize));
        }
        engine.Advance(kChunk);
    }
    engine.Advance(kChunk);
    engine.api->Stop();
    const auto lines = engine.ErrorLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // What stayed away did so for no longer than the run.
        static const std::regex kMs("(-?[0-9]+) ms");
        for (auto ms = std::sregex_iterator(line.begin(), line.end(), kMs); ms != std::sregex_iterator();
             ++ms) {
            EXPECT_LE(std::stoll((*ms)[1]), 8000) << line;
        }
        EXPECT_THAT(line, Not(HasSubstr("2.3 \t"))) << line;
        EXPECT_THAT(line, Not(HasSubstr("1.4 \t"))) << line;
    }
    EXPECT_LT(lines.size(), 60U);
}

TEST(IpInput, TrustsNoLengthInAFrame) {
    const Bytes sound =
        Join({Bytes(12), Hex("0800 4500 00D8 0000 4000 4011 0000 7F000001 7F000001 1000 1388 00C4 0000"),
              Bytes(kPacketSize, kSyncByte)});
    const UdpEndpoint endpoint{"", kLoopback, 5000};
    EXPECT_EQ(PacketsInFrame(Join({sound, Bytes(200)}), endpoint).packets.size(), kPacketSize);
    // The header length, the total length (twice), the fragment flag, the protocol, the address and the port.
    for (const auto& [offset, value] :
         {std::pair(14, 0x41), {16, 0x01}, {17, 0x10}, {20, 0x20}, {23, 6}, {33, 2}, {37, 0}}) {
        Bytes frame = sound;
        frame[offset] = value;
        EXPECT_THAT(PacketsInFrame(frame, endpoint).packets, IsEmpty()) << offset;
    }
}

// As every absence, the PAT's is raised half a second after each time its limit passes: its limit of 500 ms
// first passes half a second after Play. Once a silent input raised its first error 3 s after Play, and then
// in bursts every 2 s, as only every fourth tick brought a pass.
TEST(IpInput, ThatStaysSilentRaisesHalfASecondAfterEachLimit) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    UdpSender sender;
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    ASSERT_EQ(engine.api->Play(), 0U);
    std::vector<std::string> expected;
    for (int tick = 1; tick <= 12; ++tick) {
        engine.Tick();
        // The errors due at 1 s, 1.5 s, ... until this pass.
        const int due = std::max(0, tick - 2);
        EXPECT_EQ(engine.api->Get_TR_data()->patRepetition.count, due) << tick;
        if (tick > 2) expected.push_back(fmt::format("PAT Repetition Error [{} ms]", 500 * (tick - 1)));
    }
    engine.api->Stop();
    std::vector<std::string> raised;
    for (const std::string& line : engine.ErrorLines()) {
        if (line.find("PAT") != std::string::npos) raised.push_back(line.substr(line.rfind('\t') + 1));
    }
    EXPECT_EQ(raised, expected);
}

// An Ethernet frame of one UDP datagram from 127.0.0.1:4096 to 127.0.0.1:5000.
Bytes UdpFrame(ByteSpan payload) {
    const auto ipSize = uint16_t(20 + 8 + payload.size());
    const auto udpSize = uint16_t(8 + payload.size());
    return Join({Bytes(12),
                 Hex("0800 4500"),
                 {uint8_t(ipSize >> 8), uint8_t(ipSize)},
                 Hex("0000 4000 4011 0000 7F000001 7F000001 1000 1388"),
                 {uint8_t(udpSize >> 8), uint8_t(udpSize)},
                 Hex("0000"),
                 {payload.begin(), payload.end()}});
}

// RFC 3550, 5.1: the last byte of the padding counts the padding, itself among it. A count of 0 is no RTP,
// and the datagram is read as a plain one, in which the header and the padding lie around a whole packet.
TEST(IpInput, TakesRtpPaddingByItsCount) {
    const UdpEndpoint endpoint{"", kLoopback, 5000};
    const Bytes packet = Join({{kSyncByte}, Bytes(kPacketSize - 1, 0x11)});
    for (const auto& [padding, last] : {std::pair(0, 0), {1, 1}, {4, 4}, {4, 0}, {1, 0}}) {
        Bytes payload = RtpDatagram(packet, 0, std::nullopt, padding);
        if (padding != 0) payload.back() = uint8_t(last);
        const Bytes frame = UdpFrame(payload);
        const FrameContent content = PacketsInFrame(frame, endpoint);
        EXPECT_TRUE(std::ranges::equal(content.packets, packet)) << padding << " " << last;
    }
}

// Seven packets, each of its own bytes.
Bytes SevenPackets() {
    Bytes packets(kDatagramSize);
    for (size_t at = 0; at < packets.size(); ++at) {
        packets[at] = at % kPacketSize == 0 ? kSyncByte : static_cast<uint8_t>(at * 7 + 1);
    }
    return packets;
}

// The same packets with 16 bytes of parity behind each, as on a 204-byte stream.
Bytes As204(ByteSpan packets) {
    Bytes wide;
    for (size_t at = 0; at < packets.size(); at += kPacketSize) {
        wide.insert(wide.end(), &packets[at], &packets[at] + kPacketSize);
        for (uint8_t parity = 0; parity < 16; ++parity) {
            wide.push_back(static_cast<uint8_t>(at + parity * 13));
        }
    }
    return wide;
}

// A datagram keeps every whole packet, wherever the bytes of a packet cut short lie; it is RTP only where a
// packet follows the header. Once 50 bytes after the packets lost them all, and so did 50 bytes of 0xAA
// before them, which were taken for an RTP header.
TEST(IpInput, KeepsEveryWholePacketOfADatagram) {
    const UdpEndpoint endpoint{"", kLoopback, 5000};
    const Bytes packets = SevenPackets();
    Bytes damaged = packets;
    damaged[3 * kPacketSize] = kSyncByte ^ 0x01;
    const Bytes none;
    const struct {
        const char* name;
        Bytes payload;
        const Bytes& kept;
    } cases[] = {
        {"plain", packets, packets},
        {"50 bytes after", Join({packets, Bytes(50, 0x5A)}), packets},
        {"50 sync bytes after", Join({packets, Bytes(50, kSyncByte)}), packets},
        {"50 bytes of 0xAA before", Join({Bytes(50, 0xAA), packets}), packets},
        {"50 zero bytes before", Join({Bytes(50, 0), packets}), packets},
        {"20 bytes before and 30 after", Join({Bytes(20, 0xBF), packets, Bytes(30, 0x80)}), packets},
        {"an RTP header", RtpDatagram(packets, 2, 1, 0), packets},
        {"an RTP header and 50 bytes after", Join({RtpDatagram(packets, 0, std::nullopt, 0), Bytes(50, 1)}),
         packets},
        {"a damaged sync byte", damaged, damaged},
        {"204-byte packets", As204(packets), none},
        {"204-byte packets after an RTP header", RtpDatagram(As204(packets), 0, std::nullopt, 0), none},
        {"a packet cut short", Bytes(packets.begin(), packets.begin() + kPacketSize - 1), none},
        {"no sync bytes in step", Bytes(kDatagramSize, 0x11), none},
    };
    for (const auto& [name, payload, kept] : cases) {
        const Bytes frame = UdpFrame(payload);
        const FrameContent content = PacketsInFrame(frame, endpoint);
        EXPECT_TRUE(content.isForEndpoint) << name;
        EXPECT_TRUE(std::ranges::equal(content.packets, kept)) << name;
    }
    // The first fragment of a datagram larger than the adapter carries is for the input, which cannot take
    // it.
    Bytes fragment = UdpFrame(packets);
    fragment[20] |= 0x20;
    EXPECT_TRUE(PacketsInFrame(fragment, endpoint).isForEndpoint);
    EXPECT_THAT(PacketsInFrame(fragment, endpoint).packets, IsEmpty());
    EXPECT_FALSE(PacketsInFrame(UdpFrame(packets), {"", kLoopback, 5001}).isForEndpoint);
}

// A real stream, its datagrams with the bytes of a packet cut short before or after their packets, or with a
// first byte that RTP could have: every packet arrives, byte for byte.
TEST(IpInput, RecordsEveryPacketWhereverTheDatagramHoldsIt) {
    SKIP_WITHOUT_CAPTURES();
    SKIP_WITHOUT_CAPTURE_RIGHT();
    Bytes stream = ReadFile(CapturePath("dvb-bbc-mpeg2.ts"));
    stream.resize(stream.size() / kDatagramSize * kDatagramSize);
    UdpSender sender;
    EngineDriver engine;
    const Bytes recording =
        RecordedWhileSending(engine, sender.Port(), stream, [&](size_t index, ByteSpan packets) {
            const Bytes datagrams[] = {
                Join({{packets.begin(), packets.end()}, Bytes(50, uint8_t(index))}),
                Join({Bytes(50, 0xAA), {packets.begin(), packets.end()}}),
                Join({Bytes(50, uint8_t(0x80 + index % 64)), {packets.begin(), packets.end()}}),
                Join({Bytes(12, uint8_t(0x80 + index % 64)),
                      {packets.begin(), packets.end()},
                      Bytes(40, 0x47)}),
            };
            sender.Send(datagrams[index % std::size(datagrams)]);
        });
    EXPECT_TRUE(recording == stream);
    EXPECT_EQ(engine.host.Count(EV_INPUT_UNKNOWN_DATAGRAMS), 0U);
    EXPECT_EQ(engine.host.Count(EV_INPUT_BUFFER_OVERFLOW), 0U);
}

// A stream of another kind is not silence: 204-byte packets, plain and over RTP, at 20 Mbit/s, are counted
// and told once a pass, and nothing of them is taken.
TEST(IpInput, SaysThatDatagramsWithoutItsPacketsArrive) {
    SKIP_WITHOUT_CAPTURES();
    SKIP_WITHOUT_CAPTURE_RIGHT();
    const Bytes stream = ReadFile(CapturePath("isdbtb-204.ts"));
    constexpr size_t kWideDatagram = 7 * 204;
    // 20 Mbit/s of datagrams, by the engine's clock.
    constexpr size_t kPerTick = 20'000'000 / 2 / 8 / kWideDatagram;
    UdpSender sender;
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    size_t sent = 0;
    for (int tick = 0; tick < 4; ++tick) {
        for (size_t index = 0; index < kPerTick; ++index, ++sent) {
            const size_t at = sent * kWideDatagram % (stream.size() / kWideDatagram * kWideDatagram);
            const ByteSpan packets = ByteSpan(stream).subspan(at, kWideDatagram);
            sender.Send(tick % 2 == 0 ? Bytes(packets.begin(), packets.end())
                                      : RtpDatagram(packets, 0, std::nullopt, 0));
        }
        engine.Advance(500ms);
    }
    const auto told = [&] {
        int64_t sum = 0;
        for (const _EventLogUnit_t& event : engine.host.Events(EV_INPUT_UNKNOWN_DATAGRAMS)) {
            sum += event.p1;
        }
        return sum;
    };
    ASSERT_TRUE(Eventually([&] {
        engine.Advance(500ms);
        return told() >= static_cast<int64_t>(sent);
    }));
    engine.api->Stop();
    EXPECT_EQ(told(), static_cast<int64_t>(sent));
    EXPECT_LE(engine.host.Count(EV_INPUT_UNKNOWN_DATAGRAMS), engine.host.Count(EV_DATA_PARSED));
    EXPECT_EQ(engine.api->Get_Status()->s8_RecordLength, 0);
    const std::string log = engine.LogText();
    EXPECT_THAT(log, HasSubstr("System \tWarnning \tInput Not 188-byte TS (Datagrams : "));
    EXPECT_THAT(log, Not(HasSubstr("Input Buffer Overflow")));
}

// Seven packets of one PID, in the order of their counters, that carry the number of their datagram.
Bytes NumberedDatagram(uint32_t number) {
    Bytes datagram(kDatagramSize);
    for (size_t packet = 0; packet < 7; ++packet) {
        uint8_t* bytes = &datagram[packet * kPacketSize];
        std::ranges::copy(Hex("4701 00"), bytes);
        bytes[3] = static_cast<uint8_t>(0x10 | ((number * 7 + packet) & 0x0F));
        std::memcpy(bytes + 4, &number, sizeof number);
    }
    return datagram;
}

// Every datagram lost between the socket and the analysis is told of, whichever stage drops it: the reader
// drops what is due while all slots wait for a held analysis, and the bank, which the reader does not take
// meanwhile, drops what it has no room for. Once the reader's losses were logged bare and never counted.
TEST(IpInput, TellsOfEveryDatagramLostOnTheWay) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    UdpSender sender;
    EngineDriver engine;
    ChooseLoopback(engine, sender.Port());
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    uint32_t sent = 0;
    const auto send = [&](uint32_t count) {
        for (const uint32_t end = sent + count; sent < end; ++sent) {
            sender.Send(NumberedDatagram(sent));
        }
    };
    engine.host.HoldAnalysis(true);
    // One slot in the analysis, three waiting, and then a tick that has no slot: the reader drops it, and
    // waits until the analysis takes its notice.
    for (int tick = 0; tick < 6; ++tick) {
        send(200);
        std::this_thread::sleep_for(50ms);
        engine.clock.Advance(500ms);
        std::this_thread::sleep_for(50ms);
    }
    // More than the bank holds.
    send(InputSlot::kCapacity / kDatagramSize + 2000);
    std::this_thread::sleep_for(200ms);
    engine.host.HoldAnalysis(false);
    for (int tick = 0; tick < 6; ++tick) {
        engine.Advance(500ms);
    }
    engine.api->Stop();

    const Bytes recorded = ReadFile(engine.folder.Find("Record_").at(0));
    std::set<uint32_t> received;
    for (size_t at = 0; at + kPacketSize <= recorded.size(); at += kPacketSize) {
        uint32_t number = 0;
        std::memcpy(&number, &recorded[at + 4], sizeof number);
        received.insert(number);
    }
    int64_t told = 0;
    for (const _EventLogUnit_t& event : engine.host.Events(EV_INPUT_BUFFER_OVERFLOW)) {
        EXPECT_GT(event.p1, 0);
        told += event.p1;
    }
    const int64_t missing = sent - static_cast<int64_t>(received.size());
    EXPECT_GT(missing, 2000 + 200);
    EXPECT_GE(engine.host.Count(EV_INPUT_BUFFER_OVERFLOW), 2U);
    EXPECT_EQ(told, missing);
    EXPECT_EQ(recorded.size() % kPacketSize, 0U);
    EXPECT_EQ(received.size() * kDatagramSize, recorded.size());
}

// The loopback adapter shows each frame as it leaves and as it comes in, and the system counted the drops of
// both copies: twice the datagrams that were lost, and some where none was.
TEST(IpInput, CountsAFrameOfTheLoopbackAdapterOnce) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    UdpSender sender;
    UdpCapture capture({"lo", kLoopback, sender.Port()});
    // Far more than the system's buffer for the capture holds, while nothing drains it.
    constexpr uint32_t kSent = 60'000;
    for (uint32_t number = 0; number < kSent; ++number) {
        sender.Send(NumberedDatagram(number));
    }
    uint32_t captured = 0;
    const UdpCapture::Sink count = [&](const FrameContent& content, UdpCapture::Arrival /*arrival*/) {
        captured += content.packets.empty() ? 0 : 1;
    };
    for (uint32_t before = ~0U; before != captured;) {
        before = captured;
        ASSERT_TRUE(capture.Drain(count));
        std::this_thread::sleep_for(30ms);
    }
    ASSERT_LT(captured, kSent);
    EXPECT_EQ(capture.Drops(), kSent - captured);
}

TEST(IpInput, SaysWhyItCannotStart) {
    // Capabilities belong to a thread.
    std::jthread([] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        std::array<__user_cap_data_struct, 2> capabilities{};
        ::syscall(SYS_capget, &header, capabilities.data());
        capabilities[0].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
        ::syscall(SYS_capset, &header, capabilities.data());

        EngineDriver engine;
        ChooseLoopback(engine, 5000);
        EXPECT_EQ(engine.api->Play(), 1U);
        engine.api->Set_IP_DeviceNum(200);
        EXPECT_EQ(engine.api->Play(), 1U);
        EXPECT_THAT(engine.host.TakeMessages(),
                    ElementsAre(HasSubstr("setcap cap_net_raw"), HasSubstr("no such adapter")));
        EXPECT_THAT(engine.host.Events(), IsEmpty());
    }).join();
}

bool IsMemberOnLoopback(std::string_view group) {
    std::ifstream list("/proc/thread-self/net/igmp");
    std::string adapter;
    for (std::string word; list >> word;) {
        if (word == group) return adapter == "lo";
        if (std::islower(word.front()) != 0) adapter = word;
    }
    return false;
}

// In a network namespace of its own, so that no membership report leaves the machine.
TEST(IpInput, JoinsAMulticastGroupOnItsAdapterWhileItRuns) {
    std::jthread([] {
        if (::unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "the right to make a network namespace is missing";
        SKIP_WITHOUT_CAPTURE_RIGHT();
        ifreq request{.ifr_ifrn = {"lo"}, .ifr_ifru = {.ifru_flags = IFF_UP}};
        ASSERT_EQ(::ioctl(FileDescriptor(::socket(AF_INET, SOCK_DGRAM, 0)).Number(), SIOCSIFFLAGS, &request),
                  0);

        EngineDriver engine;
        ChooseLoopback(engine, 5000, {239, 1, 2, 3});
        ASSERT_EQ(engine.api->Play(), 0U);
        EXPECT_TRUE(IsMemberOnLoopback("030201EF"));
        engine.api->Stop();
        EXPECT_FALSE(IsMemberOnLoopback("030201EF"));
    }).join();
}

// An Ethernet adapter that lasts as long as it, up and running, so that it comes before the loopback
// adapter in the list.
class TapAdapter {
public:
    explicit TapAdapter(const char* name) {
        ifreq request{};
        std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
        request.ifr_flags = IFF_TAP | IFF_NO_PI;
        if (::ioctl(tap_.Number(), TUNSETIFF, &request) != 0)
            throw std::system_error(errno, std::generic_category());
        request.ifr_flags = IFF_UP;
        ::ioctl(FileDescriptor(::socket(AF_INET, SOCK_DGRAM, 0)).Number(), SIOCSIFFLAGS, &request);
    }

private:
    FileDescriptor tap_{::open("/dev/net/tun", O_RDWR | O_CLOEXEC)};
};

// In a network namespace of its own. The choice was kept by its place in the list: once another
// adapter came, it named that one, and nothing was received.
TEST(IpInput, KeepsItsAdapterByNameAndSaysWhenItIsGone) {
    std::jthread([] {
        if (::unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "the right to make a network namespace is missing";
        EngineDriver engine;
        const auto adapters = [&] { return engine.api->Get_Status()->sz_AdapterName; };
        ASSERT_THAT(adapters(), ElementsAre("lo"));
        ChooseLoopback(engine, 5000);
        std::optional<TapAdapter> tap;
        engine.Reboot([&] { tap.emplace("strevan0"); });
        ASSERT_THAT(adapters(), ElementsAre("strevan0", "lo"));
        EXPECT_EQ(engine.api->Get_Config()->u1_IP_DeviceNum, 1);
        EXPECT_THAT(engine.host.TakeMessages(), IsEmpty());

        engine.api->Set_IP_DeviceNum(0);
        engine.Reboot([&] { tap.reset(); });
        EXPECT_THAT(engine.host.TakeMessages(), ElementsAre(HasSubstr("adapter of the settings is gone")));
        EXPECT_EQ(engine.api->Get_Config()->u1_IP_DeviceNum, 255);
        // It is still the choice when it comes back.
        engine.Reboot([&] { tap.emplace("strevan0"); });
        EXPECT_EQ(engine.api->Get_Config()->u1_IP_DeviceNum, 0);
    }).join();
}

}  // namespace
}  // namespace strevan::test
