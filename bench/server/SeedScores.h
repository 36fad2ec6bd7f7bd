#pragma once

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace lbbench {

// Gives players 0 … players−1 a score each from `threads` threads, so that the store's group
// commits fill up. Each thread has its own fixed generator: the same players get the same scores in
// every run with the same thread count. `submit(player, score)` writes one; false stops the seeding.
template <class Submit>
bool seedScores(int players, int threads, Submit submit) {
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> seeders;
    for (int t = 0; t < threads; ++t) {
        seeders.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = next++; i < players && ok; i = next++) {
                const int score = std::uniform_int_distribution<int>(0, 1'000'000)(random);
                if (!submit(i, score)) ok = false;
            }
        });
    }
    for (std::thread& seeder : seeders) seeder.join();
    return ok;
}

}  // namespace lbbench
