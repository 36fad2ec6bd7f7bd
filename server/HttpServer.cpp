/*
 * Accepts TCP connections on a control strand and runs each as a chain of asynchronous steps on
 * its own strand: read and check the headers, read the body, let a worker serve the request, write
 * the reply, then read again or close. The worker posts its reply back to the connection's strand,
 * so connection state needs no lock. A connection lives as long as some pending handler holds its
 * shared_ptr; the registry keeps weak pointers for shutdown. Call listen before run. Stopping
 * closes the acceptor and the idle connections, and run returns when the event loop runs out of
 * work or is stopped.
 */
#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lbserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Strand = asio::strand<asio::io_context::executor_type>;

namespace {

// What a refused connection may still send before it is closed: enough for the reply to reach a
// client that is still sending, never so much that a flood keeps an event thread busy.
constexpr size_t kLingerBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::chrono::milliseconds kAcceptRetry{20};

// Ends that get no reply: the peer has gone, the operation was cancelled, or a deadline passed.
bool isQuietEnd(const beast::error_code& error) {
    return error == http::error::end_of_stream || error == asio::error::eof ||
           error == asio::error::connection_reset || error == asio::error::operation_aborted ||
           error == beast::error::timeout || error == asio::error::broken_pipe;
}

// Headers can outgrow either the parser's own limit or the capacity of the read buffer; both mean
// the same to the client.
bool isTooLarge(const beast::error_code& error) {
    return error == http::error::header_limit || error == http::error::buffer_overflow;
}

// The reply as bytes, for a socket that gets one write and is closed.
std::string serialized(const Reply& reply) {
    http::response<http::string_body> response{static_cast<http::status>(reply.http), 11};
    response.set(http::field::content_type, "application/json");
    response.keep_alive(false);
    response.body() = reply.body;
    response.prepare_payload();
    std::ostringstream text;
    text << response;
    return text.str();
}

}  // namespace

// State shared by the connections and the control strand. Members are built in declaration order
// and depend on it: workers reads options, control needs io, and the acceptor and both timers need
// control.
struct HttpServer::State {
    State(HttpOptions o, RequestHandler& h)
        : options(std::move(o)),
          handler(h),
          control(asio::make_strand(io)),
          acceptor(control),
          acceptRetry(control),
          forceClose(control),
          workers(static_cast<size_t>(std::max(1, options.workerThreads))) {}

    void accept();
    void onAccepted(const beast::error_code& error, tcp::socket socket);
    void refuseBusy(tcp::socket& socket);
    void beginStop();
    void connectionGone();
    template <class Action>
    void forEachConnection(Action action);

    HttpOptions options;
    RequestHandler& handler;

    // Guards the registry below, because a connection may be destroyed on any thread that drops
    // its last reference.
    std::mutex liveMutex;
    // Keyed by address so that a destructor can still remove its entry, when its weak pointer no
    // longer locks.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> live;
    // Raised on the control strand, lowered wherever a connection is destroyed.
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> tornDown{false};  // the server object is going: nothing may be posted any more

    // Destroyed before the registry above, so connections still held by pending handlers can
    // unregister themselves.
    asio::io_context io;
    Strand control;  // the acceptor, the timers and the stop sequence
    tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    asio::steady_timer forceClose;
    asio::thread_pool workers;
};

