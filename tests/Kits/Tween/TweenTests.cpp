// The tween kit on the headless frame loop: 20 ms frames of the virtual clock.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "Kits/Tween/Tween.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Tween;
using ReravUveruv::CanvasGroup;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr double kFrame = 0.02;

const bool s_CanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = [] { UI::RegisterClass_CanvasGroup(); }, true);

class TweenTest : public GameWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_CanvasClasses);
        GameWorld::SetUp();
    }
    // Runs frames until the virtual time (from the test's start) reaches seconds.
    void RunTo(double seconds)
    {
        const long frames = std::lround(seconds / kFrame);
        while (m_Frames < frames)
        {
            ++m_Frames; // callbacks of this frame see its time
            loop->Frame();
        }
    }
    double Now() const { return m_Frames * kFrame; }
    Ref<CanvasGroup> Group(float alpha)
    {
        Ref<CanvasGroup> group = Make("group")->AddComponent<CanvasGroup>();
        EXPECT_TRUE(group);
        group->set_alpha(alpha);
        return group;
    }

    // A float the tweens drive, with every write kept.
    float value = 0.0f;
    std::vector<float> writes;
    std::shared_ptr<Tweener<float>> Value(float end, float duration)
    {
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              writes.push_back(v);
                          },
                          end, duration);
    }

private:
    long m_Frames = 0;
};

// [SECTION] Timing on the virtual clock
TEST_F(TweenTest, ACanvasGroupFadeWithADelayReachesItsEndAtDelayPlusDurationAndCompletesOnce)
{
    Ref<CanvasGroup> group = Group(0.0f);
    int completed = 0;
    double completedAt = -1.0;
    Tweens::Fade(group, 1.0f, 0.3f)->SetDelay(0.1f).OnComplete([&] {
        ++completed;
        completedAt = Now();
    });
    RunTo(0.1);
    EXPECT_EQ(group->get_alpha(), 0.0f) << "nothing moves during the delay";
    RunTo(0.24);
    EXPECT_GT(group->get_alpha(), 0.0f);
    EXPECT_LT(group->get_alpha(), 1.0f);
    RunTo(0.38);
    EXPECT_LT(group->get_alpha(), 1.0f);
    EXPECT_EQ(completed, 0);
    RunTo(0.4);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(completedAt, 0.4, 1e-9);
    RunTo(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AnIntroShapedSequenceRunsSevenAndAHalfSecondsWithItsCallbackAtFive)
{
    Ref<CanvasGroup> logo1 = Group(0.0f), logo2 = Group(0.0f), backdrop = Group(1.0f), title = Group(0.0f);
    double calledAt = -1.0, doneAt = -1.0;
    int calls = 0;
    auto intro = Sequence::Create();
    intro->AppendInterval(0.5f)
        .Append(Tweens::Fade(logo1, 1.0f, 0.5f))
        .Join(Tweens::Fade(logo2, 1.0f, 0.5f))
        .AppendInterval(4.0f)
        .AppendCallback([&] {
            calledAt = Now();
            ++calls;
        })
        .AppendInterval(1.0f)
        .Append(Tweens::Fade(logo1, 0.0f, 0.5f))
        .Join(Tweens::Fade(logo2, 0.0f, 0.5f))
        .Append(Tweens::Fade(backdrop, 0.0f, 0.5f))
        .Append(Tweens::Fade(title, 1.0f, 0.5f));
    intro->OnComplete([&] { doneAt = Now(); });
    EXPECT_DOUBLE_EQ(intro->Duration(), 7.5);
    EXPECT_TRUE(intro->IsPlaying());
    RunTo(1.0);
    EXPECT_EQ(logo1->get_alpha(), 1.0f);
    EXPECT_EQ(logo2->get_alpha(), 1.0f);
    EXPECT_EQ(backdrop->get_alpha(), 1.0f);
    RunTo(6.5);
    EXPECT_NEAR(calledAt, 5.0, 1e-9);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logo1->get_alpha(), 0.0f);
    EXPECT_EQ(backdrop->get_alpha(), 1.0f) << "the backdrop fades after the logos";
    RunTo(7.0);
    EXPECT_EQ(backdrop->get_alpha(), 0.0f);
    EXPECT_EQ(title->get_alpha(), 0.0f);
    RunTo(8.0);
    EXPECT_EQ(title->get_alpha(), 1.0f);
    EXPECT_NEAR(doneAt, 7.5, 1e-9);
    EXPECT_FALSE(intro->IsPlaying());
}

