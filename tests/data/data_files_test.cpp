// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Opens every data file with the libraries the game uses, the way the game
// opens them, and checks what a player would notice: sizes, that every sprite
// is there, that the cursor can pulse and the bursts grow, and that the sound
// effects are in the mixer's own format, loud enough and never clipped.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "media/media.h"
#include "view/view.h"

namespace {

const std::string data_dir = BRIVET_SOURCE_DATA;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgba {
    int r, g, b, a;
};

// The video mode is set once, as the game sets it, so that pictures convert
// to the display format with alpha the same way. Nothing is listened to, so
// the audio device is the dummy one. A failing set-up is reported as a
// failure of every test (a fatal one would only skip them).
class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE), 0)
            << "SDL does not start: " << SDL_GetError();
        EXPECT_NE(SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, 0), nullptr)
            << "no video mode: " << SDL_GetError();
        EXPECT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 1024), 0)
            << "no audio device: " << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

const auto* const sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

Surface load_converted(const std::string& relative) {
    Surface loaded(IMG_Load((data_dir + relative).c_str()));
    if (!loaded) {
        ADD_FAILURE() << relative << ": " << IMG_GetError();
        return nullptr;
    }
    Surface converted(SDL_DisplayFormatAlpha(loaded.get()));
    EXPECT_NE(converted, nullptr) << relative << ": " << SDL_GetError();
    return converted;
}

Rgba pixel(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Sum of alpha over a rectangle, in whole opaque pixels.
double coverage(const SDL_Surface* s, const SDL_Rect& r) {
    double sum = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) sum += pixel(s, x, y).a / 255.0;
    return sum;
}

Surface opaque_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

struct PictureCase {
    const char* path;
    int w;
    int h;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, LoadsAndConvertsAtItsSize) {
    const PictureCase& c = GetParam();
    Surface s = load_converted(c.path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.w);
    EXPECT_EQ(s->h, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTest,
    ::testing::Values(PictureCase{"img/game.png", 256, 256},
                      PictureCase{"img/background.png", WINDOW_WIDTH, WINDOW_HEIGHT},
                      PictureCase{"img/help.png", WINDOW_WIDTH, WINDOW_HEIGHT},
                      PictureCase{"img/icon.png", 32, 32},
                      PictureCase{"icons/hicolor/16x16/apps/brivet.png", 16, 16},
                      PictureCase{"icons/hicolor/32x32/apps/brivet.png", 32, 32},
                      PictureCase{"icons/hicolor/48x48/apps/brivet.png", 48, 48},
                      PictureCase{"icons/hicolor/64x64/apps/brivet.png", 64, 64},
                      PictureCase{"icons/hicolor/128x128/apps/brivet.png", 128, 128},
                      PictureCase{"icons/hicolor/256x256/apps/brivet.png", 256, 256},
                      PictureCase{"web/icon-192.png", 192, 192},
                      PictureCase{"web/icon-512.png", 512, 512},
                      PictureCase{"web/touch/game.png", 256, 256},
                      PictureCase{"web/touch/help.png", WINDOW_WIDTH, WINDOW_HEIGHT}),
    [](const auto& info) {
        std::string name = info.param.path;
        const auto not_alphanumeric = [](char ch) { return !std::isalnum(ch); };
        std::replace_if(name.begin(), name.end(), not_alphanumeric, '_');
        return name;
    });

TEST(Sheet, KeepsPerPixelAlpha) {
    Surface raw(IMG_Load((data_dir + "img/game.png").c_str()));
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    EXPECT_NE(raw->format->Amask, 0u);
}

// The browser edition's pictures for a touch screen are the desktop's art
// with other words: the sheet differs in the prompt strip alone, so every
// other sprite (and every check on them) is the desktop's.
TEST(TouchSheet, DiffersFromTheDesktopsInThePromptAlone) {
    Surface keys = load_converted("img/game.png");
    Surface touch = load_converted("web/touch/game.png");
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(touch, nullptr);
    ASSERT_EQ(touch->w, keys->w);
    ASSERT_EQ(touch->h, keys->h);
    const SDL_Rect& prompt = sprite_rects[SPR_PROMPT];
    int changed_outside = 0, changed_inside = 0;
    for (int y = 0; y < keys->h; ++y) {
        for (int x = 0; x < keys->w; ++x) {
            Rgba a = pixel(keys.get(), x, y), b = pixel(touch.get(), x, y);
            bool changed = a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            bool in_prompt = x >= prompt.x && x < prompt.x + prompt.w && y >= prompt.y &&
                             y < prompt.y + prompt.h;
            (in_prompt ? changed_inside : changed_outside) += changed;
        }
    }
    EXPECT_EQ(changed_outside, 0);
    EXPECT_GE(changed_inside, prompt.w * prompt.h / 20) << "the prompt says what it said";
}

// The touch help keeps the name and the blocks above the words; opaque like
// the desktop's, it hides the frame beneath it alike.
TEST(TouchHelp, KeepsTheHeadAndIsOpaque) {
    Surface keys = load_converted("img/help.png");
    Surface touch = load_converted("web/touch/help.png");
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(touch, nullptr);
    const int words_from = 86;  // the first row of "How to play"
    int changed_head = 0, changed_words = 0, translucent = 0;
    for (int y = 0; y < keys->h; ++y) {
        for (int x = 0; x < keys->w; ++x) {
            Rgba a = pixel(keys.get(), x, y), b = pixel(touch.get(), x, y);
            bool changed = a.r != b.r || a.g != b.g || a.b != b.b;
            (y < words_from ? changed_head : changed_words) += changed;
            translucent += b.a != 255;
        }
    }
    EXPECT_EQ(changed_head, 0);
    EXPECT_GE(changed_words, keys->w * keys->h / 50) << "the words are the desktop's";
    EXPECT_EQ(translucent, 0);
}

class SpriteTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { sheet = load_converted("img/game.png"); }
    static void TearDownTestSuite() { sheet.reset(); }
    static Surface sheet;
};
Surface SpriteTest::sheet;

