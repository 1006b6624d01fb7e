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

// What an Ethernet frame holds for the input.
struct FrameContent {
    // A datagram, or the first fragment of one, to the endpoint's address and port.
    bool isForEndpoint = false;
    // Its whole transport packets, without an RTP header or the bytes of a packet cut short before or after
    // them. Empty where it holds none that the input can take, as a datagram of 204-byte packets does, or
    // where its lengths do not add up.
    ByteSpan packets;
};

FrameContent PacketsInFrame(ByteSpan frame, const UdpEndpoint& endpoint);

// Its text is for the user.
struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class UdpCapture {
public:
    // Joins a multicast group for as long as it lives. Throws CaptureError.
    explicit UdpCapture(UdpEndpoint endpoint);

    using Arrival = std::chrono::system_clock::time_point;
    using Sink = std::function<void(const FrameContent&, Arrival)>;

    // Readable when Drain has something to do.
    int Descriptor() const;
    // Hands what the waiting frames hold, with the time at which each arrived, to `sink`. Returns false when
    // the capture has broken.
    bool Drain(const Sink& sink);
    // The frames for this capture that the system dropped while its buffer was full, since it opened,
    // counted modulo 2^32: on the loopback adapter too, each once. Nothing when the system does not say.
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
