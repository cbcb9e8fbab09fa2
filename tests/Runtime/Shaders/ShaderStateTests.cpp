// Pass render state: conversion of literal and property-driven settings, the state cache, the
// capability check, and applying a pass to the device.

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vistrel;

namespace
{
class ShaderStateTest : public ShaderModelFixture
{
protected:
    FloatVal Prop(const char* name) { return FloatVal(0.0f, Name(name).index); }
    static std::string Ref(RecordingGfxDevice& device, const void* object)
    {
        return object ? "#" + std::to_string(device.IdOf(object)) : "null";
    }
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F(ShaderStateTest, PropertyNumbersClampToTheirRangesWithoutUndefinedConversions)
{
    ShaderBlendStateDesc blend;
    blend.srcBlend = Prop("_Src");
    blend.blendOp = Prop("_Src");
    blend.colorWriteMask = Prop("_Src");
    ShaderDepthStateDesc depth;
    depth.depthFunc = Prop("_Src");
    ShaderRasterStateDesc raster;
    raster.cullMode = Prop("_Src");
    raster.depthBias = Prop("_Src");
    struct Case
    {
        float value;
        int factor, op, mask, depthFunc, cull, bias;
    } cases[] = {
        {12.7f, 10, 12, 12, 8, 2, 12},
        {-3.0f, 0, 0, 0, 0, 0, -3},
        {5.9f, 5, 5, 5, 5, 2, 5},
        {kNaN, 0, 0, 0, 0, 0, 0},
        {kInf, 10, 35, 15, 8, 2, 2147483647},
        {-kInf, 0, 0, 0, 0, 0, -2147483647 - 1},
        {1e30f, 10, 35, 15, 8, 2, 2147483647},
        {-0.9f, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet material;
        material.SetFloat(Name("_Src"), c.value, false);
        GfxBlendState b;
        blend.ToGfxBlendState(&material, nullptr, b);
        GfxDepthState d;
        depth.ToGfxDepthState(&material, nullptr, d);
        GfxRasterState r;
        raster.ToGfxRasterState(&material, nullptr, r);
        EXPECT_EQ(int(b.sourceBlend), c.factor) << c.value;
        EXPECT_EQ(int(b.blendOperation), c.op) << c.value;
        EXPECT_EQ(int(b.colorWriteMask), c.mask) << c.value;
        EXPECT_EQ(int(d.compareFunction), c.depthFunc) << c.value;
        EXPECT_EQ(r.cullMode, c.cull) << c.value;
        EXPECT_EQ(r.depthBiasUnits, c.bias) << c.value;
    }
}

TEST_F(ShaderStateTest, StencilMasksKeepTheLowByteAndFacesFollowTheCullMode)
{
    ShaderStencilStateDesc masks;
    masks.readMask = Prop("_Mask");
    masks.writeMask = FloatVal(263.0f, -1);
    struct MaskCase
    {
        float value;
        int read;
    } maskCases[] = {{263.0f, 7}, {-1.0f, 255}, {kNaN, 0}, {1e30f, 255}, {255.9f, 255}};
    for (const MaskCase& c : maskCases)
    {
        ShaderPropertySheet material;
        material.SetFloat(Name("_Mask"), c.value, false);
        GfxStencilState s;
        masks.ToGfxStencilState(&material, nullptr, GfxRasterState{2, 0, 0.0f}, s);
        EXPECT_EQ(int(s.readMask), c.read) << c.value;
        EXPECT_EQ(int(s.writeMask), 7);
        EXPECT_FALSE(s.enabled) << "default operations leave the stencil off";
    }

    // Both-faces operations: compare 3 pass 2 (and front-face operations compare 5 pass 1 in the
    // second group).
    ShaderStencilStateDesc::OpDesc both;
    both.comp = FloatVal(3.0f, -1);
    both.pass = FloatVal(2.0f, -1);
    ShaderStencilStateDesc::OpDesc front;
    front.comp = FloatVal(5.0f, -1);
    front.pass = FloatVal(1.0f, -1);
    struct FaceCase
    {
        int cull;
        bool withFront;
        const char* front;
        const char* back;
    } faceCases[] = {
        {2, false, "3/2/0/0", "8/0/0/0"}, {0, false, "3/2/0/0", "3/2/0/0"}, {1, false, "8/0/0/0", "3/2/0/0"},
        {2, true, "3/2/0/0", "8/0/0/0"},  {1, true, "5/1/0/0", "3/2/0/0"},
    };
    for (const FaceCase& c : faceCases)
    {
        ShaderStencilStateDesc desc;
        desc.opBoth = both;
        if (c.withFront)
            desc.opFront = front;
        GfxStencilState s;
        desc.ToGfxStencilState(nullptr, nullptr, GfxRasterState{c.cull, 0, 0.0f}, s);
        auto face = [](const GfxStencilFace& f) {
            return std::to_string(f.compare) + "/" + std::to_string(f.pass) + "/" + std::to_string(f.fail) + "/" +
                   std::to_string(f.depthFail);
        };
        EXPECT_EQ(face(s.front), c.front) << "cull " << c.cull << " front " << c.withFront;
        EXPECT_EQ(face(s.back), c.back) << "cull " << c.cull << " front " << c.withFront;
        EXPECT_TRUE(s.enabled);
    }

    // Out-of-range operation numbers clamp to 0-7 and comparisons to 0-8.
    ShaderStencilStateDesc wild;
    wild.opFront.comp = FloatVal(1e30f, -1);
    wild.opFront.fail = FloatVal(kNaN, -1);
    wild.opFront.zFail = FloatVal(99.0f, -1);
    GfxStencilState s;
    wild.ToGfxStencilState(nullptr, nullptr, GfxRasterState{2, 0, 0.0f}, s);
    EXPECT_EQ(int(s.front.compare), 8);
    EXPECT_EQ(int(s.front.fail), 0);
    EXPECT_EQ(int(s.front.depthFail), 7);
}

TEST_F(ShaderStateTest, StateAffectingPropertiesAreCollectedOnceInVisitOrder)
{
    ShaderState state;
    state.depth.depthFunc = Prop("_ZTest");
    state.blend.srcBlend = Prop("_Src");
    state.blend.dstBlend = Prop("_Src");
    state.stencil.opBack.pass = Prop("_Pass");
    state.stencilRef = Prop("_Ref"); // not a state-block property
    state.raster.cullMode = FloatVal(0.0f, int32_t(0x40000003)); // a built-in name is never user data
    ShaderPropertySheet defaults;
    defaults.SetFloat(Name("_Src"), 1.0f, false);
    defaults.SetFloat(Name("_ZTest"), 4.0f, false);
    defaults.SetFloat(Name("_Pass"), 0.0f, false);
    dynamic_array<int> shaderNames;
    shaderNames.push_back(Name("_ZTest").index);
    state.FindPropsAffectingStateBlocks(defaults, shaderNames);
    ASSERT_EQ(state.GetPropsAffectingState().size(), 3u);
    EXPECT_EQ(state.GetPropsAffectingState()[0], Name("_Src").index);
    EXPECT_EQ(state.GetPropsAffectingState()[1], Name("_ZTest").index);
    EXPECT_EQ(state.GetPropsAffectingState()[2], Name("_Pass").index);
    EXPECT_FALSE(state.UsesUndeclaredProps());
    ASSERT_EQ(shaderNames.size(), 3u);
    EXPECT_EQ(shaderNames[1], Name("_Src").index);

    state.blend.alphaToMask = Prop("_Undeclared");
    state.FindPropsAffectingStateBlocks(defaults, shaderNames);
    EXPECT_TRUE(state.UsesUndeclaredProps());
    EXPECT_EQ(state.GetPropsAffectingState().size(), 4u);
}

TEST_F(ShaderStateTest, CapabilitiesDecideWhichBlendsAreSupported)
{
    struct Case
    {
        const char* what;
        float src, dst, srcA, dstA, op, opA;
        bool GraphicsCaps::*cap;
    } cases[] = {
        {"square factors", 3, 0, 3, 0, 0, 0, &GraphicsCaps::hasBlendSquare},
        {"square destination", 1, 4, 1, 4, 0, 0, &GraphicsCaps::hasBlendSquare},
        {"separate alpha", 1, 0, 5, 0, 0, 0, &GraphicsCaps::hasSeparateAlphaBlend},
        {"subtract", 1, 0, 1, 0, 2, 2, &GraphicsCaps::hasBlendSub},
        {"min/max", 1, 0, 1, 0, 3, 3, &GraphicsCaps::hasBlendMinMax},
        {"logic ops", 1, 0, 1, 0, 5, 5, &GraphicsCaps::hasBlendLogicOps},
        {"advanced", 1, 0, 1, 0, 21, 21, &GraphicsCaps::hasBlendAdvanced},
    };
    for (const Case& c : cases)
    {
        for (bool has : {false, true})
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax =
                caps.hasBlendLogicOps = caps.hasBlendAdvanced = false;
            caps.*c.cap = has;
            ShaderState state;
            state.blend.srcBlend = FloatVal(c.src, -1);
            state.blend.dstBlend = FloatVal(c.dst, -1);
            state.blend.srcBlendAlpha = FloatVal(c.srcA, -1);
            state.blend.dstBlendAlpha = FloatVal(c.dstA, -1);
            state.blend.blendOp = FloatVal(c.op, -1);
            state.blend.blendOpAlpha = FloatVal(c.opA, -1);
            state.BuildDeviceStates(0, nullptr, nullptr);
            EXPECT_EQ(state.IsShaderStateSupported(), has) << c.what;
        }
    }
    // An advanced operation must be used for both colour and alpha, whatever the device has.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax =
        caps.hasBlendLogicOps = caps.hasBlendAdvanced = true;
    for (std::pair<float, float> ops : {std::pair<float, float>(21, 0), std::pair<float, float>(0, 22)})
    {
        ShaderState state;
        state.blend.blendOp = FloatVal(ops.first, -1);
        state.blend.blendOpAlpha = FloatVal(ops.second, -1);
        state.BuildDeviceStates(0, nullptr, nullptr);
        EXPECT_FALSE(state.IsShaderStateSupported()) << ops.first << " " << ops.second;
    }
    ShaderState plain;
    EXPECT_TRUE(plain.IsShaderStateSupported());
    Program* empty = new Program(0, kShaderVertex);
    plain.SetProgram(kShaderVertex, empty, nullptr);
    empty->Release();
    EXPECT_TRUE(plain.HasUnsupportedProgram());
    EXPECT_FALSE(plain.IsShaderStateSupported());
}

TEST_F(ShaderStateTest, ApplyPassBindsPreparedProgramsThenTheFourStates)
{
    Device().params = {"_Color"};
    Pass* pass = MakePass("main", nullptr, true, true, false);
    pass->state.blend.srcBlend = FloatVal(5.0f, -1);        // SrcAlpha
    pass->state.blend.dstBlend = FloatVal(10.0f, -1);       // OneMinusSrcAlpha
    pass->state.blend.srcBlendAlpha = FloatVal(5.0f, -1);
    pass->state.blend.dstBlendAlpha = FloatVal(10.0f, -1);
    pass->state.stencilRef = Prop("_Ref");
    pass->state.BuildDeviceStates(0, nullptr, nullptr);
    const ShaderState::DeviceStates entry = pass->state.GetDeviceStates()[0];
    EXPECT_EQ(entry.blendState->sourceState.sourceBlend, 5);
    EXPECT_EQ(entry.blendState->sourceState.destinationBlend, 10);
    Device().Log().Clear();

    ShaderPassContext context;
    context.properties.SetFloat(Name("_Ref"), 3.9f, false);
    ShaderPropertySheet material;
    material.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1), false);
    const ChannelAssigns* channels = pass->ApplyPass(0, &material, context, nullptr, 0);
    SubProgram* vp = pass->state.GetProgram(kShaderVertex)->GetSubProgram(0);
    SubProgram* fp = pass->state.GetProgram(kShaderFragment)->GetSubProgram(0);
    EXPECT_EQ(channels, &vp->GetChannels());

