// The Mersenne Twister MT19937 with the 1998 seeding (69069 linear congruential fill),
// which differs from the seeding of later versions and of std::mt19937's seed(). Runs are
// reproducible only through this exact seeding, so it is kept as it stands.
//
// The program owns one instance and hands it to the tracer and the swarm optimiser.
// Drawing is on the tracer's hot path: no allocation, no locking.
#pragma once

#include <cstdint>

class MT19937 {
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    // Position of a generator that was never seeded; the first draw then seeds with 4357.
    static constexpr int Unseeded = N + 1;
    static constexpr uint32_t DefaultSeed = 4357u;

    // Fills all words from the seed; the next draw twists first.
    void Seed(uint32_t seed);

    // Seeds from a high-resolution clock. No other generator of the process is touched.
    void SeedFromClock();

    // Fills all words from a 64-bit key by the SplitMix64 sequence; the next draw twists
    // first. Distinct keys give unrelated states (no two keys share a state, unlike two
    // 32-bit seeds that may collide among a hundred thousand streams), which is what one
    // stream per unit of work needs.
    void SeedKey(uint64_t key);

    // The next tempered 32-bit output word.
    uint32_t NextWord()
    {
        if (position_ >= N)
            Twist();
        uint32_t y = words_[position_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // Uniform in [0, 1): the word times 2^-32, exact in extended precision.
    long double UniformClosedOpen() { return static_cast<long double>(NextWord()) * 0x1p-32L; }

    // Uniform in (0, 1): a zero word is skipped, so the result is a multiple of 2^-32
    // between 2^-32 and 1 - 2^-32.
    long double UniformOpen()
    {
        double v;
        do {
            v = static_cast<double>(UniformClosedOpen());
        } while (!(v > 0.0));
        return v;
    }

    // 0..624 while in use, 625 before any seeding.
    int Position() const { return position_; }
    // Raw state word i (0..623), for checks against other implementations.
    uint32_t StateWord(int i) const { return words_[i]; }
    // Restores a saved state: 624 raw words and a position (0..625; out of range means unseeded).
    void SetState(const uint32_t words[N], int position);

private:
    void Twist();

    uint32_t words_[N] = {};
    int position_ = Unseeded;
};
