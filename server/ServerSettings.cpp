/*
 * Turns a settings file, environment variables and command-line flags into one ServerSettings, an
 * error text or a request for help. parseSettings first gathers a raw text for the options
 * mentioned, keyed by their entry in kOptions, with later sources overwriting earlier ones. It
 * then runs the apply function of the options that got a text, and finally checks the length of
 * the id key. The table kOptions drives the lookup of names, the scan of the environment and the
 * usage text, so a new entry there is picked up by all three. The functions share no mutable
 * state.
 */
#include "server/ServerSettings.h"

#include <charconv>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

namespace lbserver {
namespace {

// Succeeds when the whole text is one decimal number within low and high, both included.
// from_chars skips no spaces, takes no plus sign and stops at the first character that does not
// fit, hence the test of end: for "80x" it reads 80 and stops before the x, so the text is
// refused. A number too large for long long is reported through error. On failure out keeps its
// old value.
bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    out = value;
    return true;
}

// A secret in a file that others may read is no longer a secret: such a file is refused.
std::optional<std::string> readSecretFile(const std::string& path) {
    struct stat info {};
    // Mode 0640 passes, since the group may read; 0660 fails on S_IWGRP and 0604 on the S_IRWXO
    // bits. A path that stat cannot look up ends here as well.
    if (stat(path.c_str(), &info) != 0 || (info.st_mode & (S_IRWXO | S_IWGRP)) != 0) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // A newline that ends the file would otherwise become part of the secret. Spaces at the end go
    // too, while leading ones stay. A file with nothing else in it gives an empty key, which is
    // left to the caller to judge.
    std::string key = text.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
    return key;
}

// Applies one value to the settings; false when the value is unusable.
using Apply = bool (*)(ServerSettings&, const std::string&);

// The flag has to start with two dashes, because the settings file uses the name behind them. An
// apply function may leave the settings half changed when it returns false: parseSettings then
// drops them altogether.
struct Option {
    const char* flag;
    const char* variable;
    const char* help;
    Apply apply;
    const char* requirement = nullptr;  // said when the value is refused
};

constexpr const char* kSecretFileRequirement =
    "it must exist and give others no access (chmod 600, or 640 for a group the server is in)";

// Values are applied in the order of this table, not in the order they were given. The addresses
// of the entries are the keys of Chosen, and the lambdas capture nothing, so that they convert to
// the plain function pointer Apply.
constexpr Option kOptions[] = {
    {"--host", "SHARDLINE_SERVER_HOST", "address to listen on (default 127.0.0.1)",
     [](ServerSettings& s, const std::string& v) { return !(s.host = v).empty(); }},
    {"--port", "SHARDLINE_SERVER_PORT", "port to listen on, 0 for a free one (default 8080)",
     [](ServerSettings& s, const std::string& v) {
         long long port = 0;
         const bool ok = parseInt(v, 0, 65535, port);
         s.port = static_cast<int>(port);
         return ok;
     }},
    {"--port-file", "SHARDLINE_SERVER_PORT_FILE", "file to write the bound port to once listening",
     [](ServerSettings& s, const std::string& v) { return !(s.portFile = v).empty(); }},
    {"--backend", "SHARDLINE_SERVER_BACKEND", "sqlite (default) or redis",
     [](ServerSettings& s, const std::string& v) {
         if (v != "sqlite" && v != "redis") return false;
         s.backend = v == "redis" ? Backend::Redis : Backend::Sqlite;
         return true;
     }},
    {"--db", "SHARDLINE_SERVER_DB", "SQLite database file (default leaderboard.sqlite3)",
     [](ServerSettings& s, const std::string& v) { return !(s.databasePath = v).empty(); }},
    {"--sync", "SHARDLINE_SERVER_SYNC", "normal (default: survives a crash) or full (also power loss)",
     [](ServerSettings& s, const std::string& v) {
         s.fullSync = v == "full";
         return v == "full" || v == "normal";
     }},
    {"--redis", "SHARDLINE_SERVER_REDIS", "Redis address HOST:PORT (default 127.0.0.1:6379)",
     [](ServerSettings& s, const std::string& v) {
         // Splitting at the last colon lets the host contain colons itself: "::1:6379" gives the
         // host "::1" and the port 6379. Unlike --port, 0 is refused, because this port must be
         // reached and not picked. Host and port are stored after both parts have passed.
         const size_t colon = v.rfind(':');
         long long port = 0;
         if (colon == std::string::npos || colon == 0 || !parseInt(v.substr(colon + 1), 1, 65535, port)) {
             return false;
         }
         s.redisHost = v.substr(0, colon);
         s.redisPort = static_cast<int>(port);
         return true;
     }},
    {"--id-key-file", "SHARDLINE_SERVER_ID_KEY_FILE", "file holding the secret key of the opaque player ids",
     [](ServerSettings& s, const std::string& v) {
         const std::optional<std::string> key = readSecretFile(v);
         // A key from the environment may already be in place and is replaced here. Its length is
         // judged at the end of parseSettings, so an empty file is refused there and not here; the
         // password below has no such later check and is tested at once.
         if (key) s.idKey = *key;
         return key.has_value();
     },
     kSecretFileRequirement},
    {"--redis-password-file", "SHARDLINE_SERVER_REDIS_PASSWORD_FILE", "file holding the Redis password (AUTH)",
     [](ServerSettings& s, const std::string& v) {
         const std::optional<std::string> password = readSecretFile(v);
         if (password) s.redisPassword = *password;
         return password.has_value() && !password->empty();
     },
     kSecretFileRequirement},
    {"--access-log", "SHARDLINE_SERVER_ACCESS_LOG", "- for standard output (default), off, or a file",
     [](ServerSettings& s, const std::string& v) {
         // "off" becomes an empty accessLog, so an empty value is refused instead of silently
         // meaning the same.
         s.accessLog = v == "off" ? "" : v;
         return !v.empty();
     }},
    {"--threads", "SHARDLINE_SERVER_THREADS", "worker threads, also store connections (default 16)",
     [](ServerSettings& s, const std::string& v) {
         long long threads = 0;
         const bool ok = parseInt(v, 1, 1024, threads);
         s.threads = static_cast<int>(threads);
         return ok;
     }},
    {"--max-connections", "SHARDLINE_SERVER_MAX_CONNECTIONS",
     "open connections at most; further ones are answered 503 and closed (default 16384)",
     [](ServerSettings& s, const std::string& v) {
         long long connections = 0;
         const bool ok = parseInt(v, 1, 1'000'000, connections);
         s.maxConnections = static_cast<int>(connections);
         return ok;
     }},
    {"--app-ids", "SHARDLINE_SERVER_APP_IDS",
     "comma-separated application ids whose boards exist; others are refused (default 1001)",
     [](ServerSettings& s, const std::string& v) {
         // A given list replaces the one held so far and does not add to it.
         s.limits.appIds.clear();
         std::istringstream list(v);
         // getline yields no piece after a final comma, so "1001, 1002," gives two ids, while
         // "1001,,1002" has an empty piece in the middle and is refused.
         for (std::string id; std::getline(list, id, ',');) {
             // For a piece made of spaces find_first_not_of gives npos and erase empties it; in
             // the next line npos + 1 wraps to 0, a valid position in an empty string.
             id.erase(0, id.find_first_not_of(' '));
             id.erase(id.find_last_not_of(' ') + 1);
             if (id.empty() || id.size() > kMaxIdentifierBytes ||
                 id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
                     std::string::npos) {
                 return false;
             }
             s.limits.appIds.push_back(id);
         }
         return !s.limits.appIds.empty();
     }},
    {"--max-score", "SHARDLINE_SERVER_MAX_SCORE", "highest score accepted (default 100000000)",
     [](ServerSettings& s, const std::string& v) {
         long long score = 0;
         // The upper bound keeps the cast to 32 bits from changing the number.
         const bool ok = parseInt(v, 0, INT32_MAX, score);
         s.limits.maxScore = static_cast<std::int32_t>(score);
         return ok;
     }},
    {"--catalogue", "SHARDLINE_SERVER_CATALOGUE",
     "the game's piece catalogue (ModesRowCol.json): submitted games are replayed with it (default: off)",
     [](ServerSettings& s, const std::string& v) { return !(s.cataloguePath = v).empty(); }},
    {"--proof-replays", "SHARDLINE_SERVER_PROOF_REPLAYS",
     "proofs replayed at once at most; more are answered 503 with Retry-After (default 4)",
     [](ServerSettings& s, const std::string& v) {
         long long replays = 0;
         const bool ok = parseInt(v, 1, 1024, replays);
         s.proofReplays = static_cast<int>(replays);
         return ok;
     }},
    {"--verified-only", "SHARDLINE_SERVER_VERIFIED_ONLY", "yes: rankings list only verified scores (default no)",
     [](ServerSettings& s, const std::string& v) {
         s.verifiedOnly = v == "yes";
         return v == "yes" || v == "no";
     }},
};

constexpr const char* kKeyVariable = "SHARDLINE_SERVER_ID_KEY";
constexpr const char* kRedisPasswordVariable = "SHARDLINE_SERVER_REDIS_PASSWORD";
constexpr const char* kConfigFlag = "--config";
constexpr const char* kConfigVariable = "SHARDLINE_SERVER_CONFIG";

// Gives null for --config, which is not in the table: parseSettings handles that flag itself, and
// a settings file cannot name another one.
const Option* optionNamed(std::string_view flag) {
    for (const Option& option : kOptions) {
        if (flag == option.flag) return &option;
    }
    return nullptr;
}

std::string refusal(const Option& option, const std::string& what) {
    std::string text = what;
    if (option.requirement) text += std::string(": ") + option.requirement;
    return text;
}

// Also strips the carriage return that getline leaves on lines with Windows endings. In " port\r"
// the first character kept is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters remain.
std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Which value each option takes, and where it came from, for the message when it is refused.
using Chosen = std::map<const Option*, std::pair<std::string, std::string>>;

// "name = value" lines, names being the flags without their dashes; "#" starts a comment line.
std::string readConfigFile(const std::string& path, Chosen& chosen) {
    std::ifstream file(path);
    if (!file) return "cannot read the settings file " + path;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        // The first equals sign divides the line, so the value may contain further ones.
        const size_t equals = content.find('=');
        const std::string where = path + ":" + std::to_string(number);
        const Option* option =
            equals == std::string::npos ? nullptr : optionNamed("--" + trimmed(content.substr(0, equals)));
        if (!option) return where + ": not a setting: " + content;
        // A name given twice keeps its later line. The value is not checked yet, since the
        // environment or a flag may still replace it.
        chosen[option] = {trimmed(content.substr(equals + 1)), where + ": " + (option->flag + 2)};
    }
    return {};
}

}  // namespace

