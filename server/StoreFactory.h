#pragma once
// Opens the store that the settings choose.

#include <memory>

#include "server/LeaderboardStore.h"
#include "server/ServerSettings.h"

namespace lbserver {

/// The chosen backend, ready to serve; empty (with a log line) when it cannot be opened.
std::unique_ptr<LeaderboardStore> openStore(const ServerSettings& settings);

}  // namespace lbserver
