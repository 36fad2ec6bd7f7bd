#pragma once
// An open-loop HTTP load generator: keep-alive connections that each send at their share of a fixed
// total rate, whatever the server does. A request's latency counts from the moment it was due, not
// from when its connection got round to sending it, so a slow reply costs every request queued behind
// it, as it does for real players (no coordinated omission). A few event threads drive every
// connection, so the client itself stays light beside the server it measures.

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace lbbench {

/// One request: method ("GET" or "POST") and target (path and query).
struct LoadRequest {
    std::string method;
    std::string target;
};

/// What to send, how fast and for how long.
struct OpenLoopPlan {
    int port = 0;  // on 127.0.0.1
    int connections = 8;
    double requestsPerSecond = 1000;  // in all, spread evenly over the connections
    double seconds = 10;
    int threads = 2;  // client event threads
};

/// Milliseconds per request, and what went wrong.
struct OpenLoopResult {
    std::vector<double> latencies;  // from each request's due time to the end of its reply
    /// How late the client itself sent requests whose connection was free when they were due; large
    /// values mean the figures measure the client, not the server.
    std::vector<double> clientLag;
    int failed = 0;  // transfer failed or `accept` refused the reply
    double seconds = 0;
};

/// Builds a request; called from client threads, with that connection's own generator.
using MakeRequest = std::function<LoadRequest(std::mt19937& random)>;
/// Whether a reply is right; called from client threads.
using AcceptReply = std::function<bool(int httpStatus, const std::string& body)>;

/// Runs the plan; returns once every due request is answered or has failed.
OpenLoopResult runOpenLoop(const OpenLoopPlan& plan, const MakeRequest& make, const AcceptReply& accept);

/// The value at quantile `q` (0 … 1) of `values`, which it sorts; 0 when empty.
double quantile(std::vector<double>& values, double q);

}  // namespace lbbench
