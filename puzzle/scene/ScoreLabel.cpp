/*
 * Turns a count into label text and skips repeats; shown_ starts empty, so the first call writes
 * even a 0.
 */
#include "puzzle/scene/ScoreLabel.h"

#include <charconv>
#include <string_view>

#include "engine/ui/WidgetText.h"

ScoreLabel::ScoreLabel(engine::Node* node) : node_(node) {}

void ScoreLabel::show(int32_t value) {
    if (shown_ == value) return;
    shown_ = value;
    // Room for the longest value, −2147483648, at 11 characters; the view carries the length, so
    // no terminator is needed.
    char text[12];
    const std::string_view number(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
    engine::setNodeText(node_, number);
}
