#pragma once
// A misbehaving leaderboard server on a loopback port: every endpoint answers with the chosen
// fault, and replies can be held back until the test releases them.

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class Fault {
    Refused,      // nothing listens on the port
    Stall,        // no answer before the client's time-out
    Status500,    // HTTP 500 with a body that would otherwise be a success
    EmptyBody,    // HTTP 200 without a body
    Malformed,    // HTTP 200 with JSON cut off
    InfoNotJson,  // accepted replies whose "i" members are not JSON object text
};

class FaultServer {
public:
    explicit FaultServer(Fault fault);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Lets held replies go (a stall still outlasts the client's time-out).
    void release() { released_ = true; }
    /// Requests that arrived so far.
    int requests() const { return requests_; }
    /// How many requests went to the endpoint ("setRaktype", "getUserRakInfo", ...).
    int requestsTo(const std::string& endpoint) const;

    /// The ranking reply of the InfoNotJson fault.
    static const char* kInfoNotJsonRanking;

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    Fault fault_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> released_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};
