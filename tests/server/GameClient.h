#pragma once
// Test-side client that speaks the leaderboard protocol with the game's exact URL forms:
// every value percent-encoded, JSON object texts built the way the game builds them.

#include <httplib.h>
#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lbtest {

/// Every byte but ASCII letters, digits and "-._~" as "%XX" with upper-case hex.
std::string percentEncode(std::string_view text);

/// The game's flat JSON object text: keys in byte order, quote and backslash escaped, bytes below
/// 0x20 as \u00XX, everything else unchanged.
std::string jsonSentence(const std::map<std::string, std::string>& members);

/// An HTTP answer and its parsed body.
struct Reply {
    int http = 0;  // 0 when the transfer failed
    std::string body;
    /// True when the body is an object whose "status" is the integer 1.
    bool succeeded() const;
};

/// One row of a ranking, and the own record, as the game reads them.
struct RankingRow {
    long long score = 0;
    std::string u;
    std::string nick;
    std::string other;
    bool verified = false;  // the optional "v" member
};
struct Ranking {
    long long rank = 0;
    long long best = 0;
    std::optional<std::string> ownNick;  // "nick" of the own record's "i", when present
    std::vector<RankingRow> rows;
};

/// Parses a successful ranking reply; empty when its form is not what the game reads.
std::optional<Ranking> parseRanking(const std::string& body);

/// Values of a score submission, as text so that tests can send what the game never would.
struct SubmitFields {
    std::string appid = "1001";
    std::string uid;
    std::string tag = "weeklist";
    std::string score = "100";
    std::string uinfo;  // JSON object text; built from nick and other when empty
    std::string type;   // JSON object text; {"week":week} when empty
    std::string week;
    std::string nick = "Player1";
    std::string other = "US";
};

/// Paths with queries in the game's parameter order.
std::string registerTarget(const std::string& appid, const std::string& uid, const std::string& uinfo);
std::string renameTarget(const std::string& appid, const std::string& uid, const std::string& nick);
std::string submitTarget(const SubmitFields& fields);
std::string downloadTarget(const std::string& appid, const std::string& uid, const std::string& type,
                           int start, int end);

class GameClient {
public:
    explicit GameClient(int port, std::string appid = "1001");

    Reply registerUser(const std::string& uid, const std::string& nick, const std::string& other);
    Reply rename(const std::string& uid, const std::string& nick);
    Reply submit(const std::string& uid, long long score, const std::string& week,
                 const std::string& nick = "Player1", const std::string& other = "US");
    Reply download(const std::string& uid, const std::string& week, int start = 0, int end = 33);
    /// The download, parsed; empty when the reply failed or had the wrong form.
    std::optional<Ranking> ranking(const std::string& uid, const std::string& week, int start = 0,
                                   int end = 33);

    /// A game proof (its text form, seed already keyed to `uid`) for the score of a game.
    Reply proof(const std::string& uid, long long score, const std::string& week, const std::string& text);

    Reply post(const std::string& target, const std::string& body = {});
    Reply get(const std::string& target);

private:
    httplib::Client http_;
    std::string appid_;
};

}  // namespace lbtest
