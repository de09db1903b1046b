// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "view_fixture.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Gives the view tests a screen they can read back and pictures whose every sprite has a known
// colour. ViewTest::SetUp opens the display first, since the pictures are converted to its format,
// then fills the shared `media` and resets the other drawing state; TearDown undoes this.
// AudioViewTest adds a mixer with silent sounds around the same steps and finds out which sound
// plays by comparing chunk pointers. The random helpers count draws by replaying a seed, which
// moves the generator shared with the code under test.
std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
}

// The casts wrap modulo 256, and as 7 is odd the red values of any 256 successive sprites still
// differ. Sprite 3 is rgb(61, 229, 78).
Rgb sprite_colour(int sprite) {
    return Rgb{static_cast<uint8_t>(40 + 7 * sprite), static_cast<uint8_t>(250 - 7 * sprite),
               static_cast<uint8_t>(60 + 6 * sprite)};
}

// Leaves the generator `count` numbers past the seed, so callers must seed again before running
// the code they measure.
std::vector<int> rand_sequence(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> numbers(count);
    std::generate(numbers.begin(), numbers.end(), std::rand);
    return numbers;
}

// Draws one more number and looks up its place in the seed's sequence: after two draws the next is
// reference[2], so the result is 2. Gives -1 when it is not among the first limit + 1. It reseeds,
// so it can be asked once per seeding.
int draws_since(unsigned seed, int limit) {
    const int next = std::rand();
    const std::vector<int> reference = rand_sequence(seed, limit + 1);
    const auto found = std::find(reference.begin(), reference.end(), next);
    return found == reference.end() ? -1 : static_cast<int>(found - reference.begin());
}

namespace {

// The top byte holds alpha, which lets SDL_MapRGBA store it and SDL_DisplayFormatAlpha carry it
// over.
SDL_Surface* make_alpha_surface(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0x00ff0000, 0x0000ff00,
                                0x000000ff, 0xff000000);
}

// Takes the rectangle by value because SDL_FillRect may clip the one it is given; sprite_rects
// must not change. Filling writes alpha as it is, without blending.
void fill(SDL_Surface* surface, SDL_Rect area, Rgb colour, uint8_t alpha) {
    SDL_FillRect(surface, &area, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, alpha));
}

// The program converts its pictures to the screen's format; so do the tests.
SDL_Surface* to_display_format(SDL_Surface* picture, bool keep_alpha) {
    SDL_Surface* converted =
        keep_alpha ? SDL_DisplayFormatAlpha(picture) : SDL_DisplayFormat(picture);
    SDL_FreeSurface(picture);
    return converted;
}

}  // namespace

SDL_Surface* ViewTest::make_sheet() const {
    SDL_Surface* sheet = make_alpha_surface(256, 256);
    // Whatever lies outside the sprite rectangles stays transparent and adds nothing to a frame.
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0, 0, 0, SDL_ALPHA_TRANSPARENT));
    for (int sprite = 0; sprite < SPRITE_COUNT; ++sprite) {
        const uint8_t alpha = sprite == SPR_CURSOR ? CURSOR_ALPHA : SDL_ALPHA_OPAQUE;
        fill(sheet, sprite_rects[sprite], sprite_colour(sprite), alpha);
    }
    return to_display_format(sheet, true);
}

SDL_Surface* ViewTest::make_help() const {
    SDL_Surface* help = make_alpha_surface(SCREEN_W, SCREEN_H);
    // Only the top HELP_OPAQUE_ROWS rows become opaque; the frame shows through the rest.
    SDL_FillRect(help, nullptr, SDL_MapRGBA(help->format, 0, 0, 0, SDL_ALPHA_TRANSPARENT));
    fill(help, SDL_Rect{0, 0, SCREEN_W, HELP_OPAQUE_ROWS}, HELP_COLOUR, SDL_ALPHA_OPAQUE);
    return to_display_format(help, true);
}

