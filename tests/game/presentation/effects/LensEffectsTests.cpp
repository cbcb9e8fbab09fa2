// The antialiasing and lens effects on the UI harness's recording device, with their shaders baked
// from the game's sources: the antialiasing modes' order, passes and copies, and which missing
// shader switches it off; the fisheye's bend; the overlay's blend passes; the vignette's prepass,
// its half-size blur and its final pass; the inspector's menu paths.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Graphics;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace AATexts = Protocol::Presentation::Antialiasing;
namespace FisheyeTexts = Protocol::Presentation::Fisheye;
namespace OverlayTexts = Protocol::Presentation::ScreenOverlay;
namespace VignetteTexts = Protocol::Presentation::Vignette;
namespace BloomTexts = Protocol::Presentation::Bloom;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

using EffectTestKit::ListShader;
using EffectTestKit::ShaderSource;

struct NamedShader
{
    const char* name;
    const char* file;
};
const NamedShader kAAShaders[] = {
    {AATexts::kMode0Shader, "AntialiasingSupersample.shader"},  {AATexts::kMode1Shader, "AntialiasingEdgeDirected.shader"},
    {AATexts::kMode2Shader, "AntialiasingEdgeSpan.shader"},     {AATexts::kMode3Shader, "AntialiasingEdgeFast.shader"},
    {AATexts::kMode4Shader, "AntialiasingEdgeThreshold.shader"}, {AATexts::kMode5Shader, "AntialiasingNormalFilter.shader"},
    {AATexts::kMode6Shader, "AntialiasingDirectionalLuma.shader"},
};

class LensEffectsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUITest::SetUp();
        saved = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(GetGraphicsCaps());
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        ASSERT_TRUE(ListShader(*mapper, made, EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource()));
        for (const NamedShader& shader : {NamedShader{FisheyeTexts::kShader, "Fisheye.shader"}, NamedShader{OverlayTexts::kShader, "ScreenOverlay.shader"},
                                          NamedShader{VignetteTexts::kVignetteShader, "Vignette.shader"},
                                          NamedShader{VignetteTexts::kChromaticShader, "ChromaticAberration.shader"},
                                          NamedShader{BloomTexts::kSeparableBlurShader, "BloomSeparableBlur.shader"}})
            ASSERT_TRUE(ListShader(*mapper, made, shader.name, ShaderSource(shader.file))) << shader.file << " bakes";
        EffectTestKit::InstallEffectRenderLoop();
        SetScreenSize(1136, 640);
        eye = GameObject::New(String("Eye"));
        eye->AddComponent<Camera>();
        source = Take(1136, 640);
        destination = Take(1136, 640);
    }
    void TearDown() override
    {
        RenderTexture::set_active(nullptr);
        for (const Ref<RenderTexture>& texture : taken)
            RenderTexture::ReleaseTemporary(texture);
        taken.clear();
        source = destination = nullptr;
        eye = nullptr;
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = saved;
        GameUITest::TearDown();
    }
    // The antialiasing shaders but those of the modes named.
    void ListAAShaders(const std::set<int>& missing = {})
    {
        for (int mode = 0; mode < Antialiasing::kModeCount; ++mode)
            if (!missing.count(mode))
                ASSERT_TRUE(ListShader(*mapper, made, kAAShaders[mode].name, ShaderSource(kAAShaders[mode].file)))
                    << kAAShaders[mode].file << " bakes";
    }
    Ref<RenderTexture> Take(int width, int height)
    {
        taken.push_back(RenderTexture::GetTemporary(width, height, 0));
        static_cast<::RenderTexture*>(taken.back()->GetCachedPtr())->Create();
        return taken.back();
    }
    // The programs of each draw `work` makes, in order.
    std::vector<std::string> Draws(const std::function<void()>& work)
    {
        recorder->Log().Clear();
        work();
        std::vector<std::string> programs;
        for (const GfxCall& call : recorder->Log().Calls())
            if (call.op == "SetShadersThreadable")
                programs.push_back(call.args.substr(0, call.args.find(']') + 1));
        return programs;
    }
    std::vector<std::string> BlitDraws(const Ref<ReravUveruv::Material>& material, int pass)
    {
        return Draws([&] { Graphics::Blit(source, destination, material, pass); });
    }
    std::vector<std::string> CopyDraws()
    {
        return Draws([&] { Graphics::Blit(source, destination); });
    }
    static std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The pool emptied and a new source and destination made: the next run makes every texture it takes.
    void FreshPool()
    {
        RenderTexture::set_active(nullptr);
        for (const Ref<RenderTexture>& texture : taken)
            RenderTexture::ReleaseTemporary(texture);
        taken.clear();
        GetRenderBufferManager().Cleanup();
        source = Take(1136, 640);
        destination = Take(1136, 640);
    }
    void TakeLogs() { UILibraryTests::RecordingLogHandler::Entries().clear(); }

    GraphicsCaps saved;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    std::vector<Ref<RenderTexture>> taken;
    Ref<GameObject> eye;
    Ref<RenderTexture> source, destination;
};

