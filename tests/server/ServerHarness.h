#pragma once
// Test fixtures: a leaderboard server running in this process on a free loopback port, a real
// redis-server child process, and a temporary directory that removes itself.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpServer.h"
#include "server/LeaderboardService.h"
#include "server/ServerSettings.h"

namespace lbtest {

/// A fresh directory under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

/// redis-server on a loopback port without persistence, stopped with the object.
class RedisProcess {
public:
    /// Empty, with the reason in `why`, when redis-server cannot be started here. A `password`
    /// makes it refuse clients that do not AUTH with it.
    static std::unique_ptr<RedisProcess> start(std::string& why, const std::string& password = "");
    ~RedisProcess();
    int port() const { return port_; }
    /// Drops every key; true on success.
    bool flushAll() const;

private:
    RedisProcess(pid_t pid, int port) : pid_(pid), port_(port) {}
    pid_t pid_;
    int port_;
};

/// The service behind the HTTP layer, serving on its own thread until destroyed.
class InProcessServer {
public:
    /// Empty when the server cannot listen. `accessLog` as for the command: "" writes none.
    static std::unique_ptr<InProcessServer> start(std::unique_ptr<lbserver::LeaderboardStore> store,
                                                  lbserver::ServiceOptions options,
                                                  const std::string& accessLog = "", int threads = 8,
                                                  lbserver::HttpLimits limits = {});
    ~InProcessServer();
    int port() const { return port_; }
    int connectionCount() const { return http_->connectionCount(); }

private:
    InProcessServer(std::unique_ptr<lbserver::LeaderboardStore> store, lbserver::ServiceOptions options,
                    std::unique_ptr<lbserver::AccessLog> accessLog);

    std::unique_ptr<lbserver::LeaderboardStore> store_;
    lbserver::OpaqueId ids_;
    std::unique_ptr<lbserver::AccessLog> accessLog_;
    lbserver::LeaderboardService service_;
    std::unique_ptr<lbserver::HttpServer> http_;
    std::thread listener_;
    int port_ = 0;
};

/// The shardline_leaderboard command as a child process on a free loopback port.
class ServerProcess {
public:
    struct Options {
        lbserver::Backend backend = lbserver::Backend::Sqlite;
        std::filesystem::path databasePath;
        int redisPort = 0;
        std::filesystem::path portFile;  // where the child reports its port
        std::vector<std::string> extraArguments;
        std::filesystem::path errorLog;  // where the child's standard error goes, when set
        std::chrono::seconds startWithin{10};  // a large database takes longer to read in
    };
    /// Empty, with the reason in `why`, when the child does not come up within a few seconds.
    static std::unique_ptr<ServerProcess> start(const std::string& binary, const Options& options,
                                                std::string& why);
    /// Stops the child with SIGTERM if it still runs.
    ~ServerProcess();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    /// Sends `signal` and waits; returns the wait status.
    int signalAndWait(int signal);

private:
    ServerProcess(pid_t pid, int port) : pid_(pid), port_(port) {}
    pid_t pid_;
    int port_;
};

/// The key the in-process servers hash ids with.
inline constexpr const char* kTestIdKey = "test-only-opaque-id-key";

}  // namespace lbtest