// Ends with settings filled, with an error, or with helpWanted set; in the last two cases settings
// stays empty, even if some values were usable. The lookup gives null for a variable that is not
// set. An option's variable that is set to an empty text counts as given and is then refused by
// its apply function.
ParsedSettings parseSettings(const std::vector<std::string>& arguments,
                             const std::function<const char*(const char*)>& environment) {
    ParsedSettings parsed;
    ServerSettings settings;
    // The settings file first, then the environment, then the flags: each later one wins, and only
    // the winning value is used (a key file the environment replaces is never read).
    Chosen chosen;
    std::string configPath = environment(kConfigVariable) ? environment(kConfigVariable) : "";
    // The flags are searched for the settings file first, because its values form the lowest layer
    // and must be in place before the others. A --config in last position has no value and is left
    // to the later loop, which reports it.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == kConfigFlag) configPath = arguments[i + 1];
    }
    if (!configPath.empty()) {
        parsed.error = readConfigFile(configPath, chosen);
        if (!parsed.error.empty()) return parsed;
    }
    // Stored before the options are applied, so a key or password file replaces these values even
    // when it was named in the settings file.
    if (const char* key = environment(kKeyVariable)) settings.idKey = key;
    if (const char* password = environment(kRedisPasswordVariable)) settings.redisPassword = password;
    for (const Option& option : kOptions) {
        if (const char* value = environment(option.variable)) chosen[&option] = {value, option.variable};
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--help" || arguments[i] == "-h") {
            parsed.helpWanted = true;
            return parsed;
        }
        const Option* match = optionNamed(arguments[i]);
        // --config has no match but is let through: its value was used above and is merely skipped
        // here.
        if (!match && arguments[i] != kConfigFlag) {
            parsed.error = "unknown argument " + arguments[i];
            return parsed;
        }
        if (i + 1 >= arguments.size()) {
            parsed.error = "missing value for " + arguments[i];
            return parsed;
        }
        if (match) chosen[match] = {arguments[i + 1], match->flag};
        // Steps over the value, so that one looking like a flag is not read as one: "--host
        // --help" sets the host to "--help".
        ++i;
    }
    for (const Option& option : kOptions) {
        const auto found = chosen.find(&option);
        if (found != chosen.end() && !option.apply(settings, found->second.first)) {
            parsed.error = refusal(option, "unusable value of " + found->second.second);
            return parsed;
        }
    }
    // Checked after the options, so that a key from either source is measured. A missing key has
    // size 0 and fails too. The 16 in the message is plain text and has to follow
    // kMinimumKeyBytes.
    if (settings.idKey.size() < kMinimumKeyBytes) {
        parsed.error = std::string("the opaque id key is missing or shorter than 16 bytes: set ") +
                       kKeyVariable + " or --id-key-file";
        return parsed;
    }
    parsed.settings = std::move(settings);
    return parsed;
}

// --config and the two variables that hold secrets directly are written out by hand, because
// kOptions does not contain them.
std::string settingsUsage() {
    std::string text = "usage: shardline_leaderboard [flags]\n";
    text += std::string("  ") + kConfigFlag + " FILE  (" + kConfigVariable +
            ")  settings file of name = value lines, names being the flags below without their dashes\n";
    for (const Option& option : kOptions) {
        text += "  ";
        text += option.flag;
        text += " VALUE  (";
        text += option.variable;
        text += ")  ";
        text += option.help;
        text += '\n';
    }
    text += "  the key itself may also be given in ";
    text += kKeyVariable;
    text += ", the Redis password in ";
    text += kRedisPasswordVariable;
    text += '\n';
    return text;
}

}  // namespace lbserver
