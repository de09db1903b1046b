// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The presentation: the frame drawn after every tick, which also keeps the
// pause sound going while the game stands paused (no event announces a
// pause), and the answers to the game's events (sound cues and the flying
// bonus figure).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/game.h"

enum SpriteIndex : int {
    SPR_CURSOR = 0,
    SPR_PROMPT = 1,
    SPR_BLOCK = 2,  // colour c is SPR_BLOCK + c - 1
    SPR_BURST = 8,  // frame f is SPR_BURST + f - 1
    SPR_BONUS_5 = 13,
    SPR_BONUS_10 = 14,
    SPR_BONUS_15 = 15,
    SPR_EMPTY = 16,
    SPR_PAUSED = 17,
    SPR_DIGIT = 18,  // digit d is SPR_DIGIT + d
    SPR_GAME_OVER = 28,
    SPRITE_COUNT = 29,
};

constexpr int PAUSE_CHANNEL = 15;
// The frame counter runs through this many frames, the cursor's pulse with it.
constexpr int FRAME_CYCLE = 16;

struct BonusPopup {
    int32_t x;
    int32_t y;
    int32_t vx;
    int32_t vy;
    int32_t points;
    bool active;
};

extern const SDL_Rect sprite_rects[SPRITE_COUNT];
extern int32_t frame_counter;
extern BonusPopup bonus_popup;

void render_frame(const GameState* game);
void draw_sprite(const GameState* game, int sprite, int32_t x, int32_t y);
void on_game_event(GameState* game, const GameEvent* event);
