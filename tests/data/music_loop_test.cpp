// Plays the music through SDL_mixer in a loop, as the game does, with the
// disk audio driver writing what the mixer hears to a file, and checks that
// the loop repeats sample for sample and joins without a click or a gap.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;

// Everything the mixer wrote while playing the music for `seconds`.
std::vector<int16_t> capture_looped_music(double seconds) {
    std::string file = testing::TempDir() + "brivet-music-" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // mix as fast as the machine can
    EXPECT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
    EXPECT_EQ(Mix_OpenAudio(rate, AUDIO_S16LSB, 1, 1024), 0) << Mix_GetError();
    Mix_Music* music = Mix_LoadMUS(BRIVET_SOURCE_DATA "mp3/track-01.mp3");
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music) {
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        Mix_PlayMusic(music, -1);
        const long wanted = long(seconds * rate) * 2;
        for (int waited = 0; waited < 60000; waited += 10) {
            std::ifstream f(file, std::ios::binary | std::ios::ate);
            if (f && long(f.tellg()) >= wanted) break;
            SDL_Delay(10);
        }
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_Quit();
    std::ifstream f(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::copy_n(bytes.data(), pcm.size() * 2, reinterpret_cast<char*>(pcm.data()));
    return pcm;
}

class MusicLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pcm = new std::vector<int16_t>(capture_looped_music(140)); }
    static void TearDownTestSuite() { delete pcm; }
    static std::vector<int16_t>* pcm;

    // The loop's length: the shift, within a minute to 70 s, at which the second
    // pass matches the first best over a stretch taken from its middle.
    static size_t period(size_t start) {
        const auto& x = *pcm;
        const size_t probe = start + 20 * rate, span = rate / 2;
        size_t best = 0;
        double best_error = 1e300;
        for (size_t shift = 60 * rate; shift <= 70 * rate; ++shift) {
            double error = 0;
            for (size_t i = 0; i < span && error < best_error; i += 7)
                error += std::abs(x[probe + i] - x[probe + shift + i]);
            if (error < best_error) best_error = error, best = shift;
        }
        return best;
    }
};
std::vector<int16_t>* MusicLoop::pcm = nullptr;

size_t first_sound(const std::vector<int16_t>& x) {
    auto it = std::find_if(x.begin(), x.end(), [](int16_t v) { return std::abs(v) > 30; });
    return it - x.begin();
}

TEST_F(MusicLoop, RepeatsSampleForSampleAfterAtLeastAMinute) {
    const auto& x = *pcm;
    ASSERT_GE(x.size(), size_t(140 * rate));
    size_t start = first_sound(x);
    ASSERT_LT(start, size_t(rate));
    size_t p = period(start);
    EXPECT_GE(p, size_t(60 * rate));
    double worst = 0;
    for (size_t i = start; i < start + p; ++i)
        worst = std::max(worst, std::abs(double(x[i]) - x[i + p]));
    EXPECT_LE(worst, 2) << "the second pass differs from the first; loop length " << p;
    std::printf("music loop: %zu samples, %.3f s; passes differ by %.0f at most\n", p,
                double(p) / rate, worst);
}

TEST_F(MusicLoop, JoinsWithoutAClickOrAGap) {
    const auto& x = *pcm;
    ASSERT_GE(x.size(), size_t(140 * rate));
    size_t start = first_sound(x);
    size_t p = period(start);
    std::vector<int> steps;
    for (size_t i = start + 1; i < start + p; ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const int median = steps[steps.size() / 2];

    // The second pass's first sound comes at start + p. The join lies in the
    // quiet breath just before it: long enough to hold the join, so nothing
    // can click there, and short enough not to be heard as a gap.
    const size_t seam = start + p;
    size_t silent = 0;
    while (silent < size_t(rate) && std::abs(x[seam - silent - 1]) <= 30) ++silent;
    EXPECT_GE(double(silent) / rate, 0.01) << "the loop joins while the music sounds";
    EXPECT_LE(double(silent) / rate, 0.1) << "a gap where the loop joins";
    // and the music dies away into it rather than stopping short
    int worst = 0;
    for (size_t i = seam - silent - rate / 50; i < seam; ++i)
        worst = std::max(worst, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(worst, median) << "a click where the loop joins";
    std::printf("seam: largest step %d (median step %d), silence %.1f ms\n", worst, median,
                1000.0 * silent / rate);
}

}  // namespace
