// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Preloaded into the real program by the sound soak: runs the game's clock
// as fast as the machine allows, with the mix that SDL's disk driver writes
// kept in step with it, so that the file holds the game's sound in game
// time; and presses the keys of a script at the ticks it names.
//
//     LD_PRELOAD=libsoak_probe.so SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0
//     SDL_DISKAUDIOFILE=MIX BRIVET_SOAK_KEYS=SCRIPT BRIVET_SOAK_LOG=FILE
//     [BRIVET_SOAK_BYTES_PER_SAMPLE=N]
//
// The driver writes N bytes of the file for each sample of the game's mono
// 22050 Hz sound: 2 unless said otherwise (SDL2 under sdl12-compat opens its
// disk device at 44100 Hz in stereo, 8 bytes a sample of the game's).
// SCRIPT holds lines "TICK KEY", KEY an SDL 1.2 key symbol, in tick order.
// Each sound effect started is noted in the log as "play TICK SAMPLES", so
// that the music can be judged where no effect sounds over it.
// The game's timer is never started: a thread of the probe calls the game's
// timer callback instead, whenever the clock is no more than a tick or two
// ahead of the end of the sound the driver is about to write. The driver's
// writes wait, outside the mixer's lock, until the clock has reached the end
// of what they hold.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr long SAMPLES_PER_TICK = 22050 * 40 / 1000;  // 40 ms of the game's mono 22050 Hz
constexpr long TICKS_AHEAD = 2;                       // of the sound written
constexpr int BYTES_PER_SAMPLE = 2;
constexpr useconds_t POLL_US = 2;

struct KeyPress {
    long tick;
    int key;
};

std::atomic<long> ticks{0};            // frames drawn: one a tick
std::atomic<long> samples_written{0};  // by the disk driver
std::atomic<long> samples_waiting{0};  // the end of the write waiting for the clock
std::atomic<bool> quitting{false};
std::atomic<FILE*> mix_file{nullptr};
std::vector<KeyPress> script;
size_t next_press = 0;
std::thread clock_thread;

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Open = FILE* (*)(const char*, const char*);

FILE* open_log() {
    const char* path = std::getenv("BRIVET_SOAK_LOG");
    return path != nullptr ? next_definition<Open>("fopen")(path, "a") : nullptr;
}

// The log, kept open: every line comes from the main thread.
FILE* log_file() {
    static FILE* log = open_log();
    return log;
}

long bytes_per_sample() {
    const char* bytes = std::getenv("BRIVET_SOAK_BYTES_PER_SAMPLE");
    return bytes != nullptr ? std::atol(bytes) : long{BYTES_PER_SAMPLE};
}

void run_clock(Uint32 interval, SDL_NewTimerCallback callback, void* param) {
    while (!quitting) {
        if (ticks * SAMPLES_PER_TICK < samples_waiting + TICKS_AHEAD * SAMPLES_PER_TICK) {
            callback(interval, param);  // posts one tick unless a few wait already
        }
        usleep(POLL_US);
    }
}

void load_script() {
    const char* path = std::getenv("BRIVET_SOAK_KEYS");
    if (path == nullptr) return;
    FILE* file = next_definition<Open>("fopen")(path, "r");
    if (file == nullptr) return;
    KeyPress press{};
    while (std::fscanf(file, "%ld %d", &press.tick, &press.key) == 2) script.push_back(press);
    std::fclose(file);
}

// One frame follows every tick: count it, and press the keys now due.
void frame_drawn() {
    const long tick = ++ticks;
    if (tick == 1) load_script();
    for (; next_press < script.size() && script[next_press].tick <= tick; ++next_press) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.state = SDL_PRESSED;
        press.key.keysym.sym = static_cast<SDLKey>(script[next_press].key);
        SDL_PushEvent(&press);
    }
}

bool is_mix_file(const char* path) {
    const char* mix = std::getenv("SDL_DISKAUDIOFILE");
    return mix != nullptr && std::strcmp(path, mix) == 0;
}

FILE* noted_open(const char* name, const char* path, const char* mode) {
    FILE* file = next_definition<Open>(name)(path, mode);
    if (file != nullptr && is_mix_file(path)) mix_file = file;
    return file;
}

}  // namespace

extern "C" {

SDL_TimerID SDL_AddTimer(Uint32 interval, SDL_NewTimerCallback callback, void* param) {
    clock_thread = std::thread(run_clock, interval, callback, param);
    return reinterpret_cast<SDL_TimerID>(&clock_thread);
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    frame_drawn();
    static const auto next =
        next_definition<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    next(screen, x, y, w, h);
}

int SDL_Flip(SDL_Surface* screen) {
    frame_drawn();
    static const auto next = next_definition<int (*)(SDL_Surface*)>("SDL_Flip");
    return next(screen);
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ms) {
    if (log_file() != nullptr && chunk != nullptr) {
        std::fprintf(log_file(), "play %ld %lu\n", ticks.load(),
                     static_cast<unsigned long>(chunk->alen / BYTES_PER_SAMPLE));
    }
    static const auto next =
        next_definition<int (*)(int, Mix_Chunk*, int, int)>("Mix_PlayChannelTimed");
    return next(channel, chunk, loops, ms);
}

void SDL_Quit() {
    quitting = true;
    if (clock_thread.joinable()) clock_thread.join();
    if (log_file() != nullptr) {
        std::fprintf(log_file(), "quit after %ld ticks, %ld samples written\n", ticks.load(),
                     samples_written.load());
        std::fflush(log_file());
    }
    static const auto next = next_definition<void (*)()>("SDL_Quit");
    next();
}

FILE* fopen(const char* path, const char* mode) { return noted_open("fopen", path, mode); }

FILE* fopen64(const char* path, const char* mode) { return noted_open("fopen64", path, mode); }

// The driver writes what it mixed once the clock has reached its end.
size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
    static const auto next =
        next_definition<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    if (file == mix_file.load()) {
        static const long frame_bytes = bytes_per_sample();
        const long end = samples_written + static_cast<long>(size * count) / frame_bytes;
        samples_waiting = end;
        while (!quitting && ticks * SAMPLES_PER_TICK < end) usleep(POLL_US);
        samples_written = end;
    }
    return next(data, size, count, file);
}

}  // extern "C"
