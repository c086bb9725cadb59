#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

namespace kestrova {

// The program's pseudo-random generator: a linear congruential generator with per-thread
// state. The same seed always yields the same sequence of numbers in 0..32767.
class FeedIdRandom {
  public:
    static void Seed(std::uint32_t seed);
    static int Next();
};

inline constexpr std::uint32_t kFeedIdCount = 32768;

// Seed from a UTC time: year + month + day + hour + minute + second + milliseconds * 23543554,
// wrapping at 32 bits (the day of the week plays no part).
std::uint32_t FeedIdSeed(const std::tm& utc, int milliseconds);

// FeedIdSeed of the current UTC time.
std::uint32_t FeedIdSeedFromClock();

// Draws a feed ID (0..32767) that is not in `taken`, after seeding the generator with `seed`.
// Returns nothing when all 32768 IDs are taken.
std::optional<std::uint32_t> DrawFreeFeedId(const std::vector<std::uint32_t>& taken,
                                            std::uint32_t seed);

}  // namespace kestrova
