// Shader passes: options from tags, the support check, grab passes and the value hashes.

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/MurmurHash2A.h"
#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

using namespace Vistrel;

namespace
{
class ShaderPassTest : public ShaderModelFixture
{
protected:
    // The camera covers (10.4, 20, 640.4, 479.6) of a 1000 x 1000 screen and renders into an
    // intermediate 320 x 240 texture.
    ShaderPassTest()
    {
        m_Screen.SetResolutionImmediate(1000, 1000, true, 0);
        SetScreenManager(&m_Screen);
        m_Intermediate = ProduceObject<RenderTexture>();
        m_Intermediate->SetWidth(320);
        m_Intermediate->SetHeight(240);
        m_Camera = ProduceObject<Camera>();
        m_Camera->SetNormalizedViewportRect(Rectf(0.0104f, 0.02f, 0.6404f, 0.4796f));
        m_Camera->SetCurrentTargetTexture(m_Intermediate);
        SetCurrentCamera(m_Camera);
    }
    ~ShaderPassTest() override
    {
        SetCurrentCamera(nullptr);
        DestroySingleObject(m_Camera);
        DestroySingleObject(m_Intermediate);
        SetScreenManager(nullptr);
    }

    static Pass* Grab(const char* name)
    {
        Pass* pass = new Pass(Pass::kPassGrab);
        if (name)
            pass->grabTextureName = Name(name);
        return pass;
    }
    static std::vector<std::string> TakeTrace()
    {
        std::vector<std::string> trace = GraphicsStandInTrace();
        GraphicsStandInTrace().clear();
        return trace;
    }
    // The temporary pool's taken and free textures.
    static std::vector<size_t> PoolCounts()
    {
        const RenderBufferManager& pool = GetRenderBufferManager();
        return {pool.GetTakenCount(), pool.GetFreeCount()};
    }

    TestScreenManager m_Screen;
    RenderTexture* m_Intermediate = nullptr;
    Camera* m_Camera = nullptr;
    ShaderPassContext m_Context;
};
} // namespace

