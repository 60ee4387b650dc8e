#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// A plain TCP connection to the server under test, for what a well-behaved
// HTTP client would never send: byte-at-a-time requests, odd framing.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    // Everything received until the peer closes or `timeout` passes.
    std::string ReadUntilClosed(std::chrono::milliseconds timeout);
    // True once the server closed (or reset) the connection, within `timeout`.
    bool ClosedByPeer(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};
