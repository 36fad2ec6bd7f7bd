#pragma once
// What passes between the HTTP layer and the service: a request in, a reply out. The service never
// sees a socket, and the HTTP layer never learns what the endpoints mean.

#include <cstddef>
#include <string>
#include <string_view>

namespace lbserver {

/// One complete request, as the client sent it.
struct Request {
    std::string method;
    std::string target;  // path and query, still percent-encoded
    std::string body;
};

/// What to answer: an HTTP status and a JSON body.
struct Reply {
    int http = 200;
    std::string body;
    int retryAfterSeconds = 0;  // sent as Retry-After when positive
};

/// What the HTTP layer serves requests with.
class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    /// The largest body accepted for requests to `path`; larger ones are refused unread.
    virtual size_t bodyLimit(std::string_view path) const = 0;

    /// Answers a complete request; runs on a worker thread and may wait for the store.
    virtual Reply serve(const Request& request) = 0;

    /// The answer to a request the HTTP layer refused (`why` says what was wrong with it; the
    /// request holds what had been read of it). Runs on an event thread, so it must not block.
    virtual Reply refuse(int http, std::string_view why, const Request& request) = 0;
};

}  // namespace lbserver
