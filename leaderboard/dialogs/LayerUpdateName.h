#pragma once
// The nickname dialog over the leaderboard screen: one text field, cancel and confirm. The new
// name is taken only when the server accepts it; the reply may come after the dialog has gone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "engine/ui/TextLabel.h"
#include "leaderboard/dialogs/CCTextInputAction.h"
#include "screens/base/LayerBase.h"

class LayerUpdateName : public LayerBase {
public:
    static constexpr const char* kSceneFileFormat = "Scene_UpdateName_Theme_%d.csb";
    static constexpr int kTheme = 0;
    /// A name is copied through a buffer of this many bytes, so at most 29 bytes are sent.
    static constexpr std::size_t kNameBufferBytes = 30;

    /// The name last sent to the server, until its reply arrives.
    static std::string PrePlayerName;

    static engine::RefPtr<LayerUpdateName> create();
    /// Loads the dialog, binds "Button_0" (cancel) and "Button_1" (confirm) and the field
    /// "TextField_name", shows the current name, starts the caret and pops in. False (logged)
    /// when the scene file or its field is missing.
    bool init() override;
    /// The caret step.
    void update(float dt) override;

    /// Field events: attach 0, detach 1, insert 2, delete 3.
    void textfieldCallback(engine::Node* sender, engine::TextFieldEvent event);
    /// Cancel or confirm on ended (confirm sends the name and saves "music_rms"); both close.
    void menuItemsCallback(engine::Node* sender, touchType type) override;
    /// Sends the field's text (cut at a whole character to fit the name buffer) as the new name.
    void CommitYourName();
    /// The rename reply: on success the sent name becomes the player's name and the leaderboard
    /// screen is told; otherwise nothing changes.
    static void updateNameCallback(engine::HttpClient& client, const engine::HttpResponse& response);

    /// Removes from `text` every occurrence of each byte in `characters`.
    static void removeCharsFromString(std::string& text, std::string_view characters);
    /// `name` cut to the longest start of whole UTF-8 characters that fits the name buffer with
    /// its terminating zero (29 bytes).
    static std::string fitNameBuffer(std::string_view name);

    /// The text field "TextField_name" (null until set up).
    engine::TextField* nameField() const { return nameField_; }
    /// Working copy of the name being edited.
    const std::string& editName() const { return editName_; }

private:
    engine::TextField* nameField_ = nullptr;
    std::string editName_;
    std::optional<CCTextInputAction> input_;
};
