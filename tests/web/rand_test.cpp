// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's generator against the desktop's C library, whose
// rand the desktop game runs on: the same numbers for every seed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "web/glibc_rand.h"

namespace {

constexpr int NUMBERS_EACH = 1000;

// 0 and 1 give the same sequence; the rest are the small, the large past
// 2^31 (a negative seed to the generator's first word) and clock seeds.
constexpr unsigned SEEDS[] = {0,          1,          2,          3,          5,
                              42,         127773,     16807,      2147483646, 2147483647,
                              2147483648, 2147483649, 4294967295, 1700000000, 1767225600};

class GlibcRandTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(GlibcRandTest, GivesTheDesktopsNumbers) {
    GlibcRand ours{};
    glibc_rand_seed(ours, GetParam());
    std::srand(GetParam());
    for (int i = 0; i < NUMBERS_EACH; ++i) {
        const int desktop = std::rand();
        ASSERT_EQ(glibc_rand_next(ours), desktop) << "number " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GlibcRandTest, ::testing::ValuesIn(SEEDS));

TEST(GlibcRand, SeedsAnewFromTheStart) {
    GlibcRand ours{};
    glibc_rand_seed(ours, 7);
    const int first = glibc_rand_next(ours);
    glibc_rand_next(ours);
    glibc_rand_seed(ours, 7);
    EXPECT_EQ(glibc_rand_next(ours), first);
}

// A kept game's generator must be one a seed gives: every state the
// generator passes through is, and one with a word of the last sums or of
// those they were made of changed, or with the ring's start moved, is not.
TEST(GlibcRand, KnowsTheStatesASeedGives) {
    for (unsigned seed : SEEDS) {
        GlibcRand ours{};
        glibc_rand_seed(ours, seed);
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(glibc_rand_possible(ours)) << seed << " after " << i;
            glibc_rand_next(ours);
        }
        for (int age : {0, 1, 2, 28, 29, 30, 31, 32, 33}) {
            GlibcRand changed = ours;
            changed.words[(ours.oldest + age) % 34] ^= 1u << (age % 32);
            EXPECT_FALSE(glibc_rand_possible(changed)) << seed << " word of age " << age;
        }
        for (int oldest : {ours.oldest + 1, -1, 34}) {
            GlibcRand moved = ours;
            moved.oldest = oldest % 35;
            EXPECT_FALSE(glibc_rand_possible(moved)) << seed << " oldest " << oldest;
        }
    }
}

}  // namespace
