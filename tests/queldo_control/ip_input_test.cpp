// The UDP input, on the loopback adapter.
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>

#include <cstring>
#include <fstream>
#include <set>

#include "queldo_control/engine_driver.h"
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

TEST(IpInput, TakesThePacketsOfItsPortWithOrWithoutRtp) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    const Bytes stream = Multiplex{.length = 700ms}.Build();
    UdpSender sender;
    UdpSender stranger;
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    for (size_t index = 0; index < stream.size() / kDatagramSize; ++index) {
        const ByteSpan packets = ByteSpan(stream).subspan(index * kDatagramSize, kDatagramSize);
        sender.Send(Join({Bytes(index % 2 * 12, 0x80), {packets.begin(), packets.end()}}));
        stranger.Send(packets);
    }
    ASSERT_TRUE(Eventually([&] {
        engine.Advance(500ms);
        return engine.api->Get_Status()->s8_RecordLength >= std::ssize(stream);
    }));
    engine.api->Stop();
    EXPECT_TRUE(ReadFile(engine.folder.Find("Record_").at(0)) == stream);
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
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    const std::optional<size_t> extensions[] = {std::nullopt, 0, 44, 500};
    const size_t paddings[] = {0, 1, 255};
    for (size_t index = 0; index < stream.size() / kDatagramSize; ++index) {
        const ByteSpan packets = ByteSpan(stream).subspan(index * kDatagramSize, kDatagramSize);
        sender.Send(RtpDatagram(packets, index % 16, extensions[index % 4], paddings[index % 3]));
    }
    ASSERT_TRUE(Eventually([&] {
        engine.Advance(500ms);
        return engine.api->Get_Status()->s8_RecordLength >= std::ssize(stream);
    }));
    engine.api->Stop();
    EXPECT_TRUE(ReadFile(engine.folder.Find("Record_").at(0)) == stream);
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
    engine.SetMode(Mode::Dvb);
    ChooseLoopback(engine, sender.Port());
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    for (size_t index = 0; index < stream.size() / kDatagramSize; ++index) {
        sender.Send(ByteSpan(stream).subspan(index * kDatagramSize, kDatagramSize));
        sender.Send(strays[index % std::size(strays)]);
    }
    ASSERT_TRUE(Eventually([&] {
        engine.Advance(500ms);
        return engine.api->Get_Status()->s8_RecordLength >= std::ssize(stream);
    }));
    engine.api->Stop();
    EXPECT_TRUE(ReadFile(engine.folder.Find("Record_").at(0)) == stream);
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

// RFC 3550, 5.1: the last byte of the padding counts the padding, itself among it.
TEST(IpInput, TakesRtpPaddingByItsCount) {
    const UdpEndpoint endpoint{"", kLoopback, 5000};
    const Bytes packet(kPacketSize, kSyncByte);
    for (const auto& [padding, last, packets] :
         {std::tuple(0, 0, 1), {1, 1, 1}, {4, 4, 1}, {4, 0, 0}, {1, 0, 0}}) {
        Bytes payload = RtpDatagram(packet, 0, std::nullopt, padding);
        if (padding != 0) payload.back() = uint8_t(last);
        EXPECT_EQ(PacketsInFrame(UdpFrame(payload), endpoint).packets.size(), packets * kPacketSize)
            << padding << " " << last;
    }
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
