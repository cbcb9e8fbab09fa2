// The replacement and depth passes on the recording device: the packed sort key, subshader choice
// by tag (override tags, untagged shaders, no tag), one node per renderer, what the depth pass
// leaves out, the order of near and far objects, the unbatched multi-pass replacement draws and
// what an empty list still sets.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/ShaderReplaceData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kPassProgram =
    "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
    "void main() { _glesFragData = vec4(1.0); }\n#endif\n\" } }\n";

// One subshader per entry: its tags (may be empty) and its number of passes; a "caster" pass is
// a shadow caster.
struct SubShaderSpec
{
    std::string tags;
    int passes;
    bool caster = false;
};
std::string ReplacementShaderText(const std::string& name, const std::vector<SubShaderSpec>& subShaders)
{
    std::string text = "Shader \"" + name + "\" {\n";
    for (const SubShaderSpec& s : subShaders)
    {
        text += "SubShader { " + (s.tags.empty() ? std::string() : "Tags { " + s.tags + " } ") + "\n";
        for (int p = 0; p < s.passes; ++p)
            text += std::string("Pass { ") + (s.caster ? "Tags { \"LightMode\" = \"ShadowCaster\" } " : "") +
                    kPassProgram + "}\n";
        text += "}\n";
    }
    return text + "Fallback Off }\n";
}

struct PassDraw
{
    const BaseRenderer* renderer;
    int subset;
};
std::vector<PassDraw>& PassDraws()
{
    static std::vector<PassDraw> s_Draws;
    return s_Draws;
}

class DrawRecordingRenderer : public SceneTestRenderer
{
public:
    void Render(int subset, const ChannelAssigns&) override { PassDraws().push_back({this, subset}); }
};

class ReplacementPassTest : public RenderLoopFixture
{
protected:
    ReplacementPassTest()
    {
        PassDraws().clear();
        shadertest::SelectGLES3ShaderTarget();
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        shadertag::Initialize();
        SetCurrentCamera(camera);
        renderType = shadertag::GetShaderTagID("RenderType");
        opaque = shadertag::GetShaderTagID("Opaque");
    }
    ~ReplacementPassTest() override { SetCurrentCamera(nullptr); }

    Shader* Baked(const std::string& name, const std::vector<SubShaderSpec>& subShaders)
    {
        Shader* shader = korvotest::MakeBakedShader(name, ReplacementShaderText(name, subShaders));
        EXPECT_NE(shader, nullptr) << name;
        if (shader != nullptr)
            assetIDs.push_back(shader->GetInstanceID());
        return shader;
    }
    DrawRecordingRenderer& Drawn(const Vector3f& center, std::vector<Korvo::Material*> materials)
    {
        drawn.push_back(std::make_unique<DrawRecordingRenderer>());
        DrawRecordingRenderer& r = *drawn.back();
        r.SetBounds(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        for (Korvo::Material* m : materials)
            r.materials.push_back(PPtr<Korvo::Material>(m));
        r.UpdateTransformInfoIfDirty();
        return r;
    }
    ShaderReplaceData Replace(Shader* shader, int tag)
    {
        ShaderReplaceData data;
        data.shader = PPtr<Shader>(shader);
        data.tag = tag;
        return data;
    }

    int renderType = -1, opaque = -1;
    std::vector<std::unique_ptr<DrawRecordingRenderer>> drawn;
};
} // namespace

TEST(ReplacementSortKey, FieldsSitInTheirBits)
{
    float distance = -1.5f;
    uint32_t bits;
    std::memcpy(&bits, &distance, 4);
    const uint32_t key = PackReplacementSortKey(33, 0x1FF, distance, 0x7E);
    EXPECT_EQ(key >> 27, 1u) << "low 5 bits of the subshader";
    EXPECT_EQ((key >> 19) & 0xFFu, 0xFFu) << "low 8 bits of the static batch";
    EXPECT_EQ((key >> 9) & 0x3FFu, bits >> 22);
    EXPECT_EQ((key >> 4) & 0x1Fu, (0x7Eu >> 1) & 0x1Fu);
    EXPECT_EQ(key & 0xFu, 0u);
    // In front of the camera (negative view z) the nearer object has the smaller key.
    EXPECT_LT(PackReplacementSortKey(0, 0, -1.5f, 2), PackReplacementSortKey(0, 0, -100.0f, 2));
}

