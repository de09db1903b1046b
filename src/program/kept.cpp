// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The kept form of a running game, its checks, and the program's door to it.
#include "program/kept.h"

#include <SDL_mixer.h>

#include <array>
#include <cstring>

#include "media/media.h"
#include "program/program.h"
#include "program/state.h"

namespace {

constexpr std::array<uint8_t, 4> MARKER = {'b', 'r', 'v', 'k'};
constexpr size_t HEADER_BYTES = 12;  // marker, version, size
constexpr size_t CHECKSUM_BYTES = 4;
constexpr size_t CELL_FIELDS = 5;
constexpr size_t CELL_BYTES = BOARD_COLS * BOARD_ROWS * CELL_FIELDS;
// The record's nine numbers, the four counters, the frame counter, the six
// of the bonus figure and the music's level.
constexpr size_t NUMBER_COUNT = 9 + 4 + 1 + 6 + 1;
constexpr size_t FIXED_BYTES = HEADER_BYTES + CELL_BYTES + NUMBER_COUNT * 4 + 4 + CHECKSUM_BYTES;

// The most a tick can score: every cell in one run of its row and one of
// its column, five points each. Only ticks of play score.
constexpr int64_t MOST_POINTS_A_TICK = 2 * BOARD_COLS * BOARD_ROWS * 5;
// The bonus figure rises 12 to 27 pixels a frame (cues.cpp) and drifts
// toward the well's middle from a cell's corner.
constexpr int32_t POPUP_FASTEST_RISE = -27;
constexpr int32_t POPUP_SLOWEST_RISE = -12;
constexpr int32_t POPUP_FASTEST_DRIFT = 10;
constexpr int32_t POPUP_POINT_STEP = 5;

uint32_t fnv1a(const uint8_t* bytes, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The numbers in the form's order, to write and to read alike.
template <typename Kept, typename Visit>
void each_number(Kept& kept, Visit visit) {
    auto& game = kept.game;
    for (auto* field :
         {&game.phase, &game.color_count, &game.cursor_col, &game.cursor_row, &game.score,
          &game.shown_score, &game.ticks, &game.quake_ready, &game.shake, &kept.gravity_divider,
          &kept.hurry_divider, &kept.spawn_counter, &kept.burst_divider, &kept.frame_counter,
          &kept.bonus_popup.x, &kept.bonus_popup.y, &kept.bonus_popup.vx, &kept.bonus_popup.vy,
          &kept.bonus_popup.points}) {
        visit(*field);
    }
}

bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
bool flag(int32_t value) { return value == 0 || value == 1; }

// What a game cannot have made, or "".
const char* unreachable_cell(const GameState& game) {
    for (int32_t col = 0; col < BOARD_COLS; ++col) {
        for (int32_t row = 0; row < BOARD_ROWS; ++row) {
            const Cell& cell = game.board[col][row];
            if (!within(cell.color, 0, game.color_count)) return "a colour out of range";
            if (!flag(cell.falling) || !flag(cell.moved)) return "a cell's flag out of range";
            if (!within(cell.burst, 0, BURST_FRAMES)) return "a burst frame out of range";
            // The scan that marks a run clears it at once.
            if (cell.matched != 0) return "a cell still matched";
            // Blocks come into the top row by a drop, resting, and leave it by falling.
            if (row == 0 && (cell.falling != 0 || cell.moved != 0))
                return "a block falling in the top row";
            // Gravity marks what it moves falling; every tick starts by unmarking it.
            if (cell.moved != 0 && (cell.color == 0 || cell.falling == 0))
                return "a moved cell not falling";
        }
    }
    return "";
}

const char* unreachable_game(const KeptProgram& kept) {
    const GameState& game = kept.game;
    if (game.phase != PHASE_RUNNING && game.phase != PHASE_PAUSED) return "no game on";
    if (game.color_count != COLOR_COUNT) return "another count of colours";
    if (!within(game.cursor_col, 0, BOARD_COLS - 2) || !within(game.cursor_row, 0, BOARD_ROWS - 1))
        return "the cursor off the board";
    if (game.ticks < 0) return "negative ticks";
    if (game.score < 0 || game.shown_score < 0) return "a negative score";
    if (game.score > MOST_POINTS_A_TICK * game.ticks)
        return "more points than the ticks could make";
    if (!flag(game.quake_ready) || !within(game.shake, 0, QUAKE_TICKS))
        return "the earthquake out of range";
    if (game.quake_ready && game.shake != 0) return "a shake before the earthquake";
    // The shown score only lags behind the score, or stands above it by the
    // earthquake's price once that is paid.
    const int32_t above = game.quake_ready ? 0 : QUAKE_PRICE;
    if (int64_t(game.shown_score) > int64_t(game.score) + above) return "a shown score too high";
    if (const char* cell = unreachable_cell(game); *cell) return cell;
    if (!within(kept.gravity_divider, 0, GRAVITY_THRESHOLD) ||
        !within(kept.hurry_divider, 0, HURRY_THRESHOLD) ||
        !within(kept.spawn_counter, 0, FIRST_SPAWN_THRESHOLD) ||
        !within(kept.burst_divider, 0, BURST_THRESHOLD))
        return "a tick counter out of its cycle";
    if (!within(kept.frame_counter, 0, FRAME_CYCLE - 1))
        return "the frame counter out of its cycle";
    const BonusPopup& popup = kept.bonus_popup;
    if (popup.active) {
        if (!within(popup.x, 0, WINDOW_WIDTH * 4) || !within(popup.y, 0, WINDOW_HEIGHT) ||
            !within(popup.vx, -POPUP_FASTEST_DRIFT, POPUP_FASTEST_DRIFT) ||
            !within(popup.vy, POPUP_FASTEST_RISE, POPUP_SLOWEST_RISE) ||
            popup.points < POPUP_POINT_STEP || popup.points % POPUP_POINT_STEP != 0)
            return "a bonus figure no run launched";
    }
    if (!within(kept.music_volume, 0, MIX_MAX_VOLUME)) return "the music's level out of range";
    return "";
}

}  // namespace

std::vector<uint8_t> kept_write(const KeptProgram& kept,
                                const std::vector<uint8_t>& platform_part) {
    std::vector<uint8_t> out(MARKER.begin(), MARKER.end());
    out.reserve(FIXED_BYTES + platform_part.size());
    put32(out, KEPT_VERSION);
    put32(out, static_cast<uint32_t>(FIXED_BYTES + platform_part.size()));
    for (const auto& column : kept.game.board) {
        for (const Cell& cell : column) {
            for (int32_t value : {cell.color, cell.falling, cell.moved, cell.burst, cell.matched})
                out.push_back(static_cast<uint8_t>(value));
        }
    }
    each_number(kept, [&](const int32_t& value) { put32(out, static_cast<uint32_t>(value)); });
    put32(out, kept.bonus_popup.active ? 1 : 0);
    put32(out, static_cast<uint32_t>(kept.music_volume));
    put32(out, static_cast<uint32_t>(platform_part.size()));
    out.insert(out.end(), platform_part.begin(), platform_part.end());
    put32(out, fnv1a(out.data(), out.size()));
    return out;
}

KeptRead kept_read(const uint8_t* bytes, size_t size, KeptProgram& kept,
                   std::vector<uint8_t>& platform_part) {
    auto damaged = [](const char* why) { return KeptRead{KeptVerdict::damaged, why}; };
    if (size < HEADER_BYTES + CHECKSUM_BYTES ||
        std::memcmp(bytes, MARKER.data(), MARKER.size()) != 0)
        return damaged("not a kept game");
    if (size > KEPT_MOST_BYTES) return damaged("too large");
    if (get32(bytes + 8) != size) return damaged("cut short or run on");
    if (get32(bytes + size - CHECKSUM_BYTES) != fnv1a(bytes, size - CHECKSUM_BYTES))
        return damaged("a wrong checksum");
    const uint32_t version = get32(bytes + 4);
    if (version < KEPT_VERSION) return {KeptVerdict::older_version, "an older form"};
    if (version > KEPT_VERSION) return {KeptVerdict::newer_version, "a newer form"};
    if (size < FIXED_BYTES || get32(bytes + FIXED_BYTES - CHECKSUM_BYTES - 4) != size - FIXED_BYTES)
        return damaged("the fields' lengths wrong");

    KeptProgram read{};
    const uint8_t* at = bytes + HEADER_BYTES;
    for (auto& column : read.game.board) {
        for (Cell& cell : column) {
            for (int32_t* field :
                 {&cell.color, &cell.falling, &cell.moved, &cell.burst, &cell.matched})
                *field = *at++;
        }
    }
    each_number(read, [&](int32_t& value) {
        value = static_cast<int32_t>(get32(at));
        at += 4;
    });
    const uint32_t active = get32(at);
    if (active > 1) return damaged("a bonus figure neither flying nor not");
    read.bonus_popup.active = active == 1;
    read.music_volume = static_cast<int32_t>(get32(at + 4));
    if (const char* why = unreachable_game(read); *why) return damaged(why);
    kept = read;
    const uint8_t* part = at + 12;
    platform_part.assign(part, part + (size - FIXED_BYTES));
    return {KeptVerdict::read, ""};
}

KeptProgram program_kept() {
    KeptProgram kept{};
    kept.game = *program.game;
    kept.game.sink = nullptr;
    kept.gravity_divider = gravity_divider;
    kept.hurry_divider = hurry_divider;
    kept.spawn_counter = spawn_counter;
    kept.burst_divider = burst_divider;
    kept.frame_counter = frame_counter;
    kept.bonus_popup = bonus_popup;
    kept.music_volume = Mix_VolumeMusic(-1);
    return kept;
}

void program_resume(const KeptProgram& kept) {
    const EventSink sink = program.game->sink;
    *program.game = kept.game;
    program.game->sink = sink;
    // Its player was away: a running game comes back paused.
    if (program.game->phase == PHASE_RUNNING) program.game->phase = PHASE_PAUSED;
    gravity_divider = kept.gravity_divider;
    hurry_divider = kept.hurry_divider;
    spawn_counter = kept.spawn_counter;
    burst_divider = kept.burst_divider;
    frame_counter = kept.frame_counter;
    bonus_popup = kept.bonus_popup;
    Mix_VolumeMusic(kept.music_volume);
}
