#pragma once
// The shared HTTP client's handlers run only when someone dispatches them; the game does it
// once per frame from a director frame hook that this installs.

namespace tesk {

/// Makes sure a director frame hook dispatches the shared HTTP client's completed requests.
/// Called before every leaderboard request, so a director reset (tests) cannot leave replies
/// undelivered; installs at most one hook at a time.
void dispatchHttpEachFrame();

}  // namespace tesk
