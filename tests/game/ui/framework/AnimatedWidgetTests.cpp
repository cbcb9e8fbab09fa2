// The animated slider, the spinner, the red-alert banner, the sprite animation and the atlas
// look-up, on the UI harness's frame clock and the recording audio sources.
#include "tests/Shared/TriggerAnimator.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/UISoundMgr.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kWidgetFrame = 0.05;

// The engine animator and a controller, for the sprite animation.
const bool s_AnimatorClasses = (UILibraryTests::UIExtraClasses() = &animatortest::RegisterTriggerAnimatorClasses, true);
constexpr double kPi = 3.14159265358979323846;

class AnimatedWidgetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RunFrames(3, kWidgetFrame); // the clock's first frames are short
    }
    // A slider at that value of a 0 ... 1 range with its animator; started unless asked not to.
    Ref<AnimatedSlider> Slider(float at, bool start = true)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("Slider");
        host->SetActive(false);
        host->AddComponent<ReravUveruv::UI::Slider>()->set_value(at);
        const Ref<AnimatedSlider> animated = host->AddComponent<AnimatedSlider>();
        if (start)
            Activate(animated);
        return animated;
    }
    void Activate(const Ref<AnimatedSlider>& animated)
    {
        animated->get_gameObject()->SetActive(true);
        RunFrames(1, kWidgetFrame); // Start
    }
    static float Bar(const Ref<AnimatedSlider>& animated)
    {
        return animated->get_gameObject()->GetComponent<ReravUveruv::UI::Slider>()->get_value();
    }
    Ref<ReravUveruv::AudioClip> Clip(const char* name) { return audio->Clip(name); }
};

// [SECTION] Slider

TEST_F(AnimatedWidgetTest, TheSliderTakesItsTimeFromTheDistance)
{
    const Ref<AnimatedSlider> slider = Slider(0.2f);
    int done = 0;
    slider->AnimateToValue(0.8f, [&done] { ++done; }, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.8f);
    RunFrames(23, kWidgetFrame);
    EXPECT_LT(Bar(slider), 0.8f);
    EXPECT_EQ(done, 0);
    RunFrames(1, kWidgetFrame);
    EXPECT_FLOAT_EQ(Bar(slider), 0.8f) << "0.6 of the range at 2 s per range: 1.2 s";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(slider->IsAnimating());
}

TEST_F(AnimatedWidgetTest, AValueBeyondTheMaximumIsClampedAtStartOrAtOnce)
{
    const Ref<AnimatedSlider> started = Slider(0.0f);
    started->AnimateToValue(5.0f);
    EXPECT_FLOAT_EQ(started->get_value(), 1.0f);
    RunFrames(50, kWidgetFrame);
    EXPECT_FLOAT_EQ(Bar(started), 1.0f);

    const Ref<AnimatedSlider> waiting = Slider(0.5f, false);
    waiting->AnimateToValue(5.0f);
    EXPECT_FLOAT_EQ(waiting->get_value(), 5.0f) << "unclamped before start";
    Activate(waiting);
    EXPECT_FLOAT_EQ(waiting->get_value(), 1.0f);
    EXPECT_TRUE(waiting->IsAnimating()) << "from 0, as start puts the bar there";
    EXPECT_LT(Bar(waiting), 0.5f);
    RunFrames(50, kWidgetFrame);
    EXPECT_FLOAT_EQ(Bar(waiting), 1.0f);

    const Ref<AnimatedSlider> set = Slider(0.1f, false);
    set->SetValue(0.6f);
    Activate(set);
    EXPECT_FLOAT_EQ(Bar(set), 0.6f) << "a value set before start shows without animation";
    EXPECT_FALSE(set->IsAnimating());
}

