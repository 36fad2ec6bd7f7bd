// The HTTP layer against clients no library would be: ambiguous framing, requests that never end,
// connections that send nothing, more connections than allowed, and a stop while all of that goes on.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/RawConnection.h"
#include "fixtures/server/ServerHarness.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

using namespace std::chrono_literals;

// Resident memory of this process, which holds the server, in kilobytes.
long residentKilobytes() {
    // Linux reports the value as text after the "VmRSS:" label, in kB. The offset of 6 skips that
    // label; atol then passes over the blanks and stops at the unit. The result is 0 when no such
    // line is found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

bool isFailureReply(const RawReply& reply) {
    // Plain substring search, not a JSON parse: it matches only when the field is written without
    // a space after the colon, and both the zero status and a message must be present.
    return reply.body.find("\"status\":0") != std::string::npos &&
           reply.body.find("\"msg\"") != std::string::npos;
}

class HttpTransport : public ::testing::Test {
protected:
    // A test may call this again to replace the server from SetUp with one under other limits. The
    // old server is destroyed first, so two servers never hold the same database file in dir_ at
    // once.
    void start(lbserver::HttpLimits limits = {}, int threads = 4) {
        server_.reset();
        server_ = InProcessServer::start(
            lbserver::SqliteStore::open(lbserver::SqliteOptions{(dir_.path() / "lb.sqlite3").string(), 2}), {},
            "", threads, limits);
        ASSERT_TRUE(server_);
    }
    void SetUp() override { start(); }

    // Waits until the server counts `count` open connections; false after a few seconds.
    bool waitForConnections(int count) {
        // Polling is needed because the server notices connects and closes in its own time, after
        // the client's call has returned. The count must match exactly, so connections left over
        // from earlier steps count too.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (server_->connectionCount() != count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Leaves the header block open: the caller appends its own headers and the blank line that
    // ends them.
    std::string renameHead(const std::string& uid, const std::string& nick) const {
        return "POST " + renameTarget("1001", uid, nick) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    }

    // Asks over a connection of its own, so it needs a free slot on the server. Empty when the
    // query fails as well as when the player has no name.
    std::optional<std::string> nickOf(const std::string& uid) {
        GameClient client(server_->port());
        const std::optional<Ranking> board = client.ranking(uid, week_, 0, 0);
        return board ? board->ownNick : std::nullopt;
    }

    // Declared before server_ and therefore destroyed after it, so the server is gone before its
    // database directory is.
    TempDir dir_;
    std::unique_ptr<InProcessServer> server_;
    const std::string week_ = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
};

TEST_F(HttpTransport, RefusesAmbiguousOrOversizedRequestsAndAppliesNone) {
    struct Case {
        const char* what;
        std::string request;
        int http;
    };
    // The 2,100 letters travel in the request target itself, so this case exceeds the target limit
    // while its headers stay tiny.
    const std::string longTarget = renameTarget("1001", "dev-framing", std::string(2100, 'x'));
    // Every well-formed target here names the same player, so a single lookup after the loop
    // covers all cases. The 5,000-byte body is declared but never sent: the refusal has to come
    // from the header alone. In the chunked case 800 is hexadecimal for the 2,048 bytes that
    // follow, so the framing is valid and only the size is at fault.
    const Case cases[] = {
        {"conflicting lengths", renameHead("dev-framing", "A") + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nxx",
         400},
        {"length list that disagrees", renameHead("dev-framing", "B") + "Content-Length: 1, 2\r\n\r\nxx", 400},
        {"length with chunked", renameHead("dev-framing", "C") +
                                    "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         400},
        {"chunked with length", renameHead("dev-framing", "D") +
                                    "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         400},
        {"unknown transfer coding", renameHead("dev-framing", "E") + "Transfer-Encoding: gzip\r\n\r\nabc", 400},
        {"chunked twice", renameHead("dev-framing", "F") +
                              "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400},
        {"declared body over the limit", renameHead("dev-framing", "G") + "Content-Length: 5000\r\n\r\n", 413},
        {"chunked body over the limit",
         renameHead("dev-framing", "H") + "Transfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(2048, 'b') +
             "\r\n0\r\n\r\n",
         413},
        {"headers over the limit", renameHead("dev-framing", "I") + "X-Fill: " + std::string(9000, 'h') + "\r\n\r\n",
         431},
        {"target over the limit", "POST " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"not HTTP", "HELLO\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server_->port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.request);
        const RawReply reply = connection.readReply(5s);
        EXPECT_EQ(reply.http, c.http);
        EXPECT_TRUE(isFailureReply(reply)) << reply.body;
        // After unclear framing nobody can tell where the next request begins; on a connection
        // kept open, leftover body bytes could be read as a new request.
        EXPECT_TRUE(connection.closedWithin(5s)) << "a refused request must end its connection";
    }
    EXPECT_FALSE(nickOf("dev-framing")) << "a refused request was applied";
}

TEST_F(HttpTransport, SmallBodiesInEitherFramingAreServedAndRangeIsIgnored) {
    RawConnection connection(server_->port());
    ASSERT_TRUE(connection.connected());
    // Both requests go out in one write. The server must consume the chunked body exactly to its
    // end, or its remains would be parsed as the start of the second request. The later rename
    // wins, so finding "Sized" also shows they were applied in order.
    connection.send(renameHead("dev-framed", "Chunky") +
                    "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + renameHead("dev-framed", "Sized") +
                    "Content-Length: 3\r\n\r\nabc");
    EXPECT_EQ(connection.readReply(5s).http, 200);
    EXPECT_EQ(connection.readReply(5s).http, 200);
    EXPECT_EQ(nickOf("dev-framed"), "Sized");

    const std::string download = "GET " + downloadTarget("1001", "dev-framed", jsonSentence({{"week", week_}}), 0, 33) +
                                 " HTTP/1.1\r\nHost: x\r\n";
    connection.send(download + "\r\n");
    const RawReply plain = connection.readReply(5s);
    // 100 lines of 38 bytes add 3,800 bytes, well below the 9,000 that the framing test expects to
    // be refused, yet they ask for 800 ranges. A server honouring them would answer 206 or a
    // different body.
    std::string ranges = download;
    for (int i = 0; i < 100; ++i) ranges += "Range: bytes=0-,0-,0-,0-,0-,0-,0-,0-\r\n";
    connection.send(ranges + "\r\n");
    const RawReply ranged = connection.readReply(5s);
    EXPECT_EQ(plain.http, 200);
    EXPECT_EQ(ranged.http, 200);
    EXPECT_EQ(ranged.body, plain.body);
}

// Each flood is cut off soon after its limit; the server neither buffers it nor waits for its end.
TEST_F(HttpTransport, EndlessBodiesAndHeadersAreCutOffWithBoundedMemory) {
    struct Case {
        const char* what;
        std::string head;
        std::string piece;  // repeated until the server answers
        long long floodBytes;
        int http;
    };
    // The chunk size is hexadecimal: 10000 is 65,536, the length of the data after it. One round
    // of header lines is also roughly 64 KB, so both floods grow in similar steps.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
    std::string headerLines;
    for (int i = 0; i < 64; ++i) headerLines += "X-Fill-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
    const Case cases[] = {
        {"400 MB chunked body", renameHead("dev-flood", "Flood") + "Transfer-Encoding: chunked\r\n\r\n", chunk,
         400LL << 20, 413},
        {"38 MB of headers", renameHead("dev-flood", "Flood"), headerLines, 38LL << 20, 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken after the pieces are built, so the test's own strings are already part of the
        // baseline.
        const long before = residentKilobytes();
        RawConnection connection(server_->port());
        ASSERT_TRUE(connection.connected());
        long long sent = 0;
        bool accepted = connection.send(c.head);
        // Ends when a send fails, when the server has answered, or when the whole flood went out;
        // the last case then fails the check on the bytes sent.
        while (accepted && sent < c.floodBytes && !connection.readable()) {
            accepted = connection.send(c.piece);
            sent += static_cast<long long>(c.piece.size());
        }
        const RawReply reply = connection.readReply(5s);
        // Bytes resting in socket buffers count as sent although the server never read them, hence
        // a bound of 16 MB rather than one near the limit itself.
        EXPECT_LT(sent, 16LL << 20) << "the server kept reading the flood";
        EXPECT_EQ(reply.http, c.http);
        EXPECT_TRUE(connection.closedWithin(5s));
        EXPECT_LT(residentKilobytes() - before, 16 * 1024) << "memory grew with the flood";
    }
    EXPECT_FALSE(nickOf("dev-flood"));
}

TEST_F(HttpTransport, SlowAndIdleConnectionsHoldNoWorkerAndAreClosedAtTheirDeadline) {
    lbserver::HttpLimits limits;
    limits.headerTimeout = 1500ms;
    start(limits, 2);
    // Far more stalled connections than workers: one that drips its headers, the rest silent.
    std::vector<RawConnection> stalled;
    for (int i = 0; i < 40; ++i) stalled.emplace_back(server_->port());
    ASSERT_TRUE(stalled.front().send("GET /api/index/getUserRakInfo?appid=1001"));
    // All 40 must be counted before the timing starts, otherwise the live client might run before
    // the stalled ones are in place.
    ASSERT_TRUE(waitForConnections(40));

    GameClient client(server_->port());
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.registerUser("dev-live", "Live", "US").succeeded());
    EXPECT_TRUE(client.registerUser("dev-live", "Live", "US").succeeded()) << "keep-alive reuse";
    // If each stalled connection occupied one of the two workers, these requests could start only
    // once the 1.5 s deadline had freed one.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, limits.headerTimeout)
        << "the requests waited for a stalled connection";

    // The deadlines run side by side, so the loop takes about as long as one of them, not 40 times
    // that.
    for (RawConnection& connection : stalled) {
        EXPECT_TRUE(connection.closedWithin(5s)) << "a stalled connection outlived its deadline";
    }
    EXPECT_EQ(nickOf("dev-live"), "Live");
}

TEST_F(HttpTransport, ConnectionsBeyondTheCapAreRefusedWithABusyReply) {
    lbserver::HttpLimits limits;
    limits.maxConnections = 20;
    start(limits);
    std::vector<RawConnection> held;
    for (int i = 0; i < limits.maxConnections; ++i) held.emplace_back(server_->port());
    ASSERT_TRUE(waitForConnections(limits.maxConnections));

    RawConnection extra(server_->port());
    ASSERT_TRUE(extra.connected());
    extra.send(renameHead("dev-cap", "Capped") + "\r\n");
    const RawReply refused = extra.readReply(5s);
    EXPECT_EQ(refused.http, 503);
    EXPECT_TRUE(isFailureReply(refused)) << refused.body;
    EXPECT_TRUE(extra.closedWithin(5s));

    // The lookup below needs a slot too. At the full cap it would be refused itself, and its empty
    // result would prove nothing about the rename.
    held.pop_back();
    ASSERT_TRUE(waitForConnections(limits.maxConnections - 1));
    EXPECT_FALSE(nickOf("dev-cap")) << "a refused connection's request was applied";
}

// The command stops within two seconds of SIGTERM although clients keep their connections busy.
TEST(HttpStop, EndsWithinTwoSecondsWhateverTheClientsDo) {
    // Uses a real server process, since the signal and the exit status are what is tested.
    TempDir dir;
    ServerProcess::Options options;
    options.databasePath = dir.path() / "lb.sqlite3";
    options.portFile = dir.path() / "port";
    std::string why;
    auto server = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
    ASSERT_TRUE(server) << why;
    std::vector<RawConnection> clients;
    for (int i = 0; i < 300; ++i) {
        clients.emplace_back(server->port());
        ASSERT_TRUE(clients.back().connected());
        // Silent, half a request line, headers without their end, half a body.
        const std::string target = renameTarget("1001", "dev-stop", "S");
        // Picked by i % 4, so each of the four stalled states is held by 75 of the 300 clients.
        const std::string sends[] = {"", "POST /api/ind", "POST " + target + " HTTP/1.1\r\nHost: x\r\n",
                                     "POST " + target + " HTTP/1.1\r\nContent-Length: 900\r\n\r\nabc"};
        clients.back().send(sends[i % 4]);
    }
    GameClient client(server->port());
    // Shows that the server still answers with all those connections open, so the stop is measured
    // on a working server.
    ASSERT_TRUE(client.registerUser("dev-stop", "Before", "US").succeeded());
    const auto stopped = std::chrono::steady_clock::now();
    const int status = server->signalAndWait(SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    // Death by the signal itself would also be quick; only a normal exit with status 0 counts as a
    // proper stop.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace lbtest
