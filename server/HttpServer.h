#pragma once
// The HTTP/1.1 transport: a few event threads own every connection and a pool of workers runs the
// handler, so an idle or slow connection costs a socket and a small buffer, never a worker. Every
// request is bounded in size and time before any of it reaches the handler.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/Exchange.h"

namespace lbserver {

/// What one connection may send, and how long it may take.
struct HttpLimits {
    size_t maxHeaderBytes = 8192;  // request line and headers together
    size_t maxTargetBytes = 2048;  // the game's URLs stay below 1024 bytes
    /// From the connection's start, or the end of the previous reply, to the end of the headers:
    /// an idle keep-alive connection and a client that drips its headers are both cut off here.
    std::chrono::milliseconds headerTimeout{5000};
    std::chrono::milliseconds bodyTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    int maxConnections = 16384;  // further ones get a 503 and are closed
};

/// Where to listen and how many threads to use.
struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    int backlog = 4096;
    int eventThreads = 2;
    int workerThreads = 16;
    HttpLimits limits;
    /// After stop(), requests in flight get this long to be answered; then every connection is closed.
    std::chrono::milliseconds stopGrace{1500};
};

/// Serves one handler over HTTP until stopped.
class HttpServer {
public:
    /// `handler` must outlive the server.
    HttpServer(HttpOptions options, RequestHandler& handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds and listens; false with the reason in `error`.
    bool listen(std::string& error);
    /// The bound port, once listening.
    int port() const;
    /// Serves until stop(), then returns once every connection is closed and every worker is done.
    void run();
    /// Stops accepting, answers the requests in flight and closes every connection; from any thread,
    /// any number of times, also before run().
    void stop();
    /// Connections open right now.
    int connectionCount() const;

private:
    class Connection;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lbserver
