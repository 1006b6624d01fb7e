// Sends datagrams to a port of its own on 127.0.0.1, for the engine to capture.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

#include "common/bytes.h"

// Opens a test that captures.
#define SKIP_WITHOUT_CAPTURE_RIGHT() \
    if (!::strevan::test::MayCapture()) GTEST_SKIP() << "the right to capture is missing"

namespace strevan::test {

inline bool MayCapture() {
    const int probe = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    return probe >= 0 && ::close(probe) == 0;
}

// It sends to itself, which also keeps other tests off the port.
class UdpSender {
public:
    UdpSender() {
        socklen_t size = sizeof address_;
        if (::bind(socket_, Address(), size) != 0 || ::getsockname(socket_, Address(), &size) != 0) Fail();
    }
    ~UdpSender() { ::close(socket_); }
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    uint16_t Port() const { return ntohs(address_.sin_port); }

    void Send(ByteSpan datagram) {
        if (::sendto(socket_, datagram.data(), datagram.size(), 0, Address(), sizeof address_) < 0) Fail();
    }

private:
    sockaddr* Address() { return reinterpret_cast<sockaddr*>(&address_); }
    [[noreturn]] static void Fail() {
        throw std::system_error(errno, std::generic_category(), "UDP on 127.0.0.1");
    }

    int socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address_{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
};

}  // namespace strevan::test
