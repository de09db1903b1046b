// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The C library generator the desktop game runs on: an additive feedback
// generator over 34 words, seeded through a multiplicative congruence. The
// browser's own C library has another rand, and the same seed would deal
// other blocks, so the browser edition's srand and rand are these.
#pragma once

#include <array>
#include <cstdint>

struct GlibcRand {
    std::array<uint32_t, 34> words;  // the last 34 sums, oldest at `oldest`
    int oldest;
};

void glibc_rand_seed(GlibcRand& generator, unsigned seed);
// 0 to 2^31 - 1.
int glibc_rand_next(GlibcRand& generator);
// Whether a state could be the generator's, as a kept game's must: its
// oldest word on the ring, and its three newest the sums of the words their
// lags name, as every sum the generator gives is.
bool glibc_rand_possible(const GlibcRand& generator);
