// The roll and bonus displays on the UI harness's virtual clock: the blip timing from the
// per-frame countdown, the redraw of a repeated value, the marker's place, the bar's fill and the
// single completion whatever phase a tap comes in, and the bonus kinds.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/RollDisplays.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class RollDisplayTest : public ConflictWidgetsTest
{
protected:
    void SetUp() override
    {
        ConflictWidgetsTest::SetUp();
        bar = MakeBar();
        roll = MakeRoll();
        bonus = MakeBonus();
        RunFrames(1);
    }
    void TearDown() override
    {
        roll = nullptr;
        bonus = nullptr;
        bar = nullptr;
        ConflictWidgetsTest::TearDown();
    }
    std::string Shown(const Ref<Text::LumitextUI>& text) const { return text->get_text().ToUTF8(); }

    Ref<AnimatedSlider> bar;
    Ref<ConflictChallengeRoll> roll;
    Ref<ConflictChallengeBonus> bonus;
};

// [SECTION] The roll
TEST_F(RollDisplayTest, TenBlipsFromTheFrameCountdownThenTheFinalValueHeldForASecond)
{
    int completions = 0;
    roll->Show(1, 20, 7, bar, 0.25f, [&] { ++completions; });
    EXPECT_EQ(roll->count, 0) << "a value at Show";
    EXPECT_EQ(Shown(roll->lowText), "1");
    EXPECT_EQ(Shown(roll->highText), "20");
    RunFrames(1, 0.01);
    EXPECT_EQ(roll->count, 1) << "the next on the next frame";
    EXPECT_FLOAT_EQ(roll->timer, 0.2f);
    const float blips = RunUntil([&] { return roll->count == 10; });
    EXPECT_NEAR(blips, 1.8f, 0.02f) << "nine more 0.2 s apart";
    EXPECT_EQ(Shown(roll->valueText), "7") << "the tenth step shows the final value";
    EXPECT_FLOAT_EQ(roll->timer, 1.0f);
    const float held = RunUntil([&] { return roll->IsFlying(); });
    EXPECT_NEAR(held, 1.0f, 0.02f);
    EXPECT_FALSE(roll->IsSpinning());
    RunUntil([&] { return completions > 0; });
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(roll->rollGroup->get_alpha(), 0.0f);
    RunFrames(30, 0.05);
    EXPECT_EQ(completions, 1);
}

TEST_F(RollDisplayTest, ARepeatedValueIsDrawnAgainAndAnEmptyRangeShowsTheFinalValueHalfWay)
{
    // Over two values a repeat needs five equal draws in a row (1 in 16 after the first).
    int repeats = 0, blips = 0;
    for (int r = 0; r < 20; ++r)
    {
        roll->Show(1, 2, 2, bar, 0.0f, nullptr);
        std::string last = Shown(roll->valueText);
        while (roll->count < roll->blipCount)
        {
            RunFrames(1, 0.25);
            const std::string now = Shown(roll->valueText);
            repeats += now == last;
            ++blips;
            last = now;
        }
        roll->Skip();
    }
    EXPECT_GT(blips, 150);
    EXPECT_LT(repeats, blips / 5) << "without redraws about half would repeat";

    const float home = roll->markerHome;
    for (const auto& [low, high] : {std::pair{9, 9}, std::pair{12, 3}})
    {
        roll->Show(low, high, 5, bar, 0.0f, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Shown(roll->valueText), "5") << low << ".." << high;
            EXPECT_FLOAT_EQ(roll->marker->get_transform()->get_localPosition().y, home + 0.0f) << "half way between -50 and 50";
            RunFrames(1, 0.25);
        }
        roll->Skip();
    }
    struct Case
    {
        int32_t value, low, high;
        float t;
    };
    for (const Case c : {Case{5, 0, 10, 0.5f}, Case{0, 0, 10, 0.0f}, Case{10, 0, 10, 1.0f}, Case{15, 0, 10, 1.0f}, Case{-5, 0, 10, 0.0f},
                         Case{4, 4, 4, 0.5f}, Case{4, 9, 2, 0.5f}})
        EXPECT_FLOAT_EQ(ConflictChallengeRoll::MarkerFraction(c.value, c.low, c.high), c.t) << c.value << " in " << c.low << ".." << c.high;
}