    const std::vector<std::string> lines = Device().Log().Lines();
    ASSERT_EQ(lines.size(), 7u) << Device().Log().ToString();
    EXPECT_EQ(lines[0].rfind("CreateGpuProgram(1, 8 bytes", 0), 0u);
    EXPECT_EQ(lines[1].rfind("CreateGpuProgram(1, 8 bytes", 0), 0u);
    const std::string programs = "[" + Ref(Device(), vp->GetGpuProgram()) + " " + Ref(Device(), fp->GetGpuProgram()) +
                                 " null null null null]";
    const std::string bytes = std::to_string(vp->GetParameters().GetPreparedSize()) + " bytes ";
    EXPECT_EQ(lines[2].rfind("SetShadersThreadable(" + programs + ", {0: " + bytes, 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" 1: " + bytes), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "SetBlendState(" + Ref(Device(), entry.blendState) + ")");
    EXPECT_EQ(lines[4], "SetDepthState(" + Ref(Device(), entry.depthState) + ")");
    EXPECT_EQ(lines[5], "SetRasterState(" + Ref(Device(), entry.rasterState) + ")");
    EXPECT_EQ(lines[6], "SetStencilState(" + Ref(Device(), entry.stencilState) + ", 3)");

    // Other material values give other prepared bytes; no program is created again.
    Device().Log().Clear();
    material.SetVector(Name("_Color"), Vector4f(0, 1, 0, 1), false);
    pass->ApplyPass(0, &material, context, nullptr, 0);
    EXPECT_EQ(Device().Log().Count("CreateGpuProgram"), 0u);
    EXPECT_NE(Device().Log().Lines()[0], lines[2]);

