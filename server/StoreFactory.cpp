#include "server/StoreFactory.h"

#include "server/RedisStore.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace lbserver {

std::unique_ptr<LeaderboardStore> openStore(const ServerSettings& settings) {
    if (settings.backend == Backend::Redis) {
        return RedisStore::open(
            RedisOptions{settings.redisHost, settings.redisPort, settings.threads, 2000, settings.redisPassword});
    }
    // Every board that requests may name stays in memory: three weeks of each application, and
    // room for the week that starts while the server runs.
    const size_t boards = 3 * settings.limits.appIds.size() + 3;
    auto store = SqliteStore::open(SqliteOptions{settings.databasePath, settings.threads, settings.fullSync, boards});
    const Week now = weekAt(std::time(nullptr));
    for (const std::string& appId : settings.limits.appIds) {
        for (const Week week : {previousWeek(now), now, nextWeek(now)}) {
            if (store && !store->loadRanks(BoardKey{appId, kBoardTag, weekKeyText(week)})) return nullptr;
        }
    }
    return store;
}

}  // namespace lbserver
