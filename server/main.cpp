// shardline_leaderboard: the reference leaderboard server. Stops cleanly on SIGTERM or SIGINT:
// it stops accepting, finishes the requests in flight, and closes the store.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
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
        if (!file.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    // Termination signals are taken by one waiting thread only, never in the middle of a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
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
    lbserver::LeaderboardService service(*store, ids, *accessLog,
                                         lbserver::ServiceOptions{.limits = settings.limits});

    httplib::Server server;
    lbserver::LeaderboardService::configureTransport(server, settings.threads);
    service.mount(server);

    const int port = settings.port == 0
                         ? server.bind_to_any_port(settings.host)
                         : (server.bind_to_port(settings.host, settings.port) ? settings.port : -1);
    if (port <= 0) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot listen on %s:%d", settings.host.c_str(),
                          settings.port);
        return 1;
    }
    if (!settings.portFile.empty() && !writePortFile(settings.portFile, port)) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot write the port file %s",
                          settings.portFile.c_str());
        return 1;
    }
    engine::logFormat(engine::LogLevel::Info, kTag, "listening on http://%s:%d (%s)", settings.host.c_str(),
                      port, settings.backend == lbserver::Backend::Redis ? "redis" : "sqlite");

    std::atomic<bool> listening{true};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!listening) return;
        engine::logFormat(engine::LogLevel::Info, kTag, "signal %d: finishing requests in flight", signal);
        // stop() has no effect until the listen loop runs, and must be called once.
        while (listening && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.stop();
    });
    const bool clean = server.listen_after_bind();
    listening = false;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    engine::logLine(engine::LogLevel::Info, kTag, "stopped");
    return clean ? 0 : 1;
}