TEST_P(SpriteTest, HasVisibleContentInsideTheSheet) {
    ASSERT_NE(sheet, nullptr);
    const SDL_Rect& r = sprite_rects[GetParam()];
    ASSERT_GE(r.x, 0);
    ASSERT_GE(r.y, 0);
    ASSERT_LE(r.x + r.w, sheet->w);
    ASSERT_LE(r.y + r.h, sheet->h);
    int visible = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) visible += pixel(sheet.get(), x, y).a >= 64;
    // Even the faintest sprite, the first burst frame, covers a tenth of its cell.
    EXPECT_GE(visible, r.w * r.h / 10) << "sprite " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllSprites, SpriteTest, ::testing::Range(0, int{SPRITE_COUNT}));

TEST(Sheet, NothingLiesOutsideTheSprites) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    int stray = 0;
    for (int y = 0; y < sheet->h; ++y) {
        for (int x = 0; x < sheet->w; ++x) {
            bool inside = std::any_of(
                std::begin(sprite_rects), std::end(sprite_rects), [&](const SDL_Rect& r) {
                    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                });
            stray += !inside && pixel(sheet.get(), x, y).a != 0;
        }
    }
    EXPECT_EQ(stray, 0);
}

TEST(Sheet, BurstFramesGrowTowardsTheBlocksVanishing) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    double previous = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        const SDL_Rect& r = sprite_rects[SPR_BURST + frame - 1];
        double now = coverage(sheet.get(), r);
        EXPECT_GT(now, previous * 1.1) << "frame " << frame;
        // translucent: the block beneath still shows through every frame
        EXPECT_LT(now, 0.9 * r.w * r.h) << "frame " << frame;
        previous = now;
    }
}

// What the renderer does with the cursor: blit it once or twice over a cell.
TEST(Sheet, CursorDrawnTwiceLooksClearlyStronger) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    SDL_Rect src = sprite_rects[SPR_CURSOR];
    std::array<Surface, 2> drawn = {opaque_surface(src.w, src.h, 20, 24, 48),
                                    opaque_surface(src.w, src.h, 20, 24, 48)};
    SDL_BlitSurface(sheet.get(), &src, drawn[0].get(), nullptr);
    SDL_BlitSurface(sheet.get(), &src, drawn[1].get(), nullptr);
    SDL_BlitSurface(sheet.get(), &src, drawn[1].get(), nullptr);
    auto differ = [](Rgba a, Rgba b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= 24;
    };
    const Rgba bare = {20, 24, 48, 255};
    int changed = 0, seen = 0;
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            Rgba once = pixel(drawn[0].get(), x, y);
            changed += differ(once, pixel(drawn[1].get(), x, y));
            seen += differ(once, bare);
        }
    }
    EXPECT_GE(changed, src.w * src.h / 10) << "the pulse would hardly show";
    EXPECT_GE(seen, src.w * src.h / 10) << "the cursor drawn once must show too";
}