// [SECTION] Antialiasing

TEST_F(LensEffectsTest, AntialiasingRunsTheChosenModeWithItsPassesAndCopiesAnyOtherMode)
{
    ListAAShaders();
    const Ref<Antialiasing> aa = eye->AddComponent<Antialiasing>();
    ASSERT_TRUE(aa->CheckResources());
    for (int mode = 0; mode < Antialiasing::kModeCount; ++mode)
    {
        aa->mode = mode;
        EXPECT_TRUE(IsLive(aa->CurrentAAMaterial())) << "mode " << mode;
    }

    struct Case
    {
        int mode;
        bool sharp, alternate;
        std::vector<std::pair<int, int>> blits; // (mode, pass), -1 every pass
    };
    const std::vector<Case> cases = {
        {1, false, false, {{1, -1}}}, {3, false, false, {{3, -1}}}, {2, false, false, {{2, -1}}}, {0, false, false, {{0, -1}}},
        {5, false, false, {{5, -1}}}, {6, false, false, {{6, 0}, {6, 1}}}, {6, true, false, {{6, 0}, {6, 2}}},
        {4, false, false, {{4, 0}}}, {4, false, true, {{4, 1}}},
    };
    for (const Case& c : cases)
    {
        aa->mode = c.mode;
        aa->dlaaSharp = c.sharp;
        aa->showGeneratedNormals = c.alternate;
        std::vector<std::string> expected;
        for (const auto& [mode, pass] : c.blits)
        {
            aa->mode = mode;
            expected = Joined(expected, BlitDraws(aa->CurrentAAMaterial(), pass));
        }
        aa->mode = c.mode;
        EXPECT_EQ(expected, Draws([&] { aa->OnRenderImage(source, destination); })) << "mode " << c.mode << " sharp " << c.sharp;
    }

    aa->mode = 1;
    aa->OnRenderImage(source, destination);
    EXPECT_FLOAT_EQ(0.05f, aa->mode1Material->GetFloat(String(AATexts::kEdgeThresholdMin)));
    EXPECT_FLOAT_EQ(0.2f, aa->mode1Material->GetFloat(String(AATexts::kEdgeThreshold)));
    EXPECT_FLOAT_EQ(4.0f, aa->mode1Material->GetFloat(String(AATexts::kEdgeSharpness)));

    for (const int outside : {9, -1})
    {
        aa->mode = outside;
        EXPECT_FALSE(aa->CurrentAAMaterial());
        EXPECT_EQ(CopyDraws(), Draws([&] { aa->OnRenderImage(source, destination); })) << "mode " << outside;
    }
    TakeLogs();
}

TEST_F(LensEffectsTest, AModeWithoutItsShaderCopiesAndLeavesAntialiasingOn)
{
    ListAAShaders({3});
    const Ref<Antialiasing> aa = eye->AddComponent<Antialiasing>();
    aa->mode = 3;
    EXPECT_EQ(CopyDraws(), Draws([&] { aa->OnRenderImage(source, destination); })) << "a mode without its material copies";
    EXPECT_TRUE(aa->get_enabled());
    EXPECT_TRUE(aa->isSupported);
    TakeLogs();
}

TEST_F(LensEffectsTest, WithoutTheModeFiveShaderAntialiasingSwitchesOffAndCopies)
{
    ListAAShaders({5});
    const Ref<Antialiasing> without = eye->AddComponent<Antialiasing>();
    without->mode = 1;
    EXPECT_FALSE(without->CheckResources());
    EXPECT_FALSE(without->get_enabled());
    EXPECT_EQ(CopyDraws(), Draws([&] { without->OnRenderImage(source, destination); }));
    TakeLogs();
}

// [SECTION] Fisheye, overlay and vignette

TEST_F(LensEffectsTest, TheFisheyeBendsByTheAspectAndTheOverlayDrawsItsBlendModesPass)
{
    const Ref<Fisheye> fisheye = eye->AddComponent<Fisheye>();
    fisheye->OnRenderImage(source, destination);
    const Vector4 bend = fisheye->fisheyeMaterial->GetVector(Shader::PropertyToID(String(FisheyeTexts::kIntensity)));
    EXPECT_NEAR(0.013867f, bend.x, 1e-6f);
    EXPECT_FLOAT_EQ(0.0078125f, bend.y);
    EXPECT_NEAR(0.013867f, bend.z, 1e-6f);
    EXPECT_FLOAT_EQ(0.0078125f, bend.w);

    const Ref<ScreenOverlay> overlay = eye->AddComponent<ScreenOverlay>();
    EXPECT_EQ(ScreenOverlay::kOverlay, overlay->blendMode);
    overlay->intensity = 0.5f;
    ASSERT_TRUE(overlay->CheckResources());
    for (int mode = ScreenOverlay::kAdditive; mode <= ScreenOverlay::kAlphaBlend; ++mode)
    {
        overlay->blendMode = mode;
        const std::vector<std::string> pass = BlitDraws(overlay->overlayMaterial, mode);
        EXPECT_EQ(pass, Draws([&] { overlay->OnRenderImage(source, destination); })) << "blend mode " << mode;
    }
    EXPECT_FLOAT_EQ(0.5f, overlay->overlayMaterial->GetFloat(String(BloomTexts::kIntensity)));
    EXPECT_EQ(Vector4(1, 0, 0, 1), overlay->overlayMaterial->GetVector(Shader::PropertyToID(String(OverlayTexts::kUvTransform))));
}