TEST_F(TweenTest, ItemsASequenceCallbackAddsWaitForTheNextPassInTimeOrder)
{
    std::vector<std::string> calls;
    auto sequence = Sequence::Create();
    sequence->AppendInterval(0.1f)
        .AppendCallback([&] {
            calls.push_back("a");
            sequence->InsertCallback(0.1f, [&] { calls.push_back("now"); }); // its time has passed
            sequence->InsertCallback(0.2f, [&] { calls.push_back("c"); });
            sequence->InsertCallback(0.15f, [&] { calls.push_back("b"); });
            sequence->Goto(sequence->Position()); // a walk inside the walk
        })
        .AppendInterval(0.5f);
    RunTo(0.12);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    RunTo(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(sequence->IsPlaying());
}

TEST_F(TweenTest, ASequencePausesRestartsAndSaysWhetherItPlays)
{
    int calls = 0;
    auto sequence = Sequence::Create();
    sequence->Append(Value(1.0f, 0.2f)).AppendCallback([&] { ++calls; });
    RunTo(0.1);
    sequence->Pause();
    EXPECT_FALSE(sequence->IsPlaying());
    const float paused = value;
    RunTo(0.5);
    EXPECT_EQ(value, paused);
    sequence->Play();
    RunTo(0.7);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(calls, 1);
    sequence->Restart();
    EXPECT_EQ(value, 0.0f) << "the start value is written back";
    EXPECT_TRUE(sequence->IsPlaying());
    RunTo(1.0);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, KillWithoutCompletionRunsNoCallbackAndKillWithCompletionJumpsToTheEnd)
{
    int completed = 0;
    auto plain = Value(10.0f, 1.0f);
    plain->OnComplete([&] { ++completed; });
    RunTo(0.5);
    plain->Kill(false);
    const float left = value;
    RunTo(2.0);
    EXPECT_EQ(value, left);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(plain->IsActive());

    auto finished = Value(20.0f, 1.0f);
    finished->OnComplete([&] { ++completed; });
    RunTo(2.2);
    finished->Kill(true);
    EXPECT_EQ(value, 20.0f);
    EXPECT_EQ(completed, 1);
    RunTo(3.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TheKillCallbackRunsOnceHoweverATweenEnds)
{
    int kills = 0;
    auto completes = Value(10.0f, 1.0f);
    completes->OnKill([&] { ++kills; });
    RunTo(1.2);
    EXPECT_EQ(kills, 1) << "after its completion";
    completes->Kill(false);
    EXPECT_EQ(kills, 1);

    auto killed = Value(20.0f, 1.0f);
    killed->OnKill([&] { ++kills; });
    RunTo(1.5);
    killed->Kill(true);
    EXPECT_EQ(kills, 2) << "a kill with completion, once";

    Ref<CanvasGroup> group = Group(0.0f);
    auto orphan = Tweens::Fade(group, 1.0f, 1.0f);
    orphan->OnKill([&] { ++kills; });
    RunTo(1.6);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(group->get_gameObject().Get()));
    RunTo(1.7);
    EXPECT_EQ(kills, 3) << "its target gone";
    EXPECT_FALSE(orphan->IsActive());
}

TEST_F(TweenTest, KillsByTargetAndByIdReachOnlyTheirTweens)
{
    Ref<CanvasGroup> a = Group(0.0f), b = Group(0.0f);
    Tweens::Fade(a, 1.0f, 1.0f);
    Tweens::Fade(a, 1.0f, 2.0f);
    Tweens::Fade(b, 1.0f, 1.0f)->SetId("b");
    RunTo(0.5);
    EXPECT_EQ(Tweens::Kill(a.Get()), 2);
    EXPECT_FALSE(Tweens::IsTweening(a->GetInstanceID()));
    EXPECT_EQ(Tweens::KillId("other"), 0);
    EXPECT_EQ(Tweens::KillId("b", true), 1);
    EXPECT_EQ(b->get_alpha(), 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// [SECTION] Loops, rotation, speed
TEST_F(TweenTest, AYoyoLoopOfTwoReturnsToTheStartWithAStepCallbackPerLoop)
{
    int steps = 0, completed = 0;
    value = 2.0f;
    auto tween = Value(4.0f, 0.5f);
    tween->SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
    RunTo(0.5);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(steps, 1);
    RunTo(0.76);
    EXPECT_NEAR(value, 3.0f, 0.1f);
    RunTo(1.0);
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RotationBySevenHundredTwentyDegreesMakesTwoTurns)
{
    Vector3 angles;
    std::vector<float> zs;
    Tweens::ToRotation([&] { return angles; },
                       [&](Vector3 v) {
                           angles = v;
                           zs.push_back(v.z);
                       },
                       Vector3(0, 0, 720), 1.0f)
        ->SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_NEAR(angles.z, 360.0f, 1e-3f);
    RunTo(1.0);
    EXPECT_FLOAT_EQ(angles.z, 720.0f);
    for (size_t i = 1; i < zs.size(); ++i)
        ASSERT_GT(zs[i], zs[i - 1]) << "the angle only grows: no shortest-way wrap";

    // On a transform: a quarter of two turns is half a turn.
    Ref<ReravUveruv::Transform> transform = Make("spinner")->get_transform();
    Tweens::Rotate(transform, Vector3(0, 0, 720), 0.8f)->SetEase(Ease::Linear);
    RunTo(1.2);
    EXPECT_NEAR(transform->get_eulerAngles().z, 180.0f, 0.1f);
}

TEST_F(TweenTest, APunchWithoutElasticityNeverSwingsBehindItsStart)
{
    // Scales sampled every frame of a two-swing punch, one with elasticity 0 and one with 1.
    auto run = [this](float elasticity, double until) {
        Ref<ReravUveruv::Transform> transform = Make("punched")->get_transform();
        auto punch = Tweens::PunchScale(transform, Vector3(1, 1, 0), 0.4f, 2, elasticity);
        EXPECT_TRUE(punch->IsPunch());
        EXPECT_EQ(punch->Punch().amount, Vector3(1, 1, 0));
        EXPECT_EQ(punch->Punch().vibrato, 2);
        EXPECT_EQ(punch->Punch().elasticity, elasticity);
        float lowest = 1.0f, highest = 1.0f;
        for (double t = Now(); t < until;)
        {
            t += kFrame;
            RunTo(t);
            lowest = std::min(lowest, transform->get_localScale().x);
            highest = std::max(highest, transform->get_localScale().x);
        }
        EXPECT_EQ(transform->get_localScale(), Vector3::one()) << "a punch ends where it began";
        return std::pair(lowest, highest);
    };
    const auto [stiffLow, stiffHigh] = run(0.0f, 0.5);
    EXPECT_EQ(stiffLow, 1.0f);
    EXPECT_GT(stiffHigh, 1.3f);
    const auto [elasticLow, elasticHigh] = run(1.0f, 1.0);
    EXPECT_LT(elasticLow, 0.9f) << "the second swing goes back past the start";
    EXPECT_GT(elasticHigh, 1.3f);
}

TEST_F(TweenTest, ASpeedBasedTweenTakesItsDistanceOverItsSpeed)
{
    double doneAt = -1.0;
    Value(0.7f, 2.0f)->SetSpeedBased().OnComplete([&] { doneAt = Now(); });
    RunTo(1.0);
    EXPECT_NEAR(doneAt, 0.36, 1e-9) << "0.35 s, seen at the first frame past it";
    EXPECT_FLOAT_EQ(value, 0.7f);
    // Ticked by hand, the end is exact.
    value = 0.0f;
    auto exact = Value(0.7f, 2.0f);
    exact->SetSpeedBased();
    exact->Goto(0.0);
    EXPECT_DOUBLE_EQ(exact->Duration(), double(0.7f) / 2.0);
}

TEST_F(TweenTest, ASpeedBasedSequenceLaysItsTimelineOutFromEachTweensDistance)
{
    float other = 1.0f;
    double calledAt = -1.0;
    auto sequence = Sequence::Create();
    auto first = Value(1.0f, 2.0f); // 1 at 2/s: 0.5 s
    first->SetEase(Ease::Linear);
    sequence->Append(first);
    sequence->Join(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 4.0f, 2.0f)); // 3 at 2/s: 1.5 s
    sequence->AppendInterval(0.25f);
    sequence->AppendCallback([&] { calledAt = Now(); });
    auto last = Value(0.0f, 4.0f); // back by 1 at 4/s: 0.25 s (its distance is taken when the sequence starts)
    last->From(1.0f);
    sequence->Append(last);
    sequence->SetSpeedBased();
    RunTo(0.5);
    EXPECT_FLOAT_EQ(value, 1.0f) << "the first tween took 0.5 s, not 2";
    EXPECT_DOUBLE_EQ(sequence->Duration(), 2.0) << "1.5 s joined, the interval and the last 0.25 s";
    RunTo(1.5);
    EXPECT_FLOAT_EQ(other, 4.0f);
    EXPECT_EQ(calledAt, -1.0);
    RunTo(1.76);
    EXPECT_NEAR(calledAt, 1.76, 1e-9) << "after the joined tween's 1.5 s and the interval";
    RunTo(2.02);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(sequence->IsActive());

    // Unmarked, a sequence still works out the length of a speed-based tween in it.
    auto plain = Sequence::Create();
    plain->Append(Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 2.0f));
    auto marked = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 2.0f);
    marked->SetSpeedBased();
    plain->Append(marked);
    plain->Goto(0.0);
    EXPECT_DOUBLE_EQ(plain->Duration(), 2.5);
}

