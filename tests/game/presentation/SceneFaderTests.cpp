// The scene fader: its overlay canvas that never blocks input; fades that tween the alpha over
// their duration and end with the canvas disabled and their callback; a fade chained from another's
// callback without a gap; durations of 0, NaN or below 0 completing on the next frame; the pause
// queue that only shows the last fade requested; and a fader without its canvas. The master mixer's
// voice-over switch on the game's mixer asset.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/MasterMixer.h"
#include "game/presentation/SceneFader.h"

#include "ReravUveruv.UI/CanvasScaler.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Kits/Tween/Tween.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr float kFrame = 1.0f / 60.0f;
const Color kBlack(0, 0, 0, 1), kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

class SceneFaderTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        SceneFader::DestroySelf();
        GameUITest::TearDown();
    }
    static Ref<SceneFader> Fader() { return SceneFader::get_instance(); }
    static bool Drawing() { return Fader()->canvas->get_enabled(); }
    static float Alpha() { return Fader()->canvasGroup->get_alpha(); }
    static Color Shown() { return Fader()->image->get_color(); }
    // A callback that appends its name to `done`.
    FadeAction Note(const char* name)
    {
        return FadeAction::From([this, name] { done.push_back(name); });
    }
    std::vector<std::string> done;
};

TEST_F(SceneFaderTest, MadeOnRequestAsAnIdleOverlayAboveTheGameThatLetsTouchesThrough)
{
    const Ref<SceneFader> fader = Fader();
    ASSERT_TRUE(fader);
    EXPECT_EQ(fader->get_gameObject()->get_name().ToUTF8(), Protocol::Presentation::Fader::kObjectName);
    EXPECT_EQ(fader->canvas->get_renderMode(), ReravUveruv::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(fader->canvas->get_sortingOrder(), 100);
    EXPECT_FALSE(fader->canvas->get_enabled());
    EXPECT_EQ(fader->canvasGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(fader->canvasGroup->get_interactable());
    EXPECT_FALSE(fader->canvasGroup->get_blocksRaycasts());
    EXPECT_EQ(Shown(), kBlack);
    EXPECT_TRUE(fader->get_gameObject()->GetComponent<ReravUveruv::CanvasRenderer>());
    EXPECT_TRUE(fader->get_gameObject()->GetComponent<ReravUveruv::UI::CanvasScaler>());
    EXPECT_EQ(Fader(), fader) << "one instance";
}

TEST_F(SceneFaderTest, AFadeOutAloneCoversOverItsDurationThenShowsTheSceneAgain)
{
    SceneFader::FadeOut(1.0f, kRed, int32_t(Tween::Ease::Linear), Note("out"));
    EXPECT_TRUE(Drawing());
    EXPECT_EQ(Shown(), kRed);
    EXPECT_EQ(Alpha(), 0.0f);
    RunFrames(30, kFrame);
    EXPECT_TRUE(Drawing());
    EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(done.empty());
    RunFrames(32, kFrame);
    EXPECT_FALSE(Drawing()) << "the scene shows again at the end";
    EXPECT_NEAR(Alpha(), 1.0f, 1e-4f);
    EXPECT_EQ(done, std::vector<std::string>{"out"});
    RunFrames(10, kFrame);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(SceneFaderTest, AFadeInChainedFromAFadeOutStaysOpaqueWithoutAGapThenClears)
{
    SceneFader::FadeOut(0.5f, kBlack, int32_t(Tween::Ease::Linear), FadeAction::From([this] {
        done.push_back("out");
        SceneFader::FadeIn(0.5f, kBlack, int32_t(Tween::Ease::Linear), Note("in"));
    }));
    bool gap = false;
    float peak = 0;
    for (int frame = 0; frame < 80 && done.size() < 2; ++frame)
    {
        RunFrames(1, kFrame);
        if (done.size() == 1)
        {
            gap = gap || !Drawing();
            peak = std::max(peak, Alpha());
        }
    }
    EXPECT_EQ(done, (std::vector<std::string>{"out", "in"}));
    EXPECT_FALSE(gap);
    EXPECT_NEAR(peak, 1.0f, 1e-4f) << "opaque at the switch";
    EXPECT_FALSE(Drawing());
    EXPECT_NEAR(Alpha(), 0.0f, 1e-4f);
}

TEST_F(SceneFaderTest, ADurationOfZeroNaNOrBelowZeroCompletesOnTheNextFrame)
{
    for (const float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(duration);
        done.clear();
        SceneFader::FadeIn(duration, kBlack, 0, Note("in"));
        EXPECT_TRUE(done.empty()) << "not within the call";
        RunFrames(1, kFrame);
        EXPECT_EQ(done, std::vector<std::string>{"in"});
        EXPECT_FALSE(Drawing());
        RunFrames(1, kFrame);
        EXPECT_TRUE(std::isfinite(Alpha()));
    }
}

TEST_F(SceneFaderTest, ResumingRunsTheQueuedCallbacksInOrderAndShowsOnlyTheLastFade)
{
    SceneFader::SetPaused(true);
    SceneFader::SetPaused(true); // keeps the first list
    SceneFader::FadeOut(1.0f, kRed, 0, Note("A"));
    SceneFader::FadeIn(1.0f, kBlue, 0, FadeAction::From([this] {
        done.push_back("B");
        SceneFader::FadeOut(1.0f, kBlue, 0, Note("D")); // queued during the walk, it joins it
    }));
    SceneFader::FadeOut(1.0f, kBlack, 0, Note("C"));
    RunFrames(5, kFrame);
    EXPECT_FALSE(Drawing()) << "nothing shows while paused";
    EXPECT_TRUE(done.empty());

    SceneFader::DrawColor(kRed, 0.5f);
    EXPECT_TRUE(Drawing()) << "drawing ignores the pause";
    EXPECT_EQ(Alpha(), 0.5f);
    SceneFader::StopDrawing();
    EXPECT_FALSE(Drawing());

    SceneFader::SetPaused(false);
    EXPECT_EQ(done, (std::vector<std::string>{"A", "B", "C"})) << "all but the last at once, in order";
    EXPECT_FALSE(SceneFader::IsPaused());
    EXPECT_TRUE(Drawing());
    EXPECT_EQ(Shown(), kBlue) << "only D is seen";
    RunFrames(65, kFrame);
    EXPECT_EQ(done, (std::vector<std::string>{"A", "B", "C", "D"}));

    done.clear();
    SceneFader::SetPaused(false); // not paused
    SceneFader::SetPaused(true);
    SceneFader::SetPaused(false); // nothing queued
    RunFrames(2, kFrame);
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(Drawing());
}

TEST_F(SceneFaderTest, ACallbackThatDestroysTheFaderDuringTheWalkEndsItSafely)
{
    SceneFader::SetPaused(true);
    SceneFader::FadeOut(1.0f, kRed, 0, FadeAction::From([this] {
        done.push_back("A");
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(Fader()->get_gameObject().Get()));
    }));
    SceneFader::FadeIn(1.0f, kBlue, 0, Note("B"));
    SceneFader::SetPaused(false);
    EXPECT_EQ(done, std::vector<std::string>{"A"});
    RunFrames(70, kFrame);
    EXPECT_FALSE(SceneFader::IsPaused());
}

TEST_F(SceneFaderTest, WithoutItsCanvasDrawingAndEachFadeLogAnErrorAndDoNothingElse)
{
    const Ref<SceneFader> fader = Fader();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(fader->image.Get()));
    using UILibraryTests::RecordingLogHandler;
    SceneFader::DrawColor(kRed, 1.0f);
    EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Error, Protocol::Presentation::Fader::kMissingCanvas));
    SceneFader::FadeOut(0.1f, kRed, 0, Note("out"));
    SceneFader::FadeIn(0.1f, kRed, 0, Note("in"));
    RunFrames(20, kFrame);
    EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Error, Protocol::Presentation::Fader::kMissingParts));
    EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Error, Protocol::Presentation::Fader::kMissingParts)) << "one each";
    EXPECT_TRUE(done.empty()) << "no callback";
    EXPECT_FALSE(fader->canvas->get_enabled());
}

