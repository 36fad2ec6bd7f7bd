/*
 * Turns leaderboard calls into HTTP requests and delivers their outcome to the caller's handler.
 * Each call reads the settings and device id anew through `currentIdentity`, builds its URL from
 * them and passes it to `sendRequest`. That makes sure the frame hook is installed and then hands
 * the request to the shared client, whose handlers run when the hook dispatches them. A request
 * that is too long takes the `failUnsent` path, so its handler still gets an answer.
 */
#include "leaderboard/LeaderBoard.h"

#include <cstdlib>

#include "app/sdk/TeskSDK.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "leaderboard/HttpFramePump.h"
#include "leaderboard/LeaderBoardReply.h"
#include "leaderboard/LeaderBoardSettings.h"

namespace tesk {
namespace {

constexpr int kDeviceIdConfig = 11;

// Nothing is cached: each call reads the file again, also for `getURL` and `getAppID`. Incomplete
// settings are logged and still returned.
LeaderBoardSettings currentSettings() {
    const std::optional<std::string> file = engine::FileUtils::shared().readAll(kLeaderBoardConfigFile);
    // The view points into `file`, which therefore has to outlive this call.
    LeaderBoardSettings settings =
        resolveLeaderBoardSettings(file ? std::optional<std::string_view>(*file) : std::nullopt,
                                   [](const char* name) { return std::getenv(name); });
    if (settings.baseUrl.empty() || settings.appId.empty()) {
        engine::logFormat(engine::LogLevel::Warning, "main", "leaderboard settings incomplete: %s",
                          settings.problem.empty() ? "base URL or app id empty" : settings.problem.c_str());
    }
    return settings;
}

RequestIdentity currentIdentity() {
    LeaderBoardSettings settings = currentSettings();
    return {std::move(settings.baseUrl), std::move(settings.appId), LeaderBoard::getUUID()};
}

// The proof's text travels as it is: URL-safe base64, no form encoding.
constexpr const char* kProofContentType = "text/plain";

// The handler runs in a later frame as for a request that failed in transfer.
void failUnsent(engine::HttpMethod method, LeaderBoard::Handler handler, std::string reason) {
    // Needed here too: without the hook the failure would wait in the client and the handler would
    // not run.
    dispatchHttpEachFrame();
    engine::HttpClient::shared().fail({method, {}, std::move(handler)}, std::move(reason));
}

void sendRequest(engine::HttpMethod method, std::string url, LeaderBoard::Handler handler,
                 std::string body = {}) {
    if (!fitsUrlLimit(url)) {
        // Cutting the URL would send a different request; failing keeps the caller's logic intact.
        engine::logFormat(engine::LogLevel::Warning, "main",
                          "leaderboard request of %zu bytes over the %zu-byte limit, not sent", url.size(),
                          kMaxUrlBytes);
        failUnsent(method, std::move(handler), "URL too long");
        return;
    }
    dispatchHttpEachFrame();
    // A request without a body carries no content type; in practice only the proof has a body.
    std::string contentType = body.empty() ? std::string() : kProofContentType;
    engine::HttpClient::shared().send(
        {method, std::move(url), std::move(handler), std::move(body), std::move(contentType)});
}

}  // namespace

void LeaderBoard::registerUser(const InfoMap& playerInfo, Handler handler) {
    sendRequest(engine::HttpMethod::Post, registerUserUrl(currentIdentity(), playerInfo), std::move(handler));
}

void LeaderBoard::updateUserName(const std::string& name, Handler handler) {
    sendRequest(engine::HttpMethod::Post, updateUserNameUrl(currentIdentity(), name), std::move(handler));
}

void LeaderBoard::commitLeaderBoardData(int32_t score, const std::string& tag, LeaderBoradType type,
                                        const std::string& date, const InfoMap& playerInfo, Handler handler) {
    sendRequest(engine::HttpMethod::Post,
                commitScoreUrl(currentIdentity(), score, tag, type, date, playerInfo), std::move(handler));
}

void LeaderBoard::commitGameProof(int32_t score, const std::string& tag, LeaderBoradType type,
                                  const std::string& date, const rules::GameProof& proof, Handler handler) {
    // Taken once, so the seed key and the URL are built from the same uid.
    const RequestIdentity identity = currentIdentity();
    rules::GameProof sent = proof;
    // XOR with the same key undoes itself: a seed of 12 with key 10 becomes 6, and 6 with 10 gives
    // 12 again. The change is made on a copy, leaving the caller's proof as it was.
    sent.seed ^= rules::playerSeedKey(identity.uid);
    std::string text = sent.toText();
    // Measured on the final text, after the seed change, because the changed seed can alter its
    // length.
    if (text.size() > rules::kMaxProofTextBytes) {
        engine::logFormat(engine::LogLevel::Warning, "main", "game proof of %zu bytes over the %zu-byte limit, not sent",
                          text.size(), rules::kMaxProofTextBytes);
        failUnsent(engine::HttpMethod::Post, std::move(handler), "proof too long");
        return;
    }
    sendRequest(engine::HttpMethod::Post, submitProofUrl(identity, score, tag, type, date), std::move(handler),
                std::move(text));
}

void LeaderBoard::getLeaderBoardsData(const std::string& tag, int32_t start, int32_t end,
                                      LeaderBoradType type, const std::string& date, Handler handler) {
    std::string url = downloadRankingUrl(currentIdentity(), tag, start, end, type, date);
    // Logged before the URL is moved into the request, and with the uid redacted so that it stays
    // out of the log.
    engine::logFormat(engine::LogLevel::Debug, "main", "********%s", redactUid(url).c_str());
    sendRequest(engine::HttpMethod::Get, std::move(url), std::move(handler));
}

bool LeaderBoard::checkRegistOrCommitSuccess(const engine::HttpResponse* response) {
    // The null test comes first, so a missing response counts as a failure and is not
    // dereferenced.
    return response != nullptr && replyReportsSuccess(response->succeeded, response->body);
}

std::string LeaderBoard::createJsonSentence(const InfoMap& members) {
    // The namespace qualifier matters: the bare name would find this member first and call itself
    // without end.
    return tesk::createJsonSentence(members);
}

std::string LeaderBoard::getURL() {
    return currentSettings().baseUrl;
}

std::string LeaderBoard::getAppID() {
    return currentSettings().appId;
}

std::string LeaderBoard::getTag() {
    return std::string(kWeekBoardTag);
}

std::string LeaderBoard::getUUID() {
    return TeskSDK::getConfig(kDeviceIdConfig);
}

}  // namespace tesk
