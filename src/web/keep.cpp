// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page's door to a kept game: the program's kept form with the browser
// edition's own part (the clock's count of ticks and the generator's
// state), written into and read from one buffer the page copies from and to.
#include <emscripten.h>

#include <array>
#include <cstring>
#include <vector>

#include "program/program.h"
#include "web/web.h"

namespace {

// The clock's count, the generator's oldest word and its words.
constexpr size_t PLATFORM_BYTES = 4 + 4 + 34 * 4;

std::array<uint8_t, KEPT_MOST_BYTES> buffer;
const char* last_why = "";

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

bool game_on() {
    const GameState* game = program_game();
    return game != nullptr && (game->phase == PHASE_RUNNING || game->phase == PHASE_PAUSED);
}

// What the page answers for each verdict.
enum Resumed : int32_t { RESUMED = 0, OLDER = 1, NEWER = 2, DAMAGED = 3 };

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE uint8_t* brivet_kept_buffer() { return buffer.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t brivet_kept_room() { return buffer.size(); }

// The running or paused game, kept in the buffer: its size, or 0 when no
// game is on.
EMSCRIPTEN_KEEPALIVE uint32_t brivet_keep() {
    if (!game_on()) return 0;
    std::vector<uint8_t> part;
    part.reserve(PLATFORM_BYTES);
    put32(part, ticks_run());
    const GlibcRand& generator = game_generator();
    put32(part, static_cast<uint32_t>(generator.oldest));
    for (uint32_t word : generator.words) put32(part, word);
    const std::vector<uint8_t> kept = kept_write(program_kept(), part);
    if (kept.size() > buffer.size()) return 0;
    std::memcpy(buffer.data(), kept.data(), kept.size());
    return kept.size();
}

// The kept game in the first `size` bytes of the buffer put in place,
// paused, or nothing changed and the reason in brivet_kept_why.
EMSCRIPTEN_KEEPALIVE int32_t brivet_resume(uint32_t size) {
    if (program_game() == nullptr) {
        last_why = "no game record yet";
        return DAMAGED;
    }
    if (size > buffer.size()) {
        last_why = "too large";
        return DAMAGED;
    }
    KeptProgram kept{};
    std::vector<uint8_t> part;
    const KeptRead read = kept_read(buffer.data(), size, kept, part);
    last_why = read.why;
    if (read.verdict == KeptVerdict::older_version) return OLDER;
    if (read.verdict == KeptVerdict::newer_version) return NEWER;
    if (read.verdict != KeptVerdict::read) return DAMAGED;
    if (part.size() != PLATFORM_BYTES) {
        last_why = "the page's part of another length";
        return DAMAGED;
    }
    GlibcRand generator{};
    generator.oldest = static_cast<int>(get32(part.data() + 4));
    for (size_t i = 0; i < generator.words.size(); ++i)
        generator.words[i] = get32(part.data() + 8 + 4 * i);
    if (!glibc_rand_possible(generator)) {
        last_why = "a generator's state no seed gives";
        return DAMAGED;
    }
    program_resume(kept);
    game_generator() = generator;
    resume_ticks(get32(part.data()));
    return RESUMED;
}

EMSCRIPTEN_KEEPALIVE const char* brivet_kept_why() { return last_why; }
}
