/*
 * Checks how timeline tracks are sampled and how a playhead moves through frames. Sampling depends
 * on just a track and a frame number. The playhead keeps state: play sets a range and shows its
 * first frame, advance turns elapsed time into frames and calls a visitor for those it enters, and
 * that visitor may itself start another range. The tests collect the visited frames and compare
 * the whole list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TimelineDescription.h"
#include "engine/ui/TimelinePlayhead.h"

namespace engine {
namespace {

constexpr float kTick = 1.0f / 60.0f;

Track trackOf(TrackProperty property, std::vector<Keyframe> keys) {
    return {"", property, std::move(keys)};
}

TEST(TimelineSampling, InterpolatesHoldsAndSwitchesByPropertyAndEase) {
    // A key's ease shapes the stretch from that key to the next, so Hold on the key at 20 keeps
    // 200 up to frame 29.
    const Track opacity =
        trackOf(TrackProperty::Opacity,
                {{10, 0.0f, KeyEase::Linear}, {20, 200.0f, KeyEase::Hold}, {30, 100.0f, KeyEase::Linear}});
    const Track eased =
        trackOf(TrackProperty::Rotation, {{0, 0.0f, KeyEase::QuadIn}, {10, 100.0f, KeyEase::Linear}});
    const Track easedOut =
        trackOf(TrackProperty::Rotation, {{0, 0.0f, KeyEase::QuadOut}, {10, 100.0f, KeyEase::Linear}});
    const Track easedInOut =
        trackOf(TrackProperty::Rotation, {{0, 0.0f, KeyEase::QuadInOut}, {8, 100.0f, KeyEase::Linear}});
    const Track position = trackOf(TrackProperty::Position, {{0, Vec2{0, 0}}, {4, Vec2{8, -4}}});
    const Track color = trackOf(TrackProperty::Color, {{0, Color3B{0, 0, 0}}, {2, Color3B{255, 100, 10}}});
    const Track visible = trackOf(TrackProperty::Visible, {{0, true}, {10, false}});
    const Track image = trackOf(TrackProperty::Image, {{0, std::string("a.png")}, {5, std::string("b.png")}});

    struct Case {
        const char* what;
        // A reference, so the tracks above must outlive the table.
        const Track& track;
        int frame;
        KeyValue expected;
    };
    // Halfway, quad in gives 0.5² = 0.25 and quad out 1 - 0.25 = 0.75. Quad in-out gives 2 × 0.25²
    // = 0.125 at a quarter, mirrored to 0.875 at three quarters. The red channel stands at 127.5
    // and rounds up to 128.
    const Case cases[] = {
        {"before the first key", opacity, 0, 0.0f},
        {"halfway, linear", opacity, 15, 100.0f},
        {"on a key", opacity, 20, 200.0f},
        {"hold keeps the value", opacity, 29, 200.0f},
        {"after the last key", opacity, 99, 100.0f},
        {"quad in is slow first", eased, 5, 25.0f},
        {"quad out is fast first", easedOut, 5, 75.0f},
        {"quad in-out is slow first", easedInOut, 2, 12.5f},
        {"quad in-out is slow last", easedInOut, 6, 87.5f},
        {"vectors blend per axis", position, 1, Vec2{2, -1}},
        {"colours blend per channel, rounded", color, 1, Color3B{128, 50, 5}},
        {"visibility switches at its key only", visible, 9, true},
        {"visibility after its key", visible, 10, false},
        {"image holds until the next key", image, 4, std::string("a.png")},
        {"image switches on its key", image, 5, std::string("b.png")},
    };
    for (const Case& c : cases) {
        const std::optional<KeyValue> value = sampleTrack(c.track, c.frame);
        ASSERT_TRUE(value) << c.what;
        EXPECT_EQ(*value, c.expected) << c.what;
    }
    // A track without keys yields no value at all, not a default one.
    EXPECT_FALSE(sampleTrack(trackOf(TrackProperty::Opacity, {}), 3));
}

// Records what a playhead reports.
struct Recorder {
    std::vector<int> frames;
    int lastFrameHits = 0;
    // The returned function holds a pointer to this recorder, which must outlive it. Functions
    // from repeated calls fill the same list.
    TimelinePlayhead::FrameVisitor visitor() {
        return [this](int frame, bool isEnd) {
            frames.push_back(frame);
            if (isEnd) ++lastFrameHits;
        };
    }
};

TEST(TimelinePlayhead, PlayingOnceEntersEachFrameAndReportsTheEndOnce) {
    TimelinePlayhead playhead;
    Recorder recorder;
    playhead.play(0, 3, false);
    EXPECT_EQ(playhead.currentFrame(), 0);  // the first frame shows at once
    // The first advance enters 0 and moves on to 1, the next two reach 2 and 3, and the remaining
    // seven report nothing.
    for (int i = 0; i < 10; ++i) playhead.advance(kTick, recorder.visitor());
    EXPECT_EQ(recorder.frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(recorder.lastFrameHits, 1);
    EXPECT_FALSE(playhead.isPlaying());
    EXPECT_EQ(playhead.currentFrame(), 3);
}

TEST(TimelinePlayhead, LoopingReportsTheEndEveryTimeItIsReached) {
    TimelinePlayhead playhead;
    Recorder recorder;
    playhead.play(5, 7, true);
    // 3 frames per cycle: 5 is entered by the first advance, then one frame per tick.
    for (int i = 0; i < 9; ++i) playhead.advance(kTick, recorder.visitor());
    EXPECT_EQ(recorder.frames, (std::vector<int>{5, 6, 7, 5, 6, 7, 5, 6, 7, 5}));
    EXPECT_EQ(recorder.lastFrameHits, 3);
    EXPECT_TRUE(playhead.isPlaying());
}

TEST(TimelinePlayhead, GotoFrameAndPauseHoldsWithoutReporting) {
    TimelinePlayhead playhead;
    Recorder recorder;
    playhead.play(0, 60, true);
    playhead.gotoFrameAndPause(15);
    // The pause came before the first advance, so even the start frame that play had waiting is
    // not reported.
    for (int i = 0; i < 30; ++i) playhead.advance(kTick, recorder.visitor());
    EXPECT_EQ(playhead.currentFrame(), 15);
    EXPECT_TRUE(recorder.frames.empty());
}

TEST(TimelinePlayhead, AVisitorThatStartsAnotherRangeTakesOverAtOnce) {
    TimelinePlayhead playhead;
    std::vector<int> frames;
    playhead.play(0, 2, false);
    const TimelinePlayhead::FrameVisitor visitor = [&](int frame, bool isEnd) {
        frames.push_back(frame);
        if (isEnd && frame == 2) playhead.play(10, 11, true);  // chain to the next animation
    };
    // Two of the five ticks reach frame 2; the other three are dropped with the old range. Frame
    // 10 is therefore current but not yet reported.
    playhead.advance(kTick * 5, visitor);  // a long frame: the chain must not be skipped past
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(playhead.currentFrame(), 10);
    playhead.advance(kTick, visitor);  // enters the new start, then moves on one frame
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 10, 11}));
}

TEST(TimelinePlayhead, SpeedScalesAndLongStallsAreBounded) {
    TimelinePlayhead playhead;
    Recorder recorder;
    playhead.play(0, 100000, false);
    playhead.setSpeed(2);
    playhead.advance(kTick, recorder.visitor());
    EXPECT_EQ(playhead.currentFrame(), 2);
    // At double speed an hour is 432,000 frames, past the end at 100,000; staying below 1000 shows
    // that the elapsed time was cut down.
    playhead.advance(3600, recorder.visitor());  // an hour in the background
    EXPECT_LT(playhead.currentFrame(), 1000);
}

}  // namespace
}  // namespace engine
