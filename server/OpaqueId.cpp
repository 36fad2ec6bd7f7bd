#include "server/OpaqueId.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdexcept>

namespace lbserver {

void OpaqueId::MacFree::operator()(EVP_MAC_CTX* context) const {
    EVP_MAC_CTX_free(context);
}

OpaqueId::OpaqueId(std::string_view key) {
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
    message += ':';
    message += appId;
    message += uid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t digestLength = 0;
    const std::unique_ptr<EVP_MAC_CTX, MacFree> mac(EVP_MAC_CTX_dup(keyed_.get()));
    if (!mac || !EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char*>(message.data()), message.size()) ||
        !EVP_MAC_final(mac.get(), digest, &digestLength, sizeof digest)) {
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
