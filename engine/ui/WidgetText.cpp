#include "engine/ui/WidgetText.h"

#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/TextLabel.h"

namespace engine {

bool setNodeText(Node* node, std::string_view text) {
    // A text field is also a text label: ask for it first so its own rules apply.
    if (auto* field = dynamic_cast<TextField*>(node)) {
        field->setString(text);
    } else if (auto* label = dynamic_cast<TextLabel*>(node)) {
        label->setString(text);
    } else if (auto* digits = dynamic_cast<NumberLabel*>(node)) {
        digits->setString(text);
    } else if (auto* button = dynamic_cast<Button*>(node)) {
        button->setTitle(text);
    } else if (auto* plain = dynamic_cast<Label*>(node)) {
        plain->setString(std::string(text));
    } else {
        return false;
    }
    return true;
}

std::optional<std::string> nodeText(const Node* node) {
    if (const auto* field = dynamic_cast<const TextField*>(node)) return field->getString();
    if (const auto* label = dynamic_cast<const TextLabel*>(node)) return label->getString();
    if (const auto* digits = dynamic_cast<const NumberLabel*>(node)) return digits->getString();
    if (const auto* button = dynamic_cast<const Button*>(node)) return button->title();
    if (const auto* plain = dynamic_cast<const Label*>(node)) return plain->string();
    return std::nullopt;
}

}  // namespace engine
