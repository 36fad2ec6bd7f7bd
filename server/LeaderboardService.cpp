/*
 * Turns complete requests into store operations and JSON replies. serve splits the target, finds
 * the handler by path and method, and builds both the access log line and the reply from the
 * Outcome it returns. Each handler checks its parameters first and calls the store just with a
 * checked request; a failed check becomes a 400, a store failure a 503. Requests without an
 * endpoint go through refuse, which does its own logging. Several workers may be in serve at once,
 * and a semaphore bounds how many of them replay proofs.
 */
#include "server/LeaderboardService.h"

#include <algorithm>
#include <chrono>

#include "server/ReplyJson.h"

namespace lbserver {
namespace {

using Outcome = LeaderboardService::Outcome;

constexpr size_t kMaxBodyBytes = 1024;
constexpr std::string_view kProofPath = "/api/index/setRakProof";
// A replay takes milliseconds: a refused proof is worth sending again soon.
constexpr int kRetryAfterSeconds = 1;

Outcome refused(std::string reason) {
    // Built before reason is moved into the result: the client and the access log get the same
    // text.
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
std::string loggedPlayer(const QueryParams& params, const OpaqueId& ids) {
    // A missing or empty uid gives an empty id, which the access log leaves out; a missing appid
    // counts as an empty one.
    const auto uid = params.find("uid");
    const auto appId = params.find("appid");
    if (uid == params.end() || uid->second.empty()) return {};
    return ids.of(appId == params.end() ? "" : appId->second, uid->second);
}

// Gives a taken replay slot back however the replay ends.
struct SlotHeld {
    std::counting_semaphore<>& slots;
    ~SlotHeld() { slots.release(); }
};

// Cuts at the first literal '?' before decoding. An escaped one stays in the path: "/a%3Fb?x=1"
// gives "/a?b".
std::string pathOf(std::string_view target) {
    return percentDecode(target.substr(0, target.find('?')), false);
}

}  // namespace

// The store, the ids and the log are held by reference and must outlive the service. The slot
// count is read from options_, as the parameter has been moved from by then, and is at least 1,
// since with 0 no proof could ever be replayed.
LeaderboardService::LeaderboardService(LeaderboardStore& store, const OpaqueId& ids, AccessLog& accessLog,
                                       ServiceOptions options)
    : store_(store),
      ids_(ids),
      accessLog_(accessLog),
      options_(std::move(options)),
      replaySlots_(std::max(1, options_.proofReplays)) {}

// Asked before it is known whether the endpoint exists, so unknown paths get the general limit.
size_t LeaderboardService::bodyLimit(std::string_view path) const {
    return path == kProofPath ? rules::kMaxProofTextBytes : kMaxBodyBytes;
}

Reply LeaderboardService::serve(const Request& request) {
    using Handler = Outcome (LeaderboardService::*)(const QueryParams&);
    struct Endpoint {
        const char* method;
        const char* path;
        Handler handler;
    };
    // The proof endpoint is not in the table because its handler also takes the body.
    static constexpr Endpoint kEndpoints[] = {
        {"POST", "/api/index/setUserInfo", &LeaderboardService::registerUser},
        {"POST", "/api/index/upNickName", &LeaderboardService::renameUser},
        {"POST", "/api/index/setRaktype", &LeaderboardService::submitScore},
        {"GET", "/api/index/getUserRakInfo", &LeaderboardService::downloadRanking},
    };
    const auto started = std::chrono::steady_clock::now();
    const Target target = splitTarget(request.target);
    const Endpoint* endpoint = nullptr;
    for (const Endpoint& candidate : kEndpoints) {
        // Path and method must both match, so a GET to a POST endpoint ends as a 404.
        if (target.path == candidate.path && request.method == candidate.method) endpoint = &candidate;
    }
    const bool proof = target.path == kProofPath && request.method == "POST";
    // Unknown paths and wrong methods still answer in the game's reply form.
    if (!endpoint && !proof) return refuse(404, "unknown endpoint", request);
    const Outcome outcome =
        proof ? submitProof(target.params, request.body) : (this->*endpoint->handler)(target.params);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    // The logged status is derived from the HTTP code, 1 for 200 and 0 for anything else, not read
    // from the body.
    accessLog_.write(AccessEntry{request.method, target.path, outcome.http, outcome.http == 200 ? 1 : 0,
                                 loggedPlayer(target.params, ids_), elapsed.count(), outcome.refusal});
    return {outcome.http, outcome.body, outcome.retryAfterSeconds};
}

// Reached from serve on a worker and from the HTTP layer on an event thread. The exact reason goes
// to the log alone; the client gets a general text, so a 413 and a 431 both read "bad request". No
// player or duration is logged.
Reply LeaderboardService::refuse(int http, std::string_view why, const Request& request) {
    accessLog_.write(AccessEntry{request.method, pathOf(request.target), http, 0, {}, 0, std::string(why)});
    if (http == 404) return {http, failureReply("unknown endpoint")};
    if (http == 503) return {http, failureReply("server busy")};
    return {http, failureReply("bad request")};
}

Outcome LeaderboardService::registerUser(const QueryParams& params) {
    auto checked = checkProfileRequest(params, options_.limits);
    if (!checked.request) return refused(std::move(checked.refusal));
    const ProfileRequest& request = *checked.request;
    return stored(store_.saveProfile(request.appId, request.uid, request.profile));
}

Outcome LeaderboardService::renameUser(const QueryParams& params) {
    auto checked = checkNickRequest(params, options_.limits);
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

Outcome LeaderboardService::submitProof(const QueryParams& params, std::string_view body) {
    if (!options_.catalogue) return refused("proofs are not checked here");
    auto checked = checkProofRequest(params, body, options_.limits, options_.clock());
    if (!checked.request) return refused(std::move(checked.refusal));
    const ProofRequest& request = *checked.request;
    // Taken after the parameter checks, so a malformed request never uses up a slot. It does not
    // wait: with all slots taken the client is told to retry, and the worker is free for other
    // requests.
    if (!replaySlots_.try_acquire()) return {503, failureReply("server busy"), "proof replays busy", kRetryAfterSeconds};
    // The lambda's scope gives the slot back as soon as the replay ends, even by an exception, and
    // before the store is called.
    const rules::ProofReport report = [&] {
        const SlotHeld held{replaySlots_};
        return options_.replay(*options_.catalogue, request.proof, request.score, options_.easyLimits);
    }();
    // The access log keeps the refusal beside the opaque player id, never the device id.
    if (!report.verified()) return refused("proof refused: " + std::string(rules::verdictText(report.verdict)));
    // Three results: no value is a store failure and gives a 503, false means the proof does not
    // fit the stored best score and gives a 400, true is success.
    const std::optional<bool> marked = store_.markVerified(request.board, request.uid, request.score);
    if (!marked) return storageFailed();
    if (!*marked) return refused("proof is not of the entry's best score");
    return {200, successReply(), {}};
}

Outcome LeaderboardService::downloadRanking(const QueryParams& params) {
    auto checked = checkRankingRequest(params, options_.limits, options_.clock());
    if (!checked.request) return refused(std::move(checked.refusal));
    const RankingRequest& request = *checked.request;
    // The placeholder names no one: show the board, but no own record.
    const std::string_view uid = request.uid == kPlaceholderUid ? std::string_view{} : request.uid;
    // uid is a view into checked, which stays alive until the function returns.
    const std::optional<RankingPage> page =
        options_.verifiedOnly ? store_.verifiedRanking(request.board, uid, request.start, request.end)
                              : store_.ranking(request.board, uid, request.start, request.end);
    if (!page) return storageFailed();
    return {200, rankingReply(*page, request.board.appId, ids_), {}};
}

}  // namespace lbserver
