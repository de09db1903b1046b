// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Plays the music through SDL_mixer in a loop, as the game does, takes what
// the mixer plays (after its own mixing, in the format it opened), and checks
// that the loop repeats sample for sample and joins without a click or a gap.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
const char* const music_path = BRIVET_SOURCE_DATA "mp3/track-01.mp3";

// The length of one pass as the mixer plays it: every MP3 frame of the file
// holds 576 samples at 22050 Hz (MPEG-2 layer III). 0 if a frame is damaged.
size_t samples_in_file(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
    static const int kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    size_t pos = 0, frames = 0;
    while (pos + 4 <= data.size()) {
        uint32_t h =
            uint32_t(data[pos]) << 24 | data[pos + 1] << 16 | data[pos + 2] << 8 | data[pos + 3];
        int bitrate = kbps[(h >> 12) & 15];
        if (h >> 21 != 0x7ff || ((h >> 19) & 3) != 2 || ((h >> 10) & 3) != 0 || bitrate == 0)
            return 0;
        pos += 72000 * bitrate / rate + ((h >> 9) & 1);
        ++frames;
    }
    return pos == data.size() ? frames * 576 : 0;
}

// What the mixer hands to the audio device, kept by its post-mix hook.
struct Capture {
    std::vector<int16_t> pcm;
    std::atomic<size_t> filled{0};
};

void keep_mixed(void* udata, Uint8* stream, int len) {
    auto* capture = static_cast<Capture*>(udata);
    size_t at = capture->filled.load();
    size_t n = std::min(size_t(len) / 2, capture->pcm.size() - at);
    std::copy_n(reinterpret_cast<const int16_t*>(stream), n, capture->pcm.begin() + at);
    capture->filled.store(at + n);
}

// The first `samples` samples of the looped music, from its very first one.
// The disk driver mixes as fast as the machine can into a temporary file
// (what it writes there is the device's format, not necessarily the mixer's).
std::vector<int16_t> capture_looped_music(size_t samples) {
    std::string file = testing::TempDir() + "brivet-music-" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    Capture capture;
    capture.pcm.resize(samples);
    EXPECT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
    EXPECT_EQ(Mix_OpenAudio(rate, AUDIO_S16LSB, 1, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    EXPECT_EQ(freq, rate);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 1);
    Mix_Music* music = Mix_LoadMUS(music_path);
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music && freq == rate && format == AUDIO_S16LSB && channels == 1) {
        // Paused while the music starts, so the capture opens on its first sample.
        SDL_PauseAudio(1);
        Mix_SetPostMix(keep_mixed, &capture);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        Mix_PlayMusic(music, -1);
        SDL_PauseAudio(0);
        for (int waited = 0; waited < 90000 && capture.filled.load() < samples; waited += 10)
            SDL_Delay(10);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
    }
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();
    std::remove(file.c_str());
    EXPECT_EQ(capture.filled.load(), samples) << "the mixer stopped playing the music";
    capture.pcm.resize(capture.filled.load());
    return capture.pcm;
}

class MusicLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        period = samples_in_file(music_path);
        pcm = new std::vector<int16_t>(capture_looped_music(2 * period + rate));
    }
    static void TearDownTestSuite() { delete pcm; }

    void SetUp() override {
        ASSERT_GT(period, 0u) << "the music file does not read as whole MP3 frames";
        ASSERT_EQ(pcm->size(), 2 * period + rate) << "the mixer did not play two passes";
    }

    static size_t period;
    static std::vector<int16_t>* pcm;
};
size_t MusicLoop::period = 0;
std::vector<int16_t>* MusicLoop::pcm = nullptr;

// The RMS of each run of `n` samples: entry i covers x[i] to x[i + n - 1].
std::vector<double> window_rms(const std::vector<int16_t>& x, size_t n) {
    std::vector<double> out;
    double power = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        power += double(x[i]) * x[i];
        if (i >= n) power -= double(x[i - n]) * x[i - n];
        if (i + 1 >= n) out.push_back(std::sqrt(std::max(power, 0.0) / n));
    }
    return out;
}

double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-3) / 32768); }

constexpr size_t warm_up = 4096;  // the decoder's first samples, from rest

TEST_F(MusicLoop, RepeatsSampleForSampleAfterAtLeastTwoMinutes) {
    const auto& x = *pcm;
    const size_t p = period;
    EXPECT_GE(p, size_t(120 * rate));
    // Every pass plays what the one before it played. Only the very first
    // samples of the first pass may differ: the decoder starts from rest there,
    // while at every join it goes on from the pass before.
    double worst = 0;
    for (size_t i = p + warm_up; i < x.size(); ++i)
        worst = std::max(worst, std::abs(double(x[i]) - x[i - p]));
    EXPECT_LE(worst, 2) << "the second pass differs from the first; loop length " << p;
    std::printf("music loop: %zu samples, %.3f s; passes differ by %.0f at most\n", p,
                double(p) / rate, worst);
}

TEST_F(MusicLoop, JoinsWithoutAClickOrAGap) {
    const auto& x = *pcm;
    const size_t p = period, window = rate / 50, span = rate / 10;

    // No gap: around the join no 20 ms is quieter than the quietest 20 ms the
    // music has anywhere else.
    std::vector<double> rms = window_rms(x, window);
    double at_seam = 1e9, elsewhere = 1e9;
    for (size_t i = warm_up; i < rms.size(); ++i) {
        bool near = i + window > p - span && i < p + span;
        (near ? at_seam : elsewhere) = std::min(near ? at_seam : elsewhere, rms[i]);
    }
    EXPECT_GE(at_seam, elsewhere) << "a gap where the loop joins";

    // No click: no step at the join, or within 20 ms of it, that the music
    // does not take often elsewhere.
    std::vector<int> steps;
    for (size_t i = warm_up + 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int ordinary = steps[steps.size() * 99 / 100];
    int worst = 0;
    for (size_t i = p - window; i < p + window; ++i)
        worst = std::max(worst, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(worst, ordinary) << "a click where the loop joins";
    std::printf(
        "join: quietest 20 ms %.1f dBFS (elsewhere %.1f dBFS); largest step %d "
        "(99th percentile %d)\n",
        dbfs(at_seam), dbfs(elsewhere), worst, ordinary);
}

}  // namespace
