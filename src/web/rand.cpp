// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's srand and rand, in place of its C library's: the
// desktop's sequence, so that a seed deals the same game on both.
#include <cstdlib>

#include "web/glibc_rand.h"
#include "web/web.h"

namespace {

// Unseeded, rand runs as if seeded with 1, as the C library's does.
GlibcRand generator = [] {
    GlibcRand seeded{};
    glibc_rand_seed(seeded, 1);
    return seeded;
}();

}  // namespace

GlibcRand& game_generator() { return generator; }

extern "C" {
void srand(unsigned seed) { glibc_rand_seed(generator, seed); }
int rand() { return glibc_rand_next(generator); }
}
