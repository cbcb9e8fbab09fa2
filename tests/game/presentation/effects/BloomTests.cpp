// The bloom effects on the UI harness's recording device, with their shaders baked from the game's
// sources: one 1136 x 640 frame through each (the sizes, the passes' values, every pooled texture
// back), the iteration clamp, the flare switch, the HDR composite on a half-float source and the
// copy without shaders. The picture is BloomPictureTests.cpp.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/Bloom.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Presentation::Bloom;

constexpr int kHalfFormat = int(ReravUveruv::RenderTextureFormat::ARGBHalf);

void SetHdr(const Ref<Camera>& camera, bool hdr) { static_cast<::Camera*>(camera->GetCachedPtr())->SetHDR(hdr); }

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

// Every bloom shader, by its file and name.
const std::vector<std::pair<const char*, const char*>>& BloomShaders()
{
    static const std::vector<std::pair<const char*, const char*>> s_Shaders = {
        {"BloomScreenBlend.shader", Texts::kScreenBlendShader},
        {"BloomBrightPass.shader", Texts::kBrightPassShader},
        {"BloomBlurAndFlares.shader", Texts::kBlurAndFlaresShader},
        {"BloomLensFlare.shader", Texts::kLensFlareShader},
        {"BloomVignette.shader", Texts::kVignetteShader},
        {"BloomSeparableBlur.shader", Texts::kSeparableBlurShader},
        {"BloomAdditive.shader", Texts::kAdditiveShader},
        {"BloomAndFlaresBrightPass.shader", Texts::kFlaresBrightPassShader},
        {"BloomOptimized.shader", Texts::kOptimizedShader},
    };
    return s_Shaders;
}

// The copy shader and every bloom shader baked and listed by name; false when one does not bake.
bool ListShaders(ScriptMapper& mapper, std::vector<int>& made)
{
    const auto list = [&](const char* name, const std::string& source) {
        return EffectTestKit::BakeAndList(mapper, made, name, source) != nullptr;
    };
    bool ok = list(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
    for (const auto& [file, name] : BloomShaders())
        ok = list(name, EffectTestKit::ShaderSource(file)) && ok;
    return ok;
}

Vector4 VectorOf(const Ref<Material>& material, const char* name)
{
    return material->GetVector(Shader::PropertyToID(String(name)));
}

class BloomTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUITest::SetUp();
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(caps, false);
        caps.supportsRenderTextureFormat[kHalfFormat] = true;
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        ASSERT_TRUE(ListShaders(*mapper, made)) << "the bloom shaders bake";
        EffectTestKit::InstallEffectRenderLoop();
        SetScreenSize(1136, 640);
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
    }
    void TearDown() override
    {
        eye = nullptr;
        camera = nullptr;
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = saved;
        GameUITest::TearDown();
    }
    std::vector<std::string> SurfaceSizes() const
    {
        return EffectTestKit::SurfaceSizes(recorder->Log());
    }
    // The programs the last draw ran with.
    std::string LastPrograms() const
    {
        std::string programs;
        for (const GfxCall& call : recorder->Log().Calls())
            if (call.op == "SetShadersThreadable")
                programs = call.args.substr(0, call.args.find(']') + 1);
        return programs;
    }
    void ExpectNoLogs()
    {
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    }

    GraphicsCaps saved;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    Ref<GameObject> eye;
    Ref<Camera> camera;
};

TEST_F(BloomTest, OneFrameThroughBloomWorksAtAQuarterAndAHalfAndReleasesEverything)
{
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    bloom->intensity = 0.8f;
    bloom->flareIntensity = 1.0f;
    bloom->flareMode = Bloom::kFlareBoth;
    recorder->Log().Clear();
    RunFrames(2);
    ExpectNoLogs();
    ASSERT_TRUE(bloom->get_enabled());
    const std::vector<std::string> sizes = SurfaceSizes();
    EXPECT_EQ(3, std::count(sizes.begin(), sizes.end(), "284 x 160")) << "the most quarters held at once";
    EXPECT_GE(std::count(sizes.begin(), sizes.end(), "568 x 320"), 1) << "the half";
    for (const std::string& size : sizes)
        EXPECT_TRUE(size == "284 x 160" || size == "568 x 320" || size == "1136 x 640") << size;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "every pooled texture is back";

    EXPECT_FALSE(bloom->doHdr);
    EXPECT_FLOAT_EQ(0.8f, bloom->screenBlendMaterial->GetFloat(String(Texts::kIntensity)));
    EXPECT_TRUE(IsLive(bloom->screenBlendMaterial->GetTexture(String(Texts::kColorBuffer)))) << "the source";
    const Vector4 a = VectorOf(bloom->lensFlareMaterial, Texts::kFlareColorA);
    EXPECT_FLOAT_EQ(0.4f, a.x);
    EXPECT_FLOAT_EQ(0.75f, a.w);
    const Vector4 tint = VectorOf(bloom->blurAndFlaresMaterial, Texts::kTint);
    EXPECT_FLOAT_EQ(0.4f * 0.75f, tint.x) << "flare colour A times its alpha and the intensity";
    EXPECT_FLOAT_EQ(10.0f, bloom->blurAndFlaresMaterial->GetFloat(String(Texts::kStretchWidth))) << "the last stretch, 4 x";
    const Vector4 offsets = VectorOf(bloom->blurAndFlaresMaterial, Texts::kOffsets);
    EXPECT_NEAR(2.0f * 2.5f / (1136.0f / 640.0f) / 512.0f, offsets.x, 1e-7f) << "the flare blur, twice the stretch";
}

