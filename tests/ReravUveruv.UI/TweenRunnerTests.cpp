// The colour and float tweens on their runner: frame timing in scaled and real time, replacement
// of a running tween, later tweens on the runner's ended enumerator, the colour modes, and the hosts
// that cannot run a tween.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "ReravUveruv.UI/TweenRunner.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::UI::CoroutineTween;
using ReravUveruv::Color;
using ReravUveruv::KorvoAction;

constexpr double kTweenFrame = 1.0 / 30.0;

// Owns its runner and listens to its own tweens, as a fading graphic does.
class FadingHost final : public ReravUveruv::EventSystems::UIBehaviour
{
    KORVO_SCRIPT_CLASS(FadingHost, ReravUveruv::EventSystems::UIBehaviour)
public:
    TweenRunner<FloatTween> fade;
    float alpha;
    void SetAlpha(float value) { alpha = value; }
};

// Each reported value with the frame it came in.
struct TweenReport
{
    int frame;
    float value;
};

class TweenRunnerTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("UITweenTests.dll"))
            ScriptRuntime::RegisterImage("UITweenTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<FadingHost>("UITests", "FadingHost").Method<&FadingHost::SetAlpha>("SetAlpha");
            });
        delete loop; // 30 frames per second
        loop = new HeadlessFrameLoop(kTweenFrame);
        loop->Frames(3); // a steady frame time
        host = MakeElement("host");
        runner.Init(host);
    }
    void TearDown() override
    {
        host = nullptr;
        runner = TweenRunner<FloatTween>();
        colourRunner = TweenRunner<ColorTween>();
        UILibraryTest::TearDown();
    }
    FloatTween Tween(float duration, bool ignoreTimeScale, std::vector<TweenReport>& reports)
    {
        FloatTween tween{};
        tween.set_startValue(0.0f);
        tween.set_targetValue(1.0f);
        tween.set_duration(duration);
        tween.set_ignoreTimeScale(ignoreTimeScale);
        tween.AddOnChangedCallback(KorvoAction<float>::From([this, &reports](float v) { reports.push_back({frame, v}); }));
        return tween;
    }
    // Runs frames until the reports stop; the frames of real time the tween took (its first step
    // already counts one).
    double SecondsUntilDone(const std::vector<TweenReport>& reports)
    {
        for (int i = 0; i < 60; ++i)
            NextFrame();
        EXPECT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().value, 1.0f);
        return (reports.back().frame + 1) * kTweenFrame;
    }
    void NextFrame()
    {
        ++frame;
        loop->Frame();
    }

    Ref<TestElement> host;
    TweenRunner<FloatTween> runner;
    TweenRunner<ColorTween> colourRunner;
    int frame = 0;
};
} // namespace

TEST_F(TweenRunnerTest, ScriptTimeFollowsTheInjectedClockAndFrameCounter)
{
    using ReravUveruv::Time;
    loop->time->SetTimeScale(0.5f);
    const int32_t frameCount = Time::get_frameCount();
    const float realtime = Time::get_realtimeSinceStartup();
    const float unscaled = Time::get_unscaledTime();
    loop->Frames(3);
    EXPECT_EQ(Time::get_frameCount(), frameCount + 3);
    EXPECT_NEAR(Time::get_realtimeSinceStartup() - realtime, 3 * kTweenFrame, 1e-5);
    EXPECT_NEAR(Time::get_unscaledTime() - unscaled, 3 * kTweenFrame, 1e-5);
    EXPECT_NEAR(Time::get_unscaledDeltaTime(), kTweenFrame, 1e-6);
    EXPECT_NEAR(Time::get_deltaTime(), 0.5 * kTweenFrame, 1e-6);
}

TEST_F(TweenRunnerTest, ZeroDurationReportsTheTargetOnce)
{
    std::vector<TweenReport> reports;
    runner.StartTween(Tween(0.0f, false, reports));
    for (int i = 0; i < 3; ++i)
        NextFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].frame, 0);
    EXPECT_EQ(reports[0].value, 1.0f);
}

