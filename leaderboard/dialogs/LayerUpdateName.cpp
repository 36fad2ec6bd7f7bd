/*
 * Lets the player edit the nickname and sends it to the server on confirm. Field events keep
 * editName_ and the shared text of CCTextInputAction in step, and CommitYourName sends that shared
 * text. The static reply handler takes the name over from PrePlayerName and raises a flag that
 * LayerTopLine reads in its next update, so the dialog may be gone by then.
 */
#include "leaderboard/dialogs/LayerUpdateName.h"

#include <cstdio>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "screens/base/uiTools.h"

std::string LayerUpdateName::PrePlayerName;

namespace {

constexpr float kOpenSeconds = 0.5f;
constexpr std::size_t kCancelIndex = 0;
constexpr std::size_t kConfirmIndex = 1;

}  // namespace

engine::RefPtr<LayerUpdateName> LayerUpdateName::create() {
    return engine::createInitialised<LayerUpdateName>();
}

bool LayerUpdateName::init() {
    char file[64];
    std::snprintf(file, sizeof file, kSceneFileFormat, kTheme);
    if (!LayerBase::init() || !loadUiRoot(file)) return false;
    applySafeAreaShift(SafeAreaLayout::Dialog);
    addItemButton("Button_0");
    addItemButton("Button_1");
    nameField_ = dynamic_cast<engine::TextField*>(uiChild("TextField_name"));
    if (!nameField_) {
        engine::logFormat(engine::LogLevel::Error, "main", "%s has no text field \"TextField_name\"", file);
        return false;
    }
    nameField_->addEventListener(
        [this](engine::Node* sender, engine::TextFieldEvent event) { textfieldCallback(sender, event); });
    // Must exist before scheduleUpdate, since update and the field events use input_ without
    // testing it.
    input_.emplace(nameField_);
    editName_ = uiData::PlayerName;
    input_->setString(editName_);
    scheduleUpdate();
    uiTools::uiOpenEffect(uiRoot, nullptr, kOpenSeconds);
    TeskSDK::closeBanner();
    return true;
}

void LayerUpdateName::update(float dt) {
    input_->blick(dt);
}

void LayerUpdateName::textfieldCallback(engine::Node*, engine::TextFieldEvent event) {
    switch (event) {
        case engine::TextFieldEvent::AttachWithIme:
            // Set before setString, which then redraws the text without the caret.
            CCTextInputAction::isInsertIME = true;
            editName_ = CCTextInputAction::getString();
            input_->setString(editName_);
            break;
        case engine::TextFieldEvent::DetachWithIme:
            editName_ = input_->getInsertString();
            // isInsertIME is still true during this call, so the text is redrawn without the
            // caret; blick brings it back once the flag is cleared.
            input_->setString(editName_);
            CCTextInputAction::isInsertIME = false;
            break;
        case engine::TextFieldEvent::InsertText:
            CCTextInputAction::isInsertIME = true;
            editName_ = input_->getInsertString();
            // The field already holds the typed "#", so setString below writes the cleaned text
            // back: "To#m" becomes "Tom".
            removeCharsFromString(editName_, "#");
            input_->setString(editName_);
            break;
        case engine::TextFieldEvent::DeleteBackward:
            CCTextInputAction::isInsertIME = true;
            break;
    }
}

void LayerUpdateName::menuItemsCallback(engine::Node* sender, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (type != touchType::Ended) return;
    const std::size_t index = itemIndexOf(sender);
    if (index != kCancelIndex && index != kConfirmIndex) return;
    // Keeps the dialog alive until the method returns, as removeFromParent may drop the last other
    // reference.
    engine::RefPtr<LayerUpdateName> keep(this);
    if (index == kConfirmIndex) {
        CommitYourName();
        uiRms::writeMusicRMS(MusicHelper::shared()->switches());
    }
    // Has to run before the removal, because afterwards there is no parent to recognise the
    // leaderboard screen by.
    if (dynamic_cast<LayerTopLine*>(parent())) LayerTopLine::ShowBannerCallback();
    if (parent()) removeFromParent(true);
}

void LayerUpdateName::CommitYourName() {
    PrePlayerName = fitNameBuffer(CCTextInputAction::getString());
    tesk::LeaderBoard::updateUserName(PrePlayerName, &LayerUpdateName::updateNameCallback);
}

// Changes the player's name in memory only; saving and redrawing happen in
// LayerTopLine::applyRename when it sees the flag. A refusal leaves the old name in place and
// queues a notice.
void LayerUpdateName::updateNameCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    if (!tesk::LeaderBoard::checkRegistOrCommitSuccess(&response)) {
        LayerTopLine::reportFailure(response, LayerTopLine::kNameFailedNotice);
        return;
    }
    uiData::PlayerName = PrePlayerName;
    uiData::ishasCommitPlayerName = true;
    LayerTopLine::isUpdateNameSuccesed = true;
}

// Works byte by byte, so characters should hold ASCII only: the bytes of a longer UTF-8 character
// would also be erased out of other characters.
void LayerUpdateName::removeCharsFromString(std::string& text, std::string_view characters) {
    for (char c : characters) std::erase(text, c);
}

// Ten 3-byte characters take 30 bytes, one more than fits, so nine of them remain, 27 bytes.
std::string LayerUpdateName::fitNameBuffer(std::string_view name) {
    return std::string(engine::utf8PrefixWithin(name, kNameBufferBytes - 1));
}
