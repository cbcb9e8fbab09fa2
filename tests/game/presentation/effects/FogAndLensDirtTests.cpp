// The space scene's fog and lens dirt on the UI harness's recording device, with their shaders
// baked from the game's sources: one 1136 x 640 frame of the camera through both (the sizes, the
// passes and the values they set, every pooled texture back), the lens dirt's bright pass against
// the first effect's depth, the blur steps, and the copy either makes when it has no shader.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Image.h"
#include "game/util/Liveness.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace FogTexts = Protocol::Presentation::Fog;
namespace DirtTexts = Protocol::Presentation::LensDirt;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

using EffectTestKit::ListShader;
using EffectTestKit::ShaderSource;

class FogAndLensDirtTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUITest::SetUp();
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(caps);
        // The copy shader of the engine's blit and the effects' own, listed by name.
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        List(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
        fogShader = List(FogTexts::kShader, ShaderSource("AlphaSortedFog.shader"));
        dirtShader = List(DirtTexts::kShader, ShaderSource("LensDirt.shader"));
        ASSERT_TRUE(fogShader && dirtShader) << "the effect shaders bake";
        // The player's camera path: the render loop and the image-filter chain.
        EffectTestKit::InstallEffectRenderLoop();
        SetScreenSize(1136, 640);
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        camera->set_fieldOfView(60.0f);
    }
    void TearDown() override
    {
        eye = nullptr;
        camera = nullptr;
        fogShader = nullptr;
        dirtShader = nullptr;
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = saved;
        GameUITest::TearDown();
    }
    Ref<Shader> List(const char* name, const std::string& source) { return ListShader(*mapper, made, name, source); }
    // The sizes of the colour surfaces the device made, "w x h" each, in order.
    std::vector<std::string> SurfaceSizes() const
    {
        return EffectTestKit::SurfaceSizes(recorder->Log());
    }
    static int Count(const std::vector<std::string>& list, const std::string& item)
    {
        return int(std::count(list.begin(), list.end(), item));
    }

    GraphicsCaps saved;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    Ref<Shader> fogShader, dirtShader;
    Ref<GameObject> eye;
    Ref<Camera> camera;
};

