// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The floor of the game's frame: the calls the real program made in its
// ticks, captured by frame_capture, issued bare after each tick of the
// game's own timer (its slack and grid too), with the game's own start-up,
// window, pictures, event wait and mixer playing its music. What brivet
// costs beyond it is its own code.
//
//     frame_replay CAPTURE
//
// The ticks of the help screen (those whose frame draws the help picture,
// up to the first that does not) are replayed in a loop until the first key
// press, the rest in a loop after it. Escape or closing the window ends it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "media/ending.h"
#include "media/media.h"
#include "program/program.h"
#include "shell/shell.h"

namespace {

constexpr DataFiles data_files = BRIVET_DATA_FILES("data/");

enum class CallKind { fill, blit, update, playing, play };

struct Call {
    CallKind kind;
    SDL_Surface* source;
    bool has_source_rect;
    SDL_Rect source_rect;
    bool has_destination_rect;
    SDL_Rect destination_rect;
    Uint32 colour;
    int channel;
    int sound;
    int loops;
    int ms;
};

using Tick = std::vector<Call>;

struct Capture {
    std::vector<Tick> help;
    std::vector<Tick> play;
};

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "frame_replay: %s\n", why.c_str());
    std::exit(EXIT_FAILURE);
}

// "-" or "X Y W H".
bool read_rect(std::istringstream& in, SDL_Rect& rect) {
    std::string first;
    in >> first;
    if (first == "-") return false;
    int w = 0;
    int h = 0;
    rect.x = static_cast<Sint16>(std::stoi(first));
    int y = 0;
    in >> y >> w >> h;
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    return true;
}

SDL_Surface* picture_named(const std::string& name) {
    const std::pair<const char*, SDL_Surface*> pictures[] = {
        {data_files.sheet, media.sheet},
        {data_files.background, media.background},
        {data_files.help, media.help},
    };
    for (const auto& [path, surface] : pictures) {
        const std::string whole = path;
        if (whole.size() >= name.size() &&
            whole.compare(whole.size() - name.size(), name.size(), name) == 0) {
            return surface;
        }
    }
    refuse("no picture of the game is " + name);
}

Call read_call(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    Call call{};
    if (kind == "fill") {
        call.kind = CallKind::fill;
        call.has_destination_rect = read_rect(in, call.destination_rect);
        in >> call.colour;
    } else if (kind == "blit") {
        call.kind = CallKind::blit;
        std::string name;
        in >> name;
        call.source = picture_named(name);
        call.has_source_rect = read_rect(in, call.source_rect);
        call.has_destination_rect = read_rect(in, call.destination_rect);
    } else if (kind == "update") {
        call.kind = CallKind::update;
        call.has_destination_rect = read_rect(in, call.destination_rect);
    } else if (kind == "playing") {
        call.kind = CallKind::playing;
        in >> call.channel;
    } else if (kind == "play") {
        call.kind = CallKind::play;
        in >> call.channel >> call.sound >> call.loops >> call.ms;
        if (call.sound < 0 || call.sound >= SOUND_COUNT) refuse("no such sound: " + line);
    } else {
        refuse("not a call: " + line);
    }
    if (in.fail()) refuse("not a call: " + line);
    return call;
}

bool draws_help(const Tick& tick) {
    for (const Call& call : tick) {
        if (call.kind == CallKind::blit && call.source == media.help) return true;
    }
    return false;
}

// A tick not ended by its update, cut short by the capture's end, is left out.
Capture read_capture(const char* path) {
    std::ifstream file(path);
    if (!file) refuse(std::string("cannot read ") + path);
    std::vector<Tick> ticks;
    Tick tick;
    std::string line;
    while (std::getline(file, line)) {
        tick.push_back(read_call(line));
        if (tick.back().kind == CallKind::update) {
            ticks.push_back(std::move(tick));
            tick.clear();
        }
    }
    if (ticks.empty()) refuse(std::string("no whole tick in ") + path);
    Capture capture;
    const auto first_played = std::find_if_not(ticks.begin(), ticks.end(), draws_help);
    capture.help.assign(std::make_move_iterator(ticks.begin()),
                        std::make_move_iterator(first_played));
    capture.play.assign(std::make_move_iterator(first_played),
                        std::make_move_iterator(ticks.end()));
    if (capture.help.empty()) capture.help = capture.play;
    if (capture.play.empty()) capture.play = capture.help;
    return capture;
}

void issue(const Tick& tick) {
    for (const Call& call : tick) {
        // A blit clips its destination rectangle: each one starts afresh.
        SDL_Rect source = call.source_rect;
        SDL_Rect destination = call.destination_rect;
        SDL_Rect* source_rect = call.has_source_rect ? &source : nullptr;
        SDL_Rect* destination_rect = call.has_destination_rect ? &destination : nullptr;
        switch (call.kind) {
            case CallKind::fill:
                SDL_FillRect(media.screen, destination_rect, call.colour);
                break;
            case CallKind::blit:
                SDL_UpperBlit(call.source, source_rect, media.screen, destination_rect);
                break;
            case CallKind::update:
                SDL_UpdateRect(media.screen, destination.x, destination.y, destination.w,
                               destination.h);
                break;
            case CallKind::playing:
                if (media.audio_enabled) Mix_Playing(call.channel);
                break;
            case CallKind::play:
                if (media.audio_enabled) {
                    Mix_PlayChannelTimed(call.channel, sound_table[call.sound].chunk, call.loops,
                                         call.ms);
                }
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) refuse("usage: frame_replay CAPTURE");
    // The game's own start-up, step by step, without its game record, with
    // everything it sets for itself: the render path, square pixels, the
    // timer thread's slack, the window's scale and the grid of ticks.
    prefer_software_framebuffer();
    prefer_square_pixels();
    loosen_timer_thread();
    program_start_sdl();
    tighten_main_thread();
    std::atexit(shut_down_at_exit);
    program_name_window(data_files);
    scale_window_to_screen();
    program_open_window();
    if (media.screen == nullptr) refuse(std::string("no window: ") + SDL_GetError());
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    program_load_pictures(data_files);
    program_load_audio(data_files);
    const Capture capture = read_capture(argv[1]);
    if (linked_to_sdl12_compat()) keep_ticks_on_grid();
    SDL_TimerID tick_timer = SDL_AddTimer(TICK_MS, timer_callback, nullptr);

    const std::vector<Tick>* ticks = &capture.help;
    size_t next = 0;
    int status = EXIT_FAILURE;
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_USEREVENT) {
            take_tick();
            issue((*ticks)[next]);
            next = (next + 1) % ticks->size();
        } else if (event.type == SDL_QUIT ||
                   (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
            status = EXIT_SUCCESS;
            break;
        } else if (event.type == SDL_KEYDOWN && ticks == &capture.help) {
            ticks = &capture.play;
            next = 0;
        }
    }
    SDL_RemoveTimer(tick_timer);
    exit_program(status);
}