TEST(Sheet, BlocksDifferClearlyInColour) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    std::vector<std::array<double, 3>> means;
    for (int c = 0; c < 6; ++c) {
        const SDL_Rect& r = sprite_rects[SPR_BLOCK + c];
        std::array<double, 3> sum{};
        for (int y = r.y + 4; y < r.y + r.h - 4; ++y) {
            for (int x = r.x + 4; x < r.x + r.w - 4; ++x) {
                Rgba p = pixel(sheet.get(), x, y);
                EXPECT_EQ(p.a, 255) << "block " << c + 1 << " must be solid at " << x << "," << y;
                sum = {sum[0] + p.r, sum[1] + p.g, sum[2] + p.b};
            }
        }
        double n = (r.w - 8) * (r.h - 8);
        means.push_back({sum[0] / n, sum[1] / n, sum[2] / n});
    }
    for (size_t a = 0; a < means.size(); ++a) {
        for (size_t b = a + 1; b < means.size(); ++b) {
            double d = std::hypot(means[a][0] - means[b][0], means[a][1] - means[b][1],
                                  means[a][2] - means[b][2]);
            EXPECT_GE(d, 60) << "blocks " << a + 1 << " and " << b + 1;
        }
    }
}

// How the eye weighs colours: WCAG's relative luminance and contrast ratio,
// and CIELAB (D65) for how far apart two colours look.
double linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

using Rgb = std::array<double, 3>;  // sRGB, 0 to 255

