// Property modifiers: the three combination rules and where modifiers go, refresh and removal,
// one entry per key, punches in greatest and least mode (refusals, overlaps, the return to the
// base), the in-out in multiply mode, and a punch whose object is destroyed.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/PropertyModifiers.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class PropertyModifiersTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        target = GameObject::New(String("Camera"));
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        target = nullptr;
        GameUITest::TearDown();
    }
    PropertyEntry::Getter Get() { return [this] { return value; }; }
    PropertyEntry::Setter Set() { return [this](float v) { value = v; }; }
    Tween::TweenRef Punch(int32_t mode, float to, float duration = 1.0f)
    {
        return PropertyModifierTweener::Punch(target->get_transform(), "shake", Get(), Set(), mode, to, duration, Tween::Ease::Linear);
    }

    Ref<GameObject> target;
    float value = 1;
};

TEST_F(PropertyModifiersTest, EntriesCombineByTheirRule)
{
    struct Case
    {
        int32_t entryMode;
        bool multiplyFirst;
        float expected;
    };
    // Base 10 with +5 and x2, and in the extreme modes the values 5 and 2 against the base.
    for (const Case& c : {Case{PropertyEntry::kCumulative, false, 30}, Case{PropertyEntry::kCumulative, true, 30},
                          Case{PropertyEntry::kGreatest, false, 10}, Case{PropertyEntry::kLeast, false, 2}, Case{7, false, 10}})
    {
        value = 10;
        const auto entry = std::make_shared<PropertyEntry>(Get(), Set(), c.entryMode);
        if (c.multiplyFirst)
            entry->AddModifier(Modifier::kMultiply, 2);
        const std::shared_ptr<Modifier> add = entry->AddModifier(Modifier::kAdd, 5);
        if (!c.multiplyFirst)
            entry->AddModifier(Modifier::kMultiply, 2);
        EXPECT_EQ(add, entry->modifiers.front()) << "adds go to the front";
        entry->Refresh();
        EXPECT_FLOAT_EQ(c.expected, value) << c.entryMode << (c.multiplyFirst ? " multiply first" : "");
    }

    value = 10;
    const auto entry = std::make_shared<PropertyEntry>(Get(), Set(), PropertyEntry::kCumulative);
    const std::shared_ptr<Modifier> add = entry->AddModifier(Modifier::kAdd, 5);
    EXPECT_FLOAT_EQ(10, value) << "a new modifier shows at the next refresh";
    add->set_modifierValue(6);
    EXPECT_FLOAT_EQ(16, value);
    add->set_mode(Modifier::kMultiply);
    EXPECT_FLOAT_EQ(60, value);
    entry->RemoveModifier(add);
    EXPECT_FLOAT_EQ(60, value) << "removal does not refresh";
    entry->Refresh();
    EXPECT_FLOAT_EQ(10, value);
}

TEST_F(PropertyModifiersTest, OneEntryPerKeyKeepsItsFirstGetterAndSetter)
{
    const Ref<PropertyModifier> modifier = target->AddComponent<PropertyModifier>();
    float other = 99;
    const auto first = modifier->FindOrCreate("fov", Get(), Set(), PropertyEntry::kGreatest);
    const auto second = modifier->FindOrCreate("fov", [&other] { return other; }, [&other](float v) { other = v; }, PropertyEntry::kLeast);
    EXPECT_EQ(first, second);
    EXPECT_EQ(PropertyEntry::kGreatest, second->mode);
    EXPECT_FLOAT_EQ(1, second->initialValue);
    second->Refresh();
    EXPECT_FLOAT_EQ(99, other);
}

TEST_F(PropertyModifiersTest, GreatestPunchesLiftAtOnceOverlapAndReturnToTheBase)
{
    ASSERT_TRUE(Punch(PropertyEntry::kGreatest, 3));
    EXPECT_FLOAT_EQ(3, value) << "at once";
    EXPECT_FALSE(Punch(PropertyEntry::kGreatest, 0.5f)) << "not above the live value";
    EXPECT_FLOAT_EQ(3, value);
    RunFrames(30); // half way: 2
    EXPECT_NEAR(2, value, 0.05f);
    EXPECT_FALSE(Punch(PropertyEntry::kGreatest, 1.9f)) << "below the value it reads now";
    ASSERT_TRUE(Punch(PropertyEntry::kGreatest, 4));
    EXPECT_FLOAT_EQ(4, value);
    EXPECT_EQ(2, PropertyModifierTweener::ActiveCount());
    RunFrames(30); // the first has ended; the second is half way (2.5)
    EXPECT_NEAR(2.5f, value, 0.06f);
    EXPECT_EQ(1, PropertyModifierTweener::ActiveCount());
    RunFrames(32);
    EXPECT_FLOAT_EQ(1, value) << "back to the base";
    EXPECT_EQ(0, PropertyModifierTweener::ActiveCount());
    EXPECT_TRUE(target->GetComponent<PropertyModifier>()->entries.at("shake")->modifiers.empty());
}

TEST_F(PropertyModifiersTest, LeastPunchesOnlyDip)
{
    EXPECT_FALSE(Punch(PropertyEntry::kLeast, 2));
    EXPECT_FLOAT_EQ(1, value);
    ASSERT_TRUE(Punch(PropertyEntry::kLeast, 0.2f));
    EXPECT_FLOAT_EQ(0.2f, value);
    RunFrames(30);
    EXPECT_NEAR(0.6f, value, 0.03f);
    RunFrames(32);
    EXPECT_FLOAT_EQ(1, value);
}

TEST_F(PropertyModifiersTest, AnInOutScalesUpToThePeakAndBack)
{
    value = 2;
    const auto sequence = PropertyModifierTweener::InOut(target->get_transform(), "scale", Get(), Set(), PropertyEntry::kCumulative,
                                                         1.5f, 1.0f, Tween::Ease::Linear, Tween::Ease::Linear, Modifier::kMultiply);
    ASSERT_TRUE(sequence);
    RunFrames(30);
    EXPECT_NEAR(2.5f, value, 0.05f);
    RunFrames(30);
    EXPECT_NEAR(3, value, 0.05f) << "1.5 times the base";
    RunFrames(30);
    EXPECT_NEAR(2.5f, value, 0.05f) << "and back";
    RunFrames(32);
    EXPECT_FLOAT_EQ(2, value);
    EXPECT_EQ(0, PropertyModifierTweener::ActiveCount());
}

TEST_F(PropertyModifiersTest, APunchWhoseObjectIsDestroyedEndsWithoutWriting)
{
    ASSERT_TRUE(Punch(PropertyEntry::kGreatest, 3));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(target.Get()));
    value = 7;
    RunFrames(3);
    EXPECT_FLOAT_EQ(7, value);
    EXPECT_EQ(0, PropertyModifierTweener::ActiveCount());
    EXPECT_FALSE(PropertyModifierTweener::Punch(nullptr, "shake", Get(), Set(), PropertyEntry::kGreatest, 9, 1, Tween::Ease::Linear));
}
}
}
