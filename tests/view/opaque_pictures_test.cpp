// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The game's own pictures loaded as the game loads them: the opaque ones are
// copied instead of blended, and every frame shows the same pixels as when
// they were blended, at every depth a screen may have.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "media/media.h"
#include "view/view.h"

namespace {

// Draws the same records twice, first with the pictures as loaded and then with blending forced
// back on, and compares the colours. SetUp has to open the screen before it loads the pictures,
// because the screen's depth decides which of them are copied. The fixture works on the global
// media, and each rendering resets the globals a frame changes, so that blending is the one
// difference between the two.
constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_SOURCE_DATA);
constexpr unsigned SEED = 17;

// SDL's blits blend a picture by its alpha while this flag is set, and copy its pixels when it is
// clear.
bool blended(const SDL_Surface* picture) { return (picture->flags & SDL_SRCALPHA) != 0; }

// The parameter is the depth asked of SDL_SetVideoMode, where 0 means the display's own.
class OpaquePictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, GetParam(), SDL_SWSURFACE);
        ASSERT_NE(media.screen, nullptr) << SDL_GetError();
        media.sheet = load_image(data_files.sheet);
        media.background = load_image(data_files.background);
        media.help = load_image(data_files.help);
    }
    void TearDown() override {
        // Only the loaded pictures are freed here; the screen belongs to SDL, and SDL_Quit
        // releases it. SDL_FreeSurface ignores null, which matters when SetUp stops before
        // loading.
        for (SDL_Surface* picture : {media.sheet, media.background, media.help}) {
            SDL_FreeSurface(picture);
        }
        media = Media{};
        SDL_Quit();
    }

    // The colours of one frame of the record, drawn from the same start.
    static std::vector<Uint32> frame_of(const GameState& game) {
        // Drawing a frame moves the counter, the figure and the random sequence, so all three are
        // put back first; otherwise two renderings of one record would differ for reasons other
        // than blending.
        frame_counter = 0;
        bonus_popup = BonusPopup{96, 300, 2, -9, 10, true};
        std::srand(SEED);
        render_frame(&game);
        const SDL_Surface* screen = media.screen;
        std::vector<Uint32> colours;
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                // Rows are pitch bytes apart, which may be more than the width times the bytes of
                // a pixel.
                const auto* pixel = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch +
                                    x * screen->format->BytesPerPixel;
                Uint32 value = 0;
                // Pixels take one to four bytes depending on the depth; the bytes not copied stay
                // zero.
                std::memcpy(&value, pixel, screen->format->BytesPerPixel);
                Uint8 r, g, b;
                SDL_GetRGB(value, screen->format, &r, &g, &b);
                // Packed as 0xRRGGBB: 200, 100, 50 becomes 0xc86432.
                colours.push_back(r << 16 | g << 8 | b);
            }
        }
        return colours;
    }
};

// Every phase's picture, a full board bursting here and there, in a quake.
std::vector<GameState> records() {
    std::vector<GameState> games;
    for (int32_t phase : {PHASE_HELP, PHASE_RUNNING, PHASE_PAUSED, PHASE_OVER}) {
        for (int32_t shake : {0, QUAKE_TICKS}) {
            GameState game{};
            game.phase = phase;
            game.color_count = COLOR_COUNT;
            for (int col = 0; col < BOARD_COLS; ++col) {
                for (int row = 0; row < BOARD_ROWS; ++row) {
                    game.board[col][row].color = (col * 5 + row) % (COLOR_COUNT + 1);
                    // Cells whose column and row add up to a multiple of four burst, at stages
                    // from 1 to BURST_FRAMES according to the row.
                    game.board[col][row].burst = (col + row) % 4 == 0 ? row % BURST_FRAMES + 1 : 0;
                }
            }
            game.cursor_col = 2;
            game.cursor_row = 9;
            game.shown_score = 4321;
            game.shake = shake;
            games.push_back(game);
        }
    }
    return games;
}

// Only on a screen of 32 bits does a copy draw exactly what a blend draws.
bool copies_there() { return media.screen->format->BitsPerPixel == 32; }

TEST_P(OpaquePictures, OnlyTheOpaqueOnesAreCopied) {
    EXPECT_EQ(blended(media.background), !copies_there());
    EXPECT_EQ(blended(media.help), !copies_there());
    EXPECT_TRUE(blended(media.sheet)) << "the sprites have translucent pixels";
}

TEST_P(OpaquePictures, FramesShowTheSamePixelsAsWhenBlended) {
    const std::vector<GameState> games = records();
    // All the copied frames are drawn before the loop below, which changes the pictures for the
    // rest of the test.
    std::vector<std::vector<Uint32>> copied;
    for (const GameState& game : games) copied.push_back(frame_of(game));
    for (SDL_Surface* picture : {media.background, media.help}) {
        SDL_SetAlpha(picture, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        ASSERT_TRUE(blended(picture));
    }
    for (size_t i = 0; i < games.size(); ++i) {
        // Compared inside EXPECT_TRUE, so a failure names the record instead of printing the
        // pixels.
        EXPECT_TRUE(frame_of(games[i]) == copied[i])
            << "phase " << games[i].phase << ", shake " << games[i].shake;
    }
}

// A single pixel short of opaque keeps a picture blended.
TEST_P(OpaquePictures, AnyTranslucentPixelKeepsBlending) {
    for (const Uint8 alpha : {Uint8{SDL_ALPHA_OPAQUE}, Uint8{254}, Uint8{SDL_ALPHA_TRANSPARENT}}) {
        SDL_Surface* made = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 40, 30, 32,
                                                 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
        ASSERT_NE(made, nullptr) << SDL_GetError();
        SDL_FillRect(made, nullptr, SDL_MapRGBA(made->format, 200, 100, 50, SDL_ALPHA_OPAQUE));
        // The last pixel of the 40 by 30 picture, so a search that stops early would miss it.
        SDL_Rect corner = {39, 29, 1, 1};
        SDL_FillRect(made, &corner, SDL_MapRGBA(made->format, 200, 100, 50, alpha));
        SDL_Surface* picture = SDL_DisplayFormatAlpha(made);
        SDL_FreeSurface(made);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        // The opaque corner is the control case: there the flag must go on a 32-bit screen and
        // stay at other depths, while 254 and 0 keep it everywhere.
        copy_when_opaque(picture);
        EXPECT_EQ(blended(picture), alpha != SDL_ALPHA_OPAQUE || !copies_there())
            << "corner alpha " << int(alpha);
        SDL_FreeSurface(picture);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
std::string depth_name(const ::testing::TestParamInfo<int>& depth) {
    return depth.param == 0 ? std::string("DisplayDepth") : std::to_string(depth.param) + "Bits";
}

INSTANTIATE_TEST_SUITE_P(Depths, OpaquePictures, ::testing::Values(0, 8, 16, 24, 32), depth_name);

}  // namespace
