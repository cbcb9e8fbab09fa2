// UIPulse's beats, stops and restarts on the tween kit, on the UI harness's frame clock; UIFlipper's
// mirrored texture coordinates.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr double kPulseFrame = 0.05;

class PulseTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RunFrames(3, kPulseFrame); // the clock's first frames are short
    }
    // A linear scale pulse from 1 to 2: one beat of duration, then the interval.
    Ref<UIPulse> Pulse(float duration = 1.0f, float interval = 0.5f, bool scale = true)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("Pulse");
        const Ref<UIPulse> pulse = host->AddComponent<UIPulse>();
        pulse->duration = duration;
        pulse->interval = interval;
        pulse->easeUp = pulse->easeDown = 1;
        pulse->scale->enabled = scale;
        pulse->scale->pulseScale = Vector3(2, 2, 2);
        return pulse;
    }
    static float ScaleOf(const Ref<UIPulse>& pulse) { return pulse->get_transform()->get_localScale().x; }
    // Runs to that time since the start (in frames of 0.05 s).
    void RunTo(double seconds)
    {
        const int target = int(seconds / kPulseFrame + 0.5);
        RunFrames(target - m_Frames, kPulseFrame);
        m_Frames = target;
    }

private:
    int m_Frames = 0;
};

TEST_F(PulseTest, ABeatPeaksHalfwayRestsAtItsEndAndStartsAgainAfterTheInterval)
{
    const Ref<UIPulse> pulse = Pulse();
    pulse->Start();
    EXPECT_FALSE(pulse->IsPlaying()) << "without playOnStart a built pulse waits";
    pulse->StartPulse();
    EXPECT_TRUE(pulse->IsPlaying());
    struct Point
    {
        double at;
        float scale;
    };
    for (const Point& p : {Point{0.25, 1.5f}, Point{0.5, 2.0f}, Point{0.75, 1.5f}, Point{1.0, 1.0f}, Point{1.25, 1.0f},
                           Point{1.5, 1.0f}, Point{1.75, 1.5f}, Point{2.0, 2.0f}, Point{3.0, 1.0f}, Point{3.5, 2.0f}})
    {
        RunTo(p.at);
        EXPECT_NEAR(ScaleOf(pulse), p.scale, 1e-4) << p.at << " s";
    }
}

TEST_F(PulseTest, StoppingAtTheEndOfTheBeatWaitsOutTheIntervalUnlessStartedAgain)
{
    const Ref<UIPulse> pulse = Pulse();
    pulse->StartPulse();
    RunTo(0.5);
    pulse->StopPulse(true);
    RunTo(1.25);
    EXPECT_TRUE(pulse->IsPlaying()) << "the beat and its interval run on";
    EXPECT_NEAR(ScaleOf(pulse), 1.0f, 1e-4);
    RunTo(2.0);
    EXPECT_FALSE(pulse->IsPlaying()) << "paused at the end of the interval";
    EXPECT_NEAR(ScaleOf(pulse), 1.0f, 1e-4);

    const Ref<UIPulse> again = Pulse();
    again->StartPulse();
    RunTo(2.5);
    again->StopPulse(true);
    RunTo(3.0);
    again->StartPulse(); // before the end: the stop is cancelled and the beat goes on
    RunTo(3.75);
    EXPECT_TRUE(again->IsPlaying());
    EXPECT_NEAR(ScaleOf(again), 1.5f, 1e-4);
}

TEST_F(PulseTest, StoppingAtOnceFreezesAndStartingAPlayingPulseDoesNotRestartIt)
{
    const Ref<UIPulse> frozen = Pulse();
    const Ref<UIPulse> running = Pulse();
    frozen->StartPulse();
    running->StartPulse();
    RunTo(0.25);
    frozen->StopPulse(false);
    running->StartPulse();
    RunTo(0.5);
    EXPECT_NEAR(ScaleOf(frozen), 1.5f, 1e-4) << "frozen where the beat had taken it";
    EXPECT_FALSE(frozen->IsPlaying());
    EXPECT_NEAR(ScaleOf(running), 2.0f, 1e-4) << "not restarted";

    frozen->StartPulse(); // from the beginning of a beat
    RunTo(0.75);
    EXPECT_NEAR(ScaleOf(frozen), 1.5f, 1e-4);
}

TEST_F(PulseTest, APulseWithoutEffectsStillLoopsAndAnImageAndAGraphicPulseTogether)
{
    const Ref<UIPulse> empty = Pulse(1.0f, 0.5f, false);
    empty->StartPulse();
    RunTo(4.0);
    EXPECT_TRUE(empty->IsPlaying());
    EXPECT_FLOAT_EQ(ScaleOf(empty), 1.0f);

    const Ref<UIPulse> tinted = Pulse(1.0f, 0.0f, false);
    const Ref<ReravUveruv::UI::Image> picture = tinted->get_gameObject()->AddComponent<ReravUveruv::UI::Image>();
    const Ref<ReravUveruv::UI::Image> other = MakeRect("Other")->AddComponent<ReravUveruv::UI::Image>();
    tinted->image->enabled = true;
    tinted->image->targetImage = picture;
    tinted->image->targetGraphic = other;
    tinted->image->pulseColor = ReravUveruv::Color(1, 0, 0, 1);
    tinted->StartPulse();
    RunTo(4.5);
    for (const Ref<ReravUveruv::UI::Image>& graphic : {picture, other})
    {
        EXPECT_NEAR(graphic->get_color().g, 0.0f, 1e-4) << "at the pulse colour halfway";
        EXPECT_NEAR(graphic->get_color().r, 1.0f, 1e-4);
    }
}

