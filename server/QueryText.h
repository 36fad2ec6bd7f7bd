#pragma once
// Splits a request target into its path and its decoded query parameters.

#include <map>
#include <string>
#include <string_view>

namespace lbserver {

/// Query parameters after percent-decoding, as the HTTP layer hands them over.
using QueryParams = std::multimap<std::string, std::string>;

/// A request target taken apart.
struct Target {
    std::string path;    // percent-decoded, without the query
    QueryParams params;  // every key=value pair, repeated keys included
};

/// Decodes "%XX" (any case of hex digits) and, when `plusIsSpace`, "+" as a space; a "%" that
/// does not start a valid escape stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace);

/// Path and parameters of `target` ("path?k=v&k2=v2"); empty pieces between "&" are skipped and a
/// piece without "=" has an empty value.
Target splitTarget(std::string_view target);

}  // namespace lbserver
