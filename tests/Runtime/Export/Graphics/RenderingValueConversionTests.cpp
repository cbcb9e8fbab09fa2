// The engine's conversions of the script rendering values: a LODGroup level with real renderers,
// spherical harmonics and probe blend records bit for bit, and a procedural material input's
// description.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Export/Graphics/RenderingValueInternalCalls.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/ScriptApi/RenderingValues.h"

#include <gtest/gtest.h>

namespace RenderingApiTests
{
namespace
{
class RenderingValueConversionTest : public RenderingApiTest
{
};

std::vector<std::string> Texts(const Ref<ScriptRuntime::Array<String>>& array)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < array->GetLength(); ++i)
        texts.push_back((*array)[i].ToUTF8());
    return texts;
}
} // namespace

TEST_F(RenderingValueConversionTest, ALevelCarriesItsRenderersAsWrappersAndBackAsInstanceIDs)
{
    Ref<ScriptRenderer> near = MakeRenderer("Near", {});
    Ref<ScriptRenderer> gone = MakeRenderer("Gone", {});
    LODGroup::LOD native;
    native.screenRelativeHeight = 0.6f;
    native.fadeTransitionWidth = 0.25f;
    native.renderers.resize(3);
    native.renderers[0].renderer = PPtr<::Renderer>(&NativeOf(near));
    native.renderers[1].renderer = PPtr<::Renderer>(&NativeOf(gone));
    ReravUveruv::Object::DestroyImmediate(gone->get_gameObject());

    const ReravUveruv::LOD script = LODToScript(native);
    EXPECT_EQ(script.screenRelativeHeight, 0.6f);
    EXPECT_EQ(script.fadeTransitionWidth, 0.25f);
    ASSERT_EQ(script.renderers->GetLength(), 3u);
    EXPECT_EQ((*script.renderers)[0].Get(), near.Get());
    EXPECT_EQ((*script.renderers)[1].Get(), nullptr); // destroyed
    EXPECT_EQ((*script.renderers)[2].Get(), nullptr); // never set

    // Back to the engine: a destroyed renderer and a null element give 0, which the group skips.
    ReravUveruv::LOD edited = script;
    (*edited.renderers)[1] = gone;
    const LODGroup::LOD back = LODToNative(edited);
    EXPECT_EQ(back.screenRelativeHeight, 0.6f);
    EXPECT_EQ(back.fadeTransitionWidth, 0.25f);
    ASSERT_EQ(back.renderers.size(), 3u);
    EXPECT_EQ(back.renderers[0].renderer.Resolve(), &NativeOf(near));
    EXPECT_EQ(back.renderers[1].renderer.GetInstanceID(), 0);
    EXPECT_EQ(back.renderers[2].renderer.GetInstanceID(), 0);

    edited.renderers = nullptr;
    EXPECT_TRUE(LODToNative(edited).renderers.empty());
}

TEST_F(RenderingValueConversionTest, HarmonicsAndBlendRecordsCrossBitForBit)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    sh.GetCoefficient(2, 8) = 3.0f;
    const ReravUveruv::Rendering::SphericalHarmonicsL2 script = SphericalHarmonicsToScript(sh);
    EXPECT_EQ(script.sh0, 0.25f); // red, coefficient 0
    EXPECT_EQ(script.sh9, 0.5f);  // green
    EXPECT_EQ(script.sh18, 0.75f); // blue
    EXPECT_EQ(script.sh26, 3.0f);
    const SphericalHarmonicsL2 back = SphericalHarmonicsToNative(script);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(back.sh[i], sh.sh[i]) << i;

    const RuntimeReflectionProbeBlendInfo info{7u, 0.375f, -2};
    const ReravUveruv::Rendering::ReflectionProbeBlendInfo blend = ReflectionProbeBlendInfoToScript(info);
    EXPECT_EQ(blend.probeIndex, 7u);
    EXPECT_EQ(blend.weight, 0.375f);
    EXPECT_EQ(blend.importance, -2);
    const RuntimeReflectionProbeBlendInfo again = ReflectionProbeBlendInfoToNative(blend);
    EXPECT_EQ(again.probeIndex, 7u);
    EXPECT_EQ(again.weight, 0.375f);
    EXPECT_EQ(again.importance, -2);
}

TEST_F(RenderingValueConversionTest, AnInputsDescriptionTakesItsNamesRangeLabelsAndItems)
{
    SubstanceInput input;
    input.name = "tiling";
    input.label = "Tiling";
    input.group = "Pattern";
    input.type = kSubstanceInputTypeEnum;
    input.minimum = 1.0f;
    input.maximum = 8.0f;
    input.step = 0.5f;
    input.flags = kSubstanceInputClamp | kSubstanceInputModified;
    input.componentLabels = {"X", "Y"};
    input.enumValues = {{2, "Two"}, {4, "Four"}};

    Ref<ReravUveruv::ProceduralPropertyDescription> description = ProceduralPropertyDescriptionFor(input);
    EXPECT_EQ(description->name.ToUTF8(), "tiling");
    EXPECT_EQ(description->label.ToUTF8(), "Tiling");
    EXPECT_EQ(description->group.ToUTF8(), "Pattern");
    EXPECT_EQ(description->type, 7);
    EXPECT_TRUE(description->hasRange);
    EXPECT_EQ(description->minimum, 1.0f);
    EXPECT_EQ(description->maximum, 8.0f);
    EXPECT_EQ(description->step, 0.5f);
    EXPECT_EQ(Texts(description->componentLabels), (std::vector<std::string>{"X", "Y"}));
    ASSERT_EQ(description->enumValues->GetLength(), 2u);
    EXPECT_EQ((*description->enumValues)[0], 2);
    EXPECT_EQ((*description->enumValues)[1], 4);
    EXPECT_EQ(Texts(description->enumTexts), (std::vector<std::string>{"Two", "Four"}));

    // Without the clamp flag and items: no range, empty arrays (not null).
    SubstanceInput plain;
    plain.name = "$time";
    Ref<ReravUveruv::ProceduralPropertyDescription> bare = ProceduralPropertyDescriptionFor(plain);
    EXPECT_FALSE(bare->hasRange);
    EXPECT_EQ(bare->label.ToUTF8(), "");
    EXPECT_EQ(bare->componentLabels->GetLength(), 0u);
    EXPECT_EQ(bare->enumValues->GetLength(), 0u);
    EXPECT_EQ(bare->enumTexts->GetLength(), 0u);
}
}
