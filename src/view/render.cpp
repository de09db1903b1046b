// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The frame: background, well, cursor, score, the phase's banner and the
// flying bonus figure, redrawn whole after every tick.
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/media.h"
#include "view/view.h"

namespace {

constexpr SDL_Rect sheet_cell(Sint16 x, Sint16 y, Uint16 w = CELL_SIZE, Uint16 h = CELL_SIZE) {
    return SDL_Rect{x, y, w, h};
}

// Blocks, burst frames and digits are looked up by arithmetic on these numbers.
constexpr int BLOCK_SPRITE_OFFSET = SPR_BLOCK - 1;
constexpr int BURST_SPRITE_OFFSET = SPR_BURST - 1;
constexpr int CHAR_SPRITE_OFFSET = '0' - SPR_DIGIT;

// Of every FRAME_CYCLE frames, those that draw the cursor twice.
constexpr int CURSOR_PULSE_FRAMES = 10;

constexpr int SCORE_WIDTH = 6;
constexpr Sint16 PROMPT_Y = 192;
constexpr Sint16 BANNER_Y = 128;
constexpr Sint16 PAUSED_X = 32;

// One axis of a shaken sprite's jitter, one number from the game's generator.
int shake_offset(int32_t amplitude) { return std::rand() % amplitude - amplitude / 2; }

int bonus_sprite(int32_t points) {
    switch (points) {
        case 5:
            return SPR_BONUS_5;
        case 10:
            return SPR_BONUS_10;
        case 15:
            return SPR_BONUS_15;
        default:
            return -1;
    }
}

// The sprite at `offset` + `number`, or -1 when that lies off the table,
// found without forming a sum that could overflow on a corrupt record.
int sprite_after(int offset, int32_t number) {
    if (number < -offset || number >= SPRITE_COUNT - offset) return -1;
    return offset + number;
}

void draw_cell(const GameState* game, int32_t col, int32_t row) {
    const Cell& cell = game->board[col][row];
    const int32_t x = col * CELL_SIZE;
    const int32_t y = row * CELL_SIZE;
    if (cell.color < 1 || cell.color > game->color_count || game->phase == PHASE_PAUSED) {
        draw_sprite(game, SPR_EMPTY, x, y);
        return;
    }
    draw_sprite(game, sprite_after(BLOCK_SPRITE_OFFSET, cell.color), x, y);
    if (cell.burst != 0) {
        draw_sprite(game, sprite_after(BURST_SPRITE_OFFSET, cell.burst), x, y);
    }
}

void draw_score(const GameState* game) {
    // Six places: a score of a million or more shows its first six digits.
    char text[SCORE_WIDTH + 1];
    std::snprintf(text, sizeof text, "%*d", SCORE_WIDTH, game->shown_score);
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ' ') {
            draw_sprite(game, text[i] - CHAR_SPRITE_OFFSET, static_cast<int32_t>(i) * CELL_SIZE, 0);
        }
    }
}

void keep_pause_sound_going() {
    if (media.audio_enabled && !Mix_Playing(PAUSE_CHANNEL)) {
        Mix_PlayChannelTimed(PAUSE_CHANNEL, sound_table[SND_PAUSE].chunk, 0, -1);
    }
}

void draw_banner(const GameState* game) {
    switch (game->phase) {
        case PHASE_HELP:
            draw_sprite(game, SPR_PROMPT, 0, PROMPT_Y);
            SDL_UpperBlit(media.help, nullptr, media.screen, nullptr);
            break;
        case PHASE_OVER:
            draw_sprite(game, SPR_GAME_OVER, 0, BANNER_Y);
            draw_sprite(game, SPR_PROMPT, 0, PROMPT_Y);
            break;
        case PHASE_PAUSED:
            draw_sprite(game, SPR_PAUSED, PAUSED_X, BANNER_Y);
            keep_pause_sound_going();
            break;
        default:
            break;
    }
}

