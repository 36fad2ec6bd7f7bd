#include "server/OpaqueId.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace lbserver {

std::string OpaqueId::of(std::string_view appId, std::string_view uid) const {
    // The application id is length-prefixed so that no two (app, uid) pairs hash the same text.
    std::string message = std::to_string(appId.size());
    message += ':';
    message += appId;
    message += uid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &digestLength);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < 16 && i < digestLength; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

}  // namespace lbserver