TEST_F(RollDisplayTest, ATapInAnyPhaseGivesThePreRollValuePlusTheShareOnceAndOneCompletion)
{
    // Phase 0: during the blips; 1: the final value's flight; 2: the bar's fill after it.
    for (int phase = 0; phase < 3; ++phase)
    {
        bar->SetValue(0.3f);
        int completions = 0;
        roll->Show(10, 40, 22, bar, 0.4f, [&] { ++completions; });
        RunFrames(3, 0.05);
        if (phase >= 1)
            RunUntil([&] { return roll->IsFlying(); });
        if (phase == 2)
            RunUntil([&] { return !roll->IsFlying(); });
        EXPECT_EQ(completions, 0) << phase;
        roll->Skip();
        EXPECT_EQ(completions, 1) << phase;
        EXPECT_FLOAT_EQ(bar->get_value(), 0.7f) << phase;
        EXPECT_FLOAT_EQ(bar->slider->get_value(), 0.7f) << phase;
        EXPECT_FLOAT_EQ(roll->rollGroup->get_alpha(), 0.0f) << phase;
        roll->Skip();
        RunFrames(40, 0.1);
        EXPECT_EQ(completions, 1) << phase << ": once";
        EXPECT_FLOAT_EQ(bar->get_value(), 0.7f) << phase << ": the share once";
    }
}

// [SECTION] A bonus
TEST_F(RollDisplayTest, ABonusFillsToItsShareWithinTheBarAndCompletesOnce)
{
    bar->SetValue(0.8f);
    int completions = 0;
    bonus->Show(nullptr, BonusOf(1, 12), bar, 0.5f, [&] { ++completions; }, nullptr);
    EXPECT_FLOAT_EQ(bonus->get_targetValue(), 1.0f) << "the bar's maximum";
    EXPECT_EQ(Shown(bonus->valueText), "12");
    EXPECT_EQ(Shown(bonus->nameText), "Steady hands");
    EXPECT_FALSE(bonus->bonusGroup->get_interactable());
    EXPECT_FALSE(bonus->bonusGroup->get_blocksRaycasts());
    RunUntil([&] { return completions > 0; });
    EXPECT_FLOAT_EQ(bar->slider->get_value(), 1.0f);
    RunFrames(20, 0.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(RollDisplayTest, ATapDuringTheFlightShowsTheTargetAtOnceAndStartsTheNext)
{
    bar->SetValue(0.1f);
    std::vector<float> shownAtNext;
    std::function<void()> next = [&] {
        shownAtNext.push_back(bar->slider->get_value());
        if (shownAtNext.size() == 1)
            bonus->Show(nullptr, BonusOf(2, 3), bar, 0.2f, next, nullptr);
    };
    bonus->Show(nullptr, BonusOf(1, 3), bar, 0.3f, next, nullptr);
    RunFrames(50, 0.01); // in the hold
    EXPECT_TRUE(bonus->IsPlaying());
    bonus->Skip();
    ASSERT_EQ(shownAtNext.size(), 1u);
    EXPECT_FLOAT_EQ(shownAtNext[0], 0.4f) << "the first bonus's target before the next starts";
    EXPECT_TRUE(bonus->IsPlaying()) << "the next bonus runs";
    EXPECT_FLOAT_EQ(bonus->get_targetValue(), 0.6f);
    bonus->Skip();
    ASSERT_EQ(shownAtNext.size(), 2u);
    EXPECT_FLOAT_EQ(shownAtNext[1], 0.6f);
    RunFrames(30, 0.1);
    EXPECT_EQ(shownAtNext.size(), 2u);
}

TEST_F(RollDisplayTest, TheBonusKindPicksTheIconAndTheParticle)
{
    const Ref<ConflictPanel> panel = MakePanel<ConflictPanel>("Conflict");
    const Ref<ReravUveruv::Sprite> research = Sprite();
    research->set_name(String("Research"));
    panel->skillIcons.push_back(research);
    const Ref<Challenge> challenge = New<Challenge>();
    challenge->skill = Skill::Research;
    struct Case
    {
        int32_t type;
        Ref<ReravUveruv::Sprite> icon;
        Ref<ReravUveruv::ParticleSystem> particle;
    };
    for (const Case& c : {Case{0, research, bonus->skillParticle}, Case{1, bonus->kind1Sprite, bonus->bonusParticle},
                          Case{2, bonus->kind2Sprite, bonus->bonusParticle}, Case{5, nullptr, nullptr}})
    {
        bonus->Show(challenge, BonusOf(c.type, 1), bar, 0.0f, nullptr, nullptr);
        EXPECT_EQ(bonus->icon->get_sprite(), c.icon) << c.type;
        EXPECT_EQ(bonus->icon->get_gameObject()->get_activeSelf(), bool(c.icon)) << c.type;
        EXPECT_EQ(bonus->get_chosenParticle(), c.particle) << c.type;
        bonus->Skip();
    }
}
}
}
