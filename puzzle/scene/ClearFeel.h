#pragma once
// What a clear feels like beyond its points: a board flash and a short shake that grow with
// the lines cleared, a streak counter for consecutive clearing drops, and a celebration when
// the board ends empty. Presentation only: no score, rule or random draw of the deal is touched.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "puzzle/rules/Geometry.h"

/// A child of the game layer (above the board) that shakes the board, draws the flash and
/// shows the streak and board-clear notices. Reads the reduced-motion setting at every effect.
class ClearFeel : public engine::Node {
public:
    /// Above the jewels, explosions and popups, below the praise banners and dialogs.
    static constexpr int kZOrder = 900;
    static constexpr const char* kStreakFile = "Node_Streak.csb";
    static constexpr const char* kBoardClearFile = "Node_Board_Clear.csb";

    static engine::RefPtr<ClearFeel> create(const rules::BoardGeometry& geometry);
    bool init(const rules::BoardGeometry& geometry);

    /// The nodes that shake with this one: the board's frame and jewels. The background, bars
    /// and tray hold still, so a frame that only moved the board need not draw them again.
    void shakeAlong(std::initializer_list<engine::Node*> nodes);

    /// A piece was dropped; `lines` is the number of rows and columns it completed.
    void dropped(int32_t lines);
    /// The clearing sequence has left the board without a single jewel.
    void boardCleared();
    /// A new game in the same scene: the streak starts again, running effects end.
    void reset();

    /// Peak shake offset and flash opacity (0 … 255) for a clear of `lines`.
    static float shakeAmplitude(int32_t lines);
    static uint8_t flashOpacity(int32_t lines);

    int32_t streak() const { return streak_; }
    /// The streak notice (null until the first streak); its text reads "STREAK ×N".
    engine::Node* streakNode() const { return streakNode_.get(); }
    bool isShaking() const { return shakeLeft_ > 0; }

    void update(float dt) override;

private:
    void flash(uint8_t opacity, float seconds);
    void startShake(float amplitude);
    void stopShake();
    void showStreak();
    void hideStreak();

    engine::Rect board_;
    int32_t streak_ = 0;
    engine::RefPtr<engine::Node> streakNode_;
    engine::RefPtr<engine::Node> flash_;
    /// Puts this node and the ones shaken along with it at their rest positions plus `offset`.
    void shakeTo(engine::Vec2 offset);

    struct Shaken {
        engine::RefPtr<engine::Node> node;
        engine::Vec2 base;
    };
    std::vector<Shaken> shaken_;
    engine::Vec2 base_;  // this node's rest position while it shakes
    float shakeAmplitude_ = 0;
    float shakeLeft_ = 0;
};
