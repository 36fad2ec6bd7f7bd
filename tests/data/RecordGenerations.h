#pragma once
// Record contents that check themselves, for tests of writers: generation k is its number, then a
// run whose length and letter follow from it, so a torn or mixed file reads as no generation.

#include <charconv>
#include <string>

namespace datatest {

inline std::string generationBytes(int k) {
    return std::to_string(k) + ':' + std::string(static_cast<size_t>(500 + k % 4000), static_cast<char>('a' + k % 26));
}

/// The generation these bytes are, or -1 when they are not a whole one.
inline int generationOf(const std::string& bytes) {
    int k = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), k);
    return error == std::errc() && k > 0 && end != bytes.data() && bytes == generationBytes(k) ? k : -1;
}

}  // namespace datatest