    // With the apply-stencil flag clear only the reference goes to the device.
    Device().Log().Clear();
    context.applyStencil = false;
    pass->ApplyPass(0, &material, context, nullptr, 0);
    const GfxCallLog stencil = Device().Log().Filter({"SetStencilState", "SetStencilRefWhenStencilWasSkipped"});
    EXPECT_EQ(stencil.Lines(), (std::vector<std::string>{"SetStencilRefWhenStencilWasSkipped(3)"}));
    pass->Release();
}

TEST_F(ShaderStateTest, KeysSelectCacheEntriesAndUndeclaredPropertiesRehashAtEachApply)
{
    IntShader shader;
    Pass* pass = MakePass("p", nullptr, true, true, false);
    pass->state.blend.srcBlend = Prop("_Src");
    ShaderPropertySheet* defaults = new ShaderPropertySheet();
    defaults->SetFloat(Name("_Src"), 1.0f, false);
    shader.SetDefaultProperties(defaults);
    pass->state.BuildDeviceStates(0, defaults, nullptr);
    SubShader* sub = MakeSubShader({pass});
    shader.AddSubShader(sub);
    std::vector<PPtr<Shader>> deps;
    ShaderErrors errors;
    shader.LinkShader(deps, false, errors);
    ASSERT_FALSE(pass->state.UsesUndeclaredProps());

    // Declared: the material's key picks its entry; an unknown key falls back to the first.
    ShaderPropertySheet material;
    material.SetFloat(Name("_Src"), 5.0f, false);
    shader.CreateStateBlocksForKey(77, &material, nullptr);
    ASSERT_EQ(pass->state.GetDeviceStates().size(), 2u);
    ShaderPassContext context;
    pass->ApplyPass(77, &material, context, nullptr, 0);
    EXPECT_EQ(Device().CurrentBlendState(), pass->state.GetDeviceStates()[1].blendState);
    pass->ApplyPass(78, &material, context, nullptr, 0);
    EXPECT_EQ(Device().CurrentBlendState(), pass->state.GetDeviceStates()[0].blendState);
    EXPECT_EQ(pass->state.GetDeviceStates().size(), 2u);

    // Undeclared: every apply hashes the values; each new value adds one entry.
    Pass* loose = MakePass("loose", nullptr, true, true, false);
    loose->state.blend.dstBlend = Prop("_Dst");
    loose->state.BuildDeviceStates(0, nullptr, nullptr);
    dynamic_array<int> names;
    loose->state.FindPropsAffectingStateBlocks(*defaults, names);
    ASSERT_TRUE(loose->state.UsesUndeclaredProps());
    for (float value : {3.0f, 3.0f, 4.0f, 3.0f, 12.7f})
    {
        material.SetFloat(Name("_Dst"), value, false);
        loose->ApplyPass(0, &material, context, nullptr, 0);
        EXPECT_EQ(int(Device().CurrentBlendState()->sourceState.destinationBlend), std::min(int(value), 10));
    }
    EXPECT_EQ(loose->state.GetDeviceStates().size(), 4u) << "key 0, then 3, 4 and 12.7";
    loose->Release();
}

