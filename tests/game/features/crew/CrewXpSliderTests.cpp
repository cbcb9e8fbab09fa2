// The experience bar on the UI harness, built by its screen builder with every optional reference
// and with none: the bar steps across levels, the flourish, the counting cap, the increase
// coroutine and the gain's bonus share and endings.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/crew/CrewXpSlider.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/screens/TileScreens.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool Near(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}
const Color kAmber(236.0f / 255, 165.0f / 255, 11.0f / 255, 1);

class CrewXpSliderTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<CrewXpSlider> Bar(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildCrewXpSlider(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        RunFrames(1);
        return built.root->GetComponent<CrewXpSlider>();
    }
    // Level 10 of 100..200 experience, previously the same level and range.
    static Ref<Crew> MakeCrew(int32_t xp)
    {
        Ref<Crew> crew = ScriptRuntime::New<Crew>();
        crew->level = crew->previousLevel = 10;
        crew->xp = xp;
        crew->xpForCurrentLevel = crew->previousXpForCurrentLevel = 100;
        crew->xpForNextLevel = crew->previousXpForNextLevel = 200;
        crew->xpCap = 100000;
        return crew;
    }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    static std::string AtCap() { return LanguageManager::Get(String("crew_max_level")).ToUTF8(); }

    Screens::BuiltScreen built;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(CrewXpSliderTest, AnimateToTwoLevelsUpStepsTheBarThreeTimesThenPlaysTheFlourish)
{
    const Ref<CrewXpSlider> bar = Bar();
    bar->Set(5, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(Text("level"), "5");
    const auto sequence = bar->AnimateTo(7, 0.3f);
    // Three 0.25 s steps, the 0.5 s pulse, the banner in (0.5 s), held (1.0 s) and out (0.01 s).
    EXPECT_NEAR(sequence->Duration(), 0.75 + 0.5 + 0.5 + 1.0 + 0.01, 1e-4);
    EXPECT_TRUE(bar->barSparkles->get_isPlaying());
    EXPECT_TRUE(bar->levelUpParticles->get_isPlaying()) << "plays when the flourish is built";
    RunFrames(16); // 0.267 s
    EXPECT_EQ(bar->get_Level(), 6);
    EXPECT_LT(bar->slider->get_value(), 0.2f) << "back to 0 after the first full step";
    RunFrames(15); // 0.517 s
    EXPECT_EQ(bar->get_Level(), 7);
    RunFrames(16); // 0.783 s
    EXPECT_NEAR(bar->slider->get_value(), 0.3f, 1e-4);
    RunFrames(60); // 1.78 s: the pulse and the banner's fade-in have run
    EXPECT_NEAR(bar->levelUpGroup->get_alpha(), 1.0f, 0.02f);
    RunFrames(70); // past the end
    EXPECT_FLOAT_EQ(bar->levelUpGroup->get_alpha(), 0.0f);
    EXPECT_NEAR(bar->levelText->get_transform()->get_localScale().x, 1.0f, 1e-3) << "the yoyo returns";
    EXPECT_EQ(Text("level"), "7");
    RunFrames(7, 1.0); // a stopped system ends once its last particles have died
    EXPECT_FALSE(bar->levelUpParticles->get_isPlaying()) << "the reset at the end stops them";
    EXPECT_FALSE(bar->barSparkles->get_isPlaying()) << "off after the last bar step";
}

TEST_F(CrewXpSliderTest, TheCapCountsThroughEveryIntegerInHalfASecond)
{
    const Ref<CrewXpSlider> bar = Bar();
    bar->set_MaxLevel(40);
    const auto sequence = bar->AnimateMaxLevelTo(50);
    std::set<std::string> shown;
    for (int i = 0; i < 32; ++i)
    {
        RunFrames(1);
        shown.insert(Text("maxLevel"));
    }
    EXPECT_EQ(bar->get_MaxLevel(), 50);
    for (int level = 41; level <= 50; ++level)
        EXPECT_TRUE(shown.count(std::to_string(level))) << level;
    EXPECT_NEAR(sequence->Duration(), 0.5 + 0.5, 1e-4) << "the count, then the pulse";
}

TEST_F(CrewXpSliderTest, AnIncreaseWithNegativeLevelUpsOnlySetsTheBarAndEndsWhite)
{
    const Ref<CrewXpSlider> bar = Bar();
    bar->Set(1, 9.0f, 5.0f, 20.0f);
    bar->levelText->set_color(kAmber);
    bar->StartCoroutine(bar->AnimateIncrease(0.4f, 0.9f, 3, -1));
    EXPECT_FLOAT_EQ(bar->slider->get_minValue(), 0.0f);
    EXPECT_FLOAT_EQ(bar->slider->get_maxValue(), 1.0f);
    EXPECT_FLOAT_EQ(bar->slider->get_value(), 0.4f);
    EXPECT_EQ(bar->get_Level(), 3);
    EXPECT_TRUE(Near(bar->levelText->get_color(), Color(1, 1, 1, 1)));
    RunFrames(7, 1.0); // a stopped system ends once its last particles have died
    EXPECT_FALSE(bar->barSparkles->get_isPlaying()) << "the sparkles went off";
    EXPECT_FLOAT_EQ(bar->slider->get_value(), 0.4f) << "no bar step";
}

TEST_F(CrewXpSliderTest, BonusLevelsAreTheBonusShareForcedToOneWhenTheBonusAloneCrossed)
{
    struct Case
    {
        int32_t gained, baseXp, bonusXp, into, expected;
    };
    for (const Case& c : {Case{3, 100, 50, 500, 1}, Case{1, 90, 10, 5, 1}, Case{1, 90, 10, 20, 0}, Case{4, 10, 30, 0, 3}, Case{0, 0, 0, 0, 0}})
        EXPECT_EQ(CrewXpSlider::BonusLevels(c.gained, c.baseXp, c.bonusXp, c.into), c.expected)
            << c.gained << " " << c.baseXp << " " << c.bonusXp << " " << c.into;
}

TEST_F(CrewXpSliderTest, AGainOfNothingShowsTheCapWithoutMotion)
{
    const Ref<CrewXpSlider> bar = Bar();
    bar->slider->set_value(0.25f);
    bar->StartCoroutine(bar->AnimateXpGain(MakeCrew(150), 0, 0));
    EXPECT_EQ(Text("xp"), AtCap());
    EXPECT_TRUE(Near(bar->barFill->get_color(), kAmber));
    EXPECT_TRUE(Near(bar->levelText->get_color(), kAmber));
    EXPECT_EQ(bar->get_Level(), 10);
    RunFrames(30);
    EXPECT_FLOAT_EQ(bar->slider->get_value(), 0.25f);
}

TEST_F(CrewXpSliderTest, ASaturatedGainEndsOnTheCapTextAfterTwoAndAHalfSeconds)
{
    const Ref<CrewXpSlider> bar = Bar();
    const Ref<Crew> crew = MakeCrew(150);
    crew->xpCap = 150;
    bar->StartCoroutine(bar->AnimateXpGain(crew, 20, 0)); // 130 -> 150 of 100..200: 0.3 -> 0.5
    EXPECT_EQ(Text("xp"), "+20 XP");
    EXPECT_NEAR(bar->slider->get_value(), 0.3f, 1e-4);
    RunFrames(31);
    EXPECT_NEAR(bar->slider->get_value(), 0.5f, 1e-3);
    RunFrames(140); // 2.85 s
    EXPECT_EQ(Text("xp"), "+20 XP");
    RunFrames(50); // 3.68 s: waited 2.5 s after the 0.5 s step, faded out over 0.5 s
    EXPECT_EQ(Text("xp"), AtCap());
    EXPECT_TRUE(Near(bar->barFill->get_color(), kAmber));
}

TEST_F(CrewXpSliderTest, AFullBarBeforeTheGainRunsNeitherTheBonusNorTheCapEnding)
{
    const Ref<CrewXpSlider> bar = Bar();
    const Ref<Crew> crew = MakeCrew(150);
    crew->xpCap = 150;
    crew->previousXpForNextLevel = crew->previousXpForCurrentLevel; // initial fill 1
    bar->StartCoroutine(bar->AnimateXpGain(crew, 20, 30));
    RunFrames(60 * 7, 1.0 / 60.0);
    EXPECT_EQ(Text("xp"), "+20 XP");
    EXPECT_FLOAT_EQ(bar->bonusGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(bar->bonusParticles->get_isPlaying());
}

TEST_F(CrewXpSliderTest, TheBonusPartFollowsTheBase)
{
    const Ref<CrewXpSlider> bar = Bar();
    bar->StartCoroutine(bar->AnimateXpGain(MakeCrew(180), 20, 40)); // 120 -> 140 -> 180
    EXPECT_NEAR(bar->slider->get_value(), 0.2f, 1e-4);
    RunFrames(31);
    EXPECT_NEAR(bar->slider->get_value(), 0.4f, 1e-3) << "the base part stops short of the bonus share";
    RunFrames(60 + 40); // a second's wait, then the bonus fades in
    EXPECT_TRUE(bar->bonusParticles->get_isPlaying());
    RunFrames(60);
    EXPECT_EQ(Text("xp"), "+40 XP");
    EXPECT_NEAR(bar->slider->get_value(), 0.8f, 1e-3);
}

TEST_F(CrewXpSliderTest, ABareBarRunsEveryOperation)
{
    const Ref<CrewXpSlider> bar = Bar(Screens::TileRefs::Bare);
    bar->Set(1, 0.5f, 0, 1);
    bar->Reset();
    bar->ResetLevelUp();
    bar->DoBarSparkles(true);
    bar->AnimateTo(3, 0.5f);
    bar->AnimateMaxLevelTo(20);
    bar->StartCoroutine(bar->AnimateIncrease(0, 1, 1, 2));
    bar->StartCoroutine(bar->AnimateXpGain(MakeCrew(180), 20, 40));
    bar->StartCoroutine(bar->AnimateXpGain(nullptr, 20, 40));
    RunFrames(60 * 8);
    EXPECT_EQ(bar->get_MaxLevel(), 20);
}
} // namespace
} // namespace GameTests
