#pragma once
// The server's settings, from a settings file, environment variables and command-line flags (each
// later one wins). Secrets (the id key, the Redis password) come only from the environment or from
// files that others cannot read, never from a flag that `ps` would show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/RequestRules.h"

namespace lbserver {

/// Which store the server keeps its boards in.
enum class Backend { Sqlite, Redis };

/// Everything the server needs to start.
struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;       // 0 picks a free port
    std::string portFile;  // where the bound port is written, when set
    Backend backend = Backend::Sqlite;
    std::string databasePath = "leaderboard.sqlite3";
    bool fullSync = false;
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string redisPassword;    // AUTH, when Redis asks for one
    std::string idKey;            // secret for the opaque ids; at least kMinimumKeyBytes
    std::string accessLog = "-";  // "-" standard output, "off" nothing, else a file
    int threads = 16;
    int maxConnections = 16384;
    Limits limits;
    std::string cataloguePath;  // piece catalogue ("ModesRowCol.json") proofs replay with; none: off
    bool verifiedOnly = false;  // rankings list only verified entries
    int proofReplays = 4;       // proofs replayed at once at most
};

/// The shortest id key the server accepts, in bytes.
inline constexpr size_t kMinimumKeyBytes = 16;

/// What reading the settings gave: usable settings, an error, or a request for the usage text.
struct ParsedSettings {
    std::optional<ServerSettings> settings;
    std::string error;  // set when the settings are unusable
    bool helpWanted = false;
};

/// Reads `arguments` (without the program name) over the environment looked up by `environment`.
ParsedSettings parseSettings(const std::vector<std::string>& arguments,
                             const std::function<const char*(const char*)>& environment);

/// The usage text listing every flag and its environment variable.
std::string settingsUsage();

}  // namespace lbserver
