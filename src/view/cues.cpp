// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The answers to the game's events: one sound each, and for a cleared run the
// launch of the bonus figure.
#include <SDL_mixer.h>

#include <cstdlib>

#include "media/media.h"
#include "view/view.h"

namespace {

constexpr int NO_SOUND = -1;
constexpr int32_t EVENT_CODE_COUNT = EV_QUAKE + 1;

// Indexed by event code; a cleared run picks its sound by its size instead.
constexpr int event_sounds[EVENT_CODE_COUNT] = {
    SND_START,      // EV_START
    NO_SOUND,       // EV_CLEAR
    SND_SCORE,      // EV_SCORE_STEP
    SND_NEW_BLOCK,  // EV_NEW_BLOCK
    NO_SOUND,       // code 4
    SND_GAME_OVER,  // EV_GAME_OVER
    SND_HURRY,      // EV_HURRY
    SND_QUAKE,      // EV_QUAKE
};

int run_sound(int32_t count) {
    switch (count) {
        case 3:
            return SND_EXPLODE;
        case 4:
            return SND_BONUS;
        case 5:
        case 6:
            return SND_BONUS2;
        default:
            return NO_SOUND;
    }
}

// The figure drifts toward x = 96, the middle of the well, while it rises.
constexpr int32_t POPUP_AIM_X = 96;
constexpr int32_t POPUP_DRIFT_DIVISOR = 10;
constexpr int32_t POPUP_RISE_MIN = 12;
constexpr int32_t POPUP_RISE_SPREAD = 16;

void launch_bonus_popup(const GameEvent* event) {
    bonus_popup.x = event->col * CELL_SIZE;
    bonus_popup.y = event->row * CELL_SIZE;
    bonus_popup.points = event->points;
    bonus_popup.vx = (POPUP_AIM_X - bonus_popup.x) / POPUP_DRIFT_DIVISOR;
    bonus_popup.vy = -(std::rand() % POPUP_RISE_SPREAD) - POPUP_RISE_MIN;
    bonus_popup.active = true;
}

}  // namespace

void on_game_event(GameState*, const GameEvent* event) {
    const auto code = static_cast<uint32_t>(event->type);
    if (code >= EVENT_CODE_COUNT) {
        return;
    }
    int sound = event_sounds[code];
    if (code == EV_CLEAR) {
        launch_bonus_popup(event);
        sound = run_sound(event->count);
    }
    if (media.audio_enabled && sound != NO_SOUND) {
        Mix_PlayChannelTimed(-1, sound_table[sound].chunk, 0, -1);
    }
}