TEST_F(PulseTest, OddTimesPlayAsNone)
{
    const Ref<UIPulse> pulse = Pulse(std::numeric_limits<float>::quiet_NaN(), -2.0f);
    pulse->StartPulse();
    RunTo(1.0);
    EXPECT_NEAR(ScaleOf(pulse), 1.0f, 1e-4) << "a beat of no length ends at rest";
    const Ref<UIPulse> endless = Pulse(1.0f, std::numeric_limits<float>::infinity());
    endless->StartPulse();
    RunTo(2.5);
    EXPECT_NEAR(ScaleOf(endless), 2.0f, 1e-4) << "an interval that is not finite counts as none";
}

TEST_F(PulseTest, TheLoopTypeIsTheKitsAndAnUnknownOneRestarts)
{
    const struct
    {
        int32_t field;
        Tween::LoopType loops;
    } cases[] = {{0, Tween::LoopType::Restart}, {1, Tween::LoopType::Yoyo}, {2, Tween::LoopType::Incremental}, {7, Tween::LoopType::Restart}};
    for (const auto& c : cases)
    {
        const Ref<UIPulse> pulse = Pulse(1.0f, 0.0f);
        pulse->loopType = c.field;
        EXPECT_EQ(pulse->get_MasterSequence()->GetLoopType(), c.loops) << c.field;
    }
}

TEST_F(PulseTest, DestroyingThePulsingObjectEndsItsTweens)
{
    const Ref<UIPulse> pulse = Pulse();
    const Ref<ReravUveruv::UI::Image> other = MakeRect("Other")->AddComponent<ReravUveruv::UI::Image>();
    pulse->image->enabled = true;
    pulse->image->targetGraphic = other;
    pulse->image->pulseColor = ReravUveruv::Color(0, 0, 0, 1);
    pulse->StartPulse();
    RunTo(0.25);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(pulse->get_gameObject().Get()));
    const ReravUveruv::Color reached = other->get_color();
    RunTo(1.0);
    EXPECT_EQ(other->get_color().r, reached.r) << "the sequence went with its component";
    EXPECT_EQ(Tween::Tweens::ActiveCount(), 0);
}

// [SECTION] Flipping

TEST_F(PulseTest, TheFlipperMirrorsTextureCoordinatesAboutTheirCentre)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("Flipped");
    host->AddComponent<ReravUveruv::UI::Image>();
    const Ref<UIFlipper> flipper = host->AddComponent<UIFlipper>();
    auto quad = [] {
        const Ref<ReravUveruv::UI::VertexHelper> vertices = ReravUveruv::UI::VertexHelper::New();
        const float us[] = {0.25f, 0.3f, 0.75f, 0.5f};
        const float vs[] = {0.0f, 0.2f, 1.0f, 0.5f};
        for (int i = 0; i < 4; ++i)
            vertices->AddVert(Vector3(float(i), 0, 0), ReravUveruv::Color32(255, 255, 255, 255), Vector2(us[i], vs[i]));
        return vertices;
    };
    auto uvs = [](const Ref<ReravUveruv::UI::VertexHelper>& vertices) {
        std::vector<Vector2> result;
        ReravUveruv::UIVertex vertex;
        for (int32_t i = 0; i < vertices->get_currentVertCount(); ++i)
        {
            vertices->PopulateUIVertex(vertex, i);
            result.push_back(vertex.uv0);
            EXPECT_EQ(vertex.position.x, float(i)) << "positions stay";
        }
        return result;
    };
    struct Case
    {
        bool horizontal, vertical;
        std::vector<float> u, v;
    };
    for (const Case& c : {Case{true, false, {0.75f, 0.7f, 0.25f, 0.5f}, {0.0f, 0.2f, 1.0f, 0.5f}},
                          Case{false, true, {0.25f, 0.3f, 0.75f, 0.5f}, {1.0f, 0.8f, 0.0f, 0.5f}},
                          Case{true, true, {0.75f, 0.7f, 0.25f, 0.5f}, {1.0f, 0.8f, 0.0f, 0.5f}},
                          Case{false, false, {0.25f, 0.3f, 0.75f, 0.5f}, {0.0f, 0.2f, 1.0f, 0.5f}}})
    {
        flipper->flipHorizontal = c.horizontal;
        flipper->flipVertical = c.vertical;
        const Ref<ReravUveruv::UI::VertexHelper> vertices = quad();
        flipper->ModifyMesh(vertices);
        const std::vector<Vector2> result = uvs(vertices);
        ASSERT_EQ(result.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(result[i].x, c.u[i], 1e-6) << c.horizontal << c.vertical << " vertex " << i;
            EXPECT_NEAR(result[i].y, c.v[i], 1e-6) << c.horizontal << c.vertical << " vertex " << i;
        }
    }
    flipper->flipHorizontal = true;
    const Ref<ReravUveruv::UI::VertexHelper> none = ReravUveruv::UI::VertexHelper::New();
    flipper->ModifyMesh(none);
    EXPECT_EQ(none->get_currentVertCount(), 0) << "a graphic without vertices is left as it is";
}
} // namespace
} // namespace GameTests
