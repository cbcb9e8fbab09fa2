// UIReaction: the per-kind lookup, the four channels, the cascade to child reactions, resets,
// background tracks and the odd settings, on the UI harness's frame clock.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UIReaction.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

constexpr double kFrame = 0.05;

class UIReactionTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RunFrames(3, kFrame); // the clock's first frames are short
    }
    static Ref<UITransition> Transition(int32_t fade, float duration = 1.0f)
    {
        Ref<UITransition> transition = New<UITransition>();
        transition->fade = fade;
        transition->duration = duration;
        transition->fadeEase = 1; // linear, so values read back exactly
        transition->scaleEase = 1;
        transition->positionEase = 1;
        transition->pivotEase = 1;
        return transition;
    }
    static Ref<UITransitionSet> Set(Ref<UITransition> all)
    {
        Ref<UITransitionSet> set = ReravUveruv::ScriptableObject::CreateInstance<UITransitionSet>();
        set->enter = set->exit = set->show = set->hide = set->activate = set->deactivate = all;
        return set;
    }
    // Awake runs when the object turns active, after the settings are in.
    Ref<UIReaction> Reaction(const char* name, Ref<UITransitionSet> set, const Ref<ReravUveruv::GameObject>& parent = nullptr,
                             Ref<UISoundSet> sounds = nullptr, bool withGroup = true)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect(name, parent);
        host->SetActive(false);
        if (withGroup)
            host->AddComponent<ReravUveruv::CanvasGroup>();
        Ref<UIReaction> reaction = Add<UIReaction>(host);
        reaction->transitions = set;
        reaction->sounds = sounds;
        host->SetActive(true);
        return reaction;
    }
    static Ref<ReravUveruv::KorvoEvent<>> Counter(int& count)
    {
        Ref<ReravUveruv::KorvoEvent<>> event = New<ReravUveruv::KorvoEvent<>>();
        event->Init();
        event->AddListener(ReravUveruv::KorvoAction<>::From([&count] { ++count; }));
        return event;
    }
    Ref<ReravUveruv::AudioClip> Clip(const char* name) { return audio->Clip(name); }
    static float Alpha(const Ref<UIReaction>& reaction) { return reaction->canvasGroup->get_alpha(); }
    static Vector3 Scale(const Ref<UIReaction>& reaction) { return reaction->get_transform()->get_localScale(); }
};

// [SECTION] Defaults and modes
TEST_F(UIReactionTest, TransitionDefaultsAndTheKindTable)
{
    const Ref<UITransition> transition = New<UITransition>();
    EXPECT_FLOAT_EQ(transition->duration, 0.5f);
    EXPECT_EQ(transition->fade, UITransition::None);
    for (int32_t ease : {transition->fadeEase, transition->scaleEase, transition->positionEase, transition->pivotEase})
        EXPECT_EQ(ease, 10);
    transition->scaleTo = Vector3(0, -2, 3);
    const Vector3 clamped = transition->ClampedScaleTo();
    EXPECT_FLOAT_EQ(clamped.x, 0.01f);
    EXPECT_FLOAT_EQ(clamped.y, 0.01f);
    EXPECT_FLOAT_EQ(clamped.z, 3.0f);
    EXPECT_EQ(int32_t(ReactionKind::Enter), 0);
    EXPECT_EQ(int32_t(ReactionKind::Exit), 1);
    EXPECT_EQ(int32_t(ReactionKind::Show), 2);
    EXPECT_EQ(int32_t(ReactionKind::Hide), 3);
    EXPECT_EQ(int32_t(ReactionKind::Activate), 4);
    EXPECT_EQ(int32_t(ReactionKind::Deactivate), 5);
}

TEST_F(UIReactionTest, FadeModesNoneFadeCutAndOtherValuesActAsFade)
{
    struct Case
    {
        int32_t fade;
        float alphaAfterHalf; // a Show from alpha 0 over 1 s, read at 0.5 s
    };
    for (const Case& c : {Case{0, 0.0f}, Case{1, 0.5f}, Case{2, 1.0f}, Case{7, 0.5f}, Case{-1, 0.5f}})
    {
        const Ref<UIReaction> reaction = Reaction("r", Set(Transition(c.fade)));
        reaction->canvasGroup->set_alpha(0.0f);
        reaction->DoReaction(int32_t(ReactionKind::Show), 0);
        RunFrames(10, kFrame);
        EXPECT_NEAR(Alpha(reaction), c.alphaAfterHalf, 1e-4) << "fade " << c.fade;
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(reaction->get_gameObject().Get()));
    }
}

