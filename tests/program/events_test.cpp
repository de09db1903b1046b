// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the program does with one SDL event: keys, pointer, buttons and the
// volume keys, driven through the real model, and the two events that quit.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/game.h"
#include "media/media.h"
#include "program/program.h"
#include "program/state.h"

namespace {

// Feeds hand-made SDL events straight to program_event and checks what comes of them in a real
// game. The fixture puts a game of its own into the global program object, and its helpers build a
// key press, a pointer move or a button press. Tests then read the game, the command record the
// program last filled in, or the mixer's volume, along with the returned step that says whether to
// go on or quit. No event queue is involved, so an event has had its full effect when the call
// returns.
struct GameFree {
    void operator()(GameState* game) const { std::free(game); }
};

// The program plays a game of the test's own, with a fresh command record.
class EventLoop : public ::testing::Test {
protected:
    std::unique_ptr<GameState, GameFree> owned{game_create()};
    // Must stay below owned: members are initialised in the order they are declared, and this one
    // reads the other.
    GameState* game = owned.get();
    // Refers to the record inside the global program, so it shows the latest command without being
    // fetched again.
    const Command& command = program.command;

    void SetUp() override { program = Program{game, Command{}}; }
    // Runs before the fixture's members are destroyed, so the program lets go of the game before
    // it is freed.
    void TearDown() override { program = Program{}; }

    LoopStep press(SDLKey key, SDLMod mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return program_event(event);
    }
    LoopStep move_pointer(Uint16 x, Uint16 y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return program_event(event);
    }
    LoopStep press_button(Uint8 button, Uint16 x, Uint16 y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        return program_event(event);
    }
    // A running game with the two cells under the cursor of different colours,
    // so that a swap shows.
    void start_with_distinct_pair() {
        game_new(game);
        // The colours are set after the fill, which could have left the two cells empty or alike,
        // and a swap would then not show.
        game->board[game->cursor_col][game->cursor_row].color = 1;
        game->board[game->cursor_col + 1][game->cursor_row].color = 2;
    }
    // Looks at the cursor's present cell, so it answers correctly only if the cursor has not moved
    // since the pair was set.
    bool pair_swapped() const {
        return game->board[game->cursor_col][game->cursor_row].color == 2 &&
               game->board[game->cursor_col + 1][game->cursor_row].color == 1;
    }
};

struct CursorKey {
    SDLKey key;
    int32_t col_step;
    int32_t row_step;
};

TEST_F(EventLoop, ArrowsAndLettersMoveTheCursorInEveryPhase) {
    // Each step from the start cursor, well inside the board.
    const CursorKey keys[] = {
        {SDLK_UP, 0, -1},   {SDLK_k, 0, -1}, {SDLK_DOWN, 0, 1},  {SDLK_j, 0, 1},
        {SDLK_LEFT, -1, 0}, {SDLK_h, -1, 0}, {SDLK_RIGHT, 1, 0}, {SDLK_l, 1, 0},
    };
    for (const CursorKey& k : keys) {
        // Put back before every key, so one step cannot hide or add to the next. No game has been
        // started, which shows that the cursor moves on the help screen without leaving it.
        game->cursor_col = START_CURSOR_COL;
        game->cursor_row = START_CURSOR_ROW;
        EXPECT_EQ(press(k.key), LoopStep::go_on);
        EXPECT_EQ(game->cursor_col, START_CURSOR_COL + k.col_step) << SDL_GetKeyName(k.key);
        EXPECT_EQ(game->cursor_row, START_CURSOR_ROW + k.row_step) << SDL_GetKeyName(k.key);
        EXPECT_EQ(game->phase, PHASE_HELP);
    }
}

TEST_F(EventLoop, SStartsAGameAndPPausesAndResumes) {
    press(SDLK_s);
    EXPECT_EQ(game->phase, PHASE_RUNNING);
    press(SDLK_p);
    EXPECT_EQ(game->phase, PHASE_PAUSED);
    press(SDLK_p);
    EXPECT_EQ(game->phase, PHASE_RUNNING);
}

// SDL reports modifiers in a field of their own and leaves the key symbol as it is, so Shift or
// Caps Lock must not stop a key from working.
TEST_F(EventLoop, ModifiersDoNotChangeWhatAKeyDoes) {
    press(SDLK_s, KMOD_LSHIFT);
    EXPECT_EQ(game->phase, PHASE_RUNNING);
    press(SDLK_p, static_cast<SDLMod>(KMOD_LCTRL | KMOD_CAPS));
    EXPECT_EQ(game->phase, PHASE_PAUSED);
}

TEST_F(EventLoop, SpaceSwapsAndESetsOffTheQuake) {
    start_with_distinct_pair();
    press(SDLK_SPACE);
    EXPECT_TRUE(pair_swapped());
    press(SDLK_e);
    // No tick runs between the key and this check, so the quake still has its full length.
    EXPECT_EQ(game->shake, QUAKE_TICKS);
    EXPECT_EQ(game->quake_ready, 0);
}

TEST_F(EventLoop, EveryMouseButtonSwapsAtTheCursorWhereverThePress) {
    // SDL 1.2 reports a notch of the wheel as a button press, so the range takes in the wheel as
    // well as the three buttons.
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_WHEELDOWN; ++button) {
        start_with_distinct_pair();
        // As a pointer position this would be column 0, row 15. The cursor stays where it was, so
        // a press does not use its own coordinates.
        EXPECT_EQ(press_button(button, 5, 500), LoopStep::go_on);
        EXPECT_TRUE(pair_swapped()) << "button " << int(button);
        EXPECT_EQ(game->cursor_col, START_CURSOR_COL);
        EXPECT_EQ(game->cursor_row, START_CURSOR_ROW);
    }
}

