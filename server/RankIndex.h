#pragma once
// Positions on the busiest boards, kept in memory so that a player's rank costs O(log n) instead of
// a count over everyone ahead. The store stays the truth: a board's ranks are loaded from it on first
// use and then follow every committed change; boards not asked about for a while are dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lbserver {

/// Where a player stands on a board: score (higher first) and the order it was reached in.
struct Standing {
    std::int64_t score = 0;
    std::int64_t reached = 0;
};

/// One committed change of a player's standing on a board.
struct StandingChange {
    std::string board;               // a key naming the board
    std::optional<Standing> before;  // empty when the player was not on the board
    Standing after;
};

/// The in-memory ranks of the most recently used boards; thread-safe.
class RankIndex {
public:
    /// Keeps at most `boardLimit` boards in memory.
    explicit RankIndex(size_t boardLimit = 8);
    ~RankIndex();

    /// Fills a board's ranks from the store; calls `add` for every standing, false on failure.
    using Loader = std::function<bool(const std::function<void(Standing)>& add)>;

    /// True when the board's ranks are in memory.
    bool isLoaded(const std::string& board);

    /// Loads the board with `load` (the caller keeps writers out meanwhile); false when it failed.
    bool load(const std::string& board, const Loader& load);

    /// How many players stand ahead of `standing`; empty when the board is not loaded.
    std::optional<std::int64_t> countAhead(const std::string& board, Standing standing);

    /// The standing at zero-based `position`; empty when the board is not loaded or is shorter.
    std::optional<Standing> standingAt(const std::string& board, std::int64_t position);

    /// Applies committed changes to the boards in memory; others learn them when loaded.
    void apply(const std::vector<StandingChange>& changes);

private:
    struct Board;
    std::mutex mutex_;
    size_t boardLimit_;
    std::uint64_t useClock_ = 0;
    std::map<std::string, std::unique_ptr<Board>> boards_;
};

}  // namespace lbserver
