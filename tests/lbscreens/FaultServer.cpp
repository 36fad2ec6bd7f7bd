/*
 * Runs a loopback HTTP server that answers the leaderboard endpoints with one fault, chosen at
 * construction. Each request is counted and its path noted, then held until a release, a time
 * limit or the destructor ends the wait; only then does it get the fault's reply. Handlers run on
 * the server's threads, so the list of paths is shared under mutex_. Refused starts no server and
 * only supplies a port.
 */
#include "tests/lbscreens/FaultServer.h"

#include <chrono>

#include "fixtures/server/ServerHarness.h"
#include "tests/lbscreens/LbStage.h"

// The outer JSON is whole; the bad part is i, which is plain text, broken JSON, a number or
// absent. The last row is good, so a reader that stops at the first bad one loses it.
const char* FaultServer::kInfoNotJsonRanking =
    R"({"status":1,"data":[{"r":40,"s":700,"i":"nick=Mallory"},)"
    R"({"s":50,"u":"x","i":"{broken"},{"s":40,"u":"y","i":17},{"s":30,"u":"z"},)"
    R"({"s":20,"u":"w","i":"{\"nick\":\"Zed\",\"other\":\"FR\"}"}]})";

namespace {

// Longer than the client's total time-out in these tests.
constexpr auto kStallFor = kRequestTimeout + std::chrono::seconds(2);
constexpr auto kHoldAtMost = std::chrono::seconds(20);

}  // namespace

FaultServer::FaultServer(Fault fault) : fault_(fault) {
    if (fault_ == Fault::Refused) {
        port_ = lbtest::freeLoopbackPort();
        return;
    }
    server_.set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    };
    server_.Get(R"(/api/index/\w+)", handler);
    server_.Post(R"(/api/index/\w+)", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FaultServer::~FaultServer() {
    // Set before stop and join, so that a held request leaves its wait within about 5 ms instead
    // of keeping join for up to 20 seconds.
    stopping_ = true;
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

int FaultServer::requestsTo(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& path : paths_) n += path == "/api/index/" + endpoint ? 1 : 0;
    return n;
}

void FaultServer::answer(const httplib::Request& request, httplib::Response& response) {
    ++requests_;
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(request.path);
    }
    const auto start = std::chrono::steady_clock::now();
    // Stall pays no heed to a release, so its reply comes after the client has given up.
    const auto holdUntil = start + (fault_ == Fault::Stall ? kStallFor : kHoldAtMost);
    while (!stopping_ && std::chrono::steady_clock::now() < holdUntil &&
           (fault_ == Fault::Stall || !released_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool ranking = request.path == "/api/index/getUserRakInfo";
    switch (fault_) {
        case Fault::Refused:
        case Fault::Stall:
            response.set_content(R"({"status":1})", "application/json");
            break;
        case Fault::Status500:
            // The ranking body sent with the 500 has a usable row, so a client that ignored the
            // status would show it.
            response.status = 500;
            response.set_content(ranking ? kInfoNotJsonRanking : R"({"status":1})", "application/json");
            break;
        case Fault::EmptyBody:
            response.status = 200;
            break;
        case Fault::Malformed:
            response.set_content(R"({"status":1,"data":[{"r":1,"s":99)", "application/json");
            break;
        case Fault::InfoNotJson:
            response.set_content(ranking ? kInfoNotJsonRanking : R"({"status":1})", "application/json");
            break;
    }
}