TEST_F(LensEffectsTest, TheVignettesPrepassRunsOnlyForBlurOrIntensityAndBlursAtHalfSizeTwiceEachWay)
{
    const Ref<VignetteAndChromaticAberration> vignette = eye->AddComponent<VignetteAndChromaticAberration>();
    ASSERT_TRUE(vignette->CheckResources());
    const auto& chromatic = vignette->chromAberrationMaterial;

    vignette->intensity = 0;
    vignette->blur = 0;
    FreshPool();
    EXPECT_EQ(BlitDraws(chromatic, VignetteAndChromaticAberration::kSimplePass),
              Draws([&] { vignette->OnRenderImage(source, destination); }))
        << "the final pass alone, reading the source";
    EXPECT_TRUE(EffectTestKit::SurfaceSizes(recorder->Log()).empty()) << "no texture taken";
    vignette->mode = VignetteAndChromaticAberration::kAdvanced;
    EXPECT_EQ(BlitDraws(chromatic, VignetteAndChromaticAberration::kAdvancedPass),
              Draws([&] { vignette->OnRenderImage(source, destination); }));

    vignette->mode = VignetteAndChromaticAberration::kSimple;
    vignette->intensity = 0.375f;
    vignette->blur = 0.5f;
    FreshPool();
    const std::vector<std::string> draws = Draws([&] { vignette->OnRenderImage(source, destination); });
    const std::vector<std::string> sizes = EffectTestKit::SurfaceSizes(recorder->Log());
    const std::vector<std::string> blurPass = BlitDraws(vignette->separableBlurMaterial, -1);
    const std::vector<std::string> vignettePass = BlitDraws(vignette->vignetteMaterial, 0);
    std::vector<std::string> expected = BlitDraws(chromatic, 0);
    for (int i = 0; i < 4; ++i)
        expected = Joined(expected, blurPass);
    expected = Joined(Joined(expected, vignettePass), BlitDraws(chromatic, VignetteAndChromaticAberration::kSimplePass));
    EXPECT_EQ(expected, draws) << "down-sample, four blurs, the vignette, the aberration";
    // The vignette's image at full size, the blur's at half size (pooled, so at least two).
    EXPECT_EQ(1, std::count(sizes.begin(), sizes.end(), std::string("1136 x 640")));
    EXPECT_LE(2, std::count(sizes.begin(), sizes.end(), std::string("568 x 320")));
    EXPECT_EQ(sizes.size(), size_t(std::count(sizes.begin(), sizes.end(), std::string("1136 x 640")) +
                                   std::count(sizes.begin(), sizes.end(), std::string("568 x 320"))));
    EXPECT_FLOAT_EQ(0.375f, vignette->vignetteMaterial->GetFloat(String(VignetteTexts::kIntensity)));
    EXPECT_FLOAT_EQ(0.5f, vignette->vignetteMaterial->GetFloat(String(VignetteTexts::kBlur)));
    EXPECT_FLOAT_EQ(4.0f, chromatic->GetFloat(String(VignetteTexts::kLuminance)));
    EXPECT_EQ(Vector4(-2.5f, 2.5f, 0, 0), chromatic->GetVector(Shader::PropertyToID(String(VignetteTexts::kBlurDistance))));
    const Vector4 offsets = vignette->separableBlurMaterial->GetVector(Shader::PropertyToID(String(BloomTexts::kOffsets)));
    EXPECT_FLOAT_EQ(0.75f / 512.0f / (1136.0f / 640.0f), offsets.x) << "the last blur runs across";
    EXPECT_EQ(0.0f, offsets.y);

    vignette->luminanceDependency = 0;
    vignette->OnRenderImage(source, destination);
    EXPECT_TRUE(std::isfinite(chromatic->GetFloat(String(VignetteTexts::kLuminance))));
}

TEST_F(LensEffectsTest, TheFourEffectsHaveTheirMenuPaths)
{
    const auto menu = &EffectTestKit::MenuPathOf;
    EXPECT_EQ("Image Effects/Other/Antialiasing", menu(ScriptRuntime::ClassOf<Antialiasing>()));
    EXPECT_EQ("Image Effects/Displacement/Fisheye", menu(ScriptRuntime::ClassOf<Fisheye>()));
    EXPECT_EQ("Image Effects/Other/Screen Overlay", menu(ScriptRuntime::ClassOf<ScreenOverlay>()));
    EXPECT_EQ("Image Effects/Camera/Vignette and Chromatic Aberration", menu(ScriptRuntime::ClassOf<VignetteAndChromaticAberration>()));
}
}
}