TEST_F(ShaderStateTest, TenRefusalsEndTheRetriesAndTheDefaultShaderDraws)
{
    InstallMarkHooks();
    IntShader fallback;
    fallback.AddSubShader(MakeSubShader({MakePass("default")}));
    fallback.PostLoad();
    static IntShader* s_Fallback;
    s_Fallback = &fallback;
    GetShaderHooks().getDefault = [] { return s_Fallback; };

    std::vector<ShaderKeywordSet> sets;
    for (int i = 0; i < 12; ++i)
    {
        sets.push_back(Keys({("K" + std::to_string(i)).c_str()}));
        Device().refused.insert("v" + std::to_string(i));
    }
    Pass* pass = MakePass("refused", nullptr, false, true);
    AttachProgram(*pass, kShaderVertex, MakeProgram(kShaderVertex, sets));
    Device().Log().Clear();

    ShaderPassContext context;
    pass->ApplyPass(0, nullptr, context, nullptr, 0);
    int refusedCompiles = 0;
    for (const std::string& line : Device().Log().Filter({"CreateGpuProgram"}).Lines())
        refusedCompiles += line.rfind("CreateGpuProgram(1, 2 bytes", 0) == 0;
    EXPECT_EQ(refusedCompiles, 10);
    EXPECT_EQ(s_Marks, (std::vector<std::string>{"not supported"}));

    const Pass* def = fallback.subShaders[0]->passes[0];
    const std::string programs =
        "[" + Ref(Device(), def->state.GetProgram(kShaderVertex)->GetSubProgram(0)->GetGpuProgram()) + " " +
        Ref(Device(), def->state.GetProgram(kShaderFragment)->GetSubProgram(0)->GetGpuProgram()) +
        " null null null null]";
    const std::vector<std::string> bound = Device().Log().Filter({"SetShadersThreadable"}).Lines();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].rfind("SetShadersThreadable(" + programs, 0), 0u) << bound[0];
    EXPECT_EQ(pass->state.GetProgram(kShaderVertex)->GetSubProgramCount(), 2) << "the refused ten were dropped";
    pass->Release();
}

