#include "server/LeaderboardService.h"

#include <httplib.h>

#include <chrono>

#include "server/ReplyJson.h"

namespace lbserver {
namespace {

using Outcome = LeaderboardService::Outcome;

constexpr size_t kMaxBodyBytes = 1024;

Outcome refused(std::string reason) {
    std::string body = failureReply(reason);
    return {400, std::move(body), std::move(reason)};
}

Outcome storageFailed() {
    return {503, failureReply("storage unavailable"), "storage unavailable"};
}

Outcome stored(bool ok) {
    return ok ? Outcome{200, successReply(), {}} : storageFailed();
}

// The opaque id of whoever the request names, for the access log only.
std::string loggedPlayer(const httplib::Request& request, const OpaqueId& ids) {
    const auto uid = request.params.find("uid");
    const auto appId = request.params.find("appid");
    if (uid == request.params.end() || uid->second.empty()) return {};
    return ids.of(appId == request.params.end() ? "" : appId->second, uid->second);
}

}  // namespace

LeaderboardService::LeaderboardService(LeaderboardStore& store, const OpaqueId& ids, AccessLog& accessLog,
                                       ServiceOptions options)
    : store_(store), ids_(ids), accessLog_(accessLog), options_(std::move(options)) {}

void LeaderboardService::mount(httplib::Server& server) {
    using Handler = Outcome (LeaderboardService::*)(const QueryParams&);
    struct Endpoint {
        bool post;
        const char* path;
        Handler handler;
    };
    static constexpr Endpoint kEndpoints[] = {
        {true, "/api/index/setUserInfo", &LeaderboardService::registerUser},
        {true, "/api/index/upNickName", &LeaderboardService::renameUser},
        {true, "/api/index/setRaktype", &LeaderboardService::submitScore},
        {false, "/api/index/getUserRakInfo", &LeaderboardService::downloadRanking},
    };
    for (const Endpoint& endpoint : kEndpoints) {
        auto serve = [this, handler = endpoint.handler](const httplib::Request& request,
                                                        httplib::Response& response) {
            const auto started = std::chrono::steady_clock::now();
            const Outcome outcome = (this->*handler)(request.params);
            response.status = outcome.http;
            response.set_content(outcome.body, "application/json");
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - started;
            accessLog_.write(AccessEntry{request.method, request.path, outcome.http,
                                         outcome.http == 200 ? 1 : 0, loggedPlayer(request, ids_),
                                         elapsed.count(), outcome.refusal});
        };
        if (endpoint.post) {
            server.Post(endpoint.path, serve);
        } else {
            server.Get(endpoint.path, serve);
        }
    }
    // Unknown paths, wrong methods and malformed requests still answer in the game's reply form.
    const httplib::Server::HandlerWithResponse answerFailure = [this](const httplib::Request& request,
                                                                      httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string reason = response.status == 404 ? "unknown endpoint" : "bad request";
        response.set_content(failureReply(reason), "application/json");
        accessLog_.write(AccessEntry{request.method, request.path, response.status, 0, {}, 0, reason});
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(answerFailure);
}

void LeaderboardService::configureTransport(httplib::Server& server, int threads) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // Requests and replies are small; waiting to coalesce them would only add latency.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(2);
    // Every parameter travels in the query; a body is never read, so none may be large.
    server.set_payload_max_length(kMaxBodyBytes);
}

Outcome LeaderboardService::registerUser(const QueryParams& params) {
    auto checked = checkProfileRequest(params);
    if (!checked.request) return refused(std::move(checked.refusal));
    const ProfileRequest& request = *checked.request;
    return stored(store_.saveProfile(request.appId, request.uid, request.profile));
}

Outcome LeaderboardService::renameUser(const QueryParams& params) {
    auto checked = checkNickRequest(params);
    if (!checked.request) return refused(std::move(checked.refusal));
    const NickRequest& request = *checked.request;
    return stored(store_.saveNick(request.appId, request.uid, request.nick));
}

Outcome LeaderboardService::submitScore(const QueryParams& params) {
    auto checked = checkScoreRequest(params, options_.limits, options_.clock());
    if (!checked.request) return refused(std::move(checked.refusal));
    const ScoreRequest& request = *checked.request;
    return stored(store_.submitScore(request.board, request.uid, request.score, request.profile));
}

Outcome LeaderboardService::downloadRanking(const QueryParams& params) {
    auto checked = checkRankingRequest(params, options_.limits, options_.clock());
    if (!checked.request) return refused(std::move(checked.refusal));
    const RankingRequest& request = *checked.request;
    std::optional<RankingPage> page;
    if (request.uid == kPlaceholderUid) {
        // The placeholder names no one: show the board, but no own record.
        page = store_.ranking(request.board, {}, request.start, request.end);
    } else {
        page = store_.ranking(request.board, request.uid, request.start, request.end);
    }
    if (!page) return storageFailed();
    return {200, rankingReply(*page, request.board.appId, ids_), {}};
}

}  // namespace lbserver