// One client connection, used for one request after another. Apart from construction, start and
// destruction, its members are touched on its own strand.
class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    // The buffer may grow to the header limit plus 4096 bytes, 12288 with the defaults, and holds
    // whatever arrived beyond the headers.
    Connection(State& state, tcp::socket socket)
        : state_(state), stream_(std::move(socket)), buffer_(state.options.limits.maxHeaderBytes + 4096) {}

    ~Connection() {
        {
            std::lock_guard lock(state_.liveMutex);
            state_.live.erase(this);
        }
        // The registry entry is removed before connectionGone posts its check. In the other order
        // the check could still find this entry, and a stopping server would wait out the whole
        // grace period.
        --state_.connections;
        state_.connectionGone();
    }

    // Kept apart from the constructor because shared_from_this and weak_from_this work only once a
    // shared_ptr owns the object.
    void start() {
        {
            std::lock_guard lock(state_.liveMutex);
            state_.live.emplace(this, weak_from_this());
        }
        // The caller is on the control strand, so the first read is moved to the connection's own.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (self->state_.stopping) return self->close();
            self->readHeader();
        });
    }

    /// On the connection's strand: a request being served is still answered, anything else ends.
    void stopGracefully() {
        stopping_ = true;
        // A busy connection is left alone: the write handler in answer sees stopping_ and ends it
        // after the reply.
        if (!busy_) close();
    }

    /// On the connection's strand.
    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        // Cancels pending operations. Their handlers then arrive with an abort error and may call
        // close again, which is harmless because errors are ignored.
        stream_.close();
    }

    auto executor() { return stream_.get_executor(); }

private:
    const HttpLimits& limits() const { return state_.options.limits; }

    void readHeader() {
        // A Beast parser handles a single message, so each request gets a new one. buffer_ is not
        // cleared, as it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits().maxHeaderBytes));
        request_ = {};
        // One deadline for the whole header read; bytes trickling in do not extend it.
        stream_.expires_after(limits().headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Connection::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code error, size_t) {
        if (isQuietEnd(error)) return close();
        if (isTooLarge(error)) return refuse(431, "headers too large");
        if (error) return refuse(400, "malformed request: " + error.message());
        const auto& header = parser_->get();
        // Method and target are stored as soon as they are known, so that a later refusal can
        // report them. A target over the limit is not copied, and the refusal then sees an empty
        // one.
        request_.method = std::string(header.method_string());
        if (header.target().size() > limits().maxTargetBytes) return refuse(414, "target too long");
        request_.target = std::string(header.target());
        // A transfer coding other than chunked leaves the body's end unknown: refused, not guessed.
        if (header.count(http::field::transfer_encoding) > 0 && !parser_->chunked())
            return refuse(400, "unsupported transfer encoding");
        // Without a '?' find returns npos, and substr keeps the whole target.
        const size_t bodyLimit =
            state_.handler.bodyLimit(std::string_view(request_.target).substr(0, request_.target.find('?')));
        // A declared length is judged before any more is read: 5000 bytes against a limit of 1024
        // get a 413 at once. A chunked body declares no length, so the parser's limit below stops
        // it while it is being read.
        if (parser_->content_length() && *parser_->content_length() > bodyLimit)
            return refuse(413, "body too large");
        parser_->body_limit(bodyLimit);
        stream_.expires_after(limits().bodyTimeout);
        // Reads on with the same buffer, since part of the body may have arrived together with the
        // headers.
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::onBody, shared_from_this()));
    }

    void onBody(beast::error_code error, size_t) {
        if (error == http::error::body_limit || error == http::error::buffer_overflow)
            return refuse(413, "body too large");
        if (isQuietEnd(error)) return close();
        if (error) return refuse(400, "malformed body: " + error.message());
        version_ = parser_->get().version();
        keepAlive_ = parser_->get().keep_alive();
        request_.body = std::move(parser_->get().body());
        // Set before the work is posted, so that a stop arriving meanwhile lets this request
        // finish.
        busy_ = true;
        // The time a worker takes is not limited here; answer sets a new deadline for the write.
        stream_.expires_never();
        // The captured pointer keeps the connection alive while no socket operation is pending.
        asio::post(state_.workers, [self = shared_from_this(), request = std::move(request_)] {
            Reply reply = self->state_.handler.serve(request);
            // Back to the strand before keepAlive_ and stopping_ are read, as neither may be
            // touched from a worker.
            asio::post(self->executor(), [self, reply = std::move(reply)]() mutable {
                self->answer(std::move(reply), self->keepAlive_ && !self->stopping_, false);
            });
        });
    }

    // Answers a request the transport will not serve, then closes.
    void refuse(int status, std::string_view why) {
        busy_ = true;
        // Lingers because the refused request may have been left partly unread.
        answer(state_.handler.refuse(status, why, request_), false, true);
    }

    void answer(Reply reply, bool keepAlive, bool linger) {
        // The response is a member because async_write needs it to stay in place until its handler
        // runs.
        response_ = {};
        response_.version(version_);
        response_.result(static_cast<http::status>(reply.http));
        response_.set(http::field::content_type, "application/json");
        if (reply.retryAfterSeconds > 0) response_.set(http::field::retry_after, std::to_string(reply.retryAfterSeconds));
        response_.body() = std::move(reply.body);
        response_.keep_alive(keepAlive);
        // Sets the length header, so it has to follow the body.
        response_.prepare_payload();
        stream_.expires_after(limits().writeTimeout);
        http::async_write(stream_, response_,
                          [self = shared_from_this(), keepAlive, linger](beast::error_code error, size_t) {
                              self->busy_ = false;
                              if (error) return self->close();
                              if (linger) return self->lingerThenClose();
                              // Checked again because a stop may have come during the write, after
                              // keepAlive was decided.
                              if (!keepAlive || self->stopping_) return self->finish();
                              self->readHeader();
                          });
    }

    // Ends a connection whose peer sent nothing more: the closing handshake starts from here.
    void finish() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    // Closing a socket that still holds unread input resets it, and the reset may destroy the reply
    // before the client reads it; so read and drop a little of what the client still sends first.
    void lingerThenClose() {
        beast::error_code ignored;
        // Ends the sending side first, so the client sees the end of the reply while its remaining
        // input is still being read.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Covers the whole linger, as discard never renews it.
        stream_.expires_after(kLingerTime);
        discard();
    }

    void discard() {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code error,
                                                                                   size_t bytes) {
            self->lingered_ += bytes;
            // Sixteen full reads of 4096 bytes reach the 65536 limit. The peer's end of stream and
            // the deadline arrive as errors and close the connection too.
            if (error || self->lingered_ >= kLingerBytes || self->stopping_) return self->close();
            self->discard();
        });
    }

    State& state_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    Request request_;  // what is known of the request being read
    // Updated once a request has been read in full. An earlier refusal uses the previous request's
    // version, or 11 on a new connection.
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool busy_ = false;  // a reply is being made or written
    bool stopping_ = false;
    size_t lingered_ = 0;
    std::array<char, 4096> discard_{};
};

