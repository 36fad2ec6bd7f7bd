#include "puzzle/rules/ProofReplay.h"

#include <vector>

#include "data/PortableRandom.h"
#include "puzzle/rules/Clearing.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RandomSource.h"
#include "puzzle/rules/Scoring.h"

namespace rules {
namespace {

bool inRange(int32_t value, int32_t max) {
    return value >= 0 && value <= max;
}

bool easyInRange(const EasyInputs& easy, const EasyLimits& limits) {
    return inRange(easy.fdStart, limits.maxFdStart) && inRange(easy.fdStep, limits.maxFdStep) &&
           inRange(easy.fdEnd, limits.maxFdEnd) && inRange(easy.fdRevive_bonus, limits.maxFdReviveBonus) &&
           inRange(easy.dayWinCount, limits.maxDayWinCount);
}

// The game as the scene runs it. Points arrive two ways: the cells of a drop at once, a line
// bonus (and the revive's) when its popup ends. Popups all last the same time, so they end in
// the order they began: the score the game shows is always the cells so far plus a prefix of
// the bonuses, and that prefix only grows. Which prefix depends on the player's pace, so the
// proof says; the replay checks it is one the game could have shown.
class Replay {
public:
    Replay(const ShapeCatalogue& catalogue, const GameProof& proof)
        : catalogue_(catalogue),
          proof_(proof),
          random_(proof.seed),
          source_(random_),
          rule_(proof.easy.rule()) {}

    ProofReport run() {
        colorBase_ = random_.nextInt(kJewelColors);
        // A new game's first set is always dealt easy.
        if (!deal(false, true)) return stop();
        for (const Move& move : proof_.drops) {
            if (over_) return stop(ProofVerdict::MovesAfterEnd);
            if (!drop(move)) return stop();
        }
        if (!over_) return stop(ProofVerdict::Unfinished);
        if (proof_.revive == ReviveChoice::Accepted && !revived_) return stop(ProofVerdict::ReviveMismatch);
        if (nextDeal_ != proof_.deals.size()) return stop(ProofVerdict::ExtraDeals);
        return stop(ProofVerdict::Verified);
    }

    int32_t earned() const { return cells_ + allBonuses_; }

private:
    ProofReport stop(ProofVerdict verdict) { return {verdict, earned(), dropsPlayed_, pendingDeals_}; }
    ProofReport stop() { return stop(failure_); }

    bool fail(ProofVerdict verdict) {
        failure_ = verdict;
        return false;
    }

    void addBonus(int32_t points) {
        bonuses_.push_back(points);
        allBonuses_ += points;
    }

    // Moves the shown score on to `score` if the game could show it now.
    bool observe(int32_t score) {
        std::size_t credited = creditedBonuses_;
        int32_t creditedSum = creditedSum_;
        while (cells_ + creditedSum < score && credited < bonuses_.size()) {
            creditedSum += bonuses_[credited++];
        }
        if (cells_ + creditedSum != score) return false;
        creditedBonuses_ = credited;
        creditedSum_ = creditedSum;
        return true;
    }

    bool deal(bool fitting, bool firstSet = false) {
        if (nextDeal_ >= proof_.deals.size()) return fail(ProofVerdict::MissingDeal);
        const ProofDeal& recorded = proof_.deals[nextDeal_++];
        if (!observe(recorded.score)) return fail(ProofVerdict::DealMismatch);
        if (creditedBonuses_ < bonusesBeforeDrop_) ++pendingDeals_;
        // The flag comes from the last frame before the deal, at a shown score between the
        // previous deal's and this one's; the flag only turns off as the score rises.
        const bool easyBefore = firstSet || easyFlag(rule_, lastShown_);
        const bool easyNow = !firstSet && easyFlag(rule_, recorded.score);
        if (recorded.easy != easyBefore && recorded.easy != easyNow) return fail(ProofVerdict::DealMismatch);
        lastShown_ = recorded.score;
        const GenerationInput input{.board = board_,
                                    .catalogue = catalogue_,
                                    .score = recorded.score,
                                    .isEasy = recorded.easy,
                                    .teachIndex = kTeachDone};
        offer_ = fitting ? produceFittingSet(input, source_) : produceMode(input, source_);
        return true;
    }

    void finishClearing() {
        while (clearing_.clearing) updateEngine(clearing_, board_, kTeachDone);
    }