TEST_F(ShaderStateTest, OneRefusalRetriesWithTheNextVariantWithoutFallingBack)
{
    InstallMarkHooks();
    Pass* pass = MakePass("retry", nullptr, false, true);
    AttachProgram(*pass, kShaderVertex, MakeProgram(kShaderVertex, {Keys({"A"}), Keys({"A", "B"})}));
    Device().refused.insert("v1");
    ShaderPassContext context;
    context.keywords = Keys({"A", "B"});
    const ChannelAssigns* channels = pass->ApplyPass(0, nullptr, context, nullptr, 0);
    Program* vertex = pass->state.GetProgram(kShaderVertex);
    ASSERT_EQ(vertex->GetSubProgramCount(), 1);
    EXPECT_EQ(vertex->GetKeywordSets()[0], Keys({"A"}));
    EXPECT_EQ(channels, &vertex->GetSubProgram(0)->GetChannels());
    EXPECT_TRUE(s_Marks.empty());
    pass->Release();
}

TEST_F(ShaderStateTest, AGLSLFragmentWithoutVertexVariantDrawsWithTheDefaultShader)
{
    InstallMarkHooks();
    IntShader fallback;
    fallback.AddSubShader(MakeSubShader({MakePass("default")}));
    fallback.PostLoad();
    static IntShader* s_Default;
    s_Default = &fallback;
    GetShaderHooks().getDefault = [] { return s_Default; };

    // Only a GLSL-kind fragment program: no vertex variant to go with it.
    Pass* pass = MakePass("broken", nullptr, false, false);
    Device().glsl.insert("broken-fp0");
    AttachProgram(*pass, kShaderFragment, MakeProgram(kShaderFragment, {ShaderKeywordSet()}, "broken-fp"));
    ShaderPassContext context;
    const ChannelAssigns* channels = pass->ApplyPass(0, nullptr, context, nullptr, 0);
    const SubProgram* defaultVertex = fallback.subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgram(0);
    EXPECT_EQ(channels, &defaultVertex->GetChannels());
    EXPECT_EQ(s_Marks, (std::vector<std::string>{"errors"}));

    // Without a default shader nothing is bound, and the shader is still marked.
    s_Marks.clear();
    GetShaderHooks().getDefault = nullptr;
    EXPECT_EQ(pass->ApplyPass(0, nullptr, context, nullptr, 0), nullptr);
    EXPECT_EQ(s_Marks, (std::vector<std::string>{"errors"}));
    pass->Release();
}

