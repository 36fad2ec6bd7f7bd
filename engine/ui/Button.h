#pragma once
// A push button: normal, pressed and disabled images, an optional title, a press scale.

#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/NineSlice.h"
#include "engine/ui/SceneDescription.h"
#include "engine/ui/Widget.h"

namespace engine {

class TextLabel;

/// Touch is on by default. While a touch is held inside, the button shows its pressed image
/// and is drawn scaled by the press scale about its anchor point (its touch area stays).
/// Disabled, it shows the disabled image and takes no touches. Its content size follows the
/// normal image unless a size was set explicitly.
class Button : public Widget {
public:
    /// Null when the normal image cannot be loaded; empty pressed / disabled names reuse it.
    static RefPtr<Button> create(std::string_view normal, std::string_view pressed = {},
                                 std::string_view disabled = {});
    using Widget::init;
    bool init(std::string_view normal, std::string_view pressed, std::string_view disabled);

    /// Replaces the images as `create` takes them (empty pressed / disabled names reuse the
    /// normal one); the content size stays. False, nothing changed, when the normal image
    /// cannot be loaded.
    bool loadTextures(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});
    /// The image shown while the button is enabled and not pressed.
    const Texture* normalTexture() const { return normal_.image().get(); }

    void setPressedScale(float scale) { pressedScale_ = scale; }
    /// Nine-slice borders for all three images (see ImageView).
    void setSliceInsets(SliceInsets insets);
    float pressedScale() const { return pressedScale_; }
    /// Shows `text` centred on the button in the given style (empty text removes the title).
    void setTitle(std::string_view text, const FontStyle& style);
    /// The same in the style last given (the file's).
    void setTitle(std::string_view text) { setTitle(text, titleStyle_); }
    const std::string& title() const { return title_; }
    bool setShownText(std::string_view text) override { setTitle(text); return true; }
    std::optional<std::string> shownText() const override { return title(); }

    void setContentSize(Size size) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) override;

private:
    SlicedImage& currentImage();

    SlicedImage normal_;
    SlicedImage pressed_;
    SlicedImage disabled_;
    RefPtr<TextLabel> titleLabel_;
    std::string title_;
    FontStyle titleStyle_;
    float pressedScale_ = 0.92f;
};

}  // namespace engine
