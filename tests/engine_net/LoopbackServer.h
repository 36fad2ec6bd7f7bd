#pragma once
// A small HTTP server on 127.0.0.1 for client tests: fixed routes, one that stalls until released.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/engine_net/TestCertificate.h"

namespace testing_net {

class LoopbackServer {
public:
    /// Serves the fixed routes plus those `extraRoutes` adds, before the server starts; over
    /// https with `tls` as its certificate when given.
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& extraRoutes = {},
                            const TestCertificate* tls = nullptr)
        : server_(tls ? std::make_unique<httplib::SSLServer>(tls->certificate(), tls->key())
                      : std::make_unique<httplib::Server>()),
          scheme_(tls ? "https" : "http") {
        httplib::Server& server = *server_;
        if (extraRoutes) extraRoutes(server);
        // One request per connection: a client that pools connections must not hold stop() up
        // for the server's keep-alive time.
        server.set_keep_alive_max_count(1);
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Post("/method", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + std::to_string(req.body.size()), "text/plain");
        });
        server.Get("/status500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"status":1})", "application/json");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server.Get("/redirect",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 * 1024 * 1024, 'x'), "text/plain");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++stallsEntered_;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!released_ && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            res.set_content("late", "text/plain");
        });
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackServer() {
        released_ = true;
        server_->stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    int stallsEntered() const { return stallsEntered_; }
    /// Lets every stalled reply go.
    void release() { released_ = true; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> stallsEntered_{0};
    std::atomic<bool> released_{false};
};

}  // namespace testing_net
