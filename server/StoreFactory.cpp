#include "server/StoreFactory.h"

#include "server/SqliteStore.h"

namespace lbserver {

std::unique_ptr<LeaderboardStore> openStore(const ServerSettings& settings) {
    return SqliteStore::open(SqliteOptions{settings.databasePath, settings.threads, settings.fullSync});
}

}  // namespace lbserver
