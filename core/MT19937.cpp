/*
 * Fills and renews the 624 state words from which the inline NextWord draws. The seeders set the
 * position to N, so the next draw calls Twist, which renews the block in place and returns the
 * position to 0. SetState can resume inside a block, and an unseeded generator is seeded by Twist
 * itself.
 */
#include "core/MT19937.h"

#include <chrono>

namespace {
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;
constexpr uint32_t Mag01[2] = {0u, 0x9908B0DFu};
} // namespace

void MT19937::Seed(uint32_t seed)
{
    uint32_t x = seed;
    for (int i = 0; i < N; ++i) {
        // Each word joins the upper halves of two successive congruential values.
        words_[i] = x & 0xFFFF0000u;
        x = 69069u * x + 1u;
        words_[i] |= (x & 0xFFFF0000u) >> 16;
        x = 69069u * x + 1u;
    }
    position_ = N;
}

void MT19937::SeedKey(uint64_t key)
{
    uint64_t x = key;
    for (int i = 0; i < N; i += 2) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        words_[i] = uint32_t(z >> 32);
        words_[i + 1] = uint32_t(z);
    }
    // An all-zero state would stay zero; the sequence never gives 312 zero outputs, but
    // the generator must not depend on that.
    words_[0] |= 0x80000000u;
    position_ = N;
}

void MT19937::SetState(const uint32_t words[N], int position)
{
    for (int i = 0; i < N; ++i)
        words_[i] = words[i];
    position_ = (position < 0 || position > Unseeded) ? Unseeded : position;
}

void MT19937::SeedFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Seed(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
}

void MT19937::Twist()
{
    if (position_ == Unseeded)
        Seed(DefaultSeed);
    int k = 0;
    uint32_t y;
    // Word k + M still belongs to the old block here; the next loop wraps round to words already
    // renewed.
    for (; k < N - M; ++k) {
        y = (words_[k] & UpperMask) | (words_[k + 1] & LowerMask);
        words_[k] = words_[k + M] ^ (y >> 1) ^ Mag01[y & 1u];
    }
    for (; k < N - 1; ++k) {
        y = (words_[k] & UpperMask) | (words_[k + 1] & LowerMask);
        words_[k] = words_[k + (M - N)] ^ (y >> 1) ^ Mag01[y & 1u];
    }
    // The last word pairs with words_[0], which is already new.
    y = (words_[N - 1] & UpperMask) | (words_[0] & LowerMask);
    words_[N - 1] = words_[M - 1] ^ (y >> 1) ^ Mag01[y & 1u];
    position_ = 0;
}
