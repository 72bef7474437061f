// SPDX-License-Identifier: MIT
// The soak test's seeded generator: every choice of a session comes from it, so a seed and a
// step count replay a session exactly.
#pragma once

#include <QString>
#include <cstdint>
#include <random>

class SoakRandom
{
public:
    explicit SoakRandom(uint64_t seed)
        : engine(seed)
    { }
    // 0 .. n - 1 (n > 0).
    int Below(int n) { return static_cast<int>(engine() % static_cast<uint64_t>(n)); }
    // low .. high inclusive.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // True with probability numerator / denominator.
    bool Chance(int numerator, int denominator) { return Below(denominator) < numerator; }
    // A double in [low, high).
    double Uniform(double low, double high)
    {
        return low + (high - low) * static_cast<double>(engine() >> 11) * 0x1.0p-53;
    }
    template <typename T, size_t N> const T& Pick(const T (&items)[N])
    {
        return items[Below(static_cast<int>(N))];
    }

private:
    std::mt19937_64 engine;
};
