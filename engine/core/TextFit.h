#pragma once
// Fitting one line of text into a width: the longest whole-character prefix that fits with an
// ellipsis after it. Measuring is the caller's (a font at a size), so the rule has no font in it.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Width of a text in whatever unit the caller lays out in.
using TextMeasure = std::function<float(std::string_view text)>;

/// The ellipsis put after a cut text.
inline constexpr std::string_view kEllipsis = "\u2026";

/// `text` itself when it fits `maxWidth`; else its longest prefix of whole characters, trailing
/// spaces dropped, followed by the ellipsis, that fits; the ellipsis alone when no character
/// fits beside it, and empty when not even that fits.
std::string ellipsizeToWidth(std::string_view text, float maxWidth, const TextMeasure& measure);

}  // namespace engine