double luminance(const Rgb& c) {
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double contrast(const Rgb& a, const Rgb& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb rgb(const Rgba& p) { return {double(p.r), double(p.g), double(p.b)}; }

// Colour vision as simulated by Machado, Oliveira and Fernandes (2009) at
// severity 1, applied to linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
    const char* name;
    Matrix m;
};
const Vision visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protan",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deutan",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritan",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

std::array<double, 3> lab_as_seen(const Rgb& c, const Matrix& m) {
    std::array<double, 3> lin = {linear(c[0]), linear(c[1]), linear(c[2])}, seen{};
    for (int i = 0; i < 3; ++i)
        seen[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    const double xyz[3] = {(0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047,
                           0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2],
                           (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i) {
        const double d = 6.0 / 29;
        f[i] = xyz[i] > d * d * d ? std::cbrt(xyz[i]) : xyz[i] / (3 * d * d) + 4.0 / 29;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// A block's colour as the player sees it from afar: its mean inside the bevel.
Rgb mean_colour(const SDL_Surface* s, const SDL_Rect& r, int inset) {
    Rgb sum{};
    for (int y = r.y + inset; y < r.y + r.h - inset; ++y)
        for (int x = r.x + inset; x < r.x + r.w - inset; ++x) {
            Rgb p = rgb(pixel(s, x, y));
            sum = {sum[0] + p[0], sum[1] + p[1], sum[2] + p[2]};
        }
    double n = double(r.w - 2 * inset) * (r.h - 2 * inset);
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

TEST(Sheet, BlocksStayApartForEveryKindOfColourVision) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    for (const Vision& v : visions) {
        std::vector<std::array<double, 3>> labs;
        for (int c = 0; c < 6; ++c)
            labs.push_back(
                lab_as_seen(mean_colour(sheet.get(), sprite_rects[SPR_BLOCK + c], 4), v.m));
        double closest = 1e9;
        for (size_t a = 0; a < labs.size(); ++a) {
            for (size_t b = a + 1; b < labs.size(); ++b) {
                double d = std::hypot(labs[a][0] - labs[b][0], labs[a][1] - labs[b][1],
                                      labs[a][2] - labs[b][2]);
                EXPECT_GE(d, 12) << v.name << " vision: blocks " << a + 1 << " and " << b + 1;
                closest = std::min(closest, d);
            }
        }
        std::printf("%s vision: closest blocks %.1f apart\n", v.name, closest);
    }
}

// The symbol covers the middle of its block; the body shows inside the bevel
// at the left, in the lit upper half and in the lower half.
TEST(Sheet, SymbolsStandOutFromTheirBlocks) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    for (int c = 0; c < 6; ++c) {
        const SDL_Rect& r = sprite_rects[SPR_BLOCK + c];
        const Rgb bodies[] = {rgb(pixel(sheet.get(), r.x + 5, r.y + 9)),
                              rgb(pixel(sheet.get(), r.x + 5, r.y + 24))};
        double weakest = 1e9;
        for (int y = 14; y <= 18; ++y)
            for (int x = 14; x <= 18; ++x)
                for (const Rgb& body : bodies)
                    weakest = std::min(weakest,
                                       contrast(rgb(pixel(sheet.get(), r.x + x, r.y + y)), body));
        EXPECT_GE(weakest, 3.0) << "the symbol of block " << c + 1;
        std::printf("block %d: symbol at %.2f : 1 against its body\n", c + 1, weakest);
    }
}

// The cursor as drawn in its dimmer pulse frame, once, over a pair of cells
// of every kind: across each place of its frame some pixel stands at least
// 3 : 1 from the cells' own colour.
TEST(Sheet, CursorFrameStandsOutOnEveryCellEvenWhenDim) {
    Surface sheet = load_converted("img/game.png");
    Surface background = load_converted("img/background.png");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(background, nullptr);
    const SDL_Rect cursor = sprite_rects[SPR_CURSOR];
    std::vector<int> cells = {SPR_EMPTY};
    for (int c = 0; c < 6; ++c) cells.push_back(SPR_BLOCK + c);
    for (int cell : cells) {
        Surface drawn = opaque_surface(cursor.w, cursor.h, 0, 0, 0);
        SDL_Rect well = {0, 64, Uint16(cursor.w), Uint16(cursor.h)};
        SDL_BlitSurface(background.get(), &well, drawn.get(), nullptr);
        for (int left : {0, 32}) {
            SDL_Rect src = sprite_rects[cell];
            SDL_Rect dst = {Sint16(left), 0, 0, 0};
            SDL_BlitSurface(sheet.get(), &src, drawn.get(), &dst);
        }
        const SDL_Rect inside = {0, 0, 32, 32};
        const Rgb own = mean_colour(drawn.get(), inside, 4);
        SDL_Rect src = cursor;
        SDL_BlitSurface(sheet.get(), &src, drawn.get(), nullptr);
        // the strongest contrast along a short line into the frame, 6 pixels deep
        auto across = [&](int x, int y, int dx, int dy) {
            double best = 0;
            for (int k = 0; k < 6; ++k)
                best =
                    std::max(best, contrast(rgb(pixel(drawn.get(), x + k * dx, y + k * dy)), own));
            return best;
        };
        double weakest = 1e9;
        for (int x = 4; x < cursor.w - 4; x += 2)
            weakest = std::min({weakest, across(x, 0, 0, 1), across(x, cursor.h - 1, 0, -1)});
        for (int y = 4; y < cursor.h - 4; y += 2)
            weakest = std::min({weakest, across(0, y, 1, 0), across(cursor.w - 1, y, -1, 0)});
        EXPECT_GE(weakest, 3.0) << "the cursor over sprite " << cell;
        std::printf("cursor over sprite %d: %.2f : 1 at its weakest place\n", cell, weakest);
    }
}

// Wide figures, so that the digits of a number read as one.
TEST(Sheet, DigitsFillTheirCells) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    for (int d = 0; d < 10; ++d) {
        const SDL_Rect& r = sprite_rects[SPR_DIGIT + d];
        int first = r.w, last = -1;
        for (int x = 0; x < r.w; ++x)
            for (int y = 0; y < r.h; ++y)
                if (pixel(sheet.get(), r.x + x, r.y + y).a >= 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        EXPECT_GE(last - first + 1, 24) << "digit " << d;
        EXPECT_GE(first, 1) << "digit " << d << " touches its neighbour";
        EXPECT_LE(last, r.w - 2) << "digit " << d << " touches its neighbour";
    }
}

// The score is drawn over whatever the top row holds, dark floor or bright
// block, so each digit needs a light face and a dark rim.
TEST(Sheet, DigitsHaveALightFaceAndADarkRim) {
    Surface sheet = load_converted("img/game.png");
    ASSERT_NE(sheet, nullptr);
    for (int d = 0; d < 10; ++d) {
        const SDL_Rect& r = sprite_rects[SPR_DIGIT + d];
        int light = 0, dark = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                Rgba p = pixel(sheet.get(), x, y);
                int luma = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
                light += p.a >= 240 && luma >= 200;
                dark += p.a >= 200 && luma <= 60;
            }
        }
        EXPECT_GE(light, 40) << "digit " << d;
        EXPECT_GE(dark, 40) << "digit " << d;
    }
}

struct WavCase {
    const char* name;
    double min_seconds;
    double max_seconds;
    double max_peak_dbfs;
};

struct WavFree {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

struct Samples {
    SDL_AudioSpec format{};
    std::vector<int16_t> pcm;
};

Samples read_wav(const std::string& path) {
    Samples out;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &out.format, &buffer, &length)) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return out;
    }
    std::unique_ptr<Uint8, WavFree> owned(buffer);
    out.pcm.resize(length / 2);
    std::memcpy(out.pcm.data(), buffer, out.pcm.size() * 2);
    return out;
}

