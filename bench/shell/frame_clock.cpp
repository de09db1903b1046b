// Preloaded into the real program by the timer bench: notes the time of
// every window update and how many key presses the program had taken by
// then, in memory, and writes them out when the program ends, one line a
// frame, "NANOSECONDS KEYS" on the monotonic clock.
//
//     LD_PRELOAD=libframe_clock.so BRIVET_FRAME_LOG=FILE
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Frame {
    long long ns;
    int keys;
};

// An hour of frames at 25 a second; later ones are not noted.
std::array<Frame, 90000> frames;
int frames_noted = 0;
std::atomic<int> keys_taken{0};

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void write_frames() {
    const char* path = std::getenv("BRIVET_FRAME_LOG");
    if (path == nullptr) return;
    FILE* log = std::fopen(path, "w");
    if (log == nullptr) return;
    for (int i = 0; i < frames_noted; ++i)
        std::fprintf(log, "%lld %d\n", frames[i].ns, frames[i].keys);
    std::fclose(log);
}

}  // namespace

extern "C" {

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static auto update =
        next_definition<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    update(screen, x, y, w, h);
    if (frames_noted < static_cast<int>(frames.size())) {
        frames[frames_noted++] = {monotonic_ns(), keys_taken.load()};
    }
}

int SDL_WaitEvent(SDL_Event* event) {
    static auto wait = next_definition<int (*)(SDL_Event*)>("SDL_WaitEvent");
    const int result = wait(event);
    if (result == 1 && event->type == SDL_KEYDOWN) ++keys_taken;
    return result;
}
}
