// The program's entry: sets everything up in a fixed order, then hands over
// to the event loop until the player quits.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "input/input.h"
#include "media/media.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {

constexpr int DISPLAY_DEPTH = 0;  // whatever depth the display has

// Every path is fixed when the program is built; it reads no setting.
constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_DATA_DIR);

// The one game record, kept for the life of the process.
GameState* game;

}  // namespace

int main(int, char**) {
    keep_standard_streams();
    // Each line is out at once, also into a pipe or a launcher's log.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    prefer_software_framebuffer();
    // No parachute: SDL installs no handlers for fatal signals.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    std::atexit(shut_down_at_exit);

    SDL_WM_SetCaption(WINDOW_CAPTION, WINDOW_CAPTION);
    // The icon must be in place before the window opens.
    set_window_icon(data_files.icon);
    // Without a window the first picture has no screen to convert to, and
    // start-up stops there as it does where SDL finds no display at all.
    if (video_draws_somewhere()) {
        media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, DISPLAY_DEPTH, SDL_SWSURFACE);
    }
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);

    media.sheet = load_image(data_files.sheet);
    media.background = load_image(data_files.background);
    media.help = load_image(data_files.help);
    load_audio(data_files);

    SDL_AddTimer(TICK_MS, timer_callback, nullptr);
    game = game_create();
    if (game == nullptr) exit_program(EXIT_FAILURE);
    game_set_sink(game, on_game_event);
    exit_program(run_event_loop(game));
}
