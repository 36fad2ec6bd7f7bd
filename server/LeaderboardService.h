#pragma once
// The four endpoints: checks each request, calls the store and answers JSON. Knows nothing of the
// transport: a request comes in, a reply goes out.
//   POST /api/index/setUserInfo     register (appid, uinfo, uid)
//   POST /api/index/upNickName      rename (appid, uid, nick)
//   POST /api/index/setRaktype      submit a weekly score (appid, uid, tag, score, uinfo, type)
//   GET  /api/index/getUserRakInfo  download a ranking (appid, uid, tag, type, start, end)
//   POST /api/index/setRakProof     prove a weekly score (appid, uid, tag, score, type; the proof
//                                   text as the body), answered only where a catalogue is set

#include <ctime>
#include <functional>
#include <memory>
#include <semaphore>

#include "puzzle/rules/ProofReplay.h"
#include "server/AccessLog.h"
#include "server/Exchange.h"
#include "server/LeaderboardStore.h"
#include "server/OpaqueId.h"
#include "server/RequestRules.h"

namespace lbserver {

/// What the request checks are measured against.
struct ServiceOptions {
    Limits limits;
    /// The moment that decides which week keys are current; the wall clock unless a test fixes it.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    /// The piece catalogue proofs are replayed with; without one, proofs are refused.
    std::shared_ptr<const ShapeCatalogue> catalogue;
    /// The largest easy-phase inputs a proof may carry.
    rules::EasyLimits easyLimits;
    /// Rankings list only the entries a replayed proof verified.
    bool verifiedOnly = false;
    /// Proofs replayed at once at most: a replay costs a worker's CPU for its whole length, so
    /// proofs beyond this are answered "server busy" (503, Retry-After) and the game sends them later.
    int proofReplays = 4;
    /// Replays a proof; the rules' replay unless a test holds it.
    std::function<rules::ProofReport(const ShapeCatalogue&, const rules::GameProof&, std::int32_t,
                                     const rules::EasyLimits&)>
        replay = [](const ShapeCatalogue& shapes, const rules::GameProof& proof, std::int32_t score,
                    const rules::EasyLimits& bounds) { return rules::replayProof(shapes, proof, score, bounds); };
};

/// Answers the four endpoints from a store; one instance serves every worker thread.
class LeaderboardService final : public RequestHandler {
public:
    /// All three must outlive the service.
    LeaderboardService(LeaderboardStore& store, const OpaqueId& ids, AccessLog& accessLog,
                       ServiceOptions options);

    /// 1 KB for every path but the proof's: every parameter travels in the query, and only a
    /// proof comes as a body, of at most the longest proof text.
    size_t bodyLimit(std::string_view path) const override;
    /// The endpoints, and failure replies in the game's form for everything else.
    Reply serve(const Request& request) override;
    Reply refuse(int http, std::string_view why, const Request& request) override;

    /// The result of one request before it is written out.
    struct Outcome {
        int http = 200;
        std::string body;
        std::string refusal;
        int retryAfterSeconds = 0;
    };

private:
    Outcome registerUser(const QueryParams& params);
    Outcome renameUser(const QueryParams& params);
    Outcome submitScore(const QueryParams& params);
    Outcome downloadRanking(const QueryParams& params);
    Outcome submitProof(const QueryParams& params, std::string_view body);

    LeaderboardStore& store_;
    const OpaqueId& ids_;
    AccessLog& accessLog_;
    ServiceOptions options_;
    std::counting_semaphore<> replaySlots_;
};

}  // namespace lbserver
