// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The kept form of a running game: every moment of real games is kept and
// read back as it was, the program resumes it paused with its sink, and a
// table of damaged, tampered and foreign forms is refused with its reason.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "program/program.h"
#include "program/state.h"
#include "view/view.h"
#include "view_fixture.h"

namespace {

const std::vector<uint8_t> PLATFORM_PART = {1, 2, 3, 250};

bool same_kept(const KeptProgram& a, const KeptProgram& b) {
    // The record and the program's numbers are plain integers: a byte-wise
    // look at the written forms compares every one of them.
    return kept_write(a, {}) == kept_write(b, {});
}

// The program plays the fixture's game, the view's cues its sink.
class Kept : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        program = Program{&game, Command{}};
        game_set_sink(&game, on_game_event);
        gravity_divider = hurry_divider = spawn_counter = burst_divider = 0;
        frame_counter = 0;
        bonus_popup = BonusPopup{};
        Mix_VolumeMusic(MUSIC_START_VOLUME);
    }
    void TearDown() override {
        program = Program{};
        ViewTest::TearDown();
    }

    // A command of a random game: mostly ticks, now and then a move, a swap,
    // a point, a pause, the earthquake or a new game.
    void random_step(std::mt19937& chance) {
        const int roll = static_cast<int>(chance() % 100);
        if (roll < 70) {
            program_tick();
            return;
        }
        Command command{CMD_SWAP, 0, 0};
        if (roll < 80)
            command.type = CMD_UP + static_cast<int32_t>(chance() % 4);
        else if (roll < 88)
            command = {CMD_POINT, int32_t(chance() % 8) - 1, int32_t(chance() % 18) - 1};
        else if (roll < 90)
            command.type = CMD_PAUSE;
        else if (roll == 90)
            command.type = CMD_QUAKE;
        else if (roll == 91 && chance() % 8 == 0)
            command.type = CMD_NEW_GAME;
        game_command(&game, &command);
    }

    std::vector<uint8_t> keep_now() { return kept_write(program_kept(), PLATFORM_PART); }
};

TEST_F(Kept, EveryMomentOfRealGamesIsKeptAndReadBackAsItWas) {
    // Moments with what the checks look at: the bonus figure in flight, a
    // block falling, one bursting, the earth shaking, the score shown above.
    std::array<int, 5> seen{};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::srand(seed);
        std::mt19937 chance(seed);
        game_new(&game);
        for (int step = 0; step < 6000; ++step) {
            random_step(chance);
            if (game.phase == PHASE_OVER) game_new(&game);
            if (game.phase != PHASE_RUNNING && game.phase != PHASE_PAUSED) continue;
            const std::vector<uint8_t> bytes = keep_now();
            KeptProgram back{};
            std::vector<uint8_t> part;
            const KeptRead read = kept_read(bytes.data(), bytes.size(), back, part);
            ASSERT_EQ(read.verdict, KeptVerdict::read)
                << "seed " << seed << " step " << step << ": " << read.why;
            ASSERT_TRUE(same_kept(back, program_kept())) << "seed " << seed << " step " << step;
            ASSERT_EQ(part, PLATFORM_PART);
            bool falling = false, bursting = false;
            for (const auto& column : game.board) {
                for (const Cell& cell : column) {
                    falling = falling || (cell.color != 0 && cell.falling != 0);
                    bursting = bursting || (cell.color != 0 && cell.burst != 0);
                }
            }
            seen[0] += bonus_popup.active;
            seen[1] += falling;
            seen[2] += bursting;
            seen[3] += game.shake != 0;
            seen[4] += game.shown_score > game.score;
        }
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 0) << i;
}

TEST_F(Kept, ResumedGameGoesOnPausedWithItsSinkAsTheKeptOne) {
    std::srand(7);
    std::mt19937 chance(7);
    game_new(&game);
    while (game.ticks < 900 || game.phase != PHASE_RUNNING) {
        random_step(chance);
        if (game.phase == PHASE_OVER) game_new(&game);
    }
    const KeptProgram kept = program_kept();
    Mix_VolumeMusic(20);
    // Another game in its place, then the kept one back.
    game_new(&game);
    game_set_sink(&game, nullptr);
    frame_counter = 3;
    program_resume(kept);
    EXPECT_EQ(game.phase, PHASE_PAUSED);
    EXPECT_EQ(game.sink, nullptr);
    EXPECT_EQ(Mix_VolumeMusic(-1), MUSIC_START_VOLUME);
    KeptProgram paused = kept;
    paused.game.phase = PHASE_PAUSED;
    EXPECT_TRUE(same_kept(program_kept(), paused));
    // A paused game is kept paused.
    program_resume(paused);
    EXPECT_EQ(game.phase, PHASE_PAUSED);
}