TEST_F(FogAndLensDirtTest, OneFrameThroughFogAndLensDirtSetsTheirSizesAndValues)
{
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    fog->shader = fogShader;
    fog->fogStrength = 2.0f;
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    eye->AddComponent<StencilCapture>();
    dirt->threshold = 0.7f;
    dirt->chromaticAberration = 1.5f;
    dirt->intensity = 0.25f;
    ASSERT_TRUE(dirt->material) << "found its shader";
    EXPECT_EQ(61, int(dirt->material->get_hideFlags()));
    const Ref<ReravUveruv::Material> first = dirt->material;
    dirt->set_enabled(false);
    dirt->set_enabled(true);
    EXPECT_EQ(first.Get(), dirt->material.Get()) << "switching the effect makes no second material";
    const auto keywords = [&] {
        std::vector<std::string> names;
        for (const String& keyword : *dirt->material->get_shaderKeywords())
            names.push_back(keyword.ToUTF8());
        return names;
    };
    EXPECT_EQ(std::vector<std::string>{DirtTexts::kKeyword}, keywords());
    dirt->keyword = false;
    dirt->SetKeyword();
    EXPECT_TRUE(keywords().empty());
    recorder->Log().Clear();
    RunFrames(2); // the first at the new screen size; the second reuses the first's textures
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;

    const std::vector<std::string> sizes = SurfaceSizes();
    EXPECT_EQ(2, Count(sizes, "284 x 160")) << "the lens dirt's two blur textures, a quarter, made once";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "every pooled texture is back";
    EXPECT_EQ(1136, dirt->width);
    EXPECT_EQ(640, dirt->height);

    // The fog's values from the camera's frustum.
    const Ref<ReravUveruv::Material> fogMaterial = fog->material;
    ASSERT_TRUE(fogMaterial);
    const float nearClip = camera->get_nearClipPlane(), farClip = camera->get_farClipPlane();
    const float t = std::tan(30.0f * 0.017453292f);
    const float a = camera->get_aspect();
    EXPECT_NEAR(1136.0f / 640.0f, a, 1e-4f);
    const float scale = nearClip * std::sqrt(t * t * a * a + t * t + 1) * farClip / nearClip;
    const Vector4 distance = fogMaterial->GetVector(Shader::PropertyToID(String(FogTexts::kDistance)));
    EXPECT_FLOAT_EQ(1.0f / 200.0f, distance.x);
    EXPECT_NEAR(scale - 200.0f, distance.y, 1e-3f);
    EXPECT_FLOAT_EQ(0.02f, fogMaterial->GetFloat(String(FogTexts::kStrength)));
    const Ref<ReravUveruv::Texture> mask = fogMaterial->GetTexture(String(FogTexts::kMask));
    ASSERT_TRUE(IsLive(mask));
    EXPECT_EQ(142, mask->get_width()) << "the fog mask, an eighth of the screen";
    EXPECT_EQ(80, mask->get_height());
    // The corner rows, camera at rest looking down +z: top left, top right, bottom left, bottom right.
    const ShaderPropertySheet& sheet =
        static_cast<Korvo::Material*>(fogMaterial->GetCachedPtr())->GetSharedMaterialData().properties;
    const int cornersAt = sheet.FindPropertyOffset(Vistrel::FastPropertyName(FogTexts::kFrustumCorners), ShaderPropertySheet::kMatrix);
    ASSERT_GE(cornersAt, 0);
    const float* m = sheet.GetMatrixAt(cornersAt); // column by column
    const float signs[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(signs[row][0], std::copysign(1.0f, m[row])) << "row " << row << " x";
        EXPECT_EQ(signs[row][1], std::copysign(1.0f, m[4 + row])) << "row " << row << " y";
        EXPECT_GT(m[8 + row], 0.0f) << "row " << row << " ahead";
        EXPECT_NEAR(scale, std::sqrt(m[row] * m[row] + m[4 + row] * m[4 + row] + m[8 + row] * m[8 + row]), 1e-2f);
    }
    ASSERT_TRUE(IsLive(fog->fogCamera));
    EXPECT_FALSE(fog->fogCamera->get_enabled());
    EXPECT_EQ(eye->get_transform().Get(), fog->fogCamera->get_transform()->get_parent().Get());

    // The lens dirt's values.
    const Ref<ReravUveruv::Material> dirtMaterial = dirt->material;
    EXPECT_FLOAT_EQ(0.7f, dirtMaterial->GetFloat(String(DirtTexts::kThreshold)));
    EXPECT_FLOAT_EQ(1.5f, dirtMaterial->GetFloat(String(DirtTexts::kBrightScale)));
    EXPECT_FLOAT_EQ(0.25f, dirtMaterial->GetFloat(String(DirtTexts::kStrength)));
    const Vector4 offset = dirtMaterial->GetVector(Shader::PropertyToID(String(DirtTexts::kOffset)));
    EXPECT_FLOAT_EQ(6.0f / 1136.0f, offset.x) << "the last horizontal step, spread + 1";
    EXPECT_FLOAT_EQ(0.0f, offset.y);
}