TEST_F(UIReactionTest, AFadeInStartsFromTheCurrentAlpha)
{
    const Ref<UIReaction> reaction = Reaction("r", Set(Transition(UITransition::Fade)));
    reaction->canvasGroup->set_alpha(0.3f);
    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    RunFrames(2, kFrame);
    EXPECT_NEAR(Alpha(reaction), 0.3f + 0.7f * 0.1f, 1e-4);
    RunFrames(20, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 1.0f);
    EXPECT_FALSE(reaction->isRunning());
}

TEST_F(UIReactionTest, CutOutHoldsTheAlphaThenHidesDisablingTheCanvasAndTheChildren)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("panel");
    host->SetActive(false);
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<ReravUveruv::Canvas> canvas = host->AddComponent<ReravUveruv::Canvas>();
    const Ref<UIPanel> panel = Add<UIPanel>(host);
    const Ref<UIReaction> reaction = Add<UIReaction>(host);
    reaction->transitions = Set(Transition(UITransition::Cut, 0.5f));
    const Ref<ReravUveruv::GameObject> child = MakeRect("child", host);
    host->SetActive(true);
    RunFrames(3, kFrame); // the panel's start-up deactivates its children
    panel->isInitialized = true;
    child->SetActive(true);
    reaction->canvasGroup->set_alpha(0.8f);
    canvas->set_enabled(true);

    reaction->DoReaction(int32_t(ReactionKind::Exit), 0);
    RunFrames(9, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.8f) << "held for the duration";
    EXPECT_TRUE(canvas->get_enabled());
    EXPECT_TRUE(child->get_activeSelf());
    RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f);
    EXPECT_FALSE(canvas->get_enabled());
    EXPECT_FALSE(child->get_activeSelf()) << "Exit deactivates the panel's children";

    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    EXPECT_FLOAT_EQ(Alpha(reaction), 1.0f) << "cut in is at once";
    EXPECT_TRUE(canvas->get_enabled());
    EXPECT_FALSE(child->get_activeSelf()) << "only Enter activates the children";
}

TEST_F(UIReactionTest, AZeroScaleAnimatesToAHundredthAndAResetAfterHidingShowsOne)
{
    Ref<UITransition> transition = Transition(UITransition::Fade, 0.5f);
    transition->scale = true;
    transition->scaleTo = Vector3(0, 0, 0);
    transition->scaleFrom = Vector3(2, 2, 2);
    const Ref<UIReaction> reaction = Reaction("r", Set(transition));
    reaction->canvasGroup->set_alpha(1.0f);
    reaction->DoReaction(int32_t(ReactionKind::Hide), 0);
    EXPECT_FLOAT_EQ(Scale(reaction).x, 2.0f) << "scaleFrom at once";
    RunFrames(5, kFrame);
    EXPECT_NEAR(Scale(reaction).x, 2.0f - 1.99f * 0.5f, 1e-4);
    RunFrames(6, kFrame);
    EXPECT_NEAR(Scale(reaction).z, 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f);
    reaction->ResetToState(int32_t(ReactionKind::Hide), false);
    EXPECT_FLOAT_EQ(Scale(reaction).y, 1.0f) << "hidden at alpha 0";
    reaction->canvasGroup->set_alpha(0.5f);
    reaction->get_transform()->set_localScale(Vector3(3, 3, 3));
    const Ref<UITransition> none = Transition(UITransition::None, 0.5f);
    none->scale = true;
    none->scaleTo = Vector3(0, 0, 0);
    reaction->transitions->hide = none;
    reaction->ResetToState(int32_t(ReactionKind::Hide), false);
    EXPECT_NEAR(Scale(reaction).y, 0.01f, 1e-6) << "visible: the clamped end scale";
}

// [SECTION] Cascade and interruption
TEST_F(UIReactionTest, AChildPlaysInTheCallOrAfterItsShareOfTheParent)
{
    const Ref<UIReaction> parent = Reaction("parent", Set(Transition(UITransition::Fade, 0.4f)));
    const Ref<UIReaction> now = Reaction("now", Set(Transition(UITransition::Fade, 0.4f)), parent->get_gameObject());
    const Ref<UIReaction> later = Reaction("later", nullptr, parent->get_gameObject());
    later->transitions = Set(Transition(UITransition::Fade, 0.4f));
    later->sequenceDelay = 0.5f;
    later->delayTime = 0.1f;
    ASSERT_EQ(now->parentReaction.Get(), parent.Get());
    ASSERT_EQ(later->parentReaction.Get(), parent.Get());

    parent->DoReaction(int32_t(ReactionKind::Show), 0);
    EXPECT_TRUE(now->fadeTween) << "both delays 0: within the call";
    EXPECT_TRUE(later->delayPending);
    EXPECT_FALSE(later->fadeTween);
    RunFrames(7, 0.04);
    EXPECT_FALSE(later->fadeTween) << "0.28 s";
    RunFrames(1, 0.04);
    EXPECT_TRUE(later->fadeTween) << "the frame that passes 0.3 s";
    EXPECT_FALSE(later->delayPending);
}