TEST_F(AnimatedWidgetTest, AReplacedOrSkippedAnimationRunsItsCallbackOnceAtOnce)
{
    const Ref<AnimatedSlider> slider = Slider(0.0f);
    std::vector<std::string> calls;
    slider->AnimateToValue(1.0f, [&calls] { calls.push_back("first"); }, nullptr, 1.0f);
    RunFrames(5, kWidgetFrame);
    slider->AnimateToValue(0.5f, [&calls] { calls.push_back("second"); }, nullptr, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    RunFrames(20, kWidgetFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    slider->AnimateToValue(1.0f, [&calls] { calls.push_back("skipped"); }, Clip("fill"), 1.0f);
    RunFrames(5, kWidgetFrame);
    const Ref<ReravUveruv::AudioSource> pitched = UISoundMgr::get_instance()->pitchedSource;
    EXPECT_EQ(audio->Playing(pitched), (std::vector<std::string>{"fill"}));
    const float reached = Bar(slider);
    slider->SkipAnimation();
    EXPECT_EQ(calls.back(), "skipped");
    EXPECT_FALSE(pitched->get_isPlaying()) << "the pitched loop stops";
    RunFrames(20, kWidgetFrame);
    EXPECT_FLOAT_EQ(Bar(slider), reached) << "the bar stays where it was";
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AnimatedWidgetTest, TheLoopsPitchRisesWithTheBar)
{
    const Ref<AnimatedSlider> slider = Slider(0.2f);
    slider->AnimateToValue(0.8f, nullptr, Clip("fill"), 1.0f);
    const Ref<ReravUveruv::AudioSource> pitched = UISoundMgr::get_instance()->pitchedSource;
    EXPECT_TRUE(GameTests::GameAudio::Loops(pitched));
    EXPECT_EQ(audio->Playing(pitched), (std::vector<std::string>{"fill"}));
    EXPECT_FLOAT_EQ(pitched->get_pitch(), 0.5f) << "value x 2.5";
    RunFrames(20, kWidgetFrame);
    EXPECT_FLOAT_EQ(pitched->get_pitch(), 2.0f);
    EXPECT_FALSE(pitched->get_isPlaying()) << "stopped at the end";
}

TEST_F(AnimatedWidgetTest, DestroyingTheSliderEndsItsTweenWithoutACallback)
{
    const Ref<AnimatedSlider> slider = Slider(0.0f);
    int done = 0;
    slider->AnimateToValue(1.0f, [&done] { ++done; }, nullptr, 1.0f);
    RunFrames(5, kWidgetFrame);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(slider->get_gameObject().Get()));
    RunFrames(30, kWidgetFrame);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::Tweens::ActiveCount(), 0);
}

// [SECTION] Spinner

TEST_F(AnimatedWidgetTest, TheSpinnerRampsUpInSineAndDownOutSineFromTheSpeedReached)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("Spinner");
    const Ref<ReravUveruv::GameObject> wheel = MakeRect("Wheel");
    const Ref<Spinner> spinner = host->AddComponent<Spinner>();
    spinner->spinOnStart = false;
    spinner->transforms = {nullptr, wheel->get_transform()};
    RunFrames(1, kWidgetFrame);
    EXPECT_FALSE(spinner->spinning);

    spinner->StartSpin(0, 0, 360, 2);
    EXPECT_TRUE(spinner->spinning);
    RunFrames(20, kWidgetFrame);
    const float reached = spinner->speed.z;
    EXPECT_NEAR(reached, 360.0 * (1.0 - std::cos(kPi / 4)), 1e-2) << "InSine halfway";
    EXPECT_GT(spinner->angles.z, 0.0f);
    EXPECT_NE(wheel->get_transform()->get_localRotation().z, 0.0f) << "the set transforms turn";

    spinner->StopSpin(1);
    RunFrames(10, kWidgetFrame);
    EXPECT_NEAR(spinner->speed.z, reached * (1.0 - std::sin(kPi / 4)), 1e-2) << "OutSine halfway, from the speed reached";
    EXPECT_TRUE(spinner->spinning);
    RunFrames(10, kWidgetFrame);
    EXPECT_EQ(spinner->speed.z, 0.0f);
    EXPECT_FALSE(spinner->spinning);
    const float still = spinner->angles.z;
    RunFrames(5, kWidgetFrame);
    EXPECT_EQ(spinner->angles.z, still);
}

// [SECTION] Red alert

class AlertTest : public AnimatedWidgetTest
{
protected:
    void SetUp() override
    {
        AnimatedWidgetTest::SetUp();
        animation = MakeRect("Alert")->AddComponent<AlertAnimation>();
        animation->alert = MakeRect("Banner");
        animation->scanlineAnchor = MakeRect("ScanAnchor");
        animation->centreAnchor = MakeRect("Centre");
        animation->scanlines = MakeRect("Scanlines")->AddComponent<ReravUveruv::UI::Image>();
        animation->decorationA = MakeRect("DecorationA")->AddComponent<ReravUveruv::UI::Image>();
        animation->decorationB = MakeRect("DecorationB")->AddComponent<ReravUveruv::UI::Image>();
        for (const char* name : {"Frame", "Label"})
        {
            const Ref<ReravUveruv::UI::Image> graphic = MakeRect(name)->AddComponent<ReravUveruv::UI::Image>();
            graphic->set_color(Color(1, 0, 0, 0.5f));
            animation->alertGraphics.push_back(graphic);
        }
        animation->alertMaterial = ReravUveruv::Object::Instantiate<ReravUveruv::Material>(UIMaterial());
        animation->alertMaterial->set_color(Color(1, 0, 0, 0.8f));
    }
    void TearDown() override
    {
        animation = nullptr;
        AnimatedWidgetTest::TearDown();
    }
    Ref<AlertAnimation> animation;
};

