#include "server/StoreFactory.h"

#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace lbserver {

std::unique_ptr<LeaderboardStore> openStore(const ServerSettings& settings) {
    if (settings.backend == Backend::Redis) {
        return RedisStore::open(RedisOptions{settings.redisHost, settings.redisPort, settings.threads});
    }
    return SqliteStore::open(SqliteOptions{settings.databasePath, settings.threads, settings.fullSync});
}

}  // namespace lbserver