TEST_F(UIReactionTest, AReactionAttachesOnlyToATopLevelOneAndADisabledChildIsLeftOut)
{
    const Ref<UIReaction> top = Reaction("top", Set(Transition(UITransition::Fade)));
    const Ref<UIReaction> middle = Reaction("middle", Set(Transition(UITransition::Fade)), top->get_gameObject());
    const Ref<UIReaction> bottom = Reaction("bottom", Set(Transition(UITransition::Fade)), middle->get_gameObject());
    EXPECT_EQ(middle->parentReaction.Get(), top.Get());
    EXPECT_EQ(bottom->parentReaction.Get(), nullptr) << "the nearest candidate is itself a child";

    middle->set_enabled(false);
    middle->canvasGroup->set_alpha(0.4f);
    top->DoReaction(int32_t(ReactionKind::Show), 0);
    top->ResetToState(int32_t(ReactionKind::Hide), false);
    EXPECT_FALSE(middle->fadeTween);
    EXPECT_FLOAT_EQ(Alpha(middle), 0.4f);
    middle->set_enabled(true);
    top->ResetToState(int32_t(ReactionKind::Hide), false);
    EXPECT_FLOAT_EQ(Alpha(middle), 0.0f) << "followed again once enabled";
}

TEST_F(UIReactionTest, AShowFadeKillsTheExitFadeButNotItsMove)
{
    Ref<UITransitionSet> set = Set(Transition(UITransition::Fade));
    set->exit = Transition(UITransition::Fade);
    set->exit->position = Vector3(100, 0, 0);
    const Ref<UIReaction> reaction = Reaction("r", set);
    reaction->canvasGroup->set_alpha(1.0f);
    reaction->get_transform()->set_position(Vector3(0, 0, 0));
    reaction->DoReaction(int32_t(ReactionKind::Exit), 0);
    RunFrames(5, kFrame);
    const Tween::TweenRef exitFade = reaction->fadeTween;
    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    EXPECT_FALSE(exitFade->IsActive());
    EXPECT_TRUE(reaction->positionTween && reaction->positionTween->IsActive());
    RunFrames(30, kFrame);
    EXPECT_NEAR(reaction->get_transform()->get_position().x, 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(Alpha(reaction), 1.0f) << "the interrupted fade-out did not hide it";
}

TEST_F(UIReactionTest, AResetToHideThenShowReplaysWithoutHideEvents)
{
    const Ref<UIReaction> reaction = Reaction("r", Set(Transition(UITransition::Fade, 0.5f)));
    int hides = 0, shows = 0;
    reaction->actions->onHide = Counter(hides);
    reaction->actions->onShow = Counter(shows);
    reaction->ResetToState(int32_t(ReactionKind::Hide), false);
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f);
    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    EXPECT_TRUE(reaction->isRunning());
    RunFrames(12, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 1.0f);
    EXPECT_FALSE(reaction->isRunning());
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(shows, 1);
    reaction->ResetToState(int32_t(ReactionKind::Hide), true);
    EXPECT_EQ(hides, 1);
}

TEST_F(UIReactionTest, WithoutTransitionsTheEventsFireWithNoSound)
{
    Ref<UISoundSet> sounds = ReravUveruv::ScriptableObject::CreateInstance<UISoundSet>();
    sounds->show = Clip("show");
    const Ref<UIReaction> reaction = Reaction("r", nullptr, nullptr, sounds);
    int shows = 0;
    reaction->actions->onShow = Counter(shows);
    std::vector<std::pair<int32_t, float>> raised;
    reaction->OnEvent.Add(nullptr, [&](int32_t kind, float duration) { raised.push_back({kind, duration}); });
    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, 2);
    EXPECT_EQ(raised[0].second, 0.0f);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(reaction->oneShotSource) << "no sources are made without transitions";
    EXPECT_TRUE(reaction->HasFade());
}

