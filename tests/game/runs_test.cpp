// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The run scan on hand-made boards: which runs burst, in which order, and
// what each one reports.
#include <array>
#include <string>
#include <vector>

#include "model_test.h"

namespace {

// Puts hand-made boards through game_scan_runs and compares the reported runs, the score and the
// burst frames with what each case lists. The small builders assemble a case's blocks, and the
// parameterized test places them on an empty running game, scans once without a tick, and reads
// the events back from the fixture's shared list in the order the sink heard them. Two tests
// outside the table cover clearing with no marks and scanning with no sink.
struct Block {
    int32_t col, row, color;
    int32_t burst = 0;
    int32_t falling = 0;
    int32_t burst_after = -1;  // the frame expected after the scan; -1: 1 if cleared
};

// One expected report. The defaulted equality lets whole vectors be compared, so a missing, extra
// or reordered run fails as well as a wrong number.
struct Clear {
    int32_t points, count, col, row;
    bool operator==(const Clear&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type.
void PrintTo(const Clear& c, std::ostream* os) {
    *os << "{" << c.points << ", " << c.count << ", " << c.col << ", " << c.row << "}";
}

struct ScanCase {
    std::string name;
    std::vector<Block> blocks;
    std::vector<Clear> clears;
    std::vector<std::array<int32_t, 2>> intact;  // blocks that must stay unburst
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// Both ends are included: row_of(15, 0, 2, 1) gives three blocks, in columns 0, 1 and 2.
std::vector<Block> row_of(int32_t row, int32_t from, int32_t to, int32_t color) {
    std::vector<Block> blocks;
    for (int32_t c = from; c <= to; ++c) blocks.push_back({c, row, color});
    return blocks;
}

// Rows count downwards and both ends are included, so column_of(0, 12, 15, 3) gives four blocks.
std::vector<Block> column_of(int32_t col, int32_t from, int32_t to, int32_t color) {
    std::vector<Block> blocks;
    for (int32_t r = from; r <= to; ++r) blocks.push_back({col, r, color});
    return blocks;
}

// The order of the parts matters only if two name the same cell, where the later block would
// overwrite the earlier when placed.
std::vector<Block> join(std::initializer_list<std::vector<Block>> parts) {
    std::vector<Block> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ModelTest already derives from testing::Test, so only the parameter interface is added here.
class Scan : public ModelTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, FindsTheRunsOfTheBoard) {
    const ScanCase& c = GetParam();
    start_empty();
    for (const Block& b : c.blocks) put(b.col, b.row, b.color, b.burst, b.falling);
    game_scan_runs(&game);

    std::vector<Clear> clears;
    int32_t score = 0;
    // The running sum mirrors the record's score at each event. For two runs of three, the first
    // event must carry score 0 and the second 5, and the record must end at 10.
    for (const HeardEvent& h : heard) {
        ASSERT_EQ(h.event.type, EV_CLEAR);
        EXPECT_EQ(h.score, score) << "the sink hears of a run before its points are added";
        EXPECT_EQ(h.event.points, 5 * h.event.count - 10);
        clears.push_back({h.event.points, h.event.count, h.event.col, h.event.row});
        score += h.event.points;
    }
    EXPECT_EQ(clears, c.clears);
    EXPECT_EQ(game.score, score);

    for (const Block& b : c.blocks) {
        const Cell& cell = at(b.col, b.row);
        EXPECT_EQ(cell.matched, 0);
        EXPECT_EQ(cell.color, b.color) << "a burst keeps its colour until the tick empties it";
        // A frame is compared only where the case gives one; blocks that must stay at 0 are listed
        // in intact.
        if (b.burst_after >= 0) {
            EXPECT_EQ(cell.burst, b.burst_after) << b.col << "," << b.row;
        }
    }
    for (const auto& [col, row] : c.intact) EXPECT_EQ(at(col, row).burst, 0) << col << "," << row;
}

// The reported cell is the middle of the run, the lower index when the length is even: columns 0
// to 3 report column 1. Cells burst by a row run can begin a column run but not continue one. So
// in ColumnCrossingAClearedRow, rows 12 to 15 of column 1 count as four with centre 13, while rows
// 10 and 11 stay whole. A block that was already bursting keeps its frame when a new run begins at
// it.
const std::vector<ScanCase> scan_cases = {
    {"TwoRunsInOneRow",
     join({row_of(15, 0, 2, 1), row_of(15, 3, 5, 2)}),
     {{5, 3, 1, 15}, {5, 3, 4, 15}},
     {}},
    {"RunOfFourBesideTwo",
     join({row_of(15, 0, 3, 1), row_of(15, 4, 5, 2)}),
     {{10, 4, 1, 15}},
     {{4, 15}, {5, 15}}},
    {"RunOfFive", join({row_of(15, 0, 4, 1), row_of(15, 5, 5, 2)}), {{15, 5, 2, 15}}, {{5, 15}}},
    {"WholeRow", row_of(15, 0, 5, 1), {{20, 6, 2, 15}}, {}},
    {"ColumnOfFour", column_of(0, 12, 15, 3), {{10, 4, 0, 13}}, {}},
    {"ColumnOfEight", column_of(0, 8, 15, 4), {{30, 8, 0, 11}}, {}},
    {"WholeColumn", column_of(2, 0, 15, 5), {{70, 16, 2, 7}}, {}},
    {"LCornerAtTheStartOfBothArms",
     join({row_of(13, 0, 2, 1), column_of(0, 14, 15, 1)}),
     {{5, 3, 1, 13}, {5, 3, 0, 14}},
     {}},
    {"LCornerAtTheEndOfTheColumn",
     join({column_of(0, 11, 12, 1), row_of(13, 0, 2, 1)}),
     {{5, 3, 1, 13}},
     {{0, 11}, {0, 12}}},
    {"Plus",
     join({row_of(13, 0, 2, 1), {{1, 12, 1}, {1, 14, 1}}}),
     {{5, 3, 1, 13}},
     {{1, 12}, {1, 14}}},
    {"T", join({row_of(13, 0, 2, 1), column_of(1, 14, 15, 1)}), {{5, 3, 1, 13}, {5, 3, 1, 14}}, {}},
    {"ColumnCrossingAClearedRow",
     join({column_of(1, 10, 11, 1), row_of(12, 0, 2, 1), column_of(1, 13, 15, 1)}),
     {{5, 3, 1, 12}, {10, 4, 1, 13}},
     {{1, 10}, {1, 11}}},
    {"RunBeginsAtABurstingBlock",
     {{0, 15, 1, 3, 0, 3}, {1, 15, 1}, {2, 15, 1}},
     {{5, 3, 1, 15}},
     {}},
    {"BurstingBlockBreaksARun",
     {{0, 15, 1, 0, 0, 0}, {1, 15, 1, 2, 0, 2}, {2, 15, 1}, {3, 15, 1}},
     {{5, 3, 2, 15}},
     {{0, 15}}},
    {"ThreeBursting", {{0, 15, 1, 1, 0, 1}, {1, 15, 1, 2, 0, 2}, {2, 15, 1, 5, 0, 5}}, {}, {}},
    {"RunBeginsAtAFallingBlock", {{0, 15, 1, 0, 1}, {1, 15, 1}, {2, 15, 1}}, {{5, 3, 1, 15}}, {}},
    {"FallingBlockCannotEndARun",
     {{0, 15, 1}, {1, 15, 1}, {2, 15, 1, 0, 1}},
     {},
     {{0, 15}, {1, 15}, {2, 15}}},
    {"GapThenTwo", {{1, 15, 2}, {2, 15, 2}}, {}, {{1, 15}, {2, 15}}},
    {"PairsOnly",
     join({row_of(15, 0, 1, 1), row_of(15, 2, 3, 2), column_of(5, 10, 11, 3)}),
     {},
     {{0, 15}, {2, 15}, {5, 10}}},
    {"TopRowOverNothing", row_of(0, 2, 4, 6), {{5, 3, 3, 0}}, {}},
    // All row runs come first, top row first; then columns from the left.
    {"OrderOfReports",
     join(
         {column_of(0, 3, 5, 2), row_of(5, 3, 5, 2), row_of(10, 0, 2, 1), column_of(5, 12, 14, 3)}),
     {{5, 3, 4, 5}, {5, 3, 1, 10}, {5, 3, 0, 4}, {5, 3, 5, 13}},
     {}},
};

// The case names become test names, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Boards, Scan, ::testing::ValuesIn(scan_cases),
                         [](const auto& info) { return info.param.name; });

// Calls the clearing step directly, without a scan before it. The block put here has a colour but
// no matched mark, and colour alone must not make it burst.
TEST_F(ModelTest, ClearingWithNothingMarkedReportsNothing) {
    start_empty();
    put(0, 15, 1);
    game_clear_matched(&game);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(at(0, 15).burst, 0);
}

// SetUp has already registered record_event, so the sink is taken away here. Three blocks must
// still give 5 points and start bursting at frame 1 with nobody listening.
TEST_F(ModelTest, ScanWithoutASinkScoresTheSame) {
    start_empty();
    game.sink = nullptr;
    for (int32_t c = 0; c < 3; ++c) put(c, 15, 2);
    game_scan_runs(&game);
    EXPECT_EQ(game.score, 5);
    EXPECT_EQ(at(1, 15).burst, 1);
}

}  // namespace