// The cursor covers a cell and its right neighbour, so its column stops at 4 on a board of six
// columns, while its row can reach 15.
struct PointerCase {
    Uint16 x;
    Uint16 y;
    int32_t col;  // after the model's clamp
    int32_t row;
};

TEST_F(EventLoop, PointerPicksTheCellUnderTheMiddleOfTheCursor) {
    const PointerCase cases[] = {
        {0, 0, 0, 0},      {47, 31, 0, 0},    {48, 32, 1, 1},    {79, 63, 1, 1},   {80, 64, 2, 2},
        {175, 511, 4, 15}, {176, 512, 4, 15}, {194, 514, 4, 15}, {100, 260, 2, 8},
    };
    // A new row starts at every multiple of 32 pixels. Columns change 16 pixels later: x from 48
    // to 79 picks column 1, centred on 64, where the two cells of that cursor meet. Points left of
    // 48 all give column 0, and x 176 would give column 5, which the clamp turns into 4.
    for (const PointerCase& c : cases) {
        EXPECT_EQ(move_pointer(c.x, c.y), LoopStep::go_on);
        EXPECT_EQ(game->cursor_col, c.col) << "x " << c.x;
        EXPECT_EQ(game->cursor_row, c.row) << "y " << c.y;
    }
}

// The program passes on the plain result, column 5 and row 16 for this point, and leaves it to the
// model to bring the cell into range. The model may therefore not rely on a pointer cell being on
// the board.
TEST_F(EventLoop, PointerHandsTheModelTheUnclampedCell) {
    move_pointer(194, 514);
    EXPECT_EQ(command.type, CMD_POINT);
    EXPECT_EQ(command.col, 5);
    EXPECT_EQ(command.row, 16);
    move_pointer(47, 0);
    EXPECT_EQ(command.col, 0);
}

// A key changes the type and leaves the cell of the last pointer move, here column 3 and row 9.
// Col and row therefore mean something only when the type is CMD_POINT.
TEST_F(EventLoop, OtherCommandsLeaveThePointersCellInTheRecord) {
    move_pointer(120, 300);
    press(SDLK_LEFT);
    EXPECT_EQ(command.type, CMD_LEFT);
    EXPECT_EQ(command.col, 3);
    EXPECT_EQ(command.row, 9);
}

