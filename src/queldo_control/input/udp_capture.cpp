#include "queldo_control/input/udp_capture.h"

#include <fmt/format.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <pcap/pcap.h>
#include <sys/ioctl.h>

#include <filesystem>

#include "common/bit_reader.h"
#include "common/transport_stream.h"

namespace strevan {
namespace {

constexpr size_t kMaxAdapters = 10;
constexpr int kLargestFrame = 65'536 + ETHER_HDR_LEN;
constexpr int kKernelBufferSize = 32 << 20;
constexpr int kDeliveryDelayMs = 20;
// So that a flood cannot keep a stop waiting.
constexpr int kFramesPerDrain = 4096;

FileDescriptor UdpSocket() {
    return FileDescriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

// Asked of the kernel, since libpcap would need the right to capture.
bool CanBeEthernet(const std::string& name) {
    ifreq request{};
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    if (::ioctl(UdpSocket().Number(), SIOCGIFHWADDR, &request) != 0) return false;
    return request.ifr_hwaddr.sa_family == ARPHRD_ETHER || request.ifr_hwaddr.sa_family == ARPHRD_LOOPBACK;
}

// The loopback adapter shows each frame twice, as it leaves and as it comes in, and the system counts the
// drops of both copies.
bool IsLoopback(const std::string& name) {
    ifreq request{};
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    return ::ioctl(UdpSocket().Number(), SIOCGIFFLAGS, &request) == 0 &&
           (request.ifr_flags & IFF_LOOPBACK) != 0;
}

constexpr unsigned kRtpVersion = 2;

// RFC 3550, 5.1: the fixed header, the CSRC list, the extension, and padding at the end. What follows the
// header, without the padding; empty where the header does not parse.
ByteSpan RtpPayload(ByteSpan datagram) {
    constexpr size_t kFixedHeaderSize = 12;
    constexpr size_t kWordSize = 4;
    BitReader in(datagram);
    in.SkipBits(2);
    const bool hasPadding = in.ReadBits(1) == 1;
    const bool hasExtension = in.ReadBits(1) == 1;
    const size_t csrcCount = in.ReadBits(4);
    in.SkipBytes(kFixedHeaderSize - 1 + csrcCount * kWordSize);
    if (hasExtension) {
        in.SkipBits(16);
        in.SkipBytes(in.ReadBits(16) * kWordSize);
    }
    const size_t headerSize = datagram.size() - in.BytesLeft();
    const size_t paddingSize = hasPadding && !datagram.empty() ? datagram.back() : 0;
    // The count of padding takes in the byte that holds it, so 0 is no count at all.
    const bool isPaddingSound = !hasPadding || paddingSize != 0;
    if (in.Overrun() || !isPaddingSound || headerSize + paddingSize > datagram.size()) return {};
    return datagram.subspan(headerSize, datagram.size() - headerSize - paddingSize);
}

// The `count` packets from `at` of which a sync byte begins most.
size_t SyncsInStep(ByteSpan bytes, size_t at, size_t count) {
    size_t syncs = 0;
    for (size_t packet = 0; packet < count; ++packet) {
        syncs += bytes[at + packet * kPacketSize] == kSyncByte ? 1 : 0;
    }
    return syncs;
}

// The packets that the bytes hold in step, with fewer bytes than a packet before and after them: those of
// the first place with the most sync bytes, trying first the two where all left over lies on one side.
// Where `mustStart` they have to begin the bytes. A packet whose sync byte is damaged stays, for the
// packetizer to judge, as long as most of the others have theirs: 204-byte packets, read 188 bytes apart,
// have none but the first.
ByteSpan PacketsInStep(ByteSpan bytes, bool mustStart) {
    const size_t count = bytes.size() / kPacketSize;
    const size_t rest = bytes.size() % kPacketSize;
    if (count == 0) return {};
    size_t best = 0;
    size_t bestSyncs = 0;
    const auto tryAt = [&](size_t at) {
        if (bytes[at] != kSyncByte || bestSyncs == count) return;
        const size_t syncs = SyncsInStep(bytes, at, count);
        if (syncs <= bestSyncs) return;
        best = at;
        bestSyncs = syncs;
    };
    tryAt(0);
    if (!mustStart) {
        tryAt(rest);
        for (size_t at = 1; at < rest; ++at) {
            tryAt(at);
        }
    }
    if (bestSyncs * 2 <= count) return {};
    return bytes.subspan(best, count * kPacketSize);
}

// A datagram is RTP only where its header parses and a packet follows it; it is plain otherwise, as a
// datagram of packets that some bytes of another kind precede, such as 0xAA, may look like RTP.
ByteSpan PacketsInPayload(ByteSpan payload) {
    if (!payload.empty() && payload[0] >> 6 == kRtpVersion) {
        const ByteSpan packets = PacketsInStep(RtpPayload(payload), true);
        if (!packets.empty()) return packets;
    }
    return PacketsInStep(payload, false);
}

}  // namespace

std::vector<CaptureAdapter> ListCaptureAdapters() {
    std::array<char, PCAP_ERRBUF_SIZE> error{};
    pcap_if_t* first = nullptr;
    if (pcap_findalldevs(&first, error.data()) != 0) return {};
    const std::unique_ptr<pcap_if_t, void (*)(pcap_if_t*)> owner(first, pcap_freealldevs);
    std::vector<CaptureAdapter> adapters;
    for (const pcap_if_t* device = first; device != nullptr && adapters.size() < kMaxAdapters;
         device = device->next) {
        if (!CanBeEthernet(device->name)) continue;
        adapters.push_back(
            {device->name, device->description != nullptr ? device->description : device->name});
    }
    return adapters;
}

// RFC 791 and RFC 768
FrameContent PacketsInFrame(ByteSpan frame, const UdpEndpoint& endpoint) {
    constexpr size_t kIpHeaderSize = 20;
    constexpr size_t kUdpHeaderSize = 8;
    BitReader in(frame);
    in.SkipBytes(2 * ETHER_ADDR_LEN);
    if (in.ReadBits(16) != ETHERTYPE_IP || in.ReadBits(4) != 4) return {};
    const size_t headerSize = in.ReadBits(4) * 4;
    in.SkipBits(8);
    const size_t totalSize = in.ReadBits(16);
    in.SkipBits(16 + 2);
    const bool hasMoreFragments = in.ReadBits(1) == 1;
    const bool isLaterFragment = in.ReadBits(13) != 0;
    in.SkipBits(8);
    const bool isUdp = in.ReadBits(8) == IPPROTO_UDP;
    in.SkipBits(16 + 32);
    if (isLaterFragment || !isUdp || !std::ranges::equal(in.ReadBytes(4), endpoint.address) ||
        headerSize < kIpHeaderSize || totalSize < headerSize + kUdpHeaderSize) {
        return {};
    }
    in.SkipBytes(headerSize - kIpHeaderSize + 2);
    if (in.ReadBits(16) != endpoint.port) return {};
    in.SkipBits(16 + 16);
    const ByteSpan payload = in.ReadBytes(totalSize - headerSize - kUdpHeaderSize);
    // The first fragment of a datagram larger than the adapter carries is for the input, which cannot take
    // it; so is a frame cut short.
    if (in.Overrun() || hasMoreFragments) return {.isForEndpoint = true};
    // What holds no packets is dropped at its own boundary, before it is joined to the others, so that it
    // costs no packet of theirs.
    return {.isForEndpoint = true, .packets = PacketsInPayload(payload)};
}

void UdpCapture::Closer::operator()(pcap* handle) const {
    pcap_close(handle);
}

UdpCapture::UdpCapture(UdpEndpoint endpoint) : endpoint_(std::move(endpoint)) {
    OpenCapture();
    OpenSocket();
}

void UdpCapture::OpenCapture() {
    std::array<char, PCAP_ERRBUF_SIZE> error{};
    handle_.reset(pcap_create(endpoint_.adapter.c_str(), error.data()));
    pcap* handle = handle_.get();
    if (handle == nullptr) Fail(error.data());
    pcap_set_snaplen(handle, kLargestFrame);
    pcap_set_promisc(handle, 1);
    pcap_set_timeout(handle, kDeliveryDelayMs);
    pcap_set_buffer_size(handle, kKernelBufferSize);
    const int result = pcap_activate(handle);
    if (result == PCAP_ERROR_PERM_DENIED || result == PCAP_ERROR_PROMISC_PERM_DENIED) {
        std::error_code ignored;
        Fail(fmt::format("the right to capture is missing. To grant it, run\n\nsudo setcap cap_net_raw+ep {}",
                         std::filesystem::read_symlink("/proc/self/exe", ignored).string()));
    }
    if (result < 0) Fail(*pcap_geterr(handle) != '\0' ? pcap_geterr(handle) : pcap_statustostr(result));
    if (pcap_datalink(handle) != DLT_EN10MB) Fail("it is not an Ethernet adapter");

    const std::string filter =
        fmt::format("udp and dst port {} and dst host {}", endpoint_.port, fmt::join(endpoint_.address, "."));
    bpf_program program{};
    const bool isFiltered = pcap_compile(handle, &program, filter.c_str(), 1, PCAP_NETMASK_UNKNOWN) == 0 &&
                            pcap_setfilter(handle, &program) == 0;
    pcap_freecode(&program);
    if (!isFiltered) Fail(pcap_geterr(handle));
    if (pcap_setnonblock(handle, 1, error.data()) != 0) Fail(error.data());
    // The system then leaves out the copy that leaves, from the capture and from its drops (since Linux
    // 4.20). Elsewhere a frame that leaves is one that this machine sends to a group that it has joined, and
    // the only copy.
    if (IsLoopback(endpoint_.adapter)) {
        const int on = 1;
        ::setsockopt(pcap_fileno(handle), SOL_PACKET, PACKET_IGNORE_OUTGOING, &on, sizeof on);
    }
}

// Nothing is read from the socket. It joins the group, and keeps the system from refusing the datagrams.
void UdpCapture::OpenSocket() {
    socket_ = UdpSocket();
    const int on = 1;
    ::setsockopt(socket_.Number(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in anyAddress{.sin_family = AF_INET, .sin_port = htons(endpoint_.port)};
    // If another program holds the port, that does as well.
    std::ignore = ::bind(socket_.Number(), reinterpret_cast<const sockaddr*>(&anyAddress), sizeof anyAddress);
    if (!endpoint_.IsMulticast()) return;
    const ip_mreqn membership{.imr_multiaddr = std::bit_cast<in_addr>(endpoint_.address),
                              .imr_ifindex = static_cast<int>(::if_nametoindex(endpoint_.adapter.c_str()))};
    if (::setsockopt(socket_.Number(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        Fail("the multicast group cannot be joined: " + std::generic_category().message(errno));
    }
}

void UdpCapture::Fail(std::string_view reason) const {
    throw CaptureError(fmt::format("Cannot capture on {}: {}", endpoint_.adapter, reason));
}

int UdpCapture::Descriptor() const {
    return pcap_get_selectable_fd(handle_.get());
}

bool UdpCapture::Drain(const Sink& sink) {
    auto take = [&](const pcap_pkthdr& header, ByteSpan frame) {
        const auto arrival =
            std::chrono::seconds(header.ts.tv_sec) + std::chrono::microseconds(header.ts.tv_usec);
        sink(PacketsInFrame(frame, endpoint_), Arrival(arrival));
    };
    const pcap_handler handler = [](u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
        (*reinterpret_cast<decltype(take)*>(user))(*header, {bytes, header->caplen});
    };
    return pcap_dispatch(handle_.get(), kFramesPerDrain, handler, reinterpret_cast<u_char*>(&take)) >= 0;
}

std::optional<uint32_t> UdpCapture::Drops() const {
    pcap_stat counts{};
    if (pcap_stats(handle_.get(), &counts) != 0) return std::nullopt;
    return counts.ps_drop;
}

}  // namespace strevan
