/*
 * Answers rank questions from one order-statistics tree per loaded board, all behind a single
 * mutex. A board enters through `load`, after which `apply` swaps old keys for new ones. Loads and
 * successful lookups stamp the board from a shared counter, and the smallest stamp decides which
 * board leaves when a new one needs room.
 */
#include "server/RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <utility>
#include <vector>

namespace lbserver {
namespace {

// Ordered by rank: higher score first, then earlier reached. An order-statistics tree answers
// "how many keys are smaller" in O(log n).
using RankKey = std::pair<std::int64_t, std::int64_t>;
using OrderTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>,
                                   __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;

// Negating puts higher scores first: (-500, 3) sorts before (-500, 7) and (-400, 1). Equal pairs
// collapse into one entry, so two players on a board must not share both values.
RankKey keyOf(Standing standing) {
    return {-standing.score, standing.reached};
}

}  // namespace

struct RankIndex::Board {
    OrderTree tree;
    std::uint64_t lastUse = 0;
};

// At least 1, since eviction in `load` needs an existing board to erase.
RankIndex::RankIndex(size_t boardLimit) : boardLimit_(std::max<size_t>(1, boardLimit)) {}
RankIndex::~RankIndex() = default;

bool RankIndex::isLoaded(const std::string& board) {
    std::lock_guard lock(mutex_);
    return boards_.count(board) > 0;
}

bool RankIndex::load(const std::string& board, const Loader& load) {
    auto loaded = std::make_unique<Board>();
    // Filled before taking the mutex, so lookups go on during a slow read and a failed load
    // changes nothing.
    if (!load([&loaded](Standing standing) { loaded->tree.insert(keyOf(standing)); })) return false;
    std::lock_guard lock(mutex_);
    if (boards_.size() >= boardLimit_ && !boards_.count(board)) {
        auto oldest = boards_.begin();
        for (auto it = boards_.begin(); it != boards_.end(); ++it) {
            if (it->second->lastUse < oldest->second->lastUse) oldest = it;
        }
        boards_.erase(oldest);
    }
    loaded->lastUse = ++useClock_;
    boards_[board] = std::move(loaded);
    return true;
}

std::optional<std::int64_t> RankIndex::countAhead(const std::string& board, Standing standing) {
    std::lock_guard lock(mutex_);
    const auto found = boards_.find(board);
    if (found == boards_.end()) return std::nullopt;
    found->second->lastUse = ++useClock_;
    // Counts strictly smaller keys, so the player's own entry is left out.
    return static_cast<std::int64_t>(found->second->tree.order_of_key(keyOf(standing)));
}

std::optional<Standing> RankIndex::standingAt(const std::string& board, std::int64_t position) {
    std::lock_guard lock(mutex_);
    const auto found = boards_.find(board);
    if (found == boards_.end() || position < 0 ||
        static_cast<size_t>(position) >= found->second->tree.size()) {
        return std::nullopt;
    }
    found->second->lastUse = ++useClock_;
    const RankKey key = *found->second->tree.find_by_order(static_cast<size_t>(position));
    return Standing{-key.first, key.second};
}

void RankIndex::apply(const std::vector<StandingChange>& changes) {
    std::lock_guard lock(mutex_);
    for (const StandingChange& change : changes) {
        const auto found = boards_.find(change.board);
        if (found == boards_.end()) continue;
        // `before` must match the stored standing exactly, or the old key stays and the player
        // counts twice.
        if (change.before) found->second->tree.erase(keyOf(*change.before));
        found->second->tree.insert(keyOf(change.after));
    }
}

}  // namespace lbserver
