// The skill display on the UI harness, built by its screen builder with every optional reference
// and with none: the write-once numbers, truncation, the icon table and the staggered animation.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/crew/SkillDisplay.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class SkillDisplayTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        Tween::RecordStarted(false);
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<SkillDisplay> Display(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildSkillDisplay(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        return built.root->GetComponent<SkillDisplay>();
    }
    static Ref<ReravUveruv::Sprite> NewSprite()
    {
        return ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
    }
    static Ref<SkillValue> Value(int32_t core, int32_t min, int32_t max)
    {
        Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
        value->core = core;
        value->min = min;
        value->max = max;
        return value;
    }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    Screens::BuiltScreen built;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(SkillDisplayTest, NumbersStartUnsetSoTheFirstWriteShowsAndAnEqualOneWritesNothing)
{
    const Ref<SkillDisplay> display = Display();
    EXPECT_EQ(display->get_Value(), -1);
    EXPECT_EQ(display->get_MaxProficiency(), -1);
    EXPECT_EQ(display->get_MinProficiency(), -1);
    display->Set(Skill::Research, 0);
    EXPECT_EQ(Text("value"), "0") << "0 differs from the unset -1";
    display->valueText->set_text(String("kept"));
    display->Set(Skill::Research, 0);
    EXPECT_EQ(Text("value"), "kept") << "an equal value writes once";
    EXPECT_EQ(Text("name"), SkillUtil::ToLocalizedName(Skill::Research, false).ToUTF8());

    display->Set(Skill::Healing, Value(120, 30, 80));
    EXPECT_EQ(Text("value"), "120");
    EXPECT_EQ(Text("max"), "80");
    EXPECT_EQ(Text("min"), "30");
    display->Set(Skill::Healing, Ref<SkillValue>());
    EXPECT_EQ(Text("value"), "0") << "no value shows 0";
    EXPECT_EQ(Text("max"), "80") << "and leaves the range";

    display->SetAsCoreAndProfAvg(Value(100, 31, 50), Skill::Healing);
    EXPECT_EQ(display->get_Value(), 140) << "core + (min + max) / 2 in integers";
    EXPECT_EQ(Text("max"), "80");
    EXPECT_TRUE(display->HasProficiencyDisplay());
}

TEST_F(SkillDisplayTest, AFloatValueIsTruncatedTowardZero)
{
    const Ref<SkillDisplay> display = Display();
    const std::vector<std::pair<float, const char*>> cases = {{7.9f, "7"}, {-2.5f, "-2"}, {0.99f, "0"}, {-0.5f, "0"}};
    for (const auto& [value, shown] : cases)
    {
        display->Set(Skill::Defense, value);
        EXPECT_EQ(Text("value"), shown) << value;
    }
}

TEST_F(SkillDisplayTest, ASkillMissingFromTheIconTableKeepsThePreviousIcon)
{
    const Ref<SkillDisplay> display = Display();
    display->skillIcons = ScriptRuntime::NewArray<int32_t>(2);
    (*display->skillIcons)[0] = int32_t(Skill::Leadership);
    (*display->skillIcons)[1] = int32_t(Skill::Research);
    display->skillSprites = ScriptRuntime::NewArray<Ref<ReravUveruv::Sprite>>(2);
    (*display->skillSprites)[0] = NewSprite();
    (*display->skillSprites)[1] = NewSprite();
    display->Set(Skill::Research, 3);
    EXPECT_EQ(display->icon->get_sprite(), (*display->skillSprites)[1]);
    display->Set(Skill::Negotiation, 4);
    EXPECT_EQ(display->icon->get_sprite(), (*display->skillSprites)[1]);
    EXPECT_FALSE(display->SpriteForSkill(Skill::Negotiation));
}

TEST_F(SkillDisplayTest, AnimateValueToStaggersTheChangedNumbersAndPulsesTheValueText)
{
    const Ref<SkillDisplay> display = Display();
    display->Set(Skill::Engineering, Value(100, 10, 20));
    Tween::TakeStarted();
    const auto sequence = display->AnimateValueTo(200, 20, 40, 0.5f);
    EXPECT_FLOAT_EQ(float(sequence->Duration()), 0.3f + 0.5f + 0.6f) << "the minimum starts at 0.3, the maximum is skipped";
    int colours = 0, scales = 0;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
    {
        if (const auto colour = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Color>>(tween))
        {
            ++colours;
            EXPECT_FLOAT_EQ(float(colour->Duration()), 0.3f);
            EXPECT_EQ(colour->Loops(), 2);
            EXPECT_EQ(colour->GetLoopType(), Tween::LoopType::Yoyo);
            EXPECT_EQ(colour->EndValue(), UIColor::Get(15));
        }
        if (const auto scale = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(tween))
        {
            ++scales;
            EXPECT_EQ(scale->EndValue(), Vector3(2, 2, 2));
            EXPECT_EQ(scale->Loops(), 2);
            EXPECT_EQ(scale->GetLoopType(), Tween::LoopType::Yoyo);
        }
    }
    EXPECT_EQ(colours, 2);
    EXPECT_EQ(scales, 2);
    RunFrames(12, 0.02); // 0.24 s: the value moves, the minimum has not begun
    EXPECT_NE(display->get_Value(), 100);
    EXPECT_EQ(display->get_MinProficiency(), 10);
    EXPECT_TRUE(display->particles->get_isPlaying()) << "the particles play when an animation begins";
    RunFrames(120, 0.02);
    EXPECT_EQ(Text("value"), "200");
    EXPECT_EQ(Text("min"), "40");
    EXPECT_EQ(Text("max"), "20");
}

TEST_F(SkillDisplayTest, AChangeOfTheMinimumAloneStartsAtOnce)
{
    const Ref<SkillDisplay> display = Display();
    display->Set(Skill::Engineering, Value(100, 10, 20));
    const auto sequence = display->AnimateValueTo(100, 20, 15, 0.5f);
    EXPECT_FLOAT_EQ(float(sequence->Duration()), 0.5f + 0.6f);
    RunFrames(6, 0.02);
    EXPECT_NE(display->get_MinProficiency(), 10);
    EXPECT_TRUE(display->AnimateValueTo(100, 20, display->get_MinProficiency(), 0.5f)->Duration() == 0.0)
        << "nothing differs: an empty sequence";
}

TEST_F(SkillDisplayTest, ABareDisplayRunsEveryOperation)
{
    const Ref<SkillDisplay> display = Display(Screens::TileRefs::Bare);
    display->Set(Skill::Research);
    display->Set(Skill::Research, 4);
    display->Set(Skill::Research, 4.5f);
    display->Set(Skill::Research, Value(1, 2, 3));
    display->SetAsCoreAndProfAvg(nullptr, Skill::Research);
    display->SetProficiency(nullptr, Value(5, 6, 7));
    display->SetParticlePlay();
    EXPECT_FALSE(display->HasProficiencyDisplay());
    display->AnimateValueTo(Value(9, 9, 9), 0.2f);
    RunFrames(60);
    EXPECT_EQ(display->get_Value(), 9);
    EXPECT_EQ(display->get_MinProficiency(), 9);
}
} // namespace
} // namespace GameTests