TEST_F(ShaderPassTest, OptionsComeFromTheLightModeAndRequireOptionsTags)
{
    struct Case
    {
        const char* lightMode;
        int expected;
    } cases[] = {{"forwardbase", 4}, {"ShadowCaster", 8}, {"ALWAYS", 0}, {"Deferred", 10}, {"meta", 11},
                 {"VertexLMRGBM", 3}, {"PrepassFinal", 7}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        Pass pass(Pass::kPassNormal);
        pass.lightMode = 9;
        if (c.lightMode)
            pass.tags[shadertag::kLightMode] = Tag(c.lightMode);
        pass.SetupPassOptions();
        EXPECT_EQ(pass.lightMode, c.expected) << (c.lightMode ? c.lightMode : "none");
    }
    EXPECT_TRUE(Messages().empty());

    Pass forward(Pass::kPassNormal);
    forward.tags[shadertag::kLightMode] = Tag("Forward");
    forward.SetupPassOptions();
    EXPECT_EQ(forward.lightMode, 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Invalid lightMode: Forward");

    struct Options
    {
        const char* value;
        bool soft;
    } options[] = {{"softvegetation", true}, {"NoSoftVegetationHere", true}, {"Vegetation", false}};
    for (const Options& o : options)
    {
        Pass pass(Pass::kPassNormal);
        pass.tags[shadertag::kRequireOptions] = Tag(o.value);
        pass.SetupPassOptions();
        EXPECT_EQ(pass.requiresSoftVegetation, o.soft) << o.value;
    }
    Pass none(Pass::kPassNormal);
    none.requiresSoftVegetation = true;
    none.SetupPassOptions();
    EXPECT_FALSE(none.requiresSoftVegetation);
}

TEST_F(ShaderPassTest, MissingProgramsAndPassKindsDecideSupport)
{
    {
        ConsoleCapture console;
        Pass* noVertex = MakePass("Lit", nullptr, false, true);
        EXPECT_FALSE(noVertex->IsPassSupported());
        EXPECT_EQ(console.Lines(), (std::vector<std::string>{"WARNING: Shader ",
                                                             "Unsupported: 'Test/Model' - Pass 'Lit' has no vertex "
                                                             "shader\n"}));
        noVertex->Release();
        console.Clear();
        Pass* noFragment = MakePass("Lit", nullptr, true, false);
        EXPECT_FALSE(noFragment->IsPassSupported());
        EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Test/Model' - Pass 'Lit' has no fragment shader\n");
        noFragment->Release();
    }
    Pass* both = MakePass("ok");
    EXPECT_TRUE(both->IsPassSupported());
    both->Release();

    Pass use(Pass::kPassUse);
    EXPECT_FALSE(use.IsPassSupported());
    ShaderPassContext context;
    EXPECT_EQ(use.ApplyPass(0, nullptr, context, nullptr, 0), nullptr);

    Pass grab(Pass::kPassGrab);
    EXPECT_TRUE(grab.IsPassSupported());
    GetGraphicsCaps().npotRenderTextures = 0;
    EXPECT_FALSE(grab.IsPassSupported());
    GetGraphicsCaps().npotRenderTextures = 1;
    GetGraphicsCaps().hasRenderToTexture = false;
    EXPECT_FALSE(grab.IsPassSupported());
}

TEST_F(ShaderPassTest, PassesLiveUntilTheirLastHolderReleases)
{
    Pass* pass = MakePass("shared");
    pass->Retain();
    EXPECT_EQ(pass->GetRefCount(), 2);
    pass->Release();
    EXPECT_EQ(pass->GetRefCount(), 1);
    EXPECT_EQ(Device().Log().Count("DestroySubProgram"), 0u);
    pass->Release();
    EXPECT_EQ(Device().Log().Count("DestroySubProgram"), 2u) << "the programs went with the pass";
    Pass a(Pass::kPassNormal), b(Pass::kPassNormal);
    EXPECT_NE(a.GetSerial(), b.GetSerial());
}

TEST_F(ShaderPassTest, NamedGrabsCaptureOncePerFrameAndShareTheTexture)
{
    Pass* first = Grab("_Refraction");
    Pass* second = Grab("_Refraction");
    EXPECT_EQ(first->ApplyPass(0, nullptr, m_Context, nullptr, 0), nullptr);
    second->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(PoolCounts(), (std::vector<size_t>{1, 0})) << "one temporary texture for both grabs";
    ASSERT_EQ(s_GrabState.namedTextures.size(), 1u);
    RenderTexture* texture = s_GrabState.namedTextures[0].texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 640);
    EXPECT_EQ(texture->GetHeight(), 480);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(std::string(texture->GetName()), "GrabPass Temp");
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
    // One capture of the camera's render rectangle, into the texture the grab created.
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(Device().Log().Filter({"GrabIntoRenderTexture"}).Lines(),
              (std::vector<std::string>{"GrabIntoRenderTexture(#" +
                                        std::to_string(Device().IdOf(texture->GetColorSurfaceHandle().object)) + ", #" +
                                        std::to_string(Device().IdOf(texture->GetDepthSurfaceHandle().object)) +
                                        ", 0, 0, 320, 240)"}));
    EXPECT_LT(texture->GetTexelSizeY(), 0.0f) << "a top-origin device: the vertical texel size turns negative";
    const int offset = m_Context.properties.FindPropertyOffset(Name("_Refraction"), ShaderPropertySheet::kTexture);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(m_Context.properties.GetTexturePropertyAt(offset)->texEnv.textureID, texture->GetTextureID());

    // The render loop ends: the texture goes back; the next frame captures again.
    ClearGrabPassFrameState();
    EXPECT_EQ(PoolCounts(), (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(s_GrabState.namedTextures.empty());
    second->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    ASSERT_EQ(s_GrabState.namedTextures.size(), 1u);
    EXPECT_EQ(s_GrabState.namedTextures[0].texture, texture) << "the returned texture is reused";
    EXPECT_EQ(PoolCounts(), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(Device().Log().Count("GrabIntoRenderTexture"), 2u);
    ClearGrabPassFrameState();
    delete first;
    delete second;
}

TEST_F(ShaderPassTest, UnnamedGrabsCaptureEachTimeAndReleaseTheEarlierTexture)
{
    Pass* grab = Grab(nullptr);
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    RenderTexture* first = s_GrabState.unnamedTexture;
    ASSERT_NE(first, nullptr);
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(s_GrabState.unnamedTexture, first) << "released, then taken again for the second grab";
    EXPECT_EQ(PoolCounts(), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(Device().Log().Count("GrabIntoRenderTexture"), 2u);
    EXPECT_GE(m_Context.properties.FindPropertyOffset(Name("_GrabTexture"), ShaderPropertySheet::kTexture), 0);
    ClearGrabPassFrameState();
    EXPECT_EQ(s_GrabState.unnamedTexture, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1u);
    delete grab;
}

TEST_F(ShaderPassTest, TheBufferFollowsTheActiveTargetAndTheCameraHDRFlag)
{
    RenderTexture* target = ProduceObject<RenderTexture>();
    target->SetWidth(512);
    target->SetHeight(256);
    target->AwakeFromLoad(AwakeFromLoadMode(4));
    ASSERT_TRUE(RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0));
    ASSERT_EQ(RenderTexture::GetActive(0), target);
    m_Camera->SetUsingHDRForRender(true);
    GetGraphicsCaps().supportsRenderTextureFormat[Device().GetDefaultHDRRTFormat()] = true;
    Pass* grab = Grab("_Behind");
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    ASSERT_EQ(s_GrabState.namedTextures.size(), 1u);
    const RenderTexture* texture = s_GrabState.namedTextures[0].texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->GetColorFormat(), Device().GetDefaultHDRRTFormat()) << "the HDR default, resolved";
    GetGraphicsCaps().supportsRenderTextureFormat[Device().GetDefaultHDRRTFormat()] = false;
    ClearGrabPassFrameState();
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    DestroySingleObject(target);
    delete grab;
}

TEST_F(ShaderPassTest, WithoutCameraOrBufferAGrabDoesNothing)
{
    Pass* grab = Grab("_Behind");
    SetCurrentCamera(nullptr);
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_TRUE(TakeTrace().empty());

    // A buffer the device cannot create is not handed out: nothing is grabbed or published, and
    // the name stays remembered without a texture until the frame ends.
    GetGraphicsCaps().supportsRenderTextureFormat[0] = false;
    SetCurrentCamera(m_Camera);
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    grab->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    ASSERT_FALSE(s_GrabState.namedTextures.empty());
    for (const GrabPassState::NamedTexture& entry : s_GrabState.namedTextures)
        EXPECT_EQ(entry.texture, nullptr);
    EXPECT_EQ(PoolCounts(), (std::vector<size_t>{0, 0})) << "the unusable textures were not kept";
    ClearGrabPassFrameState();
    EXPECT_TRUE(TakeTrace().empty());
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    delete grab;
}

TEST_F(ShaderPassTest, StateBlockHashCoversTheFloatsInListOrder)
{
    dynamic_array<int> names;
    EXPECT_EQ(ComputeStateBlockValuesHash(names, nullptr, nullptr), 0u);

    ShaderPropertySheet material, global;
    std::vector<float> expected;
    for (int i = 0; i < 40; ++i) // past the on-stack size
    {
        const std::string name = "_P" + std::to_string(i);
        names.push_back(Name(name.c_str()).index);
        if (i % 3 == 0)
            material.SetFloat(Name(name.c_str()), float(i), false);
        if (i % 2 == 0)
            global.SetFloat(Name(name.c_str()), -float(i), false);
        expected.push_back(i % 3 == 0 ? float(i) : i % 2 == 0 ? -float(i) : 0.0f);
    }
    EXPECT_EQ(ComputeStateBlockValuesHash(names, &material, &global),
              MurmurHash2A(expected.data(), expected.size() * 4, 0x9747B28Cu));
    names.resize_uninitialized(2);
    EXPECT_EQ(ComputeStateBlockValuesHash(names, &material, &global),
              MurmurHash2A(expected.data(), 8, 0x9747B28Cu));
}

TEST_F(ShaderPassTest, PassValuesHashCoversThePassTheKeywordsAndThePreparedValues)
{
    Device().params = {"_Color"};
    Pass* pass = MakePass("hash");
    ShaderPropertySheet material;
    material.SetVector(Name("_Color"), Vector4f(1, 2, 3, 4), false);
    const ShaderKeywordSet keys = Keys({"A"});
    const uint32_t h = pass->ComputePassValuesHash(keys, &material, nullptr, nullptr);

    dynamic_array<unsigned char> bytes;
    const uint32_t head[5] = {pass->GetSerial(), keys.GetWord(0), keys.GetWord(1), keys.GetWord(2), keys.GetWord(3)};
    bytes.assign(reinterpret_cast<const unsigned char*>(head), reinterpret_cast<const unsigned char*>(head) + 20);
    for (ShaderType stage : {kShaderVertex, kShaderFragment})
        pass->state.GetProgram(stage)->GetSubProgram(0)->GetParameters().PrepareValues(&material, nullptr, bytes, 0,
                                                                                        nullptr, nullptr);
    EXPECT_EQ(h, MurmurHash2A(bytes.data(), bytes.size(), 0x9747B28Cu));

    EXPECT_EQ(pass->ComputePassValuesHash(keys, &material, nullptr, nullptr), h);
    EXPECT_NE(pass->ComputePassValuesHash(Keys({"B"}), &material, nullptr, nullptr), h);
    material.SetVector(Name("_Color"), Vector4f(1, 2, 3, 5), false);
    EXPECT_NE(pass->ComputePassValuesHash(keys, &material, nullptr, nullptr), h);
    Pass* twin = MakePass("hash");
    EXPECT_NE(twin->ComputePassValuesHash(keys, &material, nullptr, nullptr),
              pass->ComputePassValuesHash(keys, &material, nullptr, nullptr));
    twin->Release();
    pass->Release();
}
