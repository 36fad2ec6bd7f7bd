/*
 * Cuts a raw request target at its first "?", the query at each "&" and each piece at its first
 * "=". Decoding comes only after the cutting, so an escaped "%26" or "%3D" ends up as data inside
 * a key or value. Malformed escapes pass through unchanged and no error is reported.
 */
#include "server/QueryText.h"

namespace lbserver {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a "+" that stays a plus. Skipping both digits means
            // decoding once only: "%2541" becomes "%41".
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

Target splitTarget(std::string_view target) {
    Target split;
    const size_t question = target.find('?');
    split.path = percentDecode(target.substr(0, question), false);
    if (question == std::string_view::npos) return split;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t equals = piece.find('=');
        split.params.emplace(
            percentDecode(piece.substr(0, equals), true),
            equals == std::string_view::npos ? std::string() : percentDecode(piece.substr(equals + 1), true));
    }
    return split;
}

}  // namespace lbserver
