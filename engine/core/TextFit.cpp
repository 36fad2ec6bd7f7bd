#include "engine/core/TextFit.h"

#include <vector>

#include "engine/core/Utf8.h"

namespace engine {

std::string ellipsizeToWidth(std::string_view text, float maxWidth, const TextMeasure& measure) {
    if (measure(text) <= maxWidth) return std::string(text);
    // Character boundaries, so the search only ever cuts between whole characters.
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) ends.push_back(at);
    const auto withEllipsis = [&](std::size_t end) {
        std::string_view kept = text.substr(0, end);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        return std::string(kept) + std::string(kEllipsis);
    };
    // Widths grow with the prefix, so the longest fitting one is found by bisection.
    std::size_t low = 0;  // ends[low] always fits (a prefix of zero characters is tried last)
    std::size_t high = ends.size();
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (measure(withEllipsis(ends[middle])) <= maxWidth) low = middle;
        else high = middle;
    }
    std::string best = withEllipsis(ends[low]);
    if (measure(best) <= maxWidth) return best;
    return std::string();
}

}  // namespace engine