double dbfs(double amplitude) { return 20 * std::log10(amplitude / 32768.0); }

void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavTest, IsInTheMixersFormatWithinItsLimits) {
    const WavCase& c = GetParam();
    std::string path = data_dir + "wav/" + c.name + ".wav";
    Samples s = read_wav(path);
    ASSERT_FALSE(s.pcm.empty());
    EXPECT_EQ(s.format.freq, 22050);
    EXPECT_EQ(s.format.format, AUDIO_S16LSB);
    EXPECT_EQ(s.format.channels, 1);

    double seconds = s.pcm.size() / 22050.0;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);

    int peak = 0;
    double sum = 0;
    for (int16_t v : s.pcm) {
        peak = std::max(peak, std::abs(int{v}));
        sum += v;
    }
    EXPECT_LE(dbfs(peak), -1.0);
    EXPECT_LE(dbfs(peak), c.max_peak_dbfs);
    EXPECT_GE(dbfs(peak), -30.0) << "too quiet to hear under the music";
    EXPECT_LE(std::abs(sum / s.pcm.size()), 16.0) << "DC offset";

    // No click: the sound starts and ends at silence and ramps in and out.
    EXPECT_LE(std::abs(int{s.pcm.front()}), 64);
    EXPECT_LE(std::abs(int{s.pcm.back()}), 64);
    const size_t edge = 22;  // 1 ms
    for (size_t i = 0; i < edge; ++i) {
        EXPECT_LE(std::abs(int{s.pcm[i]}), peak / 2) << "start, sample " << i;
        EXPECT_LE(std::abs(int{s.pcm[s.pcm.size() - 1 - i]}), peak / 2) << "end, sample " << i;
    }

    // The mixer takes it as it is: same rate and format, so nothing is resampled.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_EQ(chunk->alen, s.pcm.size() * 2);
    Mix_FreeChunk(chunk);
}

// Lengths follow how each sound is used: the score tick plays up to 25 times
// a second, the warning comes every 2.84 s at most and must be short, the
// rumble lasts the quake's 1.6 s.
INSTANTIATE_TEST_SUITE_P(
    Effects, WavTest,
    ::testing::Values(WavCase{"start", 0.3, 1.2, -1}, WavCase{"explode", 0.15, 0.8, -1},
                      WavCase{"new_block", 0.03, 0.2, -6}, WavCase{"fall", 0.05, 0.3, -3},
                      WavCase{"score", 0.005, 0.030, -10}, WavCase{"bonus", 0.2, 1.0, -1},
                      WavCase{"bonus2", 0.25, 1.2, -1}, WavCase{"hurry", 0.2, 0.5, -1},
                      WavCase{"pause", 0.5, 4.0, -6}, WavCase{"game_over", 0.8, 3.0, -1},
                      WavCase{"earthquake", 1.5, 1.7, -1}),
    [](const auto& info) { return std::string(info.param.name); });

double energy(const char* name) {
    Samples s = read_wav(data_dir + "wav/" + name + ".wav");
    double sum = 0;
    for (int16_t v : s.pcm) sum += double(v) * v;
    return sum;
}

TEST(Effects, RunSoundsGrowWithTheRun) {
    double three = energy("explode"), four = energy("bonus"), more = energy("bonus2");
    EXPECT_LT(three, four);
    EXPECT_LT(four, more);
}

TEST(Music, LoadsInTheMixer) {
    Mix_Music* music = Mix_LoadMUS((data_dir + "mp3/track-01.mp3").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    Mix_FreeMusic(music);
}

}  // namespace