void HttpServer::State::accept() {
    // The new socket gets a fresh strand as its executor, while this handler runs on the
    // acceptor's control strand. A single accept is pending at a time; onAccepted starts the next.
    acceptor.async_accept(asio::make_strand(io), [this](const beast::error_code& error, tcp::socket socket) {
        onAccepted(error, std::move(socket));
    });
}

void HttpServer::State::onAccepted(const beast::error_code& error, tcp::socket socket) {
    if (stopping || error == asio::error::operation_aborted) return;
    if (error) {
        // Out of descriptors, for example: try again shortly instead of spinning.
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](const beast::error_code& waited) {
            // The timer may have fired just before beginStop cancelled it, in which case waited
            // holds no error and only the flag prevents another accept.
            if (!waited && !stopping) accept();
        });
        return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // Check and increment both run on the control strand, so two accepts cannot pass on the same
    // free place. Decrements elsewhere only make room.
    if (connections >= options.limits.maxConnections) {
        refuseBusy(socket);
    } else {
        ++connections;
        std::make_shared<Connection>(*this, std::move(socket))->start();
    }
    accept();
}

// One write without waiting, then closed: a refusal must cost less than a connection.
void HttpServer::State::refuseBusy(tcp::socket& socket) {
    beast::error_code ignored;
    // Makes the read and the write below return at once, whatever the client does; otherwise one
    // slow client would hold up accepting.
    socket.non_blocking(true, ignored);
    std::array<char, 8192> pending;
    socket.read_some(asio::buffer(pending), ignored);  // what has arrived, so the close sends no reset
    const std::string text = serialized(handler.refuse(503, "connection limit reached", Request{}));
    socket.write_some(asio::buffer(text), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}

template <class Action>
void HttpServer::State::forEachConnection(Action action) {
    // Strong references are collected under the lock and dropped after it. Dropping the last one
    // inside would run a destructor that locks the same mutex.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(liveMutex);
        for (auto& [raw, weak] : live) {
            // Fails for a connection whose destructor has begun but not yet removed its entry;
            // that one needs no action.
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
        }
    }
    for (auto& connection : open) {
        asio::post(connection->executor(), [connection, action] { action(*connection); });
    }
}