TEST_F(TweenRunnerTest, ScaledTweensFollowTheTimeScaleAndRealTimeTweensIgnoreIt)
{
    const struct
    {
        float timeScale;
        bool ignoreTimeScale;
        double seconds;
    } cases[] = {{0.5f, false, 0.2}, {0.5f, true, 0.1}, {0.0f, true, 0.1}, {1.0f, false, 0.1}};
    for (const auto& c : cases)
    {
        loop->time->SetTimeScale(c.timeScale);
        loop->Frame(); // the new scale in the frame's delta
        frame = 0;
        std::vector<TweenReport> reports;
        runner.StartTween(Tween(0.1f, c.ignoreTimeScale, reports));
        EXPECT_NEAR(SecondsUntilDone(reports), c.seconds, kTweenFrame + 1e-6)
            << "scale " << c.timeScale << " ignore " << c.ignoreTimeScale;
        for (size_t i = 1; i < reports.size(); ++i)
            EXPECT_GE(reports[i].value, reports[i - 1].value);
        EXPECT_GT(reports.front().value, 0.0f) << "the first step already counts its frame";
    }
}

TEST_F(TweenRunnerTest, NewTweenStopsTheRunningOneWhereItWas)
{
    std::vector<TweenReport> slow;
    std::vector<TweenReport> quick;
    runner.StartTween(Tween(1.0f, false, slow));
    NextFrame();
    NextFrame();
    runner.StartTween(Tween(0.1f, false, quick));
    const size_t slowReports = slow.size();
    SecondsUntilDone(quick);
    EXPECT_EQ(slow.size(), slowReports);
    EXPECT_LT(slow.back().value, 0.2f);
    EXPECT_EQ(quick.back().value, 1.0f);
}

// A tween started after the last one ended, or over a running one, gets a coroutine of its own on
// the host and takes the same frames as the first; the runner's ended enumerator serves it, so the
// start makes only the host's coroutine handle (and the first invoke of the value's new event boxes
// its argument). No coroutine stays on the host once a tween ended; once the host's coroutines were
// stopped (deactivated and active again) the next tween runs all the same.
TEST_F(TweenRunnerTest, LaterTweensRunOnTheRunnersCoroutineWithoutNewObjects)
{
    auto* native = static_cast<::ViroZizuvadez*>(host->GetCachedPtr());
    std::vector<TweenReport> first, second, third, fourth;
    runner.StartTween(Tween(0.1f, false, first));
    EXPECT_EQ(native->GetActiveCoroutineCount(), 1u);
    SecondsUntilDone(first);
    EXPECT_EQ(native->GetActiveCoroutineCount(), 0u) << "no idle coroutine on the host";
    const FloatTween later = Tween(0.1f, false, second), over = Tween(0.1f, false, third);
    ScriptRuntime::SetAllocationCounting(true);
    const int start = frame;
    runner.StartTween(later);
    NextFrame();
    runner.StartTween(over);
    EXPECT_EQ(native->GetActiveCoroutineCount(), 1u) << "the replaced one stopped";
    for (int i = 0; i < 10; ++i)
        NextFrame();
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(ScriptRuntime::DescribeCountedAllocations(), "System.Single 2, ReravUveruv.Coroutine 2");
    EXPECT_EQ(native->GetActiveCoroutineCount(), 0u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].frame, start) << "the first step at the start";
    EXPECT_EQ(second[1].frame, start + 1);
    EXPECT_LT(second.back().value, 1.0f) << "replaced where it was";
    ASSERT_EQ(third.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(third[i].frame - (start + 1), first[i].frame - first[0].frame) << i;
        EXPECT_EQ(third[i].value, first[i].value) << i;
    }

    host->get_gameObject()->SetActive(false);
    host->get_gameObject()->SetActive(true);
    runner.StartTween(Tween(0.1f, false, fourth));
    SecondsUntilDone(fourth);
    EXPECT_EQ(fourth.size(), first.size());
}

