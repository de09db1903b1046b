// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the checks of the data files add to start-up, before the first frame:
// the music read and walked with the mixer's decoder, a picture read and its
// chunks checked, a sound's header.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "media/media.h"
#include "media/music_check.h"
#include "media/wav_header.h"

namespace {

constexpr DataFiles data_files = BRIVET_DATA_FILES(SOURCE_DATA_DIR);

void BM_MusicCheck(benchmark::State& state) {
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        if (!read_music(data_files.music, bytes) || !music_is_playable(bytes)) {
            state.SkipWithError(SDL_GetError());
        }
    }
}
BENCHMARK(BM_MusicCheck)->Unit(benchmark::kMillisecond);

void BM_PictureCheck(benchmark::State& state) {
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_picture(data_files.sheet, PICTURE_BOUND, bytes));
    }
}
BENCHMARK(BM_PictureCheck)->Unit(benchmark::kMicrosecond);

void BM_WavHeader(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wav_header_is_playable(data_files.sounds[0]));
}
BENCHMARK(BM_WavHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The music is judged against the device the game opens; one that
    // plays nowhere will do.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    if (!open_audio_device()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SDL_Quit();
    return 0;
}