void HttpServer::State::beginStop() {
    // Runs on the control strand; the exchange makes every call after the first do nothing.
    if (stopping.exchange(true)) return;
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    forEachConnection([](Connection& connection) { connection.stopGracefully(); });
    forceClose.expires_after(options.stopGrace);
    forceClose.async_wait([this](const beast::error_code& error) {
        // Clients that still hold their connections lose them now, whatever they are doing.
        if (!error) io.stop();
    });
    // With no connection open, no destructor would ever cancel the timer, and run would last the
    // full grace period.
    connectionGone();
}

void HttpServer::State::connectionGone() {
    if (!stopping || tornDown) return;
    // Posted because a connection can be destroyed on any thread, while the timer belongs to the
    // control strand.
    asio::post(control, [this] {
        std::lock_guard lock(liveMutex);
        if (live.empty()) forceClose.cancel();
    });
}

HttpServer::HttpServer(HttpOptions options, RequestHandler& handler)
    : state_(std::make_unique<State>(std::move(options), handler)) {}

HttpServer::~HttpServer() {
    // Set first, so that connections destroyed along with the event loop post nothing to it.
    state_->tornDown = true;
    state_->io.stop();
    // Waits for handler calls still running, since they use the state that is destroyed next.
    state_->workers.join();
}

bool HttpServer::listen(std::string& error) {
    beast::error_code code;
    const auto address = asio::ip::make_address(state_->options.host, code);
    if (code) {
        error = "not an address: " + state_->options.host;
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(state_->options.port));
    tcp::acceptor& acceptor = state_->acceptor;
    // Each step is skipped after a failure, so code keeps the first error. The address option has
    // to be set before bind.
    acceptor.open(endpoint.protocol(), code);
    if (!code) acceptor.set_option(asio::socket_base::reuse_address(true), code);
    if (!code) acceptor.bind(endpoint, code);
    if (!code) acceptor.listen(state_->options.backlog, code);
    if (code) {
        error = code.message();
        return false;
    }
    return true;
}

int HttpServer::port() const {
    beast::error_code ignored;
    // Asks the socket rather than the options, so a configured port of 0 gives the one the system
    // picked.
    return state_->acceptor.local_endpoint(ignored).port();
}

void HttpServer::run() {
    State& state = *state_;
    // Queued before the loop starts, so io.run has work and does not return at once. If stop was
    // called earlier, its handler runs first on this strand and nothing is accepted.
    asio::post(state.control, [&state] {
        if (!state.stopping) state.accept();
    });
    std::vector<std::thread> events;
    // The calling thread is an event thread too: a setting of 2 starts one more, and 1 or less
    // starts none.
    for (int i = 1; i < std::max(1, state.options.eventThreads); ++i) events.emplace_back([&state] { state.io.run(); });
    state.io.run();
    for (std::thread& thread : events) thread.join();
    // A forced stop can end the loop while a worker is still serving; after this join no handler
    // call is running.
    state.workers.join();
}

void HttpServer::stop() {
    // Posting is what lets any thread call this; the shutdown itself runs on the control strand.
    asio::post(state_->control, [state = state_.get()] { state->beginStop(); });
}

int HttpServer::connectionCount() const {
    return state_->connections;
}

}  // namespace lbserver