TEST_F(UIReactionTest, TheKindClipPlaysOnceAndBackgroundTracksFadeOnEnterAndExitOnly)
{
    Ref<UISoundSet> sounds = ReravUveruv::ScriptableObject::CreateInstance<UISoundSet>();
    sounds->enter = Clip("whoosh");
    sounds->background = New<UIBackgroundAudio>();
    Ref<UISoundTrack> track = New<UISoundTrack>();
    track->clip = Clip("hum");
    sounds->background->tracks = ScriptRuntime::NewArray<Ref<UISoundTrack>>(1);
    (*sounds->background->tracks)[0] = track;
    sounds->background->mixerGroup = audio->Group("Music");
    const Ref<UIReaction> reaction = Reaction("r", Set(Transition(UITransition::Fade)), nullptr, sounds);
    ASSERT_EQ(reaction->trackSources.size(), 1u);
    const Ref<ReravUveruv::AudioSource> source = reaction->trackSources[0];
    EXPECT_FLOAT_EQ(source->get_volume(), 0.0f);
    EXPECT_TRUE(GameTests::GameAudio::Loops(source));

    reaction->DoReaction(int32_t(ReactionKind::Show), 0);
    EXPECT_FALSE(source->get_isPlaying()) << "Show leaves the tracks alone";
    reaction->DoReaction(int32_t(ReactionKind::Enter), 0);
    EXPECT_EQ(audio->Playing(reaction->oneShotSource), (std::vector<std::string>{"whoosh"}));
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_EQ(audio->Playing(source), (std::vector<std::string>{"hum"}));
    EXPECT_EQ(GameTests::GameAudio::GroupOf(source), sounds->background->mixerGroup->GetInstanceID());
    EXPECT_EQ(GameTests::GameAudio::MixedInto(source), "Music");
    RunFrames(3, kFrame);
    EXPECT_GT(source->get_volume(), 0.0f);
    EXPECT_LT(source->get_volume(), 1.0f);
    RunFrames(3, kFrame);
    EXPECT_FLOAT_EQ(source->get_volume(), 1.0f) << "0.25 s in";
    reaction->DoReaction(int32_t(ReactionKind::Exit), 0);
    RunFrames(6, kFrame);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.0f);
    EXPECT_FALSE(source->get_isPlaying()) << "stopped when the fade-out ends";
}

// [SECTION] Bad settings and destruction
TEST_F(UIReactionTest, OddSettingsPlayWithDefaultsAndADestroyedTargetEndsQuietly)
{
    Ref<UITransition> odd = Transition(UITransition::Fade, std::numeric_limits<float>::quiet_NaN());
    odd->fadeEase = 99;
    odd->scale = true;
    odd->scaleTo = Vector3(std::numeric_limits<float>::quiet_NaN(), 1, 1);
    Ref<UITransitionSet> set = Set(odd);
    set->hide = nullptr;
    const Ref<UIReaction> reaction = Reaction("r", set);
    reaction->sequenceDelay = -1.0f;
    reaction->delayTime = -3.0f;
    reaction->canvasGroup->set_alpha(0.0f);
    reaction->DoReaction(int32_t(ReactionKind::Show), std::numeric_limits<float>::quiet_NaN());
    reaction->DoReaction(int32_t(ReactionKind::Hide), 0);
    reaction->DoReaction(42, 0);
    reaction->ResetToState(-1, true);
    RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 1.0f) << "a NaN duration completes at once";
    EXPECT_FLOAT_EQ(Scale(reaction).x, 0.01f);

    reaction->DoReaction(int32_t(ReactionKind::Exit), 0);
    reaction->delayTime = 0.2f;
    reaction->DoReaction(int32_t(ReactionKind::Enter), 0);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(reaction->get_gameObject().Get()));
    RunFrames(10, kFrame); // no write, no callback, no crash
}
}
}

namespace GameTests
{
namespace
{
// [SECTION] The reaction root
TEST_F(UIReactionTest, ARootHandsItsStateChangesToItsReaction)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("root");
    host->SetActive(false);
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<UIReaction> reaction = Add<UIReaction>(host);
    reaction->transitions = Set(Transition(UITransition::Fade, 0.5f));
    std::vector<int32_t> kinds;
    reaction->OnEvent.Add(nullptr, [&](int32_t kind, float) { kinds.push_back(kind); });
    const Ref<UIReactionRoot> root = Add<UIReactionRoot>(host);
    host->SetActive(true);
    ASSERT_EQ(root->reaction.Get(), reaction.Get());
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f) << "a fading reaction starts transparent";

    root->set_Entered(true);
    EXPECT_EQ(kinds, std::vector<int32_t>{0}) << "only Enter plays on entering";
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f) << "animated, not instant";
    RunFrames(5, kFrame);
    EXPECT_NEAR(Alpha(reaction), 0.5f, 1e-4);
    root->set_Shown(false);
    root->set_Active(false);
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 3, 5}));
    RunFrames(12, kFrame);
    EXPECT_FLOAT_EQ(Alpha(reaction), 0.0f);

    // Without a fade the root leaves the alpha as the scene has it.
    const Ref<ReravUveruv::GameObject> still = MakeRect("still");
    still->SetActive(false);
    still->AddComponent<ReravUveruv::CanvasGroup>()->set_alpha(0.7f);
    Add<UIReaction>(still)->transitions = Set(Transition(UITransition::None));
    Add<UIReactionRoot>(still);
    still->SetActive(true);
    EXPECT_FLOAT_EQ(still->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 0.7f);
}
}
}