TEST_F(TweenTest, IncrementalLoopsCarryOnFromEachEndAndARestartGoesBackToTheFirst)
{
    value = 1.0f;
    auto tween = Value(2.0f, 0.5f);
    tween->SetLoops(3, LoopType::Incremental).SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_FLOAT_EQ(value, 2.0f);
    RunTo(0.76);
    EXPECT_NEAR(value, 2.52f, 1e-4f) << "the second loop runs 2 to 3";
    RunTo(1.5);
    EXPECT_FLOAT_EQ(value, 4.0f) << "three loops of +1";
    tween->Restart();
    EXPECT_FLOAT_EQ(value, 1.0f) << "a restart writes the first loop's start";
    RunTo(2.0);
    EXPECT_FLOAT_EQ(value, 2.0f);
    tween->Kill();

    // A sequence's incremental loops move every tween in it on by its change.
    float other = 0.0f;
    value = 0.0f;
    auto sequence = Sequence::Create();
    auto up = Value(1.0f, 0.5f);
    auto down = Tweens::To([&] { return other; }, [&](float v) { other = v; }, -1.0f, 0.5f);
    up->SetEase(Ease::Linear);
    down->SetEase(Ease::Linear);
    sequence->Append(up);
    sequence->Append(down);
    sequence->SetLoops(-1, LoopType::Incremental);
    RunTo(3.0);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, -1.0f);
    RunTo(3.76);
    EXPECT_NEAR(value, 2.0f, 1e-4f) << "the second loop's first tween ran 1 to 2";
    EXPECT_NEAR(other, -1.52f, 1e-4f) << "its second runs -1 to -2";
    sequence->Restart();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(other, 0.0f);
    RunTo(4.76);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, -1.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused)
{
    ReravUveruv::Time::set_timeScale(0.0f);
    RunTo(0.02); // the scale holds from the next frame
    float scaled = 0.0f;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.2f);
    Value(1.0f, 0.2f)->SetUpdate(true);
    RunTo(0.32);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(value, 1.0f);
    ReravUveruv::Time::set_timeScale(1.0f);
}