class MasterMixerTest : public GameUITests::GameUITest
{
protected:
    float VoiceOvers()
    {
        RunFrames(1, kFrame); // the mixer takes the values at its update
        return audio->MixerValue(Protocol::Presentation::Mixer::kVoiceOverVolume);
    }
};

TEST_F(MasterMixerTest, MutingSetsMinus80AndUnmutingHandsTheVolumeBackToTheSnapshot)
{
    const Ref<MasterMixer> mixer = ReravUveruv::GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->mixer = audio->Mixer();
    ASSERT_TRUE(mixer->mixer);
    EXPECT_EQ(MasterMixer::get_instance(), mixer);
    const float snapshot = VoiceOvers();
    ASSERT_FALSE(std::isnan(snapshot));

    mixer->unmuteVoiceOvers();
    EXPECT_EQ(VoiceOvers(), snapshot) << "unmuting without a mute changes nothing";
    mixer->muteVoiceOvers();
    EXPECT_EQ(VoiceOvers(), -80.0f);
    mixer->muteVoiceOvers();
    EXPECT_EQ(VoiceOvers(), -80.0f);
    mixer->unmuteVoiceOvers();
    EXPECT_EQ(VoiceOvers(), snapshot) << "muted twice, unmuted once: the snapshot's level";

    mixer->mixer = nullptr;
    mixer->muteVoiceOvers(); // without a mixer asset: nothing
    EXPECT_EQ(VoiceOvers(), snapshot);
}