TEST_F(ShaderStateTest, AVariantDroppedAfterARefusalIsChosenAgainNotBound)
{
    // The vertex program refused keywords X when it was built; the fragment program has a variant
    // for X. A draw-time refusal of the vertex variant Y drops every X variant, including the
    // fragment variant chosen after the restart.
    InstallMarkHooks();
    Device().refused = {"vY0", "vX0"};
    Pass* pass = MakePass("mixed", nullptr, false, false);
    Program* vertex = MakeProgram(kShaderVertex, {Keys({"Y"}), Keys({"Z"})}, "vY");
    {
        dynamic_array<unsigned char> bytes = {'v', 'X', '0'};
        SubProgram* x = new SubProgram(1, bytes, nullptr);
        x->SetKeywords(Keys({"X"}));
        x->EnsureCompiled();
        vertex->AddSubProgram(x);
    }
    ASSERT_EQ(vertex->GetUnsupportedKeywordSets().size(), 1u);
    AttachProgram(*pass, kShaderVertex, vertex);
    Program* fragment = MakeProgram(kShaderFragment, {Keys({"X"}), Keys({"V"})}, "f");
    AttachProgram(*pass, kShaderFragment, fragment);

    ShaderPassContext context;
    pass->ApplyPass(0, nullptr, context, nullptr, 0);
    ASSERT_EQ(fragment->GetSubProgramCount(), 1);
    EXPECT_EQ(fragment->GetKeywordSets()[0], Keys({"V"}));
    const std::vector<std::string> bound = Device().Log().Filter({"SetShadersThreadable"}).Lines();
    ASSERT_EQ(bound.size(), 1u);
    const std::string programs = "[" + Ref(Device(), vertex->GetSubProgram(0)->GetGpuProgram()) + " " +
                                 Ref(Device(), fragment->GetSubProgram(0)->GetGpuProgram()) + " null";
    EXPECT_EQ(bound[0].rfind("SetShadersThreadable(" + programs, 0), 0u) << bound[0];
    EXPECT_EQ(vertex->GetKeywordSets()[0], Keys({"Z"}));
    EXPECT_TRUE(s_Marks.empty());
    pass->Release();
}