// The kept form of a game some way in, with the bonus figure in flight and
// the earthquake spent, for the table to spoil.
KeptProgram sample_game() {
    KeptProgram kept{};
    GameState& game = kept.game;
    game.phase = PHASE_RUNNING;
    game.color_count = COLOR_COUNT;
    game.cursor_col = 2;
    game.cursor_row = 9;
    game.ticks = 500;
    game.score = 40;
    game.shown_score = 70;
    game.shake = 12;
    for (int32_t col = 0; col < BOARD_COLS; ++col) {
        for (int32_t row = 8; row < BOARD_ROWS; ++row)
            game.board[col][row].color = 1 + (col + row) % 6;
    }
    game.board[2][7] = Cell{3, 1, 1, 0, 0};
    game.board[4][12].burst = 4;
    kept.gravity_divider = 1;
    kept.hurry_divider = 33;
    kept.spawn_counter = 17;
    kept.burst_divider = 2;
    kept.frame_counter = 15;
    kept.bonus_popup = BonusPopup{64, 200, 3, -20, 10, true};
    kept.music_volume = 54;
    return kept;
}

uint32_t checksum(const std::vector<uint8_t>& bytes, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The form with a field of the header changed and the checksum made right.
std::vector<uint8_t> with_header(size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = kept_write(sample_game(), PLATFORM_PART);
    put32(bytes, at, value);
    put32(bytes, bytes.size() - 4, checksum(bytes, bytes.size() - 4));
    return bytes;
}

TEST(KeptForm, TheSampleIsRead) {
    const std::vector<uint8_t> bytes = kept_write(sample_game(), PLATFORM_PART);
    KeptProgram back{};
    std::vector<uint8_t> part;
    const KeptRead read = kept_read(bytes.data(), bytes.size(), back, part);
    EXPECT_EQ(read.verdict, KeptVerdict::read) << read.why;
    EXPECT_TRUE(same_kept(back, sample_game()));
    // Small enough to write at every pause.
    EXPECT_LT(bytes.size(), 1024u);
}

struct Spoiled {
    const char* what;
    std::function<void(KeptProgram&)> change;
};

// A block falling as the game drops it, and a gap marked as moved.
constexpr Cell FALLING_BLOCK{2, 1, 0, 0, 0};
constexpr Cell MOVED_GAP{0, 1, 1, 0, 0};

TEST(KeptForm, AGameNoGameCanReachIsRefused) {
    const Spoiled table[] = {
        {"help phase", [](KeptProgram& k) { k.game.phase = PHASE_HELP; }},
        {"game over", [](KeptProgram& k) { k.game.phase = PHASE_OVER; }},
        {"unknown phase", [](KeptProgram& k) { k.game.phase = 1; }},
        {"five colours", [](KeptProgram& k) { k.game.color_count = 5; }},
        {"colour 7", [](KeptProgram& k) { k.game.board[0][15].color = 7; }},
        {"colour 255", [](KeptProgram& k) { k.game.board[5][0].color = 255; }},
        {"falling 2", [](KeptProgram& k) { k.game.board[1][10].falling = 2; }},
        {"burst 6", [](KeptProgram& k) { k.game.board[1][10].burst = 6; }},
        {"matched", [](KeptProgram& k) { k.game.board[3][14].matched = 1; }},
        {"falling in the top row", [](KeptProgram& k) { k.game.board[3][0] = FALLING_BLOCK; }},
        {"moved, resting", [](KeptProgram& k) { k.game.board[2][7].falling = 0; }},
        {"moved, empty", [](KeptProgram& k) { k.game.board[2][5] = MOVED_GAP; }},
        {"cursor col 5", [](KeptProgram& k) { k.game.cursor_col = BOARD_COLS - 1; }},
        {"cursor row -1", [](KeptProgram& k) { k.game.cursor_row = -1; }},
        {"negative score", [](KeptProgram& k) { k.game.score = -5; }},
        {"negative shown score", [](KeptProgram& k) { k.game.shown_score = -1; }},
        {"negative ticks", [](KeptProgram& k) { k.game.ticks = -1; }},
        {"score beyond the ticks", [](KeptProgram& k) { k.game.score = 960 * 500 + 1; }},
        {"shown above the price",
         [](KeptProgram& k) { k.game.shown_score = 40 + QUAKE_PRICE + 1; }},
        {"shown above, quake unused",
         [](KeptProgram& k) {
             k.game.quake_ready = 1;
             k.game.shake = 0;
         }},
        {"shaking, quake unused",
         [](KeptProgram& k) {
             k.game.quake_ready = 1;
             k.game.shown_score = 0;
         }},
        {"quake flag 2", [](KeptProgram& k) { k.game.quake_ready = 2; }},
        {"shake 41", [](KeptProgram& k) { k.game.shake = QUAKE_TICKS + 1; }},
        {"gravity 3", [](KeptProgram& k) { k.gravity_divider = GRAVITY_THRESHOLD + 1; }},
        {"hurry 71", [](KeptProgram& k) { k.hurry_divider = HURRY_THRESHOLD + 1; }},
        {"spawn -1", [](KeptProgram& k) { k.spawn_counter = -1; }},
        {"spawn 41", [](KeptProgram& k) { k.spawn_counter = FIRST_SPAWN_THRESHOLD + 1; }},
        {"burst counter 3", [](KeptProgram& k) { k.burst_divider = BURST_THRESHOLD + 1; }},
        {"frame 16", [](KeptProgram& k) { k.frame_counter = FRAME_CYCLE; }},
        {"figure falling", [](KeptProgram& k) { k.bonus_popup.vy = 5; }},
        {"figure of 7 points", [](KeptProgram& k) { k.bonus_popup.points = 7; }},
        {"figure off the top", [](KeptProgram& k) { k.bonus_popup.y = -3; }},
        {"music 129", [](KeptProgram& k) { k.music_volume = MIX_MAX_VOLUME + 1; }},
        {"music -1", [](KeptProgram& k) { k.music_volume = -1; }},
    };
    for (const Spoiled& row : table) {
        KeptProgram spoiled = sample_game();
        row.change(spoiled);
        const std::vector<uint8_t> bytes = kept_write(spoiled, PLATFORM_PART);
        KeptProgram back = sample_game();
        back.game.score = 12345;
        std::vector<uint8_t> part = {9};
        const KeptRead read = kept_read(bytes.data(), bytes.size(), back, part);
        EXPECT_EQ(read.verdict, KeptVerdict::damaged) << row.what;
        EXPECT_STRNE(read.why, "") << row.what;
        // Nothing is handed on from a form refused.
        EXPECT_EQ(back.game.score, 12345) << row.what;
        EXPECT_EQ(part, std::vector<uint8_t>{9}) << row.what;
    }
    // An idle figure's numbers are left from its last flight and never read.
    KeptProgram idle = sample_game();
    idle.bonus_popup = BonusPopup{-4, -9, 3, -20, 10, false};
    const std::vector<uint8_t> bytes = kept_write(idle, {});
    KeptProgram back{};
    std::vector<uint8_t> part;
    EXPECT_EQ(kept_read(bytes.data(), bytes.size(), back, part).verdict, KeptVerdict::read);
}

TEST(KeptForm, DamagedOrForeignBytesAreRefused) {
    const std::vector<uint8_t> good = kept_write(sample_game(), PLATFORM_PART);
    std::vector<uint8_t> flipped = good;
    flipped[100] ^= 0x10;
    std::vector<uint8_t> run_on = good;
    run_on.push_back(0);
    std::vector<uint8_t> huge(KEPT_MOST_BYTES + 1, 0);
    std::copy(good.begin(), good.begin() + 4, huge.begin());
    put32(huge, 8, static_cast<uint32_t>(huge.size()));
    put32(huge, huge.size() - 4, checksum(huge, huge.size() - 4));
    const std::string text = "{\"best\": 12}";
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        KeptVerdict verdict;
    };
    const Row table[] = {
        {"nothing", {}, KeptVerdict::damaged},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), KeptVerdict::damaged},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 9), KeptVerdict::damaged},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12),
         KeptVerdict::damaged},
        {"a byte more", run_on, KeptVerdict::damaged},
        {"a bit flipped", flipped, KeptVerdict::damaged},
        {"huge", huge, KeptVerdict::damaged},
        {"fields short", with_header(good.size() - 8 - PLATFORM_PART.size(), 2),
         KeptVerdict::damaged},
        {"an older form", with_header(4, KEPT_VERSION - 1), KeptVerdict::older_version},
        {"a newer form", with_header(4, KEPT_VERSION + 1), KeptVerdict::newer_version},
    };
    for (const Row& row : table) {
        KeptProgram back{};
        std::vector<uint8_t> part;
        EXPECT_EQ(kept_read(row.bytes.data(), row.bytes.size(), back, part).verdict, row.verdict)
            << row.what;
    }
}

}  // namespace
