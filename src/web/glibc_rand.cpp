// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "web/glibc_rand.h"

namespace {

constexpr int WORDS = 34;
constexpr int SHORT_LAG = 3;
constexpr int LONG_LAG = 31;
constexpr int32_t MODULUS = 2147483647;  // 2^31 - 1
constexpr int32_t MULTIPLIER = 16807;
// The first sums are thrown away: they still show the seed.
constexpr int DISCARDED = 310;

// 16807 x mod 2^31 - 1 without overflow (Schrage's way), kept positive.
int32_t congruence_step(int32_t x) {
    const int32_t quotient = MODULUS / MULTIPLIER;   // 127773
    const int32_t remainder = MODULUS % MULTIPLIER;  // 2836
    int32_t next = MULTIPLIER * (x % quotient) - remainder * (x / quotient);
    if (next < 0) next += MODULUS;
    return next;
}

uint32_t next_sum(GlibcRand& generator) {
    auto word = [&](int lag) { return generator.words[(generator.oldest + WORDS - lag) % WORDS]; };
    const uint32_t sum = word(LONG_LAG) + word(SHORT_LAG);
    generator.words[generator.oldest] = sum;
    generator.oldest = (generator.oldest + 1) % WORDS;
    return sum;
}

}  // namespace

void glibc_rand_seed(GlibcRand& generator, unsigned seed) {
    // Seed 0 would keep every word 0.
    generator.words[0] = seed == 0 ? 1 : seed;
    for (int i = 1; i < LONG_LAG; ++i)
        generator.words[i] =
            static_cast<uint32_t>(congruence_step(static_cast<int32_t>(generator.words[i - 1])));
    for (int i = LONG_LAG; i < WORDS; ++i) generator.words[i] = generator.words[i - LONG_LAG];
    generator.oldest = 0;
    for (int i = 0; i < DISCARDED; ++i) next_sum(generator);
}

int glibc_rand_next(GlibcRand& generator) { return static_cast<int>(next_sum(generator) >> 1); }

bool glibc_rand_possible(const GlibcRand& generator) {
    if (generator.oldest < 0 || generator.oldest >= WORDS) return false;
    // The word `age` places after the oldest.
    auto word = [&](int age) { return generator.words[(generator.oldest + age) % WORDS]; };
    for (int age = LONG_LAG; age < WORDS; ++age) {
        if (word(age) != word(age - SHORT_LAG) + word(age - LONG_LAG)) return false;
    }
    return true;
}
