/*
 * Talks to a server over a plain loopback socket, so that a test decides exactly which bytes go
 * out and when. Incoming bytes collect in received_, from which readReply cuts one complete reply
 * at a time and leaves the rest for the next call. Waiting for input goes through poll with a
 * deadline, so a silent server cannot hang a test. A descriptor of -1 means not connected, and a
 * connection should be checked for that before use.
 */
#include "tests/server/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace lbtest {

RawConnection::RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Set before connecting. Without it, a peer that stops reading would block send() for good
    // once the buffers are full.
    const timeval sendTimeout{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    const int one = 1;
    // Sends small pieces at once instead of letting the kernel hold them back to merge them.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), received_(std::move(other.received_)) {
    // Leaves the source without a descriptor, so its destructor does not close the one that moved
    // here.
    other.fd_ = -1;
}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        received_ = std::move(other.received_);
        other.fd_ = -1;
    }
    return *this;
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the test process. A partial send drops what went out and loops for the rest.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool RawConnection::readable() {
    pollfd wanted{fd_, POLLIN, 0};
    // A zero timeout makes poll return at once.
    return !received_.empty() || poll(&wanted, 1, 0) > 0;
}

// Appends what arrives before the deadline; false when the peer closed or the deadline passed.
bool RawConnection::fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                            std::chrono::steady_clock::now());
    pollfd wanted{fd_, POLLIN, 0};
    // The check on `left` matters because poll takes a negative timeout as waiting forever.
    if (left.count() <= 0 || poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[16384];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    received_.append(chunk, static_cast<size_t>(got));
    return true;
}

RawReply RawConnection::readReply(std::chrono::milliseconds timeout) {
    // One deadline covers header and body together, so a server that trickles bytes cannot extend
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t headerEnd = std::string::npos;
    while ((headerEnd = received_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline)) return {};
    }
    RawReply reply;
    if (received_.rfind("HTTP/1.", 0) != 0 || received_.size() < 12) return {};
    // The status code starts after the nine characters of "HTTP/1.1 ".
    const int status = std::atoi(received_.c_str() + 9);
    size_t length = 0;
    const std::string header = received_.substr(0, headerEnd);
    for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
        const size_t at = header.find(name);
        // Both spellings are 18 characters long, line break and trailing space included. Without
        // the header the length stays 0.
        if (at != std::string::npos) length = std::strtoul(header.c_str() + at + 18, nullptr, 10);
    }
    while (received_.size() < headerEnd + 4 + length) {
        if (!fill(deadline)) return {};
    }
    reply.http = status;
    reply.body = received_.substr(headerEnd + 4, length);
    received_.erase(0, headerEnd + 4 + length);
    return reply;
}

bool RawConnection::closedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted{fd_, POLLIN, 0};
        // At least 1 ms, so the timeout is never negative.
        if (poll(&wanted, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char chunk[16384];
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // closed.
        if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
    }
    return false;
}

}  // namespace lbtest
