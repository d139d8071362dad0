#include "util/new_file.h"

#include <atomic>
#include <chrono>
#include <random>

namespace hexia {

std::uint64_t UnguessableNumber() {
    try {
        // The system's own source on both systems (getrandom, rand_s), not a
        // seeded generator.
        std::random_device random;
        return (static_cast<std::uint64_t>(random()) << 32) ^ random();
    } catch (...) {
        // No random source: the clock at least keeps names apart, and
        // exclusive creation still keeps a planted link from being followed.
        static std::atomic<std::uint64_t> counter{0};
        const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15ull + counter++;
    }
}

} // namespace hexia
