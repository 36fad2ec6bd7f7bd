/*
 * Starts and stops the targets the server tests talk to: a redis-server child, the server command
 * as a child, or the service inside the test process. Both child launchers spawn, wrap the pid in
 * an owning object, then poll until the child is ready, has exited or runs out of time. Because
 * the object owns the pid from then on, an early return also stops the child. A pid_ of 0 means
 * the child is already reaped, and the destructors then send no signal. The in-process server
 * listens before its thread starts, so its port is known when start returns.
 */
#include "tests/server/ServerHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace lbtest {

// The random number keeps test processes that run at the same time out of each other's
// directories.
TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("sl-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

// The error_code overload reports a failed removal instead of throwing; an exception leaving a
// destructor would end the test process.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Binds to port 0, so the kernel picks a free port, and reads the choice back with getsockname.
// Returns 0 if either call fails. The socket is closed before returning, since the child has to
// bind the same port itself.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

namespace {

// The PING decides, not the AUTH reply: a Redis that wants a password answers an unauthenticated
// PING with an error, which is not a status reply.
bool pingRedis(int port, const std::string& password) {
    timeval timeout{1, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
    bool alive = false;
    if (context && !context->err) {
        if (!password.empty()) freeReplyObject(redisCommand(context, "AUTH %s", password.c_str()));
        auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
        alive = reply && reply->type == REDIS_REPLY_STATUS;
        if (reply) freeReplyObject(reply);
    }
    // A refused connection still yields a context, with err set, so it is freed outside the
    // success branch.
    if (context) redisFree(context);
    return alive;
}

}  // namespace

std::unique_ptr<RedisProcess> RedisProcess::start(std::string& why, const std::string& password) {
    const int port = freeLoopbackPort();
    const std::string portText = std::to_string(port);
    // The empty value after --save turns snapshots off. With --daemonize no the server stays our
    // direct child, so the spawned pid is the one to signal and wait for.
    std::vector<std::string> arguments = {"redis-server", "--port",      portText, "--bind",
                                          "127.0.0.1",    "--save",      "",       "--appendonly",
                                          "no",           "--daemonize", "no"};
    if (!password.empty()) arguments.insert(arguments.end(), {"--requirepass", password});
    // argv points into the strings of `arguments`, so that vector must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "redis-server", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        why = "redis-server could not be run (is the redis-server package installed?)";
        return nullptr;
    }
    std::unique_ptr<RedisProcess> process(new RedisProcess(pid, port));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pingRedis(port, password)) return process;
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child runs and its pid once it has exited. That
        // call also reaps it, so pid_ is cleared to keep the destructor from signalling a number
        // the system may have reused.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            process->pid_ = 0;
            why = "redis-server exited at start on port " + portText;
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = "redis-server did not answer on port " + portText;
    return nullptr;
}

// Waits without a time limit after SIGTERM, so no zombie is left and the port is released before
// the next start.
RedisProcess::~RedisProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

// Uses a connection of its own for each call. An error reply counts as failure, just like a
// missing one.
bool RedisProcess::flushAll() const {
    timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeout);
    bool ok = false;
    if (context && !context->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(context, "FLUSHALL"));
        ok = reply && reply->type == REDIS_REPLY_STATUS;
        if (reply) freeReplyObject(reply);
    }
    if (context) redisFree(context);
    return ok;
}

std::unique_ptr<ServerProcess> ServerProcess::start(const std::string& binary, const Options& options,
                                                    std::string& why) {
    // A port file left by an earlier child would be taken for this one's port, so it goes before
    // the spawn.
    std::filesystem::remove(options.portFile);
    // A cross build's programs run under its emulator, as ctest runs the tests themselves.
    std::vector<std::string> arguments;
    // The wrapper is split at white space and its words come first, so argv[0] is the emulator. An
    // empty wrapper adds nothing and argv[0] is the binary.
    std::istringstream wrapper(SL_RUN_WRAPPER);
    for (std::string word; wrapper >> word;) arguments.push_back(word);
    arguments.insert(arguments.end(), {binary, "--port", "0", "--port-file", options.portFile.string(),
                                       "--access-log", "off", "--threads", "16"});
    if (options.backend == lbserver::Backend::Redis) {
        arguments.insert(arguments.end(),
                         {"--backend", "redis", "--redis", "127.0.0.1:" + std::to_string(options.redisPort)});
    } else {
        arguments.insert(arguments.end(), {"--db", options.databasePath.string()});
    }
    // Extra flags follow the defaults. The file mode test repeats --access-log here and counts on
    // the later value replacing "off".
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Inherited SHARDLINE_SERVER_ variables are left out so the caller's shell cannot alter the
    // child's settings; everything else, such as PATH, is passed on.
    std::vector<std::string> environment = {std::string("SHARDLINE_SERVER_ID_KEY=") + kTestIdKey};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).rfind("SHARDLINE_SERVER_", 0) != 0)
            environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.errorLog.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorLog.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        why = "cannot run " + binary;
        return nullptr;
    }
    std::unique_ptr<ServerProcess> process(new ServerProcess(pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + options.startWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(options.portFile);
        // A missing or still empty file fails the extraction, and the loop tries again.
        if (file >> process->port_ && process->port_ > 0) return process;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            process->pid_ = 0;
            why = "the server exited at start";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why = "the server did not report its port";
    return nullptr;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) signalAndWait(SIGTERM);
}

// Returns the raw wait status, to be read with macros such as WIFEXITED. Clearing pid_ makes a
// later call, or the destructor, do nothing.
int ServerProcess::signalAndWait(int signal) {
    int status = 0;
    if (pid_ <= 0) return status;
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return status;
}

// Members are initialised in the order the header declares them, so service_ must stay declared
// after the three members it is built from.
InProcessServer::InProcessServer(std::unique_ptr<lbserver::LeaderboardStore> store,
                                 lbserver::ServiceOptions options,
                                 std::unique_ptr<lbserver::AccessLog> accessLog)
    : store_(std::move(store)),
      ids_(kTestIdKey),
      accessLog_(std::move(accessLog)),
      service_(*store_, ids_, *accessLog_, std::move(options)) {}

std::unique_ptr<InProcessServer> InProcessServer::start(std::unique_ptr<lbserver::LeaderboardStore> store,
                                                        lbserver::ServiceOptions options,
                                                        const std::string& accessLog, int threads,
                                                        lbserver::HttpLimits limits) {
    auto log = lbserver::AccessLog::open(accessLog);
    if (!store || !log) return nullptr;
    // The object is on the heap before http_ is made, so the service_ reference handed over keeps
    // its address when the unique_ptr is returned.
    std::unique_ptr<InProcessServer> server(
        new InProcessServer(std::move(store), std::move(options), std::move(log)));
    server->http_ = std::make_unique<lbserver::HttpServer>(
        lbserver::HttpOptions{.host = "127.0.0.1", .port = 0, .workerThreads = threads, .limits = limits},
        server->service_);
    std::string error;
    if (!server->http_->listen(error)) return nullptr;
    // Port 0 was asked for, so the real number can be read only after listen has succeeded.
    server->port_ = server->http_->port();
    server->listener_ = std::thread([raw = server->http_.get()] { raw->run(); });
    return server;
}

// stop comes before join, as the thread ends only when run returns. Destroying a thread that is
// still joinable would terminate the process.
InProcessServer::~InProcessServer() {
    if (!http_) return;
    http_->stop();
    if (listener_.joinable()) listener_.join();
}

}  // namespace lbtest
