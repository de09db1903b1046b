// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A running game as plain bytes and back, for a platform that keeps it where
// the process does not last (the browser's storage). The bytes hold what the
// next tick or frame reads: the game record but its sink, the four tick
// counters, the frame counter, the bonus figure and the music's level; the
// platform adds its own part (its generator, its clock), which the checksum
// covers too. The desktop keeps nothing and never calls these.
//
// The form, little-endian: "brvk", the form's version, the whole size; the
// board's cells, five bytes each, column by column; the record's numbers and
// the program's, 32 bits each; the platform's part with its length; an
// FNV-1a checksum of all that comes before it. The first three fields and
// the checksum at the end stay where they are in every version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "view/view.h"

// A new number whenever the form changes: a kept game of another number is
// not read.
constexpr uint32_t KEPT_VERSION = 1;
// No kept game of this form comes near it; anything larger is none.
constexpr size_t KEPT_MOST_BYTES = 4096;

struct KeptProgram {
    GameState game;  // sink null
    int32_t gravity_divider;
    int32_t hurry_divider;
    int32_t spawn_counter;
    int32_t burst_divider;
    int32_t frame_counter;
    BonusPopup bonus_popup;
    int32_t music_volume;  // 0 to MIX_MAX_VOLUME
};

enum class KeptVerdict { read, older_version, newer_version, damaged };

struct KeptRead {
    KeptVerdict verdict;
    const char* why;  // what was wrong, for the platform's log; "" when read
};

// The kept form of `kept`, the platform's part after it.
std::vector<uint8_t> kept_write(const KeptProgram& kept, const std::vector<uint8_t>& platform_part);
// Reads a kept form into `kept` and `platform_part` (changed only when it
// reads). Checked, in order: the marker, the size against the bytes there
// are and KEPT_MOST_BYTES, the checksum, the version, the length of this
// version's fields; then that the game is one a game can reach: running or
// paused, the colours dealt, every cell's colour, flags and burst frame in
// range, no cell still matched, nothing falling or moved in the top row
// (blocks enter it resting), a moved cell a falling block, the cursor on
// the board, a score not negative nor more than the ticks played could
// make, the shown score rolling within the earthquake's price of it, the
// earthquake's flags, the tick counters and the frame counter within their
// cycles, the bonus figure as a cleared run launches it, and the music's
// level on the mixer's scale. The platform checks its own part.
KeptRead kept_read(const uint8_t* bytes, size_t size, KeptProgram& kept,
                   std::vector<uint8_t>& platform_part);
