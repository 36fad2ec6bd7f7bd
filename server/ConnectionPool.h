#pragma once
// A fixed set of store connections shared by the request threads: a thread leases one, uses it
// alone, and the lease hands it back. Waits while every connection is leased.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace lbserver {

template <class Connection>
class ConnectionPool {
public:
    /// Adds a connection before the pool is used.
    void add(std::unique_ptr<Connection> connection) { idle_.push_back(std::move(connection)); }

    /// Exclusive use of one connection for the lease's lifetime.
    class Lease {
    public:
        explicit Lease(ConnectionPool& pool) : pool_(pool) {
            std::unique_lock lock(pool_.mutex_);
            pool_.returned_.wait(lock, [this] { return !pool_.idle_.empty(); });
            connection_ = std::move(pool_.idle_.back());
            pool_.idle_.pop_back();
        }
        ~Lease() {
            {
                std::lock_guard lock(pool_.mutex_);
                pool_.idle_.push_back(std::move(connection_));
            }
            pool_.returned_.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace lbserver
