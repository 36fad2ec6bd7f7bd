// libFuzzer target for the text-field byte cutter: whatever bytes are typed, pasted or deleted,
// the text stays within its byte budget and is cut only at character boundaries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/TextEntry.h"
#include "engine/core/Utf8.h"

namespace {

// A cut that keeps `kept` bytes of `whole` leaves no character half kept (a stray continuation
// byte at the cut counts as a character of its own, as the cutter reads it).
bool cutsAtBoundary(std::string_view whole, std::size_t kept) {
    std::size_t at = 0;
    while (at < kept) at += engine::utf8CharLength(whole, at);
    return at == kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t budget = data[0] % 40;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::string_view prefix = engine::utf8PrefixWithin(text, budget);
    if (prefix.size() > budget || prefix.data() != text.data() || !cutsAtBoundary(text, prefix.size()))
        __builtin_trap();
    // Longest: the next character would not have fitted.
    if (prefix.size() < text.size() && prefix.size() + engine::utf8CharLength(text, prefix.size()) <= budget)
        __builtin_trap();
    if (engine::utf8DropLast(text).size() >= text.size() && !text.empty()) __builtin_trap();

    engine::TextEntry entry;
    entry.setMaxLength(budget);
    entry.setMaxLengthEnabled(true);
    entry.setPasswordEnabled((data[1] & 1) != 0);
    // Type the text in pieces whose lengths come from the second byte, deleting now and then.
    const std::size_t chunk = 1 + data[1] % 7;
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::string before = entry.text();
        const std::string_view typed = text.substr(at, chunk);
        entry.insert(typed);
        if (entry.text().size() > budget || entry.text().compare(0, before.size(), before) != 0) __builtin_trap();
        if (!cutsAtBoundary(entry.text(), entry.text().size())) __builtin_trap();
        if ((data[1] >> 4) == at % 16) entry.deleteBackward();
        (void)entry.displayText();
    }
    entry.setText(text);
    if (entry.text().size() > budget || text.substr(0, entry.text().size()) != entry.text()) __builtin_trap();
    while (entry.deleteBackward()) {
    }
    if (!entry.text().empty()) __builtin_trap();
    return 0;
}
