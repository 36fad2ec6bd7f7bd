#pragma once
// Asynchronous HTTP for the game: transfers run on one worker thread, completion handlers run on
// the thread that calls dispatchCompleted() (the game thread, once per frame).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class HttpMethod { Get, Post };

/// What came back for a request.
struct HttpResponse {
    bool succeeded = false;  ///< the transfer completed and the HTTP status was 2xx
    long responseCode = 0;   ///< the HTTP status; 0 when no answer arrived
    std::string body;        ///< the reply's bytes, also for unsuccessful statuses
    std::string error;       ///< why the request failed, for logs; empty on success
};

class HttpClient;

/// Runs once per request, on the dispatching thread, in a later frame than the send.
using HttpHandler = std::function<void(HttpClient& client, const HttpResponse& response)>;

/// One request. A POST sends `body` (empty by default: then the URL's query carries everything);
/// a GET never sends one.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHandler handler;
    std::string body;
    /// The Content-Type of a POST with a body; curl's form type when empty.
    std::string contentType;
};

/// Limits and trust for every request a client sends.
struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};  ///< a stalled server never holds a request longer
    std::size_t maxBodyBytes = 4 * 1024 * 1024;     ///< a longer reply fails instead of filling memory
    std::size_t maxRequestBodyBytes = 64 * 1024;    ///< a longer request body fails unsent
    /// PEM certificates that alone are trusted for https (a private server's own authority);
    /// empty: the system's trust store. Certificates and host names are always verified.
    std::string trustedCertificatesPem;
};

/// Sends requests over http or https (no other scheme, no redirects followed) and keeps each one,
/// handler included, until its handler has run. Call send, fail, dispatchCompleted and shutdown
/// from one thread.
class HttpClient {
public:
    /// The client the game shares; shut down when the process exits.
    static HttpClient& shared();

    explicit HttpClient(HttpClientOptions options = {});
    /// Shuts down: transfers in flight are abandoned and no handler runs any more.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts the transfer; returns at once. After shutdown the request is dropped with a log line.
    void send(HttpRequest request);

    /// Completes the request as failed without sending it; its handler runs at the next dispatch.
    void fail(HttpRequest request, std::string reason);

    /// Runs the handlers of the requests finished so far; returns how many ran. Requests finished
    /// while the handlers run wait for the next call.
    std::size_t dispatchCompleted();

    /// Abandons the transfers in flight and forgets every request (none of their handlers runs),
    /// but keeps the client working for later requests: what an app that is started again in
    /// the same process needs. Does nothing after shutdown.
    void cancelAll();

    /// Stops the worker and forgets every request: no handler runs after this. Idempotent.
    void shutdown();

    /// Requests sent (or failed) whose handlers have not run yet.
    std::size_t pendingCount() const;

    /// Time-outs of the requests sent from now on; those already sent keep theirs. Lets a test
    /// of a stalled server wait a second instead of the shared client's 15.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

private:
    struct Worker;
    std::chrono::milliseconds connectTimeout_;
    std::chrono::milliseconds totalTimeout_;
    std::unique_ptr<Worker> worker_;
    bool shutDown_ = false;
    unsigned generation_ = 0;  ///< counts cancelAll calls, so a dispatch stops after one
};

}  // namespace engine
