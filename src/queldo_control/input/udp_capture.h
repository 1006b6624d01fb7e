// Captures, with libpcap, the transport stream in the UDP datagrams to one address and port.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "queldo_control/input/file_descriptor.h"

struct pcap;

namespace strevan {

struct CaptureAdapter {
    std::string name;
    std::string description;  // the name, where it has none
};

// The first ten that can be Ethernet.
std::vector<CaptureAdapter> ListCaptureAdapters();

struct UdpEndpoint {
    std::string adapter;
    std::array<uint8_t, 4> address{};
    uint16_t port = 0;

    bool IsMulticast() const { return address[0] >> 4 == 0xE; }
};

// The whole packets in an Ethernet frame, without an RTP header or other bytes before them. Empty for a
// frame that is not for `endpoint`, whose lengths do not add up, or whose packets do not begin with a sync
// byte.
ByteSpan PacketsInFrame(ByteSpan frame, const UdpEndpoint& endpoint);

// Its text is for the user.
struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class UdpCapture {
public:
    // Joins a multicast group for as long as it lives. Throws CaptureError.
    explicit UdpCapture(UdpEndpoint endpoint);

    using Arrival = std::chrono::system_clock::time_point;
    using Sink = std::function<void(ByteSpan, Arrival)>;

    // Readable when Drain has something to do.
    int Descriptor() const;
    // Hands the packets of the waiting datagrams, with the time at which each arrived, to `sink`. Returns
    // false when the capture has broken.
    bool Drain(const Sink& sink);
    // The frames for this capture that the system dropped while its buffer was full, since it opened,
    // counted modulo 2^32. Nothing when the system does not say.
    std::optional<uint32_t> Drops() const;

private:
    struct Closer {
        void operator()(pcap* handle) const;
    };

    void OpenCapture();
    void OpenSocket();
    [[noreturn]] void Fail(std::string_view reason) const;

    UdpEndpoint endpoint_;
    std::unique_ptr<pcap, Closer> handle_;
    FileDescriptor socket_;
};

}  // namespace strevan
