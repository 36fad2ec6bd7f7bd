#pragma once
// A plain TCP client for sending what no HTTP library would: broken framing, endless headers,
// a body that never ends, or nothing at all.

#include <chrono>
#include <string>
#include <string_view>

namespace lbtest {

/// One reply as read off the wire.
struct RawReply {
    int http = 0;  // 0 when no complete reply arrived
    std::string body;
};

/// One blocking loopback connection.
class RawConnection {
public:
    /// Connects to 127.0.0.1:`port`; connected() tells whether it worked.
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection& operator=(RawConnection&& other) noexcept;

    bool connected() const { return fd_ >= 0; }
    /// Sends everything, waiting at most about two seconds for room; false once the peer is gone.
    bool send(std::string_view bytes);
    /// True when the peer has sent something that is waiting to be read, or has closed.
    bool readable();
    /// Reads one reply with a Content-Length body.
    RawReply readReply(std::chrono::milliseconds timeout);
    /// True when the peer closes the connection within `timeout`; what it sends meanwhile is dropped.
    bool closedWithin(std::chrono::milliseconds timeout);

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    std::string received_;
};

}  // namespace lbtest