    bool drop(const Move& move) {
        if (move.slot < 0 || move.slot >= kSlotCount) return fail(ProofVerdict::IllegalMove);
        const int32_t pieceId = offer_[static_cast<std::size_t>(move.slot)];
        const Shape* shape = pieceId == kNoPiece ? nullptr : shapeFor(catalogue_, pieceId);
        if (shape == nullptr || !onBoard(move.anchor.row, move.anchor.col) || !canFill(board_, *shape, move.anchor)) {
            return fail(ProofVerdict::IllegalMove);
        }
        bonusesBeforeDrop_ = bonuses_.size();
        const DropEvent event = commitDrop(board_, *shape, move.anchor, pieceColor(colorBase_, pieceId), clearing_);
        ++dropsPlayed_;
        if (event.lineBonus > 0) addBonus(event.lineBonus);
        cells_ += event.cellsPlaced;
        offer_[static_cast<std::size_t>(move.slot)] = kNoPiece;
        // The game deals the next set before the completed lines are cleared.
        if (offerEmpty(offer_) && !deal(false)) return false;
        finishClearing();
        if (!checkGameOver(board_, catalogue_, offer_).nothingFits()) return true;
        if (proof_.revive != ReviveChoice::Accepted || revived_) {
            over_ = true;
            return true;
        }
        return revive();
    }

    bool revive() {
        revived_ = true;
        if (!observe(proof_.scoreAtRevive)) return fail(ProofVerdict::ReviveMismatch);
        rule_.reviveOffered = true;
        rule_.scoreAtRevive = proof_.scoreAtRevive;
        lastShown_ = proof_.scoreAtRevive;
        bonusesBeforeDrop_ = bonuses_.size();
        if (!deal(true)) return false;
        clearing_.start(centreBlastLines());
        addBonus(kReviveBonus);
        finishClearing();
        over_ = checkGameOver(board_, catalogue_, offer_).nothingFits();
        return true;
    }

    const ShapeCatalogue& catalogue_;
    const GameProof& proof_;
    PortableRandom random_;
    PortableSource source_;
    EasyRule rule_;
    Board board_;
    Offer offer_ = kEmptyOffer;
    ClearingSequence clearing_;
    int32_t colorBase_ = 0;
    int32_t cells_ = 0;
    std::vector<int32_t> bonuses_;
    int32_t allBonuses_ = 0;
    std::size_t creditedBonuses_ = 0;
    std::size_t bonusesBeforeDrop_ = 0;
    int32_t creditedSum_ = 0;
    int32_t pendingDeals_ = 0;
    int32_t lastShown_ = 0;
    std::size_t nextDeal_ = 0;
    int32_t dropsPlayed_ = 0;
    bool over_ = false;
    bool revived_ = false;
    ProofVerdict failure_ = ProofVerdict::Verified;
};

}  // namespace

std::string_view verdictText(ProofVerdict verdict) {
    switch (verdict) {
        case ProofVerdict::Verified: return "verified";
        case ProofVerdict::OtherCatalogue: return "another catalogue";
        case ProofVerdict::EasyOutOfRange: return "easy inputs out of range";
        case ProofVerdict::TooLong: return "longer than the score allows";
        case ProofVerdict::DealMismatch: return "deal not as dealt";
        case ProofVerdict::MissingDeal: return "deal missing";
        case ProofVerdict::IllegalMove: return "illegal move";
        case ProofVerdict::MovesAfterEnd: return "moves after the end";
        case ProofVerdict::Unfinished: return "game not finished";
        case ProofVerdict::ReviveMismatch: return "revive not as recorded";
        case ProofVerdict::ExtraDeals: return "deals never made";
        case ProofVerdict::ScoreMismatch: return "score not reached";
    }
    return "unknown";
}

ProofReport replayProof(const ShapeCatalogue& catalogue, const GameProof& proof, int32_t claimedScore,
                        const EasyLimits& limits) {
    if (proof.catalogueId != catalogueIdentity(catalogue)) return {ProofVerdict::OtherCatalogue};
    if (!easyInRange(proof.easy, limits)) return {ProofVerdict::EasyOutOfRange};
    // Each drop places at least one cell, a point; each set holds three drops, plus the first
    // set and the revive's.
    const auto drops = static_cast<int64_t>(proof.drops.size());
    if (claimedScore < 0 || drops > claimedScore || static_cast<int64_t>(proof.deals.size()) > drops / kSlotCount + 2) {
        return {ProofVerdict::TooLong};
    }
    Replay replay(catalogue, proof);
    ProofReport report = replay.run();
    if (report.verified() && report.score != claimedScore) report.verdict = ProofVerdict::ScoreMismatch;
    return report;
}

}  // namespace rules