// [SECTION] Targets that go away, and odd settings
TEST_F(TweenTest, ADestroyedTargetEndsItsTweenWithoutAWriteOrACallback)
{
    Ref<CanvasGroup> group = Group(0.0f);
    int completed = 0;
    Tweens::Fade(group, 1.0f, 1.0f)->OnComplete([&] { ++completed; });
    RunTo(0.3);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(group->get_gameObject().Get()));
    RunTo(2.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATargetDestroyedInsideItsOwnStepCallbackEndsTheTween)
{
    Ref<CanvasGroup> group = Group(0.0f);
    int completed = 0, steps = 0;
    Tweens::Fade(group, 1.0f, 0.2f)
        ->SetLoops(3)
        .OnStepComplete([&] {
            ++steps;
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(group->get_gameObject().Get()));
        })
        .OnComplete([&] { ++completed; });
    RunTo(1.0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, OddSettingsBehaveDefinedAndFinish)
{
    struct Case
    {
        const char* name;
        float end, duration, delay;
        float expected;
        double doneBy;
    };
    const Case cases[] = {
        {"duration 0", 5.0f, 0.0f, 0.0f, 5.0f, 0.02},
        {"negative duration", 5.0f, -1.0f, 0.0f, 5.0f, 0.02},
        {"negative delay", 5.0f, 0.1f, -3.0f, 5.0f, 0.1},
        {"NaN end", std::numeric_limits<float>::quiet_NaN(), 0.1f, 0.0f, 1.0f, 0.1},
        {"infinite end", std::numeric_limits<float>::infinity(), 0.1f, 0.0f, 1.0f, 0.1},
    };
    for (const Case& c : cases)
    {
        value = 1.0f;
        writes.clear();
        int completed = 0;
        Value(c.end, c.duration)->SetDelay(c.delay).OnComplete([&] { ++completed; });
        const double end = Now() + c.doneBy + 1e-6;
        RunTo(end);
        EXPECT_EQ(completed, 1) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        for (float w : writes)
            EXPECT_TRUE(std::isfinite(w)) << c.name;
    }
}