TEST_F(TweenRunnerTest, ColourModesKeepTheChannelsTheyDoNotTween)
{
    EXPECT_EQ(int(ColorTweenMode::All), 0);
    EXPECT_EQ(int(ColorTweenMode::RGB), 1);
    EXPECT_EQ(int(ColorTweenMode::Alpha), 2);
    colourRunner.Init(host);
    for (ColorTweenMode mode : {ColorTweenMode::Alpha, ColorTweenMode::RGB})
    {
        std::vector<Color> colours;
        ColorTween tween{};
        tween.set_startColor(Color(1, 0, 0, 0));
        tween.set_targetColor(Color(0, 1, 0, 1));
        tween.set_tweenMode(mode);
        tween.set_duration(0.1f);
        tween.AddOnChangedCallback(KorvoAction<Color>::From([&](Color c) { colours.push_back(c); }));
        colourRunner.StartTween(tween);
        for (int i = 0; i < 10; ++i)
            NextFrame();
        ASSERT_GE(colours.size(), 3u);
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const Color& c = colours[i];
            if (mode == ColorTweenMode::Alpha)
            {
                EXPECT_EQ(c.r, 1.0f);
                EXPECT_EQ(c.g, 0.0f);
                EXPECT_EQ(c.b, 0.0f);
                if (i > 0)
                {
                    EXPECT_GE(c.a, colours[i - 1].a);
                }
            }
            else
                EXPECT_EQ(c.a, 0.0f);
        }
        EXPECT_EQ(colours.back().a, mode == ColorTweenMode::Alpha ? 1.0f : 0.0f);
        EXPECT_EQ(colours.back().g, mode == ColorTweenMode::Alpha ? 0.0f : 1.0f);
    }
}

TEST_F(TweenRunnerTest, HostsThatCannotRunATween)
{
    // Inactive: the target at once, and nothing later.
    std::vector<TweenReport> reports;
    host->get_gameObject()->SetActive(false);
    runner.StartTween(Tween(0.1f, false, reports));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value, 1.0f);
    host->get_gameObject()->SetActive(true);
    for (int i = 0; i < 5; ++i)
        NextFrame();
    EXPECT_EQ(reports.size(), 1u);

    // No target: a tween without a callback runs and reports nothing.
    runner.StartTween(FloatTween{.m_Target = nullptr, .m_StartValue = 0, .m_TargetValue = 1, .m_Duration = 0.1f,
                                 .m_IgnoreTimeScale = false});
    NextFrame();
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());

    // No host (never given, or destroyed): a warning and no value.
    reports.clear();
    TweenRunner<FloatTween> unset;
    unset.StartTween(Tween(0.1f, false, reports));
    ReravUveruv::Object::DestroyImmediate(host->get_gameObject());
    runner.StartTween(Tween(0.1f, false, reports));
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 2u);
    for (const LoggedEntry& entry : RecordingLogHandler::Entries())
    {
        EXPECT_EQ(entry.type, ReravUveruv::LogType::Warning);
        EXPECT_EQ(entry.message, kTweenHostMissing);
    }
}

TEST_F(TweenRunnerTest, FinishedOrInterruptedTweenLetsItsHostGo)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<FadingHost>();
    for (int framesBeforeDestroy : {10, 1})
    {
        Ref<FadingHost> fading = Add<FadingHost>(Make("Fading"));
        fading->fade.Init(fading);
        FloatTween tween{};
        tween.set_startValue(1.0f);
        tween.set_duration(0.1f);
        tween.AddOnChangedCallback(KorvoAction<float>::Bind<&FadingHost::SetAlpha>(fading));
        fading->fade.StartTween(tween);
        tween = FloatTween{};
        for (int i = 0; i < framesBeforeDestroy; ++i)
            NextFrame();
        EXPECT_EQ(fading->alpha == 0.0f, framesBeforeDestroy == 10);

        ReravUveruv::Object::DestroyImmediate(fading->get_gameObject());
        fading = nullptr;
        NextFrame();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::LiveObjectCount(klass), 0) << "the tween kept its host, " << framesBeforeDestroy;
    }
}
} // namespace UILibraryTests
