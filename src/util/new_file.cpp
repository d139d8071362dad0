#include "util/new_file.h"

#include <random>

namespace hexia {

std::uint64_t UnguessableNumber() {
    // The system's own source on both systems (getrandom, rand_s), not a
    // seeded generator.
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

} // namespace hexia