// The figure ends once its corner passes the top or left edge, and is not
// drawn at the place where it ended.
void fly_bonus_popup(const GameState* game) {
    if (!bonus_popup.active) {
        return;
    }
    const int sprite = bonus_sprite(bonus_popup.points);
    if (sprite >= 0) {
        draw_sprite(game, sprite, bonus_popup.x, bonus_popup.y);
    }
    bonus_popup.x += bonus_popup.vx;
    bonus_popup.y += bonus_popup.vy;
    if (bonus_popup.x < 0 || bonus_popup.y < 0) {
        bonus_popup.active = false;
    }
}

}  // namespace

// clang-format off
const SDL_Rect sprite_rects[SPRITE_COUNT] = {
    sheet_cell(0, 0, 64),           // SPR_CURSOR
    sheet_cell(64, 0, 192),         // SPR_PROMPT
    sheet_cell(0, 32),              // SPR_BLOCK colours 1 to 6
    sheet_cell(32, 32),
    sheet_cell(64, 32),
    sheet_cell(96, 32),
    sheet_cell(128, 32),
    sheet_cell(160, 32),
    sheet_cell(0, 64),              // SPR_BURST frames 1 to 5
    sheet_cell(32, 64),
    sheet_cell(64, 64),
    sheet_cell(96, 64),
    sheet_cell(128, 64),
    sheet_cell(160, 64),            // SPR_BONUS_5
    sheet_cell(192, 64),            // SPR_BONUS_10
    sheet_cell(224, 64),            // SPR_BONUS_15
    sheet_cell(0, 96),              // SPR_EMPTY
    sheet_cell(32, 96, 128),        // SPR_PAUSED
    sheet_cell(0, 128),             // SPR_DIGIT 0 to 4
    sheet_cell(32, 128),
    sheet_cell(64, 128),
    sheet_cell(96, 128),
    sheet_cell(128, 128),
    sheet_cell(0, 160),             // digits 5 to 9
    sheet_cell(32, 160),
    sheet_cell(64, 160),
    sheet_cell(96, 160),
    sheet_cell(128, 160),
    sheet_cell(0, 192, 192, 64),    // SPR_GAME_OVER
};
// clang-format on

int32_t frame_counter = 0;
BonusPopup bonus_popup = {};

void draw_sprite(const GameState* game, int sprite, int32_t x, int32_t y) {
    // A number off the table (a corrupt burst frame, say) draws nothing rather
    // than read past the rectangles.
    if (sprite < 0 || sprite >= SPRITE_COUNT) {
        return;
    }
    if (game->shake != 0) {
        // x first, then y: the model shares the generator and counts on the order.
        const int32_t amplitude = game->shake / 2 < 2 ? 1 : game->shake / 2;
        x += shake_offset(amplitude);
        y += shake_offset(amplitude);
    }
    SDL_Rect source = sprite_rects[sprite];
    SDL_Rect destination = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_UpperBlit(media.sheet, &source, media.screen, &destination);
}

void render_frame(const GameState* game) {
    frame_counter = frame_counter == FRAME_CYCLE - 1 ? 0 : frame_counter + 1;

    SDL_FillRect(media.screen, nullptr, 0);
    SDL_UpperBlit(media.background, nullptr, media.screen, nullptr);

    for (int32_t row = 0; row < BOARD_ROWS; ++row) {
        for (int32_t col = 0; col < BOARD_COLS; ++col) {
            draw_cell(game, col, row);
        }
    }

    const int32_t cursor_x = game->cursor_col * CELL_SIZE;
    const int32_t cursor_y = game->cursor_row * CELL_SIZE;
    draw_sprite(game, SPR_CURSOR, cursor_x, cursor_y);
    // A second pass deepens the cursor's translucent parts: that is its pulse.
    if (frame_counter < CURSOR_PULSE_FRAMES) {
        draw_sprite(game, SPR_CURSOR, cursor_x, cursor_y);
    }

    draw_score(game);
    draw_banner(game);
    fly_bonus_popup(game);

    SDL_UpdateRect(media.screen, 0, 0, 0, 0);
}