TEST_F(MasterMixerTest, SourcesRouteToTheDirectorSlotsOfTheGroupList)
{
    EXPECT_EQ(GroupList::kDirectorOneShot, 9u);
    EXPECT_EQ(GroupList::kDirectorLoop, 10u);
    EXPECT_GE(GroupList().size(), 11u);
    const Ref<MasterMixer> mixer = ReravUveruv::GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->groups.Set(GroupList::kDirectorOneShot, audio->Group("UI"));
    mixer->groups.Set(GroupList::kDirectorLoop, audio->Group("Music"));
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Sounds"));
    const Ref<ReravUveruv::AudioSource> oneShot = host->AddComponent<ReravUveruv::AudioSource>();
    const Ref<ReravUveruv::AudioSource> loop = host->AddComponent<ReravUveruv::AudioSource>();
    MasterMixer::RouteToGroup(oneShot, GroupList::kDirectorOneShot);
    MasterMixer::RouteToGroup(loop, GroupList::kDirectorLoop);
    EXPECT_EQ(GameAudio::GroupOf(oneShot), audio->Group("UI")->GetInstanceID());
    EXPECT_EQ(GameAudio::GroupOf(loop), audio->Group("Music")->GetInstanceID());
    MasterMixer::RouteToGroup(loop, 40); // beyond the list: left as it is
    EXPECT_EQ(GameAudio::GroupOf(loop), audio->Group("Music")->GetInstanceID());

    // The list is a scene field of serializable records; a slot beyond it grows it.
    EXPECT_TRUE(scripting_class_get_field_from_name(ScriptRuntime::ClassOf<MasterMixer>(), "groups"));
    EXPECT_TRUE(scripting_class_get_flags(ScriptRuntime::ClassOf<GroupList>()) & kTypeAttributeSerializable);
    mixer->groups.Set(12, audio->Group("UI"));
    EXPECT_EQ(13u, mixer->groups.size());
    EXPECT_EQ(audio->Group("Music").Get(), mixer->groups[GroupList::kDirectorLoop].Get()) << "the slots before it kept";
}
}
}
