/*
 * Runs HttpClient against an HTTP server in the same process and checks results, size limits,
 * certificate trust, time-outs, handler delivery and shutdown. A test queues work with send() or
 * fail(), and the handlers write what they receive into the test's locals. Those handlers wait for
 * dispatchCompleted(), which pumpUntil() calls repeatedly and waitFor() leaves out on purpose.
 * Where a test has its own client, the server is declared first, so the client is destroyed before
 * the server stops and joins its thread.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <vector>

#include "tests/engine_net/LoopbackServer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One second is far below the 10 s that /stall holds a reply, so a test can tell a time-out from a
// late answer.
const HttpClientOptions kShortTimeouts{.connectTimeout = 1000ms, .totalTimeout = 1000ms};

// Dispatches like a frame loop would until `done` holds or the limit passes.
bool pumpUntil(HttpClient& client, const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    // The condition is checked before the clock and before the first dispatch, so one that already
    // holds succeeds without running a handler.
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        // Handlers run inside this call on the test's thread, which is why they can write to its
        // locals without a lock.
        client.dispatchCompleted();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Waits without dispatching, so finished requests stay undelivered.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    // Meant for conditions that change on other threads, such as the server's atomic stall
    // counter; one that depends on a handler would just run into the limit.
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A loopback port with nothing listening on it.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname() reads back the port the kernel chose, and is reached only if bind() succeeded.
    // The socket never listens and is closed before the result is checked, so a connection to that
    // port is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    EXPECT_TRUE(bound);
    return ntohs(address.sin_port);
}

// Sends all the cases at once and matches answers by index, because transfers may finish in any
// order. The client's body limit is 1 MiB, half of the 2 MiB that /big returns.
TEST(HttpClient, ResponsesReportTransferAndStatus) {
    testing_net::LoopbackServer server;
    // Default time-outs: a busy machine may be slow to accept many connections at once.
    HttpClient client(HttpClientOptions{.maxBodyBytes = std::size_t{1024} * 1024});
    struct Case {
        const char* what;
        HttpMethod method;
        std::string url;
        bool succeeded;
        // Zero means no HTTP status was received, as with a refused connection or a URL that is
        // not fetched. The reply over the limit still reports 200, since the status comes ahead of
        // the body.
        long code;
        const char* body;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/text";
    // The port is the plain server's own, so the connection opens and it is the handshake that
    // fails.
    const std::string tlsToPlain = "https://127.0.0.1:" + std::to_string(server.port()) + "/text";
    const Case cases[] = {
        {"plain success", HttpMethod::Get, server.url("/text"), true, 200, "hello"},
        {"POST goes out with an empty body", HttpMethod::Post, server.url("/method"), true, 200, "POST 0"},
        {"HTTP 500 is a failure whatever its body says", HttpMethod::Get, server.url("/status500"), false,
         500, R"({"status":1})"},
        {"empty body", HttpMethod::Get, server.url("/empty"), true, 200, ""},
        {"redirects are not followed", HttpMethod::Get, server.url("/redirect"), false, 302, ""},
        {"unknown path", HttpMethod::Get, server.url("/nowhere"), false, 404, ""},
        {"a reply over the body limit fails", HttpMethod::Get, server.url("/big"), false, 200, ""},
        {"refused connection", HttpMethod::Get, refused, false, 0, ""},
        {"TLS handshake with a plain server fails", HttpMethod::Get, tlsToPlain, false, 0, ""},
        {"schemes other than http and https are refused", HttpMethod::Get, "file:///etc/hostname", false, 0,
         ""},
        {"malformed URL", HttpMethod::Get, "not a url", false, 0, ""},
    };
    // An empty optional shows that a handler never ran, which a default response would hide. The
    // vector has its full size from the start, so it never reallocates while handlers are
    // outstanding.
    std::vector<std::optional<HttpResponse>> responses(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index is captured by value because the loop has moved on by the time the handler
        // runs.
        client.send(
            {cases[i].method, cases[i].url,
             [&responses, i](HttpClient&, const HttpResponse& response) { responses[i] = response; }});
    }
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pendingCount() == 0; }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(responses[i].has_value()) << c.what;
        EXPECT_EQ(responses[i]->succeeded, c.succeeded) << c.what;
        EXPECT_EQ(responses[i]->responseCode, c.code) << c.what;
        EXPECT_EQ(responses[i]->body, c.body) << c.what;
        // The error text is empty exactly when the request succeeded, so a failure must always
        // carry a reason.
        EXPECT_EQ(responses[i]->error.empty(), c.succeeded) << c.what;
    }
}

// Compares each reply with the exact text the echo route builds, and counts the route's calls to
// show that refused requests never left the client.
TEST(HttpClient, PostSendsItsBodyExactlyOrFailsUnsent) {
    // The echo names the body's length, its Content-Type and whether an Expect header came,
    // then the body itself.
    std::atomic<int> echoed{0};
    testing_net::LoopbackServer server([&echoed](httplib::Server& routes) {
        routes.Post("/echo", [&echoed](const httplib::Request& req, httplib::Response& res) {
            // Incremented on a server thread and read on the test's thread, hence the atomic.
            ++echoed;
            res.set_content(std::to_string(req.body.size()) + "|" + req.get_header_value("Content-Type") + "|" +
                                (req.has_header("Expect") ? "expect" : "") + "|" + req.body,
                            "text/plain");
        });
    });
    // The oversized case sends 8001 bytes, one more than this allows.
    HttpClient client(HttpClientOptions{.maxRequestBodyBytes = 8000});
    std::string binary(5462, 'p');
    // A zero byte would cut the body to 7 bytes if it were handled as a C string, and the echoed
    // size would then differ from 5462. The 0xFF and the ampersand would show up any text
    // conversion or form encoding.
    binary[7] = '\0';
    binary[100] = '\xFF';
    binary[200] = '&';
    struct Case {
        const char* what;
        HttpRequest request;
        // False means the client itself must refuse the request: it fails with code 0 and the echo
        // count stays as it was.
        bool sent;
        std::string reply;
    };
    const std::string url = server.url("/echo");
    Case cases[] = {
        {"an empty POST keeps its form", {HttpMethod::Post, url, {}, "", ""}, true,
         "0|application/x-www-form-urlencoded||"},
        {"a body of any bytes, with its type, sent at once (no Expect round trip)",
         {HttpMethod::Post, url, {}, binary, "text/plain"}, true, "5462|text/plain||" + binary},
        {"a body without a type", {HttpMethod::Post, url, {}, "a=b", ""}, true,
         "3|application/x-www-form-urlencoded||a=b"},
        {"a body over the limit", {HttpMethod::Post, url, {}, std::string(8001, 'x'), "text/plain"}, false, ""},
        {"a type that would start another header",
         {HttpMethod::Post, url, {}, "x", "text/plain\r\nX-Injected: 1"}, false, ""},
    };
    std::vector<std::optional<HttpResponse>> responses(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Works on a copy, since send() is given the request by move and the case is still needed
        // for the checks below.
        HttpRequest request = cases[i].request;
        request.handler = [&responses, i](HttpClient&, const HttpResponse& response) { responses[i] = response; };
        client.send(std::move(request));
    }
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pendingCount() == 0; }));
    int sent = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(responses[i].has_value()) << c.what;
        EXPECT_EQ(responses[i]->succeeded, c.sent) << c.what << ": " << responses[i]->error;
        EXPECT_EQ(responses[i]->body, c.reply) << c.what;
        if (!c.sent) {
            EXPECT_EQ(responses[i]->responseCode, 0) << c.what;
        }
        // A bool adds 0 or 1, so the five cases add up to 3 expected calls of the echo route.
        sent += c.sent;
    }
    EXPECT_EQ(echoed, sent) << "a refused request reached the server";
}

// One TLS server meets three clients that differ only in what they trust, so the outcome depends
// on trust alone.
TEST(HttpClient, HttpsVerifiesTheServerCertificate) {
    const testing_net::TestCertificate serverCertificate;
    const testing_net::TestCertificate otherCertificate;
    testing_net::LoopbackServer server({}, &serverCertificate);
    struct Case {
        const char* what;
        std::string trusted;
        bool succeeded;
    };
    const Case cases[] = {
        {"the server's own certificate is trusted", serverCertificate.pem(), true},
        {"an unrelated certificate is trusted", otherCertificate.pem(), false},
        {"the system's trust store does not know the server", "", false},
    };
    for (const Case& c : cases) {
        // Trust is set through the constructor's options, so each case needs a client of its own.
        HttpClient client(HttpClientOptions{.trustedCertificatesPem = c.trusted});
        std::optional<HttpResponse> response;
        client.send({HttpMethod::Get, server.url("/text"),
                     [&](HttpClient&, const HttpResponse& r) { response = r; }});
        ASSERT_TRUE(pumpUntil(client, [&] { return response.has_value(); })) << c.what;
        EXPECT_EQ(response->succeeded, c.succeeded) << c.what << ": " << response->error;
        EXPECT_EQ(response->body, c.succeeded ? "hello" : "") << c.what;
    }
}

TEST(HttpClient, StalledServerFailsAtTheTotalTimeout) {
    // The time-outs come from the options, or from setTimeouts for requests sent after it (a
    // client made with the 15 s default must then give up after the short one).
    struct Case {
        const char* what;
        HttpClientOptions options;
        bool shortenLater;
    };
    const Case cases[] = {{"options", kShortTimeouts, false}, {"set later", {}, true}};
    for (const Case& c : cases) {
        testing_net::LoopbackServer server;
        HttpClient client(c.options);
        if (c.shortenLater) client.setTimeouts(kShortTimeouts.connectTimeout, kShortTimeouts.totalTimeout);
        std::optional<HttpResponse> response;
        // Taken before send(), so the measured wait includes the whole life of the request.
        const auto sent = Clock::now();
        client.send(
            {HttpMethod::Get, server.url("/stall"), [&](HttpClient&, const HttpResponse& r) { response = r; }});
        ASSERT_TRUE(pumpUntil(client, [&] { return response.has_value(); })) << c.what;
        const auto waited = Clock::now() - sent;
        EXPECT_FALSE(response->succeeded) << c.what;
        EXPECT_EQ(response->responseCode, 0) << c.what;
        // The lower bound shows that the client waited for its 1 s time-out and did not fail at
        // once. The upper bound lies below both the server's 10 s stall and the 15 s default, so
        // neither can pass for the short time-out.
        EXPECT_GE(waited, 900ms) << c.what;
        EXPECT_LT(waited, 5s) << c.what;
    }
}

// Covers a real transfer and a request failed by the caller: both must wait for a dispatch and
// then run on the thread that dispatches.
TEST(HttpClient, HandlersRunOnlyWhenDispatchedOnTheDispatchingThread) {
    testing_net::LoopbackServer server;
    HttpClient client(kShortTimeouts);
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    client.send({HttpMethod::Get, server.url("/text"), [&](HttpClient&, const HttpResponse& r) {
                     order.push_back(r.body);
                     threads.push_back(std::this_thread::get_id());
                 }});
    // fail() reports the given error through the handler as if the request had been tried; the
    // .invalid domain is reserved and never resolves.
    client.fail({HttpMethod::Post, "http://unused.invalid/",
                 [&](HttpClient&, const HttpResponse& r) {
                     EXPECT_FALSE(r.succeeded);
                     EXPECT_EQ(r.error, "URL too long");
                     order.push_back("failed");
                     threads.push_back(std::this_thread::get_id());
                 }},
                "URL too long");
    std::this_thread::sleep_for(200ms);  // the transfer has finished, but nothing dispatched it
    EXPECT_TRUE(order.empty());
    // A request counts as pending until its result is delivered, not merely until its transfer
    // ends.
    EXPECT_EQ(client.pendingCount(), 2u);
    ASSERT_TRUE(pumpUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(client.pendingCount(), 0u);
    for (const auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(HttpClient, HandlerMaySendTheNextRequest) {
    testing_net::LoopbackServer server;
    HttpClient client(kShortTimeouts);
    std::vector<std::string> bodies;
    // The second request is queued while dispatchCompleted() is still running the first handler.
    // The inner handler refers to the test's own locals, so it stays valid after the outer one has
    // returned.
    client.send({HttpMethod::Get, server.url("/text"), [&](HttpClient& c, const HttpResponse& first) {
                     bodies.push_back(first.body);
                     c.send(
                         {HttpMethod::Post, server.url("/method"),
                          [&](HttpClient&, const HttpResponse& second) { bodies.push_back(second.body); }});
                 }});
    ASSERT_TRUE(pumpUntil(client, [&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "POST 0"}));
}

// Shuts down with one request in each state: stalled on the server, finished but undelivered, and
// failed by the caller. None of their handlers may run, then or later.
TEST(HttpClient, ShutdownWithRequestsInFlightRunsNoHandler) {
    testing_net::LoopbackServer server;
    HttpClient client(kShortTimeouts);
    int handlersRun = 0;
    const auto count = [&](HttpClient&, const HttpResponse&) { ++handlersRun; };
    client.send({HttpMethod::Get, server.url("/stall"), count});
    client.send({HttpMethod::Get, server.url("/text"), count});
    client.fail({HttpMethod::Get, "", count}, "refused");
    // Pumping here would deliver the quick reply and the failure, and the final count of zero
    // would no longer hold.
    ASSERT_TRUE(waitFor([&] { return server.stallsEntered() == 1; }));
    std::this_thread::sleep_for(100ms);  // lets the quick transfer finish undelivered

    const auto before = Clock::now();
    client.shutdown();
    EXPECT_LT(Clock::now() - before, 500ms);  // the stalled transfer is abandoned, not waited for
    EXPECT_EQ(client.dispatchCompleted(), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
    // Requests made after shutdown are dropped quietly: no handler runs and nothing is left to
    // dispatch.
    client.send({HttpMethod::Get, server.url("/text"), count});
    client.fail({HttpMethod::Get, "", count}, "refused");
    // Frees the stalled reply so that, if the client still cared about that transfer, its result
    // would show up in the dispatch below.
    server.release();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client.dispatchCompleted(), 0u);
    EXPECT_EQ(handlersRun, 0);
}

TEST(HttpClient, HandlerThatShutsTheClientDownStopsTheRest) {
    testing_net::LoopbackServer server;
    HttpClient client(kShortTimeouts);
    int handlersRun = 0;
    for (int i = 0; i < 3; ++i) {
        client.fail({HttpMethod::Get, "",
                     [&](HttpClient& c, const HttpResponse&) {
                         ++handlersRun;
                         c.shutdown();
                     }},
                    "x");
    }
    // The return value counts handlers run. Three failures are queued, the first handler shuts the
    // client down, and the other two are discarded within the same call.
    EXPECT_EQ(client.dispatchCompleted(), 1u);
    EXPECT_EQ(handlersRun, 1);
}

TEST(HttpClient, DestroyingTheClientAbandonsManyStalledTransfers) {
    testing_net::LoopbackServer server;
    int handlersRun = 0;
    // The 10 s total time-out keeps a time-out from ending the transfers within the 500 ms allowed
    // below. The pointer lets the test time the destructor by itself.
    auto client = std::make_unique<HttpClient>(HttpClientOptions{.totalTimeout = 10s});
    for (int i = 0; i < 6; ++i) {
        client->send({HttpMethod::Get, server.url("/stall"),
                      [&](HttpClient&, const HttpResponse&) { ++handlersRun; }});
    }
    // Waits until all six are held on the server at the same time, so the destructor has to give
    // up six open transfers.
    ASSERT_TRUE(waitFor([&] { return server.stallsEntered() == 6; }));
    const auto before = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - before, 500ms);
    EXPECT_EQ(handlersRun, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(HttpClientExitDeathTest, ProcessExitWithARequestInFlightIsClean) {
    // Set ahead of EXPECT_EXIT, which reads the flag when it starts the child process.
    GTEST_FLAG_SET(death_test_style, SL_FRESH_DEATH_TEST_STYLE);
    const auto started = Clock::now();
    // The block runs in a child process. std::exit() does not destroy locals, so the server keeps
    // stalling while static objects are torn down. A handler that ran would abort the child, which
    // is not an exit with code 0.
    EXPECT_EXIT(
        {
            testing_net::LoopbackServer server;
            HttpClient::shared().send({HttpMethod::Get, server.url("/stall"),
                                       [](HttpClient&, const HttpResponse&) { std::abort(); }});
            waitFor([&] { return server.stallsEntered() == 1; });
            std::exit(0);  // static destruction shuts the shared client down with the transfer open
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_LT(Clock::now() - started, 5s);  // the stalled transfer (10 s) was not waited for
}

}  // namespace
}  // namespace engine