TEST_F(FogAndLensDirtTest, TheBlurWidensOnTheLastIteration)
{
    struct Case
    {
        int iterations;
        std::vector<float> steps;
    };
    const Case cases[] = {{4, {5, 5, 5, 6}}, {1, {6}}, {2, {5, 6}}, {0, {}}};
    for (const Case& c : cases)
    {
        std::vector<float> steps;
        for (int i = 1; i <= c.iterations; ++i)
            steps.push_back(LensDirtiness::BlurTexels(i, c.iterations, 5.0f));
        EXPECT_EQ(c.steps, steps) << c.iterations << " iterations";
    }

    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    for (const int iterations : {1, 0, -3})
    {
        dirt->iterations = iterations;
        RunFrames(1);
    }
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(FogAndLensDirtTest, TheLensDirtRunsItsPassesInOrderAndOneIterationKeepsItsFirstTarget)
{
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    ASSERT_TRUE(dirt->material);
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(1136, 640);
    const Ref<RenderTexture> destination = RenderTexture::GetTemporary(1136, 640);
    const auto programs = [&] {
        std::vector<std::string> lines;
        for (const GfxCall& call : recorder->Log().Calls())
            if (call.op == "SetShadersThreadable")
                lines.push_back(call.args.substr(0, call.args.find(']') + 1));
        return lines;
    };
    // Each pass's programs, a copy between them so none is skipped as already bound.
    std::vector<std::string> passPrograms;
    for (int32_t pass = 0; pass < 4; ++pass)
    {
        ReravUveruv::Graphics::Blit(source, destination);
        recorder->Log().Clear();
        ReravUveruv::Graphics::Blit(source, destination, dirt->material, pass);
        ASSERT_EQ(1u, programs().size()) << "pass " << pass;
        passPrograms.push_back(programs()[0]);
    }

    const auto passOf = [&](const GfxCall& call) {
        if (call.op != "SetShadersThreadable")
            return -1;
        const auto found = std::find(passPrograms.begin(), passPrograms.end(), call.args.substr(0, call.args.find(']') + 1));
        return found == passPrograms.end() ? -1 : int(found - passPrograms.begin());
    };
    // The effect's own discards of the first blur target, between the downsample and the first blur
    // (the pool discards what it hands out before that).
    for (const int iterations : {1, 4})
    {
        dirt->iterations = iterations;
        dirt->OnRenderImage(source, destination); // the pool's textures made, so a discard reaches the device
        recorder->Log().Clear();
        dirt->OnRenderImage(source, destination);
        const std::vector<GfxCall>& calls = recorder->Log().Calls();
        std::vector<int> order;
        size_t downsampleAt = calls.size(), blurAt = calls.size();
        for (size_t k = 0; k < calls.size(); ++k)
        {
            const int pass = passOf(calls[k]);
            if (pass < 0)
                continue;
            if (pass == 1 && downsampleAt == calls.size())
                downsampleAt = k;
            if (pass == 3 && blurAt == calls.size())
                blurAt = k;
            if (order.empty() || order.back() != pass)
                order.push_back(pass);
        }
        EXPECT_EQ((std::vector<int>{0, 1, 3, 2}), order) << "bright, downsample, blur, composite; " << iterations;
        ASSERT_LT(downsampleAt, blurAt);
        std::string blurTarget;
        for (size_t k = downsampleAt; k < blurAt; ++k)
            if (calls[k].op == "SetRenderTargets")
                blurTarget = calls[k].args.substr(1, calls[k].args.find_first_of(" ]") - 1);
        int discards = 0;
        for (size_t k = downsampleAt; k < blurAt; ++k)
            discards += calls[k].op == "DiscardContents" && calls[k].args == blurTarget ? 1 : 0;
        if (iterations == 1)
            EXPECT_EQ(0, discards) << "one iteration writes its first target without discarding it";
        else
            EXPECT_EQ(1, discards) << iterations << " iterations discard the target before each write";
    }
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(FogAndLensDirtTest, TheLensDirtsBrightPassTestsAgainstTheFirstEffectsSource)
{
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    fog->shader = fogShader;
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    const Ref<StencilCapture> capture = eye->AddComponent<StencilCapture>();
    fog->Awake();
    const Ref<RenderTexture> cameraImage = RenderTexture::GetTemporary(1136, 640, 24);
    const Ref<RenderTexture> fogged = RenderTexture::GetTemporary(1136, 640, 24);
    const Ref<RenderTexture> final = RenderTexture::GetTemporary(1136, 640, 24);
    auto* native = static_cast<::RenderTexture*>(cameraImage->GetCachedPtr());
    native->Create();
    const std::string depth = "#" + std::to_string(recorder->IdOf(native->GetDepthSurfaceHandle().object));

    recorder->Log().Clear();
    fog->OnRenderImage(cameraImage, fogged);
    dirt->OnRenderImage(fogged, final);
    EXPECT_EQ(cameraImage.Get(), StencilCapture::get_originalSource().Get()) << "the first writer wins";
    int bound = 0;
    for (const GfxCall& call : recorder->Log().Calls())
        if (call.op == "SetRenderTargets" && call.args.find("], " + depth + ",") != std::string::npos)
            ++bound;
    EXPECT_GE(bound, 1) << "the camera image's depth under the bright pass\n" << recorder->Log().Filter({"SetRenderTargets"}).ToString();

    capture->OnPostRender();
    EXPECT_FALSE(StencilCapture::get_originalSource());
    StencilCapture::set_originalSource(fogged);
    StencilCapture::set_originalSource(final);
    EXPECT_EQ(fogged.Get(), StencilCapture::get_originalSource().Get());
    capture->OnPostRender();
    RenderTexture::set_active(nullptr);
    for (const Ref<RenderTexture>& texture : {cameraImage, fogged, final})
        RenderTexture::ReleaseTemporary(texture);
}

TEST_F(FogAndLensDirtTest, WithoutAShaderEitherEffectCopiesItsSource)
{
    SetManagerPtrInContext(kScriptMapper, nullptr); // no lens-dirt shader to find
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    EXPECT_FALSE(dirt->material);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Log, DirtTexts::kMissingShader));
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(64, 32);
    const Ref<RenderTexture> destination = RenderTexture::GetTemporary(64, 32);
    auto* target = static_cast<::RenderTexture*>(destination->GetCachedPtr());
    target->Create();
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    recorder->Log().Clear();
    fog->OnRenderImage(source, destination);
    dirt->OnRenderImage(source, destination);
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception)) << "no blit without a material";
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Error));
    EXPECT_EQ(2, EffectTestKit::WritesTo(*recorder, destination)) << "each copied its source into the destination\n" << recorder->Log().Filter({"SetRenderTargets"}).ToString();
    EXPECT_FALSE(IsLive(fog->fogCamera)) << "no mask is rendered without the fog shader";
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

