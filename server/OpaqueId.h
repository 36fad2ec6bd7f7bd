#pragma once
// Stands in for device ids in everything the server hands out or logs: a keyed hash (HMAC-SHA-256,
// first 128 bits in hex) of the application id and the device id. Stable while the key stays the same.

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lbserver {

/// Turns an application id and a device id into the id the server shows for that player.
class OpaqueId {
public:
    /// `key` is the server's secret setting; it is kept in memory only. Throws when the hash is
    /// not available from the crypto library.
    explicit OpaqueId(std::string_view key);
    ~OpaqueId();
    OpaqueId(const OpaqueId&) = delete;
    OpaqueId& operator=(const OpaqueId&) = delete;

    /// 32 lower-case hex digits; safe to call from many threads at once.
    std::string of(std::string_view appId, std::string_view uid) const;

private:
    struct MacFree {
        void operator()(EVP_MAC_CTX* context) const;
    };
    // Keyed once: a download names dozens of players. Each thread hashes on its own copy, made on
    // its first id, since copying a context for every id contends inside the crypto library.
    std::unique_ptr<EVP_MAC_CTX, MacFree> keyed_;
    std::uint64_t serial_;  // tells the threads' copies of this object's key from any other's
};

}  // namespace lbserver
