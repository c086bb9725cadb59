/*
 * Picks feed IDs in 0..32767 that are not yet taken, drawing them from a small per-thread linear
 * congruential generator seeded from the UTC clock. DrawFreeFeedId reseeds that generator on each
 * call, so a given seed and taken list always give the same ID.
 */
#include "core/model/feed_id.h"

#include <bitset>
#include <chrono>

namespace kestrova {
namespace {

// Each thread starts from state 1 until Seed is called.
thread_local std::uint32_t randomState = 1;

}  // namespace

void FeedIdRandom::Seed(std::uint32_t seed) {
    randomState = seed;
}

int FeedIdRandom::Next() {
    randomState = randomState * 214013u + 2531011u;
    // This takes bits 16 to 30 of the state, so the result always lies in 0..32767.
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

std::uint32_t FeedIdSeed(const std::tm& utc, int milliseconds) {
    std::uint32_t seed =
        static_cast<std::uint32_t>(utc.tm_year + 1900) +
        static_cast<std::uint32_t>(utc.tm_mon + 1) + static_cast<std::uint32_t>(utc.tm_mday) +
        static_cast<std::uint32_t>(utc.tm_hour) + static_cast<std::uint32_t>(utc.tm_min) +
        static_cast<std::uint32_t>(utc.tm_sec);
    // Unsigned arithmetic wraps modulo 2^32. For example, milliseconds 2 adds 47087108.
    seed += static_cast<std::uint32_t>(milliseconds) * 23543554u;
    return seed;
}

std::uint32_t FeedIdSeedFromClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The milliseconds are the fraction of the same instant's current second.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    return FeedIdSeed(utc, static_cast<int>(millis));
}

std::optional<std::uint32_t> DrawFreeFeedId(const std::vector<std::uint32_t>& taken,
                                            std::uint32_t seed) {
    std::bitset<kFeedIdCount> used;
    for (const std::uint32_t id : taken) {
        // IDs outside the range could never be drawn, so they are ignored. Duplicates just set the
        // same bit.
        if (id < kFeedIdCount) {
            used.set(id);
        }
    }
    if (used.all()) {
        return std::nullopt;
    }
    FeedIdRandom::Seed(seed);
    // The generator's high bits run through every value, so a free one turns up; the bound
    // only keeps an almost full group from drawing for long.
    for (int attempt = 0; attempt < 1 << 20; ++attempt) {
        const auto candidate = static_cast<std::uint32_t>(FeedIdRandom::Next());
        if (!used[candidate]) {
            return candidate;
        }
    }
    // This is reached only when every draw hit a taken ID; the lowest free ID is returned.
    for (std::uint32_t id = 0; id < kFeedIdCount; ++id) {
        if (!used[id]) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace kestrova