TEST_F(BloomTest, BlurIterationsAreClampedAndStoredBackAndSpreadWidens)
{
    struct Case
    {
        int32_t set, stored;
    };
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    const float aspect = 1136.0f / 640.0f;
    for (const Case c : {Case{0, 1}, Case{25, 10}, Case{3, 3}, Case{-4, 1}})
    {
        bloom->blurIterations = c.set;
        RunFrames(1);
        EXPECT_EQ(c.stored, bloom->blurIterations) << c.set;
        const float spread = 2.5f * (1.0f + float(c.stored - 1) / 4.0f);
        EXPECT_NEAR(spread / aspect / 512.0f, VectorOf(bloom->blurAndFlaresMaterial, Texts::kOffsets).x, 1e-7f)
            << "the last iteration's horizontal step, " << c.set;
    }
    EXPECT_FLOAT_EQ(2.5f * 1.5f, Bloom::SpreadOf(2.5f, 2));
    EXPECT_FLOAT_EQ(1.5f * 2.0f, BloomAndFlares::SpreadOf(1.5f, 2));
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(BloomTest, AFlareIntensityOfZeroRunsNoFlarePass)
{
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    bloom->flareMode = Bloom::kFlareBoth;
    bloom->flareIntensity = 0.0f;
    RunFrames(1);
    EXPECT_EQ(0.0f, VectorOf(bloom->lensFlareMaterial, Texts::kFlareColorA).w) << "no flares blended";
    EXPECT_FLOAT_EQ(1.0f, bloom->blurAndFlaresMaterial->GetFloat(String(Texts::kStretchWidth))) << "no streak: the default";
    bloom->flareIntensity = 0.5f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(0.75f * 0.5f, VectorOf(bloom->lensFlareMaterial, Texts::kFlareColorA).w);
}

TEST_F(BloomTest, InHdrTheCompositeAddsWhateverTheScreenBlendMode)
{
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    bloom->screenBlendMode = Bloom::kScreenBlend;
    bloom->quality = Bloom::BloomQuality::Cheap;
    SetHdr(camera, true);
    const Ref<RenderTexture> half = RenderTexture::GetTemporary(1136, 640, 0, ReravUveruv::RenderTextureFormat::ARGBHalf);
    const Ref<RenderTexture> plain = RenderTexture::GetTemporary(1136, 640, 0);
    const Ref<RenderTexture> target = RenderTexture::GetTemporary(1136, 640, 0);
    ASSERT_TRUE(bloom->CheckResources());
    // The programs of each composite pass, drawn alone.
    std::string programs[2];
    for (int32_t pass : {Bloom::kScreenBlend, Bloom::kAddBlend})
    {
        recorder->Log().Clear();
        ReravUveruv::Graphics::Blit(plain, target, bloom->screenBlendMaterial, pass);
        programs[pass] = LastPrograms();
    }
    ASSERT_NE(programs[0], programs[1]);

    struct Case
    {
        Ref<RenderTexture> source;
        bool cameraHdr;
        int32_t mode;
        bool hdr;
        int32_t pass;
    };
    const Case cases[] = {
        {half, true, Bloom::kHdrAuto, true, Bloom::kAddBlend},
        {plain, true, Bloom::kHdrAuto, false, Bloom::kScreenBlend},
        {half, false, Bloom::kHdrAuto, false, Bloom::kScreenBlend},
        {plain, false, Bloom::kHdrOn, true, Bloom::kAddBlend},
        {half, true, Bloom::kHdrOff, false, Bloom::kScreenBlend},
    };
    for (const Case& c : cases)
    {
        SetHdr(camera, c.cameraHdr);
        bloom->hdr = c.mode;
        recorder->Log().Clear();
        bloom->OnRenderImage(c.source, target);
        EXPECT_EQ(c.hdr, bloom->doHdr) << c.mode;
        EXPECT_EQ(programs[c.pass], LastPrograms()) << "mode " << c.mode << ", camera HDR " << c.cameraHdr;
    }
    // Without half-float textures there is no HDR.
    GetGraphicsCaps().supportsRenderTextureFormat[kHalfFormat] = false;
    SetHdr(camera, true);
    bloom->hdr = Bloom::kHdrOn;
    bloom->OnRenderImage(half, target);
    EXPECT_FALSE(bloom->doHdr);
    RenderTexture::set_active(nullptr);
    for (const Ref<RenderTexture>& texture : {half, plain, target})
        RenderTexture::ReleaseTemporary(texture);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(BloomTest, TheDeprecatedAndTheOptimizedBloomRunTheirPasses)
{
    const Ref<BloomAndFlares> flares = eye->AddComponent<BloomAndFlares>();
    flares->flares = true;
    flares->blurIterations = 0;
    RunFrames(2);
    ExpectNoLogs();
    EXPECT_EQ(1, flares->blurIterations) << "raised to one";
    const float aspect = 1136.0f / 640.0f;
    EXPECT_NEAR(2.0f * 3.5f / aspect / 512.0f, VectorOf(flares->separableBlurMaterial, Texts::kOffsets).x, 1e-7f);
    const Vector4 threshold = VectorOf(flares->anamorphicFlaresMaterial, Texts::kThreshold);
    EXPECT_FLOAT_EQ(0.3f, threshold.x);
    EXPECT_FLOAT_EQ(1.0f / 0.7f, threshold.y);
    EXPECT_FLOAT_EQ(1.0f, flares->additiveMaterial->GetFloat(String(Texts::kIntensity)));
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    flares->set_enabled(false);

    const Ref<BloomOptimized> optimized = eye->AddComponent<BloomOptimized>();
    optimized->blurIterations = 2;
    recorder->Log().Clear();
    RunFrames(2);
    ExpectNoLogs();
    const Vector4 parameter = VectorOf(optimized->fastBloomMaterial, Texts::kParameter);
    EXPECT_FLOAT_EQ(1.5f, parameter.x) << "the second iteration: 1 + blur size x 0.5";
    EXPECT_FLOAT_EQ(0.25f, parameter.z);
    EXPECT_FLOAT_EQ(0.75f, parameter.w);
    const Ref<ReravUveruv::Texture> blurred = optimized->fastBloomMaterial->GetTexture(String(Texts::kBloomTexture));
    ASSERT_TRUE(IsLive(blurred));
    EXPECT_EQ(284, blurred->get_width()) << "a quarter at low resolution";
    EXPECT_EQ(160, blurred->get_height());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    const Ref<Material> material = optimized->fastBloomMaterial;
    optimized->set_enabled(false);
    EXPECT_FALSE(IsLive(material)) << "destroyed at once on disable";
    EXPECT_FALSE(optimized->fastBloomMaterial);
}

TEST_F(BloomTest, WithoutShadersEachCopiesItsSource)
{
    // Only the engine's copy shader is listed.
    ScriptMapper* copyOnly = ProduceObject<ScriptMapper>();
    made.push_back(copyOnly->GetInstanceID());
    copyOnly->GetShaders().Add(mapper->GetShaders().Find("Hidden/BlitCopy"), "Hidden/BlitCopy");
    SetManagerPtrInContext(kScriptMapper, copyOnly);
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(64, 32);
    const Ref<RenderTexture> destination = RenderTexture::GetTemporary(64, 32);
    auto* target = static_cast<::RenderTexture*>(destination->GetCachedPtr());
    target->Create();
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    const Ref<BloomAndFlares> flares = eye->AddComponent<BloomAndFlares>();
    const Ref<BloomOptimized> optimized = eye->AddComponent<BloomOptimized>();
    recorder->Log().Clear();
    bloom->OnRenderImage(source, destination);
    flares->OnRenderImage(source, destination);
    optimized->OnRenderImage(source, destination);
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception)) << "no blit without a material";
    EXPECT_EQ(3, EffectTestKit::WritesTo(*recorder, destination)) << "each copied its source into the destination";
    EXPECT_FALSE(bloom->get_enabled()) << "a missing shader switches the effect off";
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    UILibraryTests::RecordingLogHandler::Entries().clear();
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

TEST_F(BloomTest, TheMenuPathsAreTheInspectorsOnes)
{
    const auto menu = &EffectTestKit::MenuPathOf;
    EXPECT_EQ("Image Effects/Bloom and Glow/Bloom", menu(ScriptRuntime::ClassOf<Bloom>()));
    EXPECT_EQ("Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)", menu(ScriptRuntime::ClassOf<BloomAndFlares>()));
    EXPECT_EQ("Image Effects/Bloom and Glow/Bloom (Optimized)", menu(ScriptRuntime::ClassOf<BloomOptimized>()));
}

}
}