TEST_F(ReplacementPassTest, SubShadersAreChosenByTagAndEachRendererGetsOneNode)
{
    Shader* opaqueShader = Baked("Test/OpaqueObject", {{"\"RenderType\" = \"Opaque\"", 1}});
    Shader* untagged = Baked("Test/Untagged", {{"", 1}});
    Shader* replacement = Baked("Test/Replacement", {{"\"RenderType\" = \"Transparent\"", 1},
                                                     {"\"RenderType\" = \"Opaque\"", 2},
                                                     {"\"RenderType\" = \"Opaque\"", 1}});
    ASSERT_TRUE(opaqueShader && untagged && replacement);
    Korvo::Material* tagged = MakeMaterial(opaqueShader);
    Korvo::Material* plain = MakeMaterial(untagged);
    Korvo::Material* overridden = MakeMaterial(untagged);
    overridden->SetOverrideTag(renderType, opaque);
    DrawRecordingRenderer& two = Drawn(Vector3f(0, 0, 5), {tagged, tagged});
    DrawRecordingRenderer& none = Drawn(Vector3f(0, 0, 6), {plain});
    DrawRecordingRenderer& over = Drawn(Vector3f(0, 0, 7), {overridden});
    CullResults results;
    SetVisible(results, {&two, &none, &over});

    {
        ReplacementPass pass;
        pass.Prepare(*camera, results.nodes, Replace(replacement, renderType));
        const auto& entries = pass.GetEntries();
        ASSERT_EQ(entries.size(), 3u) << "the untagged object is left out";
        EXPECT_EQ(pass.GetRenderNodes().GetNodeCount(), 2);
        EXPECT_EQ(entries[0].nodeIndex, entries[1].nodeIndex) << "two materials, one node";
        EXPECT_EQ(entries[1].materialIndex, 1);
        for (const RODataReplacement& e : entries)
        {
            EXPECT_EQ(e.subShaderIndex, 1) << "the first Opaque subshader";
            EXPECT_EQ(e.shader, replacement);
        }
        EXPECT_EQ(pass.GetRenderNodes().GetNode(0).worldMatrix.GetPosition(), Vector3f(0, 0, 5));
    }
    {
        ReplacementPass pass;
        pass.Prepare(*camera, results.nodes, Replace(replacement, -1));
        ASSERT_EQ(pass.GetEntries().size(), 4u) << "without a tag every object draws";
        for (const RODataReplacement& e : pass.GetEntries())
            EXPECT_EQ(e.subShaderIndex, 0);
    }
}

TEST_F(ReplacementPassTest, ATwoPassSubShaderDrawsEachObjectTwiceNearerFirst)
{
    Shader* object = Baked("Test/OpaqueObject", {{"\"RenderType\" = \"Opaque\"", 1}});
    Shader* replacement = Baked("Test/TwoPass", {{"\"RenderType\" = \"Opaque\"", 2}});
    ASSERT_TRUE(object && replacement);
    Korvo::Material* material = MakeMaterial(object);
    // The unturned camera looks along world +z, where view z is negative.
    DrawRecordingRenderer& far = Drawn(Vector3f(0, 0, 100), {material});
    DrawRecordingRenderer& near = Drawn(Vector3f(0, 0, 1.5f), {material});
    CullResults results;
    SetVisible(results, {&far, &near});
    ASSERT_LT(camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 1.5f)).z, -1.0f);
    device->ResetFrameStats();
    RenderSceneShaderReplacement(results.nodes, replacement, "RenderType", g_SharedPassContext);
    EXPECT_EQ(device->GetFrameStats().GetSetPassCalls(), 4u) << "every pass for every object, never shared";
    ASSERT_EQ(PassDraws().size(), 4u);
    EXPECT_EQ(PassDraws()[0].renderer, &near);
    EXPECT_EQ(PassDraws()[1].renderer, &near);
    EXPECT_EQ(PassDraws()[2].renderer, &far);
    EXPECT_EQ(PassDraws()[3].renderer, &far);
}

TEST_F(ReplacementPassTest, DepthPassDrawsOpaqueCastersNearerFirstWithZeroBias)
{
    Shader* caster = Baked("Test/Caster", {{"", 1, true}});
    ASSERT_NE(caster, nullptr);
    Korvo::Material* material = MakeMaterial(caster);
    Korvo::Material* transparent = MakeMaterial(caster, 3000);
    DrawRecordingRenderer& far = Drawn(Vector3f(0, 0, 100), {material});
    DrawRecordingRenderer& near = Drawn(Vector3f(0, 0, 1.5f), {material, transparent});
    DrawRecordingRenderer& shadowsOnly = Drawn(Vector3f(0, 0, 3), {material});
    shadowsOnly.SetCastShadows(3);
    CullResults results;
    SetVisible(results, {&far, &near, &shadowsOnly});

    {
        DepthPass pass;
        pass.Prepare(*camera, results.nodes, ShaderReplaceData(), false);
        ASSERT_EQ(pass.GetEntries().size(), 2u) << "queue 3000 and shadows-only are left out";
    }
    int bias = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("korvo_LightShadowBias", &bias));
    device->m_BuiltinParamValues.vectors[bias] = Vector4f(1, 2, 3, 4);
    device->ResetFrameStats();
    RenderSceneDepthPass(results.nodes, ShaderReplaceData(), false, g_SharedPassContext);
    EXPECT_EQ(device->GetFrameStats().GetSetPassCalls(), 1u) << "equal states share one pass";
    ASSERT_EQ(PassDraws().size(), 2u);
    EXPECT_EQ(PassDraws()[0].renderer, &near);
    EXPECT_EQ(PassDraws()[1].renderer, &far);
    EXPECT_EQ(device->m_BuiltinParamValues.vectors[bias], Vector4f(0, 0, 0, 0));
}

TEST_F(ReplacementPassTest, AnEmptyListStillSetsTheViewMatrix)
{
    CullResults results;
    results.isValid = true;
    device->Log().Clear();
    RenderSceneShaderReplacement(results.nodes, nullptr, "", g_SharedPassContext);
    EXPECT_EQ(device->Log().Count("SetViewMatrix"), 1u);
    device->Log().Clear();
    RenderSceneDepthPass(results.nodes, ShaderReplaceData(), false, g_SharedPassContext);
    EXPECT_EQ(device->Log().Count("SetViewMatrix"), 1u);
    EXPECT_TRUE(PassDraws().empty());
}
