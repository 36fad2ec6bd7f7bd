#pragma once
// Stands in for device ids in everything the server hands out or logs: a keyed hash (HMAC-SHA-256,
// first 128 bits in hex) of the application id and the device id. Stable while the key stays the same.

#include <string>
#include <string_view>

namespace lbserver {

/// Turns an application id and a device id into the id the server shows for that player.
class OpaqueId {
public:
    /// `key` is the server's secret setting; it is kept in memory only.
    explicit OpaqueId(std::string key) : key_(std::move(key)) {}

    /// 32 lower-case hex digits.
    std::string of(std::string_view appId, std::string_view uid) const;

private:
    std::string key_;
};

}  // namespace lbserver
