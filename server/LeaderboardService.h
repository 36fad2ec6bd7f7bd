#pragma once
// The four endpoints over HTTP: checks each request, calls the store and answers JSON.
//   POST /api/index/setUserInfo     register (appid, uinfo, uid)
//   POST /api/index/upNickName      rename (appid, uid, nick)
//   POST /api/index/setRaktype      submit a weekly score (appid, uid, tag, score, uinfo, type)
//   GET  /api/index/getUserRakInfo  download a ranking (appid, uid, tag, type, start, end)

#include <ctime>
#include <functional>

#include "server/AccessLog.h"
#include "server/LeaderboardStore.h"
#include "server/OpaqueId.h"
#include "server/RequestRules.h"

namespace httplib {
class Server;
}

namespace lbserver {

/// What the request checks are measured against.
struct ServiceOptions {
    Limits limits;
    /// The moment that decides which week keys are current; the wall clock unless a test fixes it.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
};

/// Answers the four endpoints from a store; one instance serves every request thread.
class LeaderboardService {
public:
    /// All three must outlive the service and the server it is mounted on.
    LeaderboardService(LeaderboardStore& store, const OpaqueId& ids, AccessLog& accessLog,
                       ServiceOptions options);

    /// Adds the endpoints, and JSON failure replies for everything else, to `server`.
    void mount(httplib::Server& server);

    /// Transport settings: `threads` request threads, Nagle off, idle keep-alive connections (each
    /// holds a thread) closed after two seconds, request bodies of at most 1 KB.
    static void configureTransport(httplib::Server& server, int threads);

    /// The result of one request before it is written out.
    struct Outcome {
        int http = 200;
        std::string body;
        std::string refusal;
    };

private:
    Outcome registerUser(const QueryParams& params);
    Outcome renameUser(const QueryParams& params);
    Outcome submitScore(const QueryParams& params);
    Outcome downloadRanking(const QueryParams& params);

    LeaderboardStore& store_;
    const OpaqueId& ids_;
    AccessLog& accessLog_;
    ServiceOptions options_;
};

}  // namespace lbserver
