// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <SDL_mixer.h>

#include "program/program.h"
#include "program/state.h"
#include "view/view.h"

namespace {

struct KeyBinding {
    SDLKey key;
    int32_t command;
};

// The keys that become game commands; the volume keys and Escape are handled
// apart, and every other key is ignored.
constexpr KeyBinding game_keys[] = {
    {SDLK_SPACE, CMD_SWAP}, {SDLK_e, CMD_QUAKE},   {SDLK_h, CMD_LEFT},      {SDLK_j, CMD_DOWN},
    {SDLK_k, CMD_UP},       {SDLK_l, CMD_RIGHT},   {SDLK_p, CMD_PAUSE},     {SDLK_s, CMD_NEW_GAME},
    {SDLK_UP, CMD_UP},      {SDLK_DOWN, CMD_DOWN}, {SDLK_RIGHT, CMD_RIGHT}, {SDLK_LEFT, CMD_LEFT},
};

// The volume keys talk to the mixer directly, whether or not audio opened;
// they never reach the game. Returns false for any other key.
bool change_music_volume(SDLKey key) {
    switch (key) {
        case SDLK_MINUS: {
            const int volume = Mix_VolumeMusic(-1);
            Mix_VolumeMusic(volume <= MUSIC_VOLUME_STEP ? 0 : volume - MUSIC_VOLUME_STEP);
            return true;
        }
        case SDLK_EQUALS: {
            const int volume = Mix_VolumeMusic(-1);
            const int loudest = MIX_MAX_VOLUME - MUSIC_VOLUME_STEP;
            Mix_VolumeMusic(volume >= loudest ? MIX_MAX_VOLUME : volume + MUSIC_VOLUME_STEP);
            return true;
        }
        case SDLK_m:
            Mix_VolumeMusic(0);
            return true;
        default:
            return false;
    }
}

// The loop's one command record keeps its col and row from the last pointer
// move: every other command sets its type only.
void run_command(int32_t type) {
    program.command.type = type;
    game_command(program.game, &program.command);
}

LoopStep handle_key(SDLKey key) {
    if (key == SDLK_ESCAPE) return LoopStep::quit;
    if (change_music_volume(key)) return LoopStep::go_on;
    for (const KeyBinding& binding : game_keys) {
        if (binding.key == key) {
            run_command(binding.command);
            break;
        }
    }
    return LoopStep::go_on;
}

}  // namespace

LoopStep program_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.state == SDL_PRESSED) return handle_key(event.key.keysym.sym);
            return LoopStep::go_on;
        case SDL_MOUSEMOTION:
            // The half-cell shift puts the pointer over the middle of the
            // two-cell cursor; the model clamps what lies past the board.
            program.command.col =
                (static_cast<int32_t>(event.motion.x) - CELL_SIZE / 2) / CELL_SIZE;
            program.command.row = static_cast<int32_t>(event.motion.y) / CELL_SIZE;
            run_command(CMD_POINT);
            return LoopStep::go_on;
        case SDL_MOUSEBUTTONDOWN:
            // Every button, the wheel too, swaps at the cursor, wherever the press.
            run_command(CMD_SWAP);
            return LoopStep::go_on;
        case SDL_QUIT:
            return LoopStep::quit;
        default:
            return LoopStep::go_on;
    }
}

void program_tick() {
    run_command(CMD_TICK);
    render_frame(program.game);
}