TEST_F(AlertTest, TheScanLinesPulseAtTheirSpeedAndTheBannerMovesToTheCentre)
{
    animation->AnimSetup();
    EXPECT_EQ(animation->alert->get_transform()->get_parent().Get(), animation->scanlineAnchor->get_transform().Get());
    EXPECT_EQ(animation->scanlines->get_color().a, 0.0f);
    EXPECT_TRUE(animation->decorationA->get_gameObject()->get_activeSelf());

    animation->AminateScanlines();
    RunFrames(7, kWidgetFrame);
    EXPECT_NEAR(animation->scanlines->get_color().a, 0.7f, 1e-4) << "0 to 0.7 at 2.0 per second: 0.35 s";
    RunFrames(7, kWidgetFrame);
    EXPECT_NEAR(animation->scanlines->get_color().a, 0.0f, 1e-4) << "and back";

    animation->alert->get_transform()->set_localScale(Vector3(1, 1, 1));
    const Tween::TweenRef move = animation->MoveScaleAlert();
    ASSERT_TRUE(move);
    EXPECT_EQ(move.get(), animation->moveSequence.get());
    EXPECT_FALSE(animation->decorationB->get_gameObject()->get_activeSelf());
    EXPECT_EQ(animation->alert->get_transform()->get_parent().Get(), animation->centreAnchor->get_transform().Get());
    RunFrames(20, kWidgetFrame);
    EXPECT_FLOAT_EQ(animation->alert->get_transform()->get_localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(animation->alert->get_transform()->get_localPosition().x, 0.0f);

    animation->AnimCleanup();
    EXPECT_EQ(Tween::Tweens::ActiveCount(), 0) << "the scan lines' endless tween is killed by its id";
}

TEST_F(AlertTest, TheResolutionTurnsTheMaterialThenEachGraphicGreenKeepingAlpha)
{
    animation->AlertResolutionAmin();
    RunFrames(100, kWidgetFrame);
    const Color material = animation->alertMaterial->get_color();
    EXPECT_NEAR(material.r, 0.0f, 1e-4);
    EXPECT_NEAR(material.g, 1.0f, 1e-4);
    EXPECT_NEAR(material.b, 23.0f / 255.0f, 1e-4);
    EXPECT_NEAR(material.a, 0.8f, 1e-4);
    EXPECT_NEAR(animation->alertGraphics[0]->get_color().r, 1.0f, 1e-4) << "the graphics follow one after another";
    RunFrames(100, kWidgetFrame);
    EXPECT_NEAR(animation->alertGraphics[0]->get_color().g, 1.0f, 1e-4);
    EXPECT_NEAR(animation->alertGraphics[1]->get_color().r, 1.0f, 1e-4);
    RunFrames(100, kWidgetFrame);
    for (const Ref<ReravUveruv::UI::Image>& graphic : animation->alertGraphics)
    {
        EXPECT_NEAR(graphic->get_color().g, 1.0f, 1e-4);
        EXPECT_NEAR(graphic->get_color().a, 0.5f, 1e-4);
    }
}

// [SECTION] Sprites

TEST_F(AnimatedWidgetTest, TheAtlasFindsTheFirstSpriteOfANameAndNoneWithoutAnAtlas)
{
    const Ref<SpriteAtlasInfo> info = ReravUveruv::ScriptableObject::CreateInstance<SpriteAtlasInfo>();
    EXPECT_FALSE(info->Find(String("a"))) << "no sprites";
    info->sprites = ScriptRuntime::NewArray<Ref<ReravUveruv::Sprite>>(3);
    const char* names[] = {"a", "b", "a"};
    for (size_t i = 0; i < 3; ++i)
    {
        (*info->sprites)[i] =
            ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
        (*info->sprites)[i]->set_name(String(names[i]));
    }
    EXPECT_FALSE(info->Find(String("a"))) << "an asset without an atlas";
    info->atlas = ReravUveruv::ScriptableObject::CreateInstance<SpriteAtlasInfo>();
    EXPECT_EQ(info->Find(String("a")).Get(), (*info->sprites)[0].Get());
    EXPECT_EQ(info->Find(String("b")).Get(), (*info->sprites)[1].Get());
    EXPECT_FALSE(info->Find(String("A"))) << "ordinal";
    EXPECT_FALSE(info->Find(String("missing")));
}

TEST_F(AnimatedWidgetTest, TheSpriteAnimationPlaysItsStateAndWithoutAnAnimatorDoesNothing)
{
    ASSERT_TRUE(s_AnimatorClasses);
    const Ref<ReravUveruv::GameObject> animated = MakeRect("Animated");
    animatortest::TriggerAnimator rig(animated, {}, {"Idle", Protocol::UiTexts::kSpriteAnimationState});
    const Ref<SpriteAnimation> played = animated->AddComponent<SpriteAnimation>();
    RunFrames(1, kWidgetFrame);
    EXPECT_EQ(played->animator.Get(), rig.animator.Get());
    rig.animator->Update(0.1f);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName(String(Protocol::UiTexts::kSpriteAnimationState)));

    const Ref<SpriteAnimation> animation = MakeRect("Sprite")->AddComponent<SpriteAnimation>();
    RunFrames(1, kWidgetFrame);
    EXPECT_FALSE(animation->animator);
}
} // namespace
} // namespace GameTests