void ViewTest::SetUp() {
    // The final 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    media.screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_SWSURFACE);
    ASSERT_NE(media.screen, nullptr) << SDL_GetError();
    // pixel() reads each pixel as a Uint32 and relies on this depth.
    ASSERT_EQ(media.screen->format->BitsPerPixel, 32);
    media.sheet = make_sheet();
    media.help = make_help();
    SDL_Surface* background =
        SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 32, 0, 0, 0, 0);
    fill(background, SDL_Rect{0, 0, SCREEN_W, SCREEN_H}, BACKGROUND_COLOUR, SDL_ALPHA_OPAQUE);
    media.background = to_display_format(background, false);
    ASSERT_TRUE(media.sheet && media.help && media.background) << SDL_GetError();
    media.audio_enabled = false;

    // These globals outlive a single test, so they are reset for each one.
    frame_counter = 0;
    bonus_popup = BonusPopup{};
    game.phase = PHASE_RUNNING;
    game.color_count = COLOR_COUNT;
    game.cursor_col = 0;
    game.cursor_row = 15;
}

// The screen is not freed here: it belongs to SDL, and SDL_Quit releases it.
void ViewTest::TearDown() {
    SDL_FreeSurface(media.sheet);
    SDL_FreeSurface(media.help);
    SDL_FreeSurface(media.background);
    media = Media{};
    SDL_Quit();
}

Rgb ViewTest::pixel(int x, int y) const {
    const SDL_Surface* screen = media.screen;
    // The pitch counts bytes and may exceed the visible width, hence the byte pointer. Nothing
    // checks the range, so x and y must lie on the screen.
    const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Rgb colour{};
    SDL_GetRGB(value, screen->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

::testing::AssertionResult ViewTest::area_is(int x, int y, int w, int h, Rgb colour) const {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + w, SCREEN_W);
    const int bottom = std::min(y + h, SCREEN_H);
    if (left >= right || top >= bottom) {
        // An area with no visible part fails instead of passing without a pixel compared.
        return ::testing::AssertionFailure() << "the area lies off the screen";
    }
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            if (pixel(px, py) != colour) {
                return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") is "
                                                     << pixel(px, py) << ", not " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void AudioViewTest::SetUp() {
    // The disk driver plays at the pace of a sound card, into a file nobody
    // reads; SDL2's writes only to a regular file or a pipe, not /dev/null.
    mix_file = (std::filesystem::temp_directory_path() / "brivet-mix-XXXXXX").string();
    // mkstemp writes the chosen name over the X's in mix_file and creates the file. The driver
    // opens it by name, so the descriptor is closed at once.
    const int made = mkstemp(mix_file.data());
    ASSERT_NE(made, -1) << mix_file;
    close(made);
    // Set before the audio subsystem starts, since SDL reads the driver's name then.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", mix_file.c_str(), 1);
    ViewTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_AllocateChannels(16);
    // Four seconds each: the disk driver plays no faster than real time.
    constexpr size_t chunk_bytes = 22050 * 4 * 4;
    samples.assign(SOUND_COUNT, std::vector<Uint8>(chunk_bytes, 0));
    for (int slot = 0; slot < SOUND_COUNT; ++slot) {
        // The chunk points into `samples` without copying, so those buffers must stay in place
        // until the chunks are freed.
        sound_table[slot].chunk = Mix_QuickLoad_RAW(samples[slot].data(), chunk_bytes);
        ASSERT_NE(sound_table[slot].chunk, nullptr) << Mix_GetError();
    }
    media.audio_enabled = true;
}

void AudioViewTest::TearDown() {
    // Playback stops first, so no channel still uses a chunk when it is freed.
    Mix_HaltChannel(-1);
    for (SoundSlot& slot : sound_table) {
        Mix_FreeChunk(slot.chunk);
        slot.chunk = nullptr;
    }
    Mix_CloseAudio();
    ViewTest::TearDown();
    if (!mix_file.empty()) {
        std::remove(mix_file.c_str());
    }
}

int AudioViewTest::slot_on_channel(int channel) const {
    // Asked first because Mix_GetChunk can still return the last chunk of a channel that has
    // finished.
    if (!Mix_Playing(channel)) {
        return -1;
    }
    const Mix_Chunk* chunk = Mix_GetChunk(channel);
    const auto found = std::find_if(std::begin(sound_table), std::end(sound_table),
                                    [chunk](const SoundSlot& slot) { return slot.chunk == chunk; });
    return found == std::end(sound_table) ? -1 : static_cast<int>(found - std::begin(sound_table));
}

std::vector<int> AudioViewTest::playing_slots() const {
    std::vector<int> slots;
    // An argument of -1 only asks for the number of channels. Slots come in channel order, twice
    // for a sound on two channels, and -1 for a chunk outside the table.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel)) {
            slots.push_back(slot_on_channel(channel));
        }
    }
    return slots;
}