// [SECTION] Reuse of dropped tweens
TEST_F(TweenTest, ATweenMadeInTheBlockOfADroppedOneCarriesNothingOfItsLastUse)
{
    Ref<CanvasGroup> old = Group(0.0f), fresh = Group(0.0f);
    int oldCallbacks = 0;
    auto used = Tweens::Fade(old, 1.0f, 1.0f);
    used->SetDelay(0.3f).SetEase(Ease::InBack).SetLoops(3, LoopType::Yoyo).SetUpdate(true).SetId("old");
    used->OnComplete([&] { ++oldCallbacks; }).OnStepComplete([&] { ++oldCallbacks; });
    RunTo(0.5);
    used->Kill();
    RunTo(0.52); // the manager lets it go
    const void* block = used.get();
    used.reset();

    auto next = Tweens::Fade(fresh, 0.5f, 0.2f);
    ASSERT_EQ(next.get(), block) << "the dropped tween's memory is reused";
    EXPECT_EQ(next->Id(), "");
    EXPECT_EQ(next->Delay(), 0.0f);
    EXPECT_EQ(next->GetEase(), kDefaultEase);
    EXPECT_EQ(next->Loops(), 1);
    EXPECT_EQ(next->GetLoopType(), LoopType::Restart);
    EXPECT_FALSE(next->IsUnscaled());
    EXPECT_FALSE(next->IsPunch());
    EXPECT_EQ(next->TargetId(), fresh->GetInstanceID());
    EXPECT_EQ(next->Position(), 0.0);
    EXPECT_TRUE(next->IsActive());
    const float oldAlpha = old->get_alpha();
    RunTo(1.0);
    EXPECT_EQ(fresh->get_alpha(), 0.5f);
    EXPECT_EQ(old->get_alpha(), oldAlpha) << "the old target is not written";
    EXPECT_EQ(oldCallbacks, 0);
    EXPECT_TRUE(next->IsComplete());
}

