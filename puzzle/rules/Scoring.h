#pragma once
// Points, line bonus, praise, the counting-up display and the new-best rule.

#include <cstdint>

namespace rules {

/// Points for a revive.
inline constexpr int32_t kReviveBonus = 50;

// The rules-only game calls these on every drop: inline.

/// Bonus for L lines completed by one drop: (5L + 5) × L; 0 for L ≤ 0.
inline int32_t lineBonus(int32_t lines) {
    return lines <= 0 ? 0 : (5 * lines + 5) * lines;
}

/// Praise for a multi-line clear.
enum class Praise { None, Good, Cool, Excellent };

/// None for 0 or 1 line, Good for 2, Cool for 3, Excellent for 4 or more.
inline Praise praiseFor(int32_t lines) {
    // A table rather than compares: how many lines a drop completes is anyone's guess.
    static constexpr Praise kByLines[] = {Praise::None, Praise::None, Praise::Good, Praise::Cool, Praise::Excellent};
    return kByLines[lines < 0 ? 0 : lines > 4 ? 4 : lines];
}
/// The banner scene file of a praise ("res/Node_Add_Good.csb" …), or nullptr for None.
const char* praiseBanner(Praise praise);
/// The voice played 0.5 s after the drop ("sound/rate_good.mp3" …), or nullptr for None.
const char* praiseVoice(Praise praise);

/// The display's count step once a bonus is credited: 1 below 40 points, else points / 20.
int32_t countStepAfterBonus(int32_t points);

/// One frame of counting up: min(real, shown + step). Never passes the real number.
int32_t countUp(int32_t shown, int32_t real, int32_t step);

/// New-best rule: raises `highScore` to `curScore` only when the score exceeds it.
/// True when the best was raised.
inline bool raiseBest(int32_t curScore, int32_t& highScore) {
    if (curScore <= highScore) {
        return false;
    }
    highScore = curScore;
    return true;
}

/// Shows the new-best badge once per game: true the first time the best is passed.
struct NewBestBadge {
    bool shown = false;
    /// Applies the new-best rule; true when the badge (and its sound) must appear now.
    bool update(int32_t curScore, int32_t& highScore);
};

/// x of a points popup for a piece at x: clamp(x − 40, 60, 660).
double scorePopupX(double x);

}  // namespace rules
