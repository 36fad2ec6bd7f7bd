// shardline_leaderboard: the reference leaderboard server. Stops cleanly on SIGTERM or SIGINT:
// it stops accepting, answers the requests in flight, closes every connection within two seconds
// whatever the clients do, and closes the store.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/DataFileParsers.h"
#include "engine/core/Log.h"
#include "server/HttpServer.h"
#include "server/LeaderboardService.h"
#include "server/ServerSettings.h"
#include "server/StoreFactory.h"

namespace {

constexpr const char* kTag = "server";

// Written beside the target and renamed, so a reader never sees half a number.
bool writePortFile(const std::string& path, int port) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << port << '\n';
        // The flush pushes the buffered number out, so that a full disk shows up here as a
        // failure. The end of the block then closes the file before it is renamed.
        if (!file.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// Every connection holds a descriptor; the default soft limit of 1024 would cap them long before
// the connection limit does.
void raiseDescriptorLimit() {
    rlimit limit{};
    // Raising the soft limit as far as the hard one needs no privilege. If it fails, the old limit
    // stays and the server starts all the same.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

namespace {

// Reads the whole file into memory and parses it; null, with a log line, when it cannot be opened
// or does not parse. Copying through rdbuf leaves the state of `file` as the opening set it, so a
// file that did not open skips the parser and is logged as "unreadable".
std::shared_ptr<const ShapeCatalogue> loadCatalogue(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    gamedata::ParseError error;
    std::optional<ShapeCatalogue> catalogue =
        file ? gamedata::parseShapeCatalogue(text.str(), &error) : std::nullopt;
    if (!catalogue) {
        engine::logFormat(engine::LogLevel::Error, "server", "cannot use the catalogue %s: %s", path.c_str(),
                          file ? error.detail.c_str() : "unreadable");
        return nullptr;
    }
    return std::make_shared<const ShapeCatalogue>(std::move(*catalogue));
}

}  // namespace

// Exits with 0 after the usage text or a clean stop, 1 when something cannot be opened or written,
// and 2 for bad settings. The locals are destroyed in reverse order, so the server goes before the
// service, and the service before the access log and the store it was given.
int main(int argc, char** argv) {
    // Everything the server creates (the database holds device ids) is its owner's alone.
    umask(077);
    // Termination signals are taken by one waiting thread only, never in the middle of a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the store or the server can start a thread, because a thread inherits the
    // mask of its creator. A thread with these signals unblocked could take SIGTERM by its default
    // action, which ends the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const lbserver::ParsedSettings parsed = lbserver::parseSettings(
        std::vector<std::string>(argv + 1, argv + argc), [](const char* name) { return std::getenv(name); });
    if (parsed.helpWanted) {
        std::fputs(lbserver::settingsUsage().c_str(), stdout);
        return 0;
    }
    if (!parsed.settings) {
        std::fprintf(stderr, "shardline_leaderboard: %s\n%s", parsed.error.c_str(),
                     lbserver::settingsUsage().c_str());
        return 2;
    }
    const lbserver::ServerSettings& settings = *parsed.settings;

    std::unique_ptr<lbserver::LeaderboardStore> store = lbserver::openStore(settings);
    std::unique_ptr<lbserver::AccessLog> accessLog = lbserver::AccessLog::open(settings.accessLog);
    if (!store || !accessLog) return 1;
    const lbserver::OpaqueId ids(settings.idKey);
    std::shared_ptr<const ShapeCatalogue> catalogue;
    // Without a path the service gets a null catalogue; a path that is given but cannot be used
    // stops the start.
    if (!settings.cataloguePath.empty()) {
        catalogue = loadCatalogue(settings.cataloguePath);
        if (!catalogue) return 1;
    }
    lbserver::LeaderboardService service(
        *store, ids, *accessLog,
        lbserver::ServiceOptions{
            .limits = settings.limits,
            .catalogue = catalogue,
            .verifiedOnly = settings.verifiedOnly,
            .proofReplays = settings.proofReplays});

    raiseDescriptorLimit();
    lbserver::HttpServer server(lbserver::HttpOptions{.host = settings.host,
                                                      .port = settings.port,
                                                      .workerThreads = settings.threads,
                                                      .limits = {.maxConnections = settings.maxConnections}},
                                service);
    std::string error;
    if (!server.listen(error)) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot listen on %s:%d: %s", settings.host.c_str(),
                          settings.port, error.c_str());
        return 1;
    }
    const int port = server.port();
    // Written only after listen has succeeded, with the port the server reports, so whoever waits
    // for the file finds a server that is already listening.
    if (!settings.portFile.empty() && !writePortFile(settings.portFile, port)) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot write the port file %s",
                          settings.portFile.c_str());
        return 1;
    }
    engine::logFormat(engine::LogLevel::Info, kTag, "listening on http://%s:%d (%s)", settings.host.c_str(),
                      port, settings.backend == lbserver::Backend::Redis ? "redis" : "sqlite");

    // Tells the stopper thread whether it was woken by a real signal or by the one sent below once
    // run() has returned.
    std::atomic<bool> serving{true};
    std::thread stopper([&] {
        int signal = 0;
        // A signal that came during the start is still pending, since it was blocked, and is taken
        // here at once.
        sigwait(&stopSignals, &signal);
        if (!serving) return;
        engine::logFormat(engine::LogLevel::Info, kTag, "signal %d: finishing requests in flight", signal);
        server.stop();
    });
    server.run();
    serving = false;
    // Wakes the stopper if run() returned without a signal. The flag has to be cleared first, or
    // the stopper would take this for a request to stop. SIGTERM is blocked in that thread too, so
    // it ends the sigwait and not the process.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The stopper uses locals of main by reference, and destroying a thread that was not joined
    // would terminate the process.
    stopper.join();
    engine::logLine(engine::LogLevel::Info, kTag, "stopped");
    return 0;
}
