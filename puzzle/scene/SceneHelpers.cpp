/*
 * Writes text to whichever of two label types a node turns out to be; a null node fails both
 * casts, so nothing happens. Numbers become text first and take the same path.
 */
#include "puzzle/scene/SceneHelpers.h"

#include <string>

#include "engine/ui/NumberLabel.h"
#include "engine/ui/TextLabel.h"

namespace scene {

void setLabelText(engine::Node* label, std::string_view text) {
    if (auto* number = dynamic_cast<engine::NumberLabel*>(label)) {
        number->setString(text);
    } else if (auto* textLabel = dynamic_cast<engine::TextLabel*>(label)) {
        textLabel->setString(text);
    }
}

void setLabelNumber(engine::Node* label, int value) {
    setLabelText(label, std::to_string(value));
}

}  // namespace scene
