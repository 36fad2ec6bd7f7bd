/*
 * Computes the id shown for a player as a truncated HMAC over the application and device ids. The
 * constructor keys one context and throws if it cannot; each call to `of` then works on a
 * duplicate private to its thread. Serials tie that duplicate to the object whose key it carries,
 * so a thread alternating between objects duplicates again at each switch.
 */
#include "server/OpaqueId.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <atomic>
#include <stdexcept>

namespace lbserver {
namespace {

// Starts at 1 because 0 marks a thread copy without a usable context.
std::atomic<std::uint64_t> gNextSerial{1};

}  // namespace

void OpaqueId::MacFree::operator()(EVP_MAC_CTX* context) const {
    EVP_MAC_CTX_free(context);
}

OpaqueId::OpaqueId(std::string_view key) : serial_(gNextSerial++) {
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (hmac) keyed_.reset(EVP_MAC_CTX_new(hmac));
    EVP_MAC_free(hmac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (!keyed_ ||
        !EVP_MAC_init(keyed_.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), params)) {
        throw std::runtime_error("HMAC-SHA-256 is not available from the crypto library");
    }
}

OpaqueId::~OpaqueId() = default;

std::string OpaqueId::of(std::string_view appId, std::string_view uid) const {
    // The application id is length-prefixed so that no two (app, uid) pairs hash the same text.
    std::string message = std::to_string(appId.size());
    // App "1" with uid "23" gives "1:123", app "12" with uid "3" gives "2:123"; without the length
    // both would be "123".
    message += ':';
    message += appId;
    message += uid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t digestLength = 0;
    struct ThreadCopy {
        std::uint64_t serial = 0;
        std::unique_ptr<EVP_MAC_CTX, MacFree> mac;
    };
    thread_local ThreadCopy copy;
    if (copy.serial != serial_) {
        copy.mac.reset(EVP_MAC_CTX_dup(keyed_.get()));
        copy.serial = serial_;
    }
    // Initialising without a key starts over with the key already set.
    EVP_MAC_CTX* mac = copy.mac.get();
    if (!mac || !EVP_MAC_init(mac, nullptr, 0, nullptr) ||
        !EVP_MAC_update(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size()) ||
        !EVP_MAC_final(mac, digest, &digestLength, sizeof digest)) {
        // Makes this thread's next call duplicate the keyed context afresh, also when the
        // duplication itself failed.
        copy.serial = 0;
        throw std::runtime_error("HMAC-SHA-256 failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (size_t i = 0; i < 16 && i < digestLength; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

}  // namespace lbserver
