#pragma once
// The JSON bodies the server answers with. Every reply is an object whose "status" is 1 on success
// and 0 (with a "msg") on failure, the forms the game's reply test reads.

#include <string>
#include <string_view>

#include "server/LeaderboardStore.h"
#include "server/OpaqueId.h"

namespace lbserver {

/// {"status":1}
std::string successReply();

/// {"status":0,"msg":"<reason>"}
std::string failureReply(std::string_view reason);

/// {"nick":"…","other":"…"}: the player info as JSON text, carried inside a string member.
std::string playerInfoText(const PlayerInfo& info);

/// {"status":1,"data":[own record, rows…]}; row "u" members carry opaque ids, never device ids.
std::string rankingReply(const RankingPage& page, std::string_view appId, const OpaqueId& ids);

}  // namespace lbserver