TEST_F(FogAndLensDirtTest, TheMenuPathsAreTheInspectorsOnes)
{
    const auto menu = &EffectTestKit::MenuPathOf;
    EXPECT_EQ("Image Effects/Fog/AlphaSortedGlobalFog", menu(ScriptRuntime::ClassOf<AlphaSortedGlobalFog>()));
    EXPECT_EQ("Image Effects/Lens Dirtiness", menu(ScriptRuntime::ClassOf<LensDirtiness>()));
}

// On OpenGL ES: a bright panel on a dark field drawn by the effect camera, through the fog (its
// mask layers empty) and the lens dirt, whose glow spreads past the panel's edges.
class FogAndLensDirtPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        eye = nullptr;
        GameUITests::DropPlayerCameraPath();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        for (int id : made)
            DestroySingleObject(Object::IDToPointer(id));
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    std::vector<int> made;
    Ref<GameObject> eye;
};

TEST_P(FogAndLensDirtPictureTest, ABrightPanelGlowsThroughTheLensDirt)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_MapperClass);
    GameUITests::UsePlayerCameraPath(); // the fog's mask camera renders
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    ListShader(*mapper, made, EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
    const Ref<Shader> fogShader = ListShader(*mapper, made, FogTexts::kShader, ShaderSource("AlphaSortedFog.shader"));
    ASSERT_TRUE(ListShader(*mapper, made, DirtTexts::kShader, ShaderSource("LensDirt.shader")));
    ASSERT_TRUE(fogShader);

    eye = GameObject::New(String("Eye"));
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(ReravUveruv::Color(0.05f, 0.05f, 0.15f, 1));
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    fog->shader = fogShader;
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    dirt->threshold = 0.5f;
    dirt->intensity = 1.0f;
    dirt->keyword = false;
    dirt->SetKeyword();
    eye->AddComponent<StencilCapture>();

    const Ref<GameObject> canvas = EffectTestKit::CameraCanvas(camera);
    const Ref<GameObject> panel = Game::Screens::NewPanel("Panel", canvas);
    Game::Screens::Place(panel, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(60, 60));
    panel->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(1, 0.95f, 0.8f, 1));
    RunFrames(3);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "fog_lens_dirt"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FogAndLensDirtPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         &EffectTestKit::LevelName);
}
}
