// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The sound answering each event, the bonus figure's launch, the random
// numbers the cues draw, and the pause sound kept going by the frames.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "view_fixture.h"

namespace {

// Hands hand-made events to on_game_event and frames to render_frame, then reads the outcome from
// the mixer's channels and from bonus_popup. The fixture's game, media and sound_table stand
// behind every fixture test, and the tables of cases run each parameterised check once for every
// row. The upward speed comes from the global rand sequence, so a test that predicts it or counts
// draws seeds std::srand just before the event. One test takes the longer road, with the sink
// attached to a real game record and the events raised by a tick command.
constexpr int NONE = -1;

// A run of 3 scores 5, of 4 scores 10 and of 5 scores 15. Counts below 3 give zero or negative
// points (2 gives 0, 0 gives -10), which the out-of-range cases use.
GameEvent cleared_run(int32_t count, int32_t col = 2, int32_t row = 9) {
    return GameEvent{EV_CLEAR, 5 * count - 10, count, col, row};
}
GameEvent plain(int32_t type) { return GameEvent{type, 0, 0, 0, 0}; }

struct CueCase {
    GameEvent event;
    // An index into sound_table, or NONE when the event must start no sound.
    int slot;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the record.
std::ostream& operator<<(std::ostream& out, const CueCase& cue) {
    return out << "event " << cue.event.type << " count " << cue.event.count;
}

// The fixture already brings GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Cue : public AudioViewTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(Cue, PlaysTheEventsOneSound) {
    on_game_event(&game, &GetParam().event);
    // The whole list is compared, so a second sound started by mistake fails as surely as a
    // missing one.
    const std::vector<int> expected =
        GetParam().slot == NONE ? std::vector<int>{} : std::vector<int>{GetParam().slot};
    EXPECT_EQ(playing_slots(), expected);
}

// The draw depends on the event's type alone: runs whose count has no sound, and runs answered
// with audio off, must still use one number, or the later random sequence would shift.
TEST_P(Cue, DrawsOneRandomNumberForAClearedRunOnly) {
    const int expected = GetParam().event.type == EV_CLEAR ? 1 : 0;
    for (bool audio : {true, false}) {
        media.audio_enabled = audio;
        // Seeded again in each pass, so that draws_since counts from the same known start.
        std::srand(11);
        on_game_event(&game, &GetParam().event);
        EXPECT_EQ(draws_since(11), expected) << (audio ? "with" : "without") << " audio";
    }
}

TEST_P(Cue, WithoutAudioPlaysNothing) {
    media.audio_enabled = false;
    on_game_event(&game, &GetParam().event);
    EXPECT_TRUE(playing_slots().empty());
}

// Among cleared runs, 3 and 4 have a sound each, 5 and 6 share one, and the other counts tried are
// silent. The types 4, 8, -1 and INT32_MIN must also pass without a sound, which covers values at
// and beyond the ends of the known types.
INSTANTIATE_TEST_SUITE_P(
    AudioViewTest, Cue,
    ::testing::Values(CueCase{plain(EV_START), SND_START}, CueCase{cleared_run(3), SND_EXPLODE},
                      CueCase{cleared_run(4), SND_BONUS}, CueCase{cleared_run(5), SND_BONUS2},
                      CueCase{cleared_run(6), SND_BONUS2}, CueCase{cleared_run(7), NONE},
                      CueCase{cleared_run(16), NONE}, CueCase{cleared_run(2), NONE},
                      CueCase{cleared_run(0), NONE}, CueCase{cleared_run(-3), NONE},
                      CueCase{plain(EV_SCORE_STEP), SND_SCORE},
                      CueCase{plain(EV_NEW_BLOCK), SND_NEW_BLOCK}, CueCase{plain(4), NONE},
                      CueCase{plain(EV_GAME_OVER), SND_GAME_OVER},
                      CueCase{plain(EV_HURRY), SND_HURRY}, CueCase{plain(EV_QUAKE), SND_QUAKE},
                      CueCase{plain(8), NONE}, CueCase{plain(-1), NONE},
                      CueCase{plain(INT32_MIN), NONE}));

struct LaunchCase {
    int32_t col;
    int32_t x;
    // For column 1 the distance is 96 - 32 = 64, giving 6; for column 5 it is 96 - 160 = -64,
    // giving -6, where rounding down would give -7.
    int32_t vx;
};

class Launch : public AudioViewTest, public ::testing::WithParamInterface<LaunchCase> {};

// The figure heads for x = 96 by a tenth of its distance, rounded toward zero.
TEST_P(Launch, FigureStartsOnTheRunsCentreCell) {
    for (int32_t row : {0, 7, 15}) {
        for (bool audio : {true, false}) {
            media.audio_enabled = audio;
            // The first number after this seed is learnt in advance; seeding again below makes the
            // sink draw the same one.
            const std::vector<int> numbers = rand_sequence(row + 1, 1);
            std::srand(row + 1);
            const GameEvent event = cleared_run(3 + row % 3, GetParam().col, row);
            on_game_event(&game, &event);
            EXPECT_EQ(bonus_popup.x, GetParam().x);
            EXPECT_EQ(bonus_popup.y, row * 32);
            EXPECT_EQ(bonus_popup.vx, GetParam().vx);
            // The remainder is 0 to 15, so the speed lies between -12 and -27: a draw of 37 leaves
            // 5 and gives -17.
            EXPECT_EQ(bonus_popup.vy, -(numbers[0] % 16) - 12);
            EXPECT_EQ(bonus_popup.points, event.points);
            EXPECT_TRUE(bonus_popup.active);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AudioViewTest, Launch,
                         ::testing::Values(LaunchCase{0, 0, 9}, LaunchCase{1, 32, 6},
                                           LaunchCase{2, 64, 3}, LaunchCase{3, 96, 0},
                                           LaunchCase{4, 128, -3}, LaunchCase{5, 160, -6}));

TEST_F(AudioViewTest, RiseSpansTwelveToTwentySevenPixelsAFrame) {
    std::set<int32_t> rises;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::srand(seed);
        const GameEvent event = cleared_run(3);
        on_game_event(&game, &event);
        rises.insert(bonus_popup.vy);
    }
    // Sixteen different whole numbers with -27 and -12 at their ends leave no gap between them.
    // The check is fatal because the ends can't be read from an empty set.
    ASSERT_EQ(rises.size(), 16u);
    EXPECT_EQ(*rises.begin(), -27);
    EXPECT_EQ(*rises.rbegin(), -12);
}

TEST_F(AudioViewTest, LaterLaunchReplacesAFlightInProgress) {
    // There is one figure record, so the last launch wins. The first run alone would leave x 0, y
    // 448, vx 9 and 10 points, none of which may survive the second.
    bonus_popup = BonusPopup{100, 50, 3, -20, 5, true};
    const GameEvent first = cleared_run(4, 0, 14);
    const GameEvent second = cleared_run(5, 5, 3);
    on_game_event(&game, &first);
    on_game_event(&game, &second);
    EXPECT_EQ(bonus_popup.x, 160);
    EXPECT_EQ(bonus_popup.y, 96);
    EXPECT_EQ(bonus_popup.vx, -6);
    EXPECT_EQ(bonus_popup.points, 15);
    EXPECT_TRUE(bonus_popup.active);
}

TEST_F(AudioViewTest, SinkNeverReadsTheGameRecord) {
    const GameEvent event = cleared_run(3, 1, 4);
    // With a null record, a read through the pointer would crash the test.
    on_game_event(nullptr, &event);
    EXPECT_EQ(bonus_popup.x, 32);
    EXPECT_EQ(playing_slots(), std::vector<int>{SND_EXPLODE});
}

TEST_F(AudioViewTest, SoundsOfOneTickOverlapOnChannelsOfTheirOwn) {
    const GameEvent over = plain(EV_GAME_OVER);
    const GameEvent drop = plain(EV_NEW_BLOCK);
    on_game_event(&game, &over);
    on_game_event(&game, &drop);
    EXPECT_EQ(playing_slots(), (std::vector<int>{SND_GAME_OVER, SND_NEW_BLOCK}));
}

TEST_F(AudioViewTest, ClearedRunWithoutAFreeChannelStillLaunchesTheFigure) {
    // Asking for -1 channels changes nothing and returns the current number, so this loop fills
    // them all.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        Mix_PlayChannelTimed(channel, sound_table[SND_FALL].chunk, 0, -1);
    }
    std::srand(3);
    const GameEvent event = cleared_run(3, 4, 10);
    on_game_event(&game, &event);
    EXPECT_EQ(draws_since(3), 1);
    EXPECT_TRUE(bonus_popup.active);
    EXPECT_EQ(bonus_popup.x, 128);
    // All sixteen channels still hold the sound put there, so the cue was dropped and took no
    // channel from another sound.
    EXPECT_EQ(playing_slots(), std::vector<int>(16, SND_FALL));
}

// Lets unique_ptr release the record with std::free instead of delete, also when a fatal check
// leaves the test early.
struct GameFree {
    void operator()(GameState* game) const { std::free(game); }
};

// The road of a run through the model's tick to the frame that follows it.
TEST_F(AudioViewTest, RunClearedInATickBurstsAndSendsItsFigureFromItsCentre) {
    const std::unique_ptr<GameState, GameFree> owned{game_create()};
    GameState* played = owned.get();
    ASSERT_NE(played, nullptr);
    game_set_sink(played, on_game_event);
    played->phase = PHASE_RUNNING;
    played->color_count = COLOR_COUNT;
    played->cursor_row = 7;
    for (int col = 3; col < BOARD_COLS; ++col) {
        played->board[col][15].color = 2;
    }
    const Command tick{CMD_TICK, 0, 0};
    game_command(played, &tick);
    render_frame(played);

    // A cell is 32 pixels wide, so the run's outer cells, columns 3 and 5 of row 15, lie at x 96
    // and 160 and y 480. The middle cell is hidden by the figure.
    EXPECT_TRUE(area_is(96, 480, 32, 32, sprite_colour(SPR_BURST)));
    EXPECT_TRUE(area_is(160, 480, 32, 32, sprite_colour(SPR_BURST)));
    EXPECT_TRUE(area_is(128, 480, 32, 32, sprite_colour(SPR_BONUS_5))) << "the figure at its start";
    // The frame draws the figure first and moves it afterwards: it is seen at 128 while the record
    // already holds 125, since (96 - 128) / 10 is -3.
    EXPECT_EQ(bonus_popup.x, 128 - 3);
    EXPECT_TRUE(area_is(160, 0, 32, 32, sprite_colour(SPR_DIGIT + 1))) << "the score's first step";
    const std::vector<int> sounds = playing_slots();
    // Counting these two slots leaves room for other sounds started by the same tick.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SND_EXPLODE), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SND_SCORE), 1);
}

class PauseSound : public AudioViewTest {
protected:
    void SetUp() override {
        AudioViewTest::SetUp();
        // Set after the base fixture's SetUp, so that its preparation of the record can't replace
        // the phase.
        game.phase = PHASE_PAUSED;
    }
};

TEST_F(PauseSound, PausedFrameStartsItOnItsChannel) {
    render_frame(&game);
    EXPECT_EQ(slot_on_channel(PAUSE_CHANNEL), SND_PAUSE);
    EXPECT_EQ(playing_slots(), std::vector<int>{SND_PAUSE});
    render_frame(&game);
    EXPECT_EQ(playing_slots(), std::vector<int>{SND_PAUSE}) << "one pause sound at a time";
}

// A paused frame that finds the channel taken leaves it alone, and a later frame tries again, so
// the sound starts on the first frame after the channel falls silent.
TEST_F(PauseSound, WaitsWhileAnotherSoundHoldsTheChannel) {
    Mix_PlayChannelTimed(PAUSE_CHANNEL, sound_table[SND_HURRY].chunk, 0, -1);
    render_frame(&game);
    render_frame(&game);
    EXPECT_EQ(slot_on_channel(PAUSE_CHANNEL), SND_HURRY);
    Mix_HaltChannel(PAUSE_CHANNEL);
    render_frame(&game);
    EXPECT_EQ(slot_on_channel(PAUSE_CHANNEL), SND_PAUSE);
}

TEST_F(PauseSound, ResumingLetsItPlayToItsEnd) {
    render_frame(&game);
    game.phase = PHASE_RUNNING;
    render_frame(&game);
    EXPECT_EQ(slot_on_channel(PAUSE_CHANNEL), SND_PAUSE);
}

TEST_F(PauseSound, OnlyPausedFramesStartIt) {
    for (int32_t phase : {PHASE_HELP, PHASE_RUNNING, PHASE_OVER}) {
        game.phase = phase;
        render_frame(&game);
        EXPECT_TRUE(playing_slots().empty()) << "phase " << phase;
    }
}

TEST_F(PauseSound, WithoutAudioTheBannerShowsInSilence) {
    media.audio_enabled = false;
    render_frame(&game);
    EXPECT_TRUE(playing_slots().empty());
    EXPECT_TRUE(area_is(32, 128, 128, 32, sprite_colour(SPR_PAUSED)));
}

}  // namespace
