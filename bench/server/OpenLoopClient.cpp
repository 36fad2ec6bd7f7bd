/*
 * Sends HTTP requests over keep-alive connections on a fixed timetable and collects their
 * latencies. runOpenLoop gives each client thread its own io_context, deals the connections out
 * among them and queues every connect before the threads run. Each Sender then circles through
 * waiting for the due time, writing, reading and recording, and reconnects when the connection
 * breaks or the server ends it. Senders on one thread share that thread's partial result, so no
 * locks are needed; the partial results are merged after the threads are joined.
 */
#include "OpenLoopClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace lbbench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One keep-alive connection and its schedule: request k is due at first + k * interval. Its
// handlers all run on the one thread of its io_context.
class Sender {
public:
    // For 64 connections at 2,000 requests per second over 10 seconds, the interval is 32 ms and
    // the count 312, cut down from 312.5. The seed depends on the index and connection count
    // alone, so repeating a plan repeats each connection's draws.
    Sender(asio::io_context& io, const OpenLoopPlan& plan, int index, Clock::time_point first,
           const MakeRequest& make, const AcceptReply& accept, OpenLoopResult& result)
        : endpoint_(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(plan.port)),
          stream_(io),
          timer_(io),
          random_(static_cast<unsigned>(index * 7919 + plan.connections)),
          interval_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(plan.connections / plan.requestsPerSecond))),
          first_(first),
          count_(static_cast<int>(plan.seconds * plan.requestsPerSecond / plan.connections)),
          make_(make),
          accept_(accept),
          result_(result) {}

    void start() { connect(); }

private:
    // Counted from the first due time, not from the last send, so a slow reply never shifts the
    // timetable.
    Clock::time_point due() const { return first_ + interval_ * next_; }

    void connect() {
        stream_.expires_after(std::chrono::seconds(10));
        stream_.async_connect(endpoint_, [this](beast::error_code error) {
            if (error) {
                // Nothing to send on: every request left fails.
                result_.failed += count_ - next_;
                return;
            }
            beast::error_code ignored;
            stream_.socket().set_option(tcp::no_delay(true), ignored);
            waitForDue();
        });
    }

    void waitForDue() {
        // With no new handler queued, the io_context runs out of work and its thread can finish.
        if (next_ >= count_) return;
        ready_ = Clock::now();
        // A time already past fires at once, so a connection that fell behind sends back to back
        // until it catches up.
        timer_.expires_at(due());
        timer_.async_wait([this](beast::error_code) { send(); });
    }

    void send() {
        const auto now = Clock::now();
        // If a request was due at 100 ms, the connection came free at 130 and the send happened at
        // 131, the client's lag is 1 ms; the latency still counts from 100.
        result_.clientLag.push_back(millisecondsBetween(std::max(ready_, due()), now));
        const LoadRequest request = make_(random_);
        request_ = {http::string_to_verb(request.method), request.target, 11};
        request_.set(http::field::host, "127.0.0.1");
        request_.keep_alive(true);
        request_.prepare_payload();
        // The read needs an empty message, without the last reply's fields and body.
        response_ = {};
        // One limit for the write and the read together, as it is not renewed between them.
        stream_.expires_after(std::chrono::seconds(30));
        http::async_write(stream_, request_, [this](beast::error_code error, size_t) {
            if (error) return failed();
            http::async_read(stream_, buffer_, response_, [this](beast::error_code readError, size_t) {
                if (readError) return failed();
                // Must come before next_ moves on, or due() would give the following request's
                // time.
                result_.latencies.push_back(millisecondsBetween(due(), Clock::now()));
                if (!accept_(response_.result_int(), response_.body())) ++result_.failed;
                ++next_;
                if (!response_.keep_alive()) return reconnect();
                waitForDue();
            });
        });
    }

    void failed() {
        ++result_.failed;
        ++next_;
        reconnect();
    }

    void reconnect() {
        beast::error_code ignored;
        stream_.socket().close(ignored);
        // Bytes left from the old connection would be read as the start of the next reply.
        buffer_.clear();
        if (next_ < count_) connect();
    }

    tcp::endpoint endpoint_;
    beast::tcp_stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    http::response<http::string_body> response_;
    std::mt19937 random_;
    Clock::duration interval_;
    Clock::time_point first_;
    Clock::time_point ready_;
    int count_;
    int next_ = 0;
    const MakeRequest& make_;
    const AcceptReply& accept_;
    OpenLoopResult& result_;
};

}  // namespace

OpenLoopResult runOpenLoop(const OpenLoopPlan& plan, const MakeRequest& make, const AcceptReply& accept) {
    const int threads = std::clamp(plan.threads, 1, std::max(1, plan.connections));
    // Every connection is made before the first request is due; they start spread over one
    // interval, so that their requests interleave.
    const auto started = Clock::now() + std::chrono::milliseconds(300);
    const auto interval = std::chrono::duration<double>(plan.connections / plan.requestsPerSecond);
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<OpenLoopResult> partial(static_cast<size_t>(threads));
    // Declared after the contexts, so the streams and timers are destroyed before the io_context
    // they belong to.
    std::vector<std::unique_ptr<Sender>> senders;
    for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
    for (int c = 0; c < plan.connections; ++c) {
        // With 64 connections and a 32 ms interval, neighbours start 0.5 ms apart.
        const auto offset = std::chrono::duration_cast<Clock::duration>(interval * c / plan.connections);
        const auto t = static_cast<size_t>(c % threads);
        senders.push_back(
            std::make_unique<Sender>(*contexts[t], plan, c, started + offset, make, accept, partial[t]));
        senders.back()->start();
    }
    std::vector<std::thread> runners;
    for (auto& context : contexts) runners.emplace_back([&context] { context->run(); });
    for (std::thread& runner : runners) runner.join();

    OpenLoopResult result;
    for (OpenLoopResult& part : partial) {
        result.latencies.insert(result.latencies.end(), part.latencies.begin(), part.latencies.end());
        result.clientLag.insert(result.clientLag.end(), part.clientLag.begin(), part.clientLag.end());
        result.failed += part.failed;
    }
    // Runs from the first due time, leaving out the 300 ms set aside for connecting.
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

double quantile(std::vector<double>& values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For 1,000 values, 0.99 picks index 990; 1.0 would give 1,000 and is held to 999, the largest
    // value.
    return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

}  // namespace lbbench
