/*
 * Picks the banner and voice files for a praise, and does the arithmetic for the score count-up,
 * new-best badge and popup position.
 */
#include "puzzle/rules/Scoring.h"

#include <algorithm>

namespace rules {

const char* praiseBanner(Praise praise) {
    switch (praise) {
        case Praise::Good:
            return "res/Node_Add_Good.csb";
        case Praise::Cool:
            return "res/Node_Add_Cool.csb";
        case Praise::Excellent:
            return "res/Node_Add_Excellend.csb";
        case Praise::None:
            break;
    }
    return nullptr;
}

const char* praiseVoice(Praise praise) {
    switch (praise) {
        case Praise::Good:
            return "sound/rate_good.mp3";
        case Praise::Cool:
            return "sound/rate_cool.mp3";
        case Praise::Excellent:
            return "sound/rate_excellent.mp3";
        case Praise::None:
            break;
    }
    return nullptr;
}

int32_t countStepAfterBonus(int32_t points) {
    // Integer division: 59 points give 2, and below 20 it would give 0 and stall the count.
    return points < 40 ? 1 : points / 20;
}

int32_t countUp(int32_t shown, int32_t real, int32_t step) {
    // Summed in 64 bits so a score near the int32_t limit cannot overflow before the min.
    const int64_t next = static_cast<int64_t>(shown) + step;
    return static_cast<int32_t>(std::min<int64_t>(real, next));
}

bool NewBestBadge::update(int32_t curScore, int32_t& highScore) {
    // raiseBest must run first: the best keeps rising after the badge has shown.
    if (!raiseBest(curScore, highScore) || shown) {
        return false;
    }
    shown = true;
    return true;
}

double scorePopupX(double x) {
    return std::clamp(x - 40.0, 60.0, 660.0);
}

}  // namespace rules