TEST_F(EventLoop, IgnoredEventsChangeNothing) {
    // A running game is used because swaps, pauses and quakes would act there, so an event wrongly
    // taken for a command has more chance to show.
    game_new(game);
    GameState before;
    // Copied as raw bytes because the check at the end compares raw bytes; plain assignment need
    // not carry over the padding between fields.
    std::memcpy(&before, game, sizeof before);
    const SDLKey unbound[] = {SDLK_a, SDLK_q, SDLK_RETURN, SDLK_TAB, SDLK_F1, SDLK_KP_MINUS};
    for (SDLKey key : unbound) EXPECT_EQ(press(key), LoopStep::go_on) << SDL_GetKeyName(key);

    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    // The release of a bound key: treated like a press, it would start a new game and change the
    // record.
    event.key.keysym.sym = SDLK_s;
    EXPECT_EQ(program_event(event), LoopStep::go_on);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(program_event(event), LoopStep::go_on);
    const Uint8 others[] = {SDL_ACTIVEEVENT,   SDL_VIDEOEXPOSE, SDL_VIDEORESIZE,  SDL_SYSWMEVENT,
                            SDL_JOYBUTTONDOWN, SDL_USEREVENT,   SDL_USEREVENT + 1};
    for (Uint8 type : others) {
        event = SDL_Event{};
        event.type = type;
        EXPECT_EQ(program_event(event), LoopStep::go_on) << int(type);
    }
    EXPECT_EQ(std::memcmp(&before, game, sizeof before), 0);
}

// These two events are the ones that return quit; the other tests see go_on even for keys without
// a binding.
TEST_F(EventLoop, EscapeAndClosingTheWindowQuit) {
    EXPECT_EQ(press(SDLK_ESCAPE), LoopStep::quit);
    SDL_Event event{};
    event.type = SDL_QUIT;
    EXPECT_EQ(program_event(event), LoopStep::quit);
}

// The music volume before a key press, the key, and the volume it must leave.
struct VolumeCase {
    int before;
    SDLKey key;
    int after;
};

TEST_F(EventLoop, VolumeKeysStepTheMusicWithinItsRangeAndNeverReachTheGame) {
    // No audio device is open: the keys still set the mixer's music level.
    const VolumeCase cases[] = {
        {64, SDLK_MINUS, 54},    {11, SDLK_MINUS, 1},     {10, SDLK_MINUS, 0},
        {3, SDLK_MINUS, 0},      {0, SDLK_MINUS, 0},      {64, SDLK_EQUALS, 74},
        {117, SDLK_EQUALS, 127}, {118, SDLK_EQUALS, 128}, {128, SDLK_EQUALS, 128},
        {0, SDLK_EQUALS, 10},    {64, SDLK_m, 0},         {0, SDLK_m, 0},
    };
    game_new(game);
    GameState before;
    std::memcpy(&before, game, sizeof before);
    // Minus and equals move the volume by 10 and stop at the ends of the mixer's range, 0 and 128:
    // 11 goes to 1 but 3 goes to 0, and 117 goes to 127 but 118 to 128. M sets 0 and, pressed
    // again at 0, does not bring the old volume back.
    for (const VolumeCase& c : cases) {
        Mix_VolumeMusic(c.before);
        EXPECT_EQ(press(c.key), LoopStep::go_on);
        // A volume of -1 only asks the mixer for its present level and changes nothing.
        EXPECT_EQ(Mix_VolumeMusic(-1), c.after) << c.before << " " << SDL_GetKeyName(c.key);
    }
    // The volume keys are handled before the model, so the game's bytes are the same after all of
    // them.
    EXPECT_EQ(std::memcmp(&before, game, sizeof before), 0);
}

}  // namespace
