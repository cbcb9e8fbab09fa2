// The animation material painter: a fade to the int parameter / 100 over the float parameter,
// a zero duration, overlapping fades of one block, colour blocks of one name, the sun fades by
// index through the singleton, and events that match nothing.
#include "tests/Shared/game/kit/FieldAttributes.h"
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/MaterialPainter.h"
#include "game/presentation/SunAndScan.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Lighting.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Kits/Tween/Tween.h"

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
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] { RegisterClass_Light(); }, true);

constexpr char kGlow[] = "_Glow";
constexpr char kTint[] = "_Tint";

class MaterialPainterTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ExtraClasses);
        GameUITest::SetUp();
        painter = GameObject::New(String("Painter"))->AddComponent<AnimationMaterialPainter>();
        a = Material::New(UIMaterial());
        b = Material::New(UIMaterial());
        a->SetFloat(String(kGlow), 0);
        b->SetFloat(String(kGlow), 0);
        painter->propertyBlocks = ArrayOf<PropertyBlock>({{String("hull"), a, String(kGlow)}, {String("engine"), b, String(kGlow)}});
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        painter = nullptr;
        a = b = nullptr;
        GameUITest::TearDown();
    }
    static Ref<ReravUveruv::AnimationEvent> Event(const char* name, float seconds, int32_t number = 0)
    {
        const Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
        e->set_stringParameter(String(name));
        e->set_floatParameter(seconds);
        e->set_intParameter(number);
        return e;
    }
    static bool Near(const Color& x, const Color& y)
    {
        return std::abs(x.r - y.r) < 1e-3f && std::abs(x.g - y.g) < 1e-3f && std::abs(x.b - y.b) < 1e-3f;
    }

    Ref<AnimationMaterialPainter> painter;
    Ref<Material> a, b;
};

TEST_F(MaterialPainterTest, FloatFadesTakeTheirTargetAndDurationFromTheEvent)
{
    painter->TriggerMaterialFade(Event("hull", 2, 35));
    RunFrames(60);
    const float half = a->GetFloat(String(kGlow));
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 0.35f);
    RunFrames(62);
    EXPECT_FLOAT_EQ(0.35f, a->GetFloat(String(kGlow)));
    EXPECT_EQ(0, b->GetFloat(String(kGlow))) << "only the named block";

    painter->FadeIn(Event("engine", 0));
    RunFrames(1);
    EXPECT_EQ(1, b->GetFloat(String(kGlow))) << "a zero duration completes on the next update";

    painter->FadeOut(Event("nothing", 1));
    painter->FadeOut(Event("Hull", 1)) ; // names compare exactly
    RunFrames(70);
    EXPECT_FLOAT_EQ(0.35f, a->GetFloat(String(kGlow)));
}

TEST_F(MaterialPainterTest, OverlappingFadesOfOneBlockBothWriteUntilEachCompletes)
{
    a->SetFloat(String(kGlow), 1);
    painter->FadeOut(Event("hull", 2));
    RunFrames(30);
    painter->FadeIn(Event("hull", 0.5f));
    RunFrames(31);
    EXPECT_EQ(1, Tween::Tweens::ActiveCount()) << "the fade-in has completed, the fade-out still runs";
    const float after = a->GetFloat(String(kGlow));
    EXPECT_LT(after, 1.0f) << "the fade-out writes again once the fade-in is done";
    RunFrames(62);
    EXPECT_EQ(0, a->GetFloat(String(kGlow)));
}

TEST_F(MaterialPainterTest, ColourBlocksOfOneNameFadeEveryMaterial)
{
    a->SetColor(String(kTint), Color(0, 0, 0, 1));
    b->SetColor(String(kTint), Color(0, 0, 0, 1));
    painter->colorBlocks = ArrayOf<ColorBlock>(
        {{String("warp"), a, String(kTint), Color(1, 0, 0, 1)}, {String("warp"), b, String(kTint), Color(0, 0, 1, 1)}});
    painter->TriggerColorFade(Event("warp", 1));
    RunFrames(62);
    EXPECT_TRUE(Near(Color(1, 0, 0, 1), a->GetColor(String(kTint))));
    EXPECT_TRUE(Near(Color(0, 0, 1, 1), b->GetColor(String(kTint))));
}

TEST_F(MaterialPainterTest, TheScenesListsAndBlocksCarryTheirInspectorTexts)
{
    using Texts = std::vector<std::string>;
    for (const char* list : {"propertyBlocks", "colorBlocks", "sunColorBlock"})
        EXPECT_EQ(Texts{"Specific properties to update"}, TooltipsOf(ScriptRuntime::ClassOf<AnimationMaterialPainter>(), list)) << list;
    ScriptingClass* property = ScriptRuntime::ClassOf<PropertyBlock>();
    ScriptingClass* colour = ScriptRuntime::ClassOf<ColorBlock>();
    EXPECT_EQ(Texts{"Name of the PropertyBlock"}, TooltipsOf(property, "blockName"));
    EXPECT_EQ(Texts{"Name of the ColorBlock"}, TooltipsOf(colour, "blockName"));
    for (ScriptingClass* block : {property, colour})
    {
        EXPECT_EQ(Texts{"Material you want to animate"}, TooltipsOf(block, "mat"));
        EXPECT_EQ(Texts{"Material's Shader Property string"}, TooltipsOf(block, "property"));
    }
    EXPECT_EQ(Texts{"Color"}, TooltipsOf(colour, "color"));
    for (ScriptingClass* block : {property, colour})
        EXPECT_TRUE(scripting_class_get_flags(block) & kTypeAttributeSerializable);
}

TEST_F(MaterialPainterTest, SunFadesPickTheirColourByIndex)
{
    const Ref<GameObject> object = GameObject::New(String("Sun"));
    object->AddComponent<ReravUveruv::Light>()->set_color(Color(0, 0, 0, 1));
    const Ref<SunLight> sun = object->AddComponent<SunLight>();
    painter->sunColorBlock = ArrayOf<Color>({Color(1, 1, 1, 1), Color(0.5f, 0.25f, 0, 1)});
    painter->SunPlanetAmbientFade(Event("", 1, 1));
    painter->SunAmbientColorFade(Event("", 1, 0));
    painter->SunLightFade(Event("", 1, 1));
    EXPECT_EQ(3, Tween::Tweens::ActiveCount());
    painter->SunLightFade(Event("", 1, 2));
    painter->SunLightFade(Event("", 1, -1));
    EXPECT_EQ(3, Tween::Tweens::ActiveCount()) << "an index outside the list starts nothing";
    RunFrames(62);
    EXPECT_TRUE(Near(Color(0.5f, 0.25f, 0, 1), sun->planetAmbientColor));
    EXPECT_TRUE(Near(Color(1, 1, 1, 1), sun->ambientColor));
    EXPECT_TRUE(Near(Color(0.5f, 0.25f, 0, 1), sun->mLight->get_color()));

    // A fade that outlives the sun writes nothing.
    painter->SunAmbientColorFade(Event("", 1, 1));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
    RunFrames(62);
    EXPECT_EQ(0, Tween::Tweens::ActiveCount());
}
}
}