TEST_F(TweenTest, AHandleKeptToAKilledTweenNeverReachesTheTweensMadeAfterIt)
{
    Ref<CanvasGroup> a = Group(0.0f), b = Group(0.0f);
    auto killed = Tweens::Fade(a, 1.0f, 1.0f);
    killed->Kill();
    RunTo(0.1);
    auto after = Tweens::Fade(b, 1.0f, 0.5f);
    EXPECT_NE(after.get(), killed.get()) << "a kept handle keeps its own tween";
    // Everything the stale handle can do stays with its own, dead tween.
    killed->SetId("stale").SetDelay(5.0f);
    killed->Restart();
    killed->Play();
    killed->Complete();
    killed->Kill(true);
    EXPECT_FALSE(killed->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    RunTo(0.7);
    EXPECT_EQ(b->get_alpha(), 1.0f);
    EXPECT_EQ(a->get_alpha(), 0.0f);
    EXPECT_EQ(after->Id(), "");
    EXPECT_EQ(after->Delay(), 0.0f);
}

TEST_F(TweenTest, ASequenceMadeAfterADroppedOneStartsEmpty)
{
    Ref<CanvasGroup> group = Group(0.0f);
    int oldCalls = 0;
    {
        auto sequence = Sequence::Create();
        sequence->Append(Tweens::Fade(group, 1.0f, 0.1f)).AppendInterval(0.2f).AppendCallback([&] { ++oldCalls; });
        RunTo(0.4);
        EXPECT_EQ(oldCalls, 1);
    }
    RunTo(0.42);
    auto next = Sequence::Create();
    EXPECT_EQ(next->Duration(), 0.0);
    group->set_alpha(0.25f);
    next->AppendInterval(0.1f);
    RunTo(0.6);
    EXPECT_TRUE(next->IsComplete());
    EXPECT_EQ(oldCalls, 1) << "no item of the dropped sequence runs again";
    EXPECT_EQ(group->get_alpha(), 0.25f);
}

TEST_F(TweenTest, AShakeJumpsVibratoTimesWithinItsStrengthAndEndsAtItsStart)
{
    Ref<ReravUveruv::Transform> transform = Make("shaken")->get_transform();
    transform->set_localPosition(Vector3(1, 2, 3));
    Tweens::ShakePosition(transform, Vector3(0.5f, 0.5f, 0.0f), 0.4f, 4);
    std::vector<Vector3> seen;
    for (double t = Now(); t < 0.38;)
    {
        t += kFrame;
        RunTo(t);
        const Vector3 at = transform->get_localPosition();
        EXPECT_LE(std::fabs(at.x - 1.0f), 0.5f);
        EXPECT_LE(std::fabs(at.y - 2.0f), 0.5f);
        EXPECT_EQ(at.z, 3.0f);
        seen.push_back(at);
    }
    RunTo(0.5);
    EXPECT_EQ(transform->get_localPosition(), Vector3(1, 2, 3));
    EXPECT_NE(seen.front(), seen.back());
}

// The directions a shake jumps in, one per jump, read back from the positions it writes.
std::vector<Vector3> ShakeJumps(const std::vector<Vector3>& positions, const Vector3& start, const Vector3& strength)
{
    std::vector<Vector3> jumps;
    for (const Vector3& at : positions)
    {
        const Vector3 d = at - start;
        const Vector3 unit = Vector3(strength.x ? d.x / strength.x : 0.0f, strength.y ? d.y / strength.y : 0.0f,
                                     strength.z ? d.z / strength.z : 0.0f)
                                 .normalized();
        if (unit.sqrMagnitude() == 0.0f)
            continue;
        if (jumps.empty() || Vector3::Dot(unit, jumps.back()) < 0.99999f)
            jumps.push_back(unit);
    }
    return jumps;
}

float Degrees(const Vector3& a, const Vector3& b)
{
    return std::acos(std::clamp(Vector3::Dot(a.normalized(), b.normalized()), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

TEST_F(TweenTest, EachShakeJumpGoesBackTheWayTheLastCameTurnedByAtMostItsRandomness)
{
    struct Case
    {
        Vector3 strength;
        float randomness;
        float bound; // the largest turn allowed, in degrees
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Vector3(30, 30, 0), 0.0f, 0.0f},  {Vector3(30, 30, 0), 30.0f, 30.0f}, {Vector3(30, 10, 0), 90.0f, 90.0f},
        {Vector3(15, 15, 15), 0.0f, 0.0f}, {Vector3(15, 15, 15), 30.0f, 30.0f}, {Vector3(30, 30, 30), 90.0f, 90.0f},
        {Vector3(30, 30, 0), nan, 0.0f},   {Vector3(30, 30, 30), -45.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength.ToString() << ", randomness " << c.randomness);
        ReravUveruv::Random::set_seed(5);
        Ref<ReravUveruv::Transform> transform = Make("shaken")->get_transform();
        transform->set_localPosition(Vector3(1, 2, 3));
        const std::shared_ptr<Tweener<Vector3>> shake = Tweens::ShakePosition(transform, c.strength, 1.0f, 10, c.randomness);
        EXPECT_TRUE(shake->IsShake());
        EXPECT_EQ(shake->Shake().vibrato, 10);
        std::vector<Vector3> positions;
        const double end = Now() + 1.0;
        while (Now() < end - kFrame / 2)
        {
            RunTo(Now() + kFrame);
            positions.push_back(transform->get_localPosition());
            const Vector3 d = positions.back() - Vector3(1, 2, 3);
            EXPECT_LE(std::fabs(d.x), c.strength.x + 1e-3f);
            EXPECT_LE(std::fabs(d.y), c.strength.y + 1e-3f);
            EXPECT_LE(std::fabs(d.z), c.strength.z + 1e-3f);
        }
        RunTo(Now() + 2 * kFrame);
        EXPECT_EQ(transform->get_localPosition(), Vector3(1, 2, 3)) << "ends at its start";

        const std::vector<Vector3> jumps = ShakeJumps(positions, Vector3(1, 2, 3), c.strength);
        ASSERT_EQ(jumps.size(), 10u) << "one direction a vibrato";
        float widest = 0.0f;
        for (size_t i = 1; i < jumps.size(); ++i)
            widest = std::max(widest, Degrees(jumps[i], -jumps[i - 1]));
        EXPECT_LE(widest, c.bound + 0.1f);
        if (c.bound > 0.0f)
            EXPECT_GT(widest, 1.0f) << "the randomness turns the jumps";
    }
}

TEST_F(TweenTest, AShakeIsRepeatedBySeedingTheScriptRandomGeneratorAndJumpsAnewEachLoop)
{
    const auto run = [this](int seed, int32_t loops) {
        ReravUveruv::Random::set_seed(seed);
        Ref<ReravUveruv::Transform> transform = Make("shaken")->get_transform();
        Tweens::ShakePosition(transform, Vector3(15, 15, 15), 0.2f, 0, 30.0f)->SetLoops(loops);
        std::vector<Vector3> positions;
        const double end = Now() + 0.2 * loops;
        while (Now() < end - kFrame / 2)
        {
            RunTo(Now() + kFrame);
            positions.push_back(transform->get_localPosition());
        }
        Tweens::KillAll();
        return positions;
    };
    EXPECT_EQ(run(8, 1), run(8, 1));
    EXPECT_NE(run(8, 1), run(9, 1));

    // Vibrato 0 jumps once a loop; each loop turns back from the one before, within 30 degrees.
    const std::vector<Vector3> jumps = ShakeJumps(run(8, 3), Vector3(), Vector3(15, 15, 15));
    ASSERT_EQ(jumps.size(), 3u);
    for (size_t i = 1; i < jumps.size(); ++i)
        EXPECT_LE(Degrees(jumps[i], -jumps[i - 1]), 30.1f);
}

TEST_F(TweenTest, AShakeShrinksAlongItsEase)
{
    // Halfway through, the offset is the strength times one less the eased half (held to 0 ... 1).
    const struct
    {
        Ease ease;
        float halfway;
    } cases[] = {{Ease::Linear, 5.0f}, {Ease::InQuad, 7.5f}, {kDefaultEase, 2.5f}, {Ease::OutElastic, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease));
        ReravUveruv::Random::set_seed(3);
        Ref<ReravUveruv::Transform> transform = Make("shaken")->get_transform();
        const double start = Now();
        Tweens::ShakePosition(transform, Vector3(10, 10, 10), 1.0f, 10, 30.0f)->SetEase(c.ease);
        RunTo(start + 0.5);
        EXPECT_NEAR(transform->get_localPosition().magnitude(), c.halfway, 0.5f);
        RunTo(start + 1.1);
        EXPECT_EQ(transform->get_localPosition(), Vector3()) << "ends at its start";
    }
}

// [SECTION] Eases
TEST(TweenEase, EveryEaseMatchesTheStandardFormulas)
{
    struct Row
    {
        Ease ease;
        float at[5];
    };
    const Row rows[] = {
        {Ease::Linear, {0.0f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
        {Ease::InSine, {0.0f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
        {Ease::OutSine, {0.0f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
        {Ease::InOutSine, {0.0f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
        {Ease::InQuad, {0.0f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
        {Ease::OutQuad, {0.0f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
        {Ease::InOutQuad, {0.0f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
        {Ease::InCubic, {0.0f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
        {Ease::OutCubic, {0.0f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
        {Ease::InOutCubic, {0.0f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
        {Ease::InQuart, {0.0f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
        {Ease::OutQuart, {0.0f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
        {Ease::InOutQuart, {0.0f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
        {Ease::InQuint, {0.0f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
        {Ease::OutQuint, {0.0f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
        {Ease::InOutQuint, {0.0f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
        {Ease::InExpo, {0.0f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
        {Ease::OutExpo, {0.0f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
        {Ease::InOutExpo, {0.0f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
        {Ease::InCirc, {0.0f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
        {Ease::OutCirc, {0.0f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
        {Ease::InOutCirc, {0.0f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
        {Ease::InElastic, {0.0f, -0.005524f, -0.015625f, 0.088388f, 1.000000f}},
        {Ease::OutElastic, {0.0f, 0.911612f, 1.015625f, 1.005524f, 1.000000f}},
        {Ease::InOutElastic, {0.0f, 0.011969f, 0.500000f, 0.988031f, 1.000000f}},
        {Ease::InBack, {0.0f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
        {Ease::OutBack, {0.0f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
        {Ease::InOutBack, {0.0f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
        {Ease::InBounce, {0.0f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
        {Ease::OutBounce, {0.0f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
        {Ease::InOutBounce, {0.0f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    };
    static_assert(std::size(rows) == kEaseCount);
    const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const Row& row : rows)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Evaluate(row.ease, ts[i]), row.at[i], 2e-5f) << "ease " << int(row.ease) << " at " << ts[i];
    // The numbering the callers pass, and the default.
    EXPECT_EQ(int(Ease::InOutCubic), 10);
    EXPECT_EQ(int(Ease::InOutBounce), 31);
    for (int unknown : {0, 32, -1})
        EXPECT_EQ(Evaluate(unknown, 0.25f), Evaluate(kDefaultEase, 0.25f));
    EXPECT_EQ(int(kDefaultEase), 6);
}
}
}
