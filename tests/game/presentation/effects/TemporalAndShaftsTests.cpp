// Temporal antialiasing, the sun shafts and the blurs on the UI harness's recording device, with
// their shaders baked from the game's sources: the jitter sequence, the history's ping-pong and
// recreation, the blend's values; the shafts' working sizes, iteration clamp, radius steps, the
// sun behind the camera and the skybox path's formats; the blurs' taps, shared material and sizes;
// the copy each makes without a shader. On OpenGL ES: goldens of the shafts and of eight frames of
// a static scene through the temporal blend.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/SunShaftsAndBlurs.h"
#include "game/presentation/effects/TemporalAntialiasing.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Matrix4x4;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace TaaTexts = Protocol::Presentation::TemporalAA;
namespace ShaftTexts = Protocol::Presentation::SunShafts;
namespace BlurTexts = Protocol::Presentation::Blur;
namespace OptimizedTexts = Protocol::Presentation::BlurOptimized;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] {
    EffectTestKit::RegisterEffectClasses();
    // The picture tests' shapes.
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_MeshFilter();
}, true);

using EffectTestKit::ListShader;
using EffectTestKit::ShaderSource;

// A matrix the material holds, as the shader reads it.
Matrix4x4 MatrixOf(const Ref<ReravUveruv::Material>& material, const char* name)
{
    const ShaderPropertySheet& sheet =
        static_cast<Korvo::Material*>(material->GetCachedPtr())->GetSharedMaterialData().properties;
    const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kMatrix);
    Matrix4x4 matrix;
    if (offset >= 0)
        std::copy(sheet.GetMatrixAt(offset), sheet.GetMatrixAt(offset) + 16, matrix.Data());
    return matrix;
}

Vector4 VectorOf(const Ref<ReravUveruv::Material>& material, const char* name)
{
    return material->GetVector(Shader::PropertyToID(String(name)));
}

// The effects' shaders, baked and listed with the engine's copy shader.
struct EffectShaders
{
    Ref<Shader> temporal, shafts, simpleClear, coneBlur, separableBlur;

    bool List(ScriptMapper& mapper, std::vector<int>& made)
    {
        ListShader(mapper, made, EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
        temporal = ListShader(mapper, made, TaaTexts::kShader, ShaderSource("TemporalAA.shader"));
        shafts = ListShader(mapper, made, ShaftTexts::kShader, ShaderSource("SunShafts.shader"));
        simpleClear = ListShader(mapper, made, ShaftTexts::kSimpleClearShader, ShaderSource("SimpleClear.shader"));
        coneBlur = ListShader(mapper, made, BlurTexts::kShader, ShaderSource("ConeTapBlur.shader"));
        separableBlur = ListShader(mapper, made, OptimizedTexts::kShader, ShaderSource("SeparableBlur.shader"));
        return temporal && shafts && simpleClear && coneBlur && separableBlur;
    }
    void Clear() { *this = EffectShaders(); }
};

class TemporalAndShaftsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUITest::SetUp();
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(caps);
        caps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = true;
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        ASSERT_TRUE(shaders.List(*mapper, made)) << "the effect shaders bake";
        EffectTestKit::InstallEffectRenderLoop();
        SetScreenSize(1136, 640);
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        camera->set_fieldOfView(60.0f);
    }
    void TearDown() override
    {
        RenderTexture::set_active(nullptr);
        for (const Ref<RenderTexture>& texture : taken)
            RenderTexture::ReleaseTemporary(texture);
        taken.clear();
        eye = nullptr;
        camera = nullptr;
        shaders.Clear();
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = saved;
        GameUITest::TearDown();
    }
    // A pooled texture the test holds until its end.
    Ref<RenderTexture> Take(int width, int height)
    {
        taken.push_back(RenderTexture::GetTemporary(width, height, 0));
        return taken.back();
    }
    // The sizes of the colour surfaces the device made since the log was cleared, "w x h" each.
    std::vector<std::string> SurfaceSizes() const
    {
        return EffectTestKit::SurfaceSizes(recorder->Log());
    }
    // The pool emptied, a new source and destination of that size made, and the log cleared: the
    // next effect run makes every texture it takes.
    std::pair<Ref<RenderTexture>, Ref<RenderTexture>> Fresh(int width, int height)
    {
        RenderTexture::set_active(nullptr);
        for (const Ref<RenderTexture>& texture : taken)
            RenderTexture::ReleaseTemporary(texture);
        taken.clear();
        GetRenderBufferManager().Cleanup();
        const Ref<RenderTexture> source = Take(width, height), destination = Take(width, height);
        for (const Ref<RenderTexture>& texture : {source, destination})
            static_cast<::RenderTexture*>(texture->GetCachedPtr())->Create();
        recorder->Log().Clear();
        return {source, destination};
    }
    void ExpectNoLogs()
    {
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            ADD_FAILURE() << int(entry.type) << ": " << entry.message;
        UILibraryTests::RecordingLogHandler::Entries().clear();
    }

    GraphicsCaps saved;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    EffectShaders shaders;
    std::vector<Ref<RenderTexture>> taken;
    Ref<GameObject> eye;
    Ref<Camera> camera;
};

// [SECTION] Temporal antialiasing

TEST_F(TemporalAndShaftsTest, TheJitterFollowsTheHaltonSequenceFromItsSecondPosition)
{
    EXPECT_FLOAT_EQ(0.375f, TemporalAA::Halton(6, 2));
    EXPECT_NEAR(0.777778f, TemporalAA::Halton(5, 3), 1e-6f);
    EXPECT_EQ(0.0f, TemporalAA::Halton(0, 3));
    // Frame indices 1 ... 7, 0 use positions 2 ... 8, 1.
    const float offsets[8][2] = {{-0.25f, 0.166667f},  {0.25f, -0.388889f}, {-0.375f, -0.055556f}, {0.125f, 0.277778f},
                                 {-0.125f, -0.277778f}, {0.375f, 0.055556f}, {-0.4375f, 0.388889f}, {0.0f, -0.166667f}};

    const Ref<TemporalAA> taa = eye->AddComponent<TemporalAA>();
    taa->shader = shaders.temporal;
    const Matrix4x4 unjittered = camera->get_projectionMatrix();
    const Ref<RenderTexture> source = Take(1136, 640), destination = Take(1136, 640);
    for (int frame = 0; frame < 9; ++frame)
    {
        taa->OnPreRender();
        const int row = frame % 8;
        EXPECT_EQ((frame + 1) % 8, taa->frameIndex);
        const Matrix4x4 jittered = camera->get_projectionMatrix();
        EXPECT_NEAR(offsets[row][0] / 1136.0f, jittered.Get(0, 2) - unjittered.Get(0, 2), 1e-6f) << "frame " << frame;
        EXPECT_NEAR(offsets[row][1] / 640.0f, jittered.Get(1, 2) - unjittered.Get(1, 2), 1e-6f) << "frame " << frame;
        EXPECT_EQ(unjittered.Get(0, 0), jittered.Get(0, 0));
        taa->OnRenderImage(source, destination);
        EXPECT_EQ(unjittered.Get(0, 2), camera->get_projectionMatrix().Get(0, 2)) << "reset after the blend";
        EXPECT_EQ(unjittered.Get(1, 2), camera->get_projectionMatrix().Get(1, 2));
    }
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, TheHistoryPingPongsAndIsRemadeWhenTheScreenGrows)
{
    const Ref<TemporalAA> taa = eye->AddComponent<TemporalAA>();
    taa->shader = shaders.temporal;
    const Ref<RenderTexture> source = Take(1136, 640), destination = Take(1136, 640);
    const auto history = [&] {
        return taa->material->GetTexture(String(TaaTexts::kHistory)).Get();
    };
    const auto frame = [&](const Ref<RenderTexture>& image) {
        taa->OnPreRender();
        taa->OnRenderImage(image, destination);
    };

    recorder->Log().Clear();
    frame(source);
    ASSERT_TRUE(IsLive(taa->historyA) && IsLive(taa->historyB));
    const std::vector<std::string> sizes = SurfaceSizes();
    ASSERT_LE(2u, sizes.size());
    EXPECT_EQ(std::vector<std::string>({"1136 x 640", "1136 x 640"}), std::vector<std::string>(sizes.begin(), sizes.begin() + 2))
        << "both histories at the screen's size";
    EXPECT_EQ(kDepthFormatNone, static_cast<::RenderTexture*>(taa->historyA->GetCachedPtr())->GetDepthFormat());
    EXPECT_EQ(source->get_format(), taa->historyA->get_format());
    EXPECT_EQ(source.Get(), history()) << "the first blend reads the image as its history";
    EXPECT_FALSE(taa->pingPong) << "and wrote history A";
    EXPECT_TRUE(taa->historyValid);
    const RenderTexture* a = taa->historyA.Get();
    const RenderTexture* b = taa->historyB.Get();
    frame(source);
    EXPECT_EQ(a, history()) << "the second reads A and writes B";
    frame(source);
    EXPECT_EQ(b, history()) << "the third reads B";
    EXPECT_EQ(a, taa->historyA.Get()) << "the textures live across frames";

    // The values of the blend.
    const Vector4 parameters = VectorOf(taa->material, TaaTexts::kParameters);
    EXPECT_FLOAT_EQ(0.8f, parameters.x);
    EXPECT_EQ(0.0f, parameters.y);
    EXPECT_FLOAT_EQ(1.0f / 24.0f, parameters.z);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, parameters.w);
    const Vector4 texel = VectorOf(taa->material, TaaTexts::kTexelSize);
    EXPECT_FLOAT_EQ(1.0f / 1136.0f, texel.x);
    EXPECT_FLOAT_EQ(1.0f / 640.0f, texel.y);
    // A camera that has not moved reprojects every pixel onto itself.
    const Matrix4x4 reprojection = MatrixOf(taa->material, TaaTexts::kReprojection);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, reprojection.Get(r, c), 1e-4f) << r << ", " << c;
    // A camera that moved: the previous view-projection times the inverse of the current one.
    const Matrix4x4 before = taa->getViewProjMatrix();
    eye->get_transform()->set_position(ReravUveruv::Vector3(1, 0, 0));
    frame(source);
    const Matrix4x4 expected = before * taa->getViewProjMatrix().inverse();
    const Matrix4x4 moved = MatrixOf(taa->material, TaaTexts::kReprojection);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], moved[i], 1e-4f) << i;

    // The screen grows: both textures go at once and come back at the new size, and that frame
    // reads the image again.
    SetScreenSize(1280, 720);
    const Ref<RenderTexture> larger = Take(1280, 720);
    const Ref<RenderTexture> oldA = taa->historyA;
    taa->OnPreRender();
    EXPECT_FALSE(IsLive(oldA)) << "destroyed at once";
    EXPECT_FALSE(taa->historyValid);
    taa->OnRenderImage(larger, destination);
    ASSERT_TRUE(IsLive(taa->historyA));
    EXPECT_EQ(1280, taa->historyA->get_width());
    EXPECT_EQ(720, taa->historyB->get_height());
    EXPECT_EQ(larger.Get(), history());
    // A smaller screen keeps them.
    SetScreenSize(640, 360);
    const RenderTexture* kept = taa->historyA.Get();
    frame(source);
    EXPECT_EQ(kept, taa->historyA.Get());

    // Switched off, the histories are scheduled for destruction and forgotten; the material stays.
    const Ref<RenderTexture> lastA = taa->historyA;
    taa->set_enabled(false);
    EXPECT_FALSE(taa->historyA);
    EXPECT_FALSE(taa->historyB);
    EXPECT_TRUE(IsLive(taa->material));
    RunFrames(1);
    EXPECT_FALSE(IsLive(lastA));
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, TheTemporalBlendRunsInTheCamerasChainAndReleasesNothingPooled)
{
    const Ref<TemporalAA> taa = eye->AddComponent<TemporalAA>();
    taa->shader = shaders.temporal;
    RunFrames(2);
    ASSERT_TRUE(IsLive(taa->historyA));
    const RenderTexture* a = taa->historyA.Get();
    recorder->Log().Clear();
    RunFrames(1);
    ExpectNoLogs();
    EXPECT_EQ(3, taa->frameIndex) << "jittered before each of the camera's renders";
    EXPECT_EQ(a, taa->historyA.Get());
    EXPECT_EQ(1136, taa->historyA->get_width());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(SurfaceSizes().empty()) << "a frame makes no texture";
}

TEST_F(TemporalAndShaftsTest, WithoutAShaderTheTemporalBlendCopiesAndStillJitters)
{
    const Ref<TemporalAA> taa = eye->AddComponent<TemporalAA>();
    const Matrix4x4 unjittered = camera->get_projectionMatrix();
    const Ref<RenderTexture> source = Take(64, 32), destination = Take(64, 32);
    taa->OnPreRender();
    EXPECT_NE(unjittered.Get(0, 2), camera->get_projectionMatrix().Get(0, 2));
    taa->OnRenderImage(source, destination);
    EXPECT_EQ(unjittered.Get(0, 2), camera->get_projectionMatrix().Get(0, 2));
    EXPECT_FALSE(taa->material);
    EXPECT_FALSE(taa->historyA) << "no history without the blend";
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception));
    RunFrames(1);
    ExpectNoLogs();
}

// [SECTION] Sun shafts

struct ShaftsRun
{
    int resolution;
    const char* size;
};

TEST_F(TemporalAndShaftsTest, TheShaftsWorkAtTheirResolutionsSize)
{
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    shafts->sunShaftsShader = shaders.shafts;
    shafts->simpleClearShader = shaders.simpleClear;
    const ShaftsRun runs[] = {{1, "568 x 320"}, {2, "1136 x 640"}, {0, "284 x 160"}, {7, "284 x 160"}};
    for (const ShaftsRun& run : runs)
    {
        shafts->resolution = run.resolution;
        shafts->radialBlurIterations = 2;
        const auto [source, destination] = Fresh(1136, 640);
        const size_t taken = GetRenderBufferManager().GetTakenCount();
        shafts->OnRenderImage(source, destination);
        EXPECT_EQ(std::vector<std::string>({run.size, run.size}), SurfaceSizes())
            << "resolution " << run.resolution << ": the mask and one blur texture, each reused";
        EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount()) << "every pooled texture is back";
    }
    EXPECT_TRUE(shafts->get_enabled());
    EXPECT_NE(0, int(camera->get_depthTextureMode()) & int(ReravUveruv::DepthTextureMode::Depth));
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, TheRadialIterationsAreClampedAndStoredAndTheRadiusSteps)
{
    EXPECT_FLOAT_EQ(2.5f * 6.0f / 768.0f, SunShafts::StepRadius(2.5f, 1));
    EXPECT_FLOAT_EQ(2.5f * 12.0f / 768.0f, SunShafts::StepRadius(2.5f, 2));
    struct Case
    {
        int iterations, stored;
    };
    const Case cases[] = {{9, 4}, {0, 1}, {-3, 1}, {3, 3}};
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    shafts->sunShaftsShader = shaders.shafts;
    shafts->simpleClearShader = shaders.simpleClear;
    const Ref<RenderTexture> source = Take(1136, 640), destination = Take(1136, 640);
    for (const Case& c : cases)
    {
        shafts->radialBlurIterations = c.iterations;
        shafts->OnRenderImage(source, destination);
        EXPECT_EQ(c.stored, shafts->radialBlurIterations) << c.iterations;
        // The vector after the last step: (2k + 2) * 6 / 768 of the radius for k = stored - 1.
        const Vector4 radius = VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kBlurRadius);
        EXPECT_FLOAT_EQ(2.5f * float(2 * c.stored * 6) / 768.0f, radius.x) << c.iterations;
        EXPECT_FLOAT_EQ(radius.x, radius.y);
    }
    const Vector4 threshold = VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kSunThreshold);
    EXPECT_FLOAT_EQ(0.87f, threshold.x);
    EXPECT_FLOAT_EQ(0.65f, threshold.z);
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, ASunBehindTheCameraCastsNoShafts)
{
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    shafts->sunShaftsShader = shaders.shafts;
    shafts->simpleClearShader = shaders.simpleClear;
    const Ref<GameObject> sun = GameObject::New(String("Sun"));
    shafts->sunTransform = sun->get_transform();
    const Ref<RenderTexture> source = Take(256, 128), destination = Take(256, 128);
    const auto sunColour = [&] { return VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kSunColor); };

    const ReravUveruv::Vector3 forward = eye->get_transform()->get_forward();
    sun->get_transform()->set_position(forward * 50.0f);
    shafts->OnRenderImage(source, destination);
    EXPECT_FLOAT_EQ(1.15f, sunColour().x) << "in front: the colour times the intensity";
    EXPECT_FLOAT_EQ(1.15f, sunColour().w);
    const Vector4 position = VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kSunPosition);
    EXPECT_NEAR(0.5f, position.x, 1e-4f);
    EXPECT_NEAR(50.0f, position.z, 1e-3f);
    EXPECT_FLOAT_EQ(0.75f, position.w);

    sun->get_transform()->set_position(forward * -50.0f);
    shafts->OnRenderImage(source, destination);
    const Vector4 behind = sunColour();
    EXPECT_EQ(0.0f, behind.x);
    EXPECT_EQ(0.0f, behind.y);
    EXPECT_EQ(0.0f, behind.z);
    EXPECT_EQ(0.0f, behind.w);
    EXPECT_LT(VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kSunPosition).z, 0.0f);

    shafts->sunTransform = nullptr;
    shafts->OnRenderImage(source, destination);
    const Vector4 centre = VectorOf(shafts->sunShaftsMaterial, ShaftTexts::kSunPosition);
    EXPECT_EQ(0.5f, centre.x) << "no sun: the screen's centre";
    EXPECT_EQ(0.5f, centre.y);
    EXPECT_EQ(0.0f, centre.z);
    EXPECT_FLOAT_EQ(1.15f, sunColour().x);
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, TheSkyboxPathComparesAgainstADefaultOrHdrRender)
{
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    shafts->sunShaftsShader = shaders.shafts;
    shafts->simpleClearShader = shaders.simpleClear;
    shafts->useDepthTexture = false;
    camera->set_depthTextureMode(ReravUveruv::DepthTextureMode::None);
    auto* native = static_cast<::Camera*>(camera->GetCachedPtr());
    for (const bool hdr : {false, true})
    {
        native->SetHDR(hdr);
        ASSERT_EQ(hdr, camera->get_hdr());
        const auto [source, destination] = Fresh(1136, 640);
        const size_t taken = GetRenderBufferManager().GetTakenCount();
        shafts->OnRenderImage(source, destination);
        const Ref<ReravUveruv::Texture> sky = shafts->sunShaftsMaterial->GetTexture(String(ShaftTexts::kSkybox));
        ASSERT_TRUE(sky);
        auto* skyTexture = static_cast<::RenderTexture*>(sky->GetCachedPtr());
        ASSERT_TRUE(skyTexture != nullptr);
        EXPECT_EQ(1136, skyTexture->GetWidth());
        EXPECT_EQ(hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : RenderTextureFormat(kRTFormatARGB32), skyTexture->GetColorFormat())
            << (hdr ? "format 9, the default HDR one" : "format 7, the default one");
        EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
        const std::vector<std::string> sizes = SurfaceSizes();
        EXPECT_EQ(1, std::count(sizes.begin(), sizes.end(), "1136 x 640")) << "the full-size sky render";
    }
    EXPECT_EQ(0, int(camera->get_depthTextureMode())) << "no depth asked for";
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, WithoutAShaderTheShaftsCopyAndSwitchOff)
{
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    const Ref<RenderTexture> source = Take(64, 32), destination = Take(64, 32);
    auto* target = static_cast<::RenderTexture*>(destination->GetCachedPtr());
    target->Create();
    recorder->Log().Clear();
    shafts->OnRenderImage(source, destination);
    EXPECT_FALSE(shafts->get_enabled());
    EXPECT_FALSE(shafts->sunShaftsMaterial);
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception));
    EXPECT_EQ(1, EffectTestKit::WritesTo(*recorder, destination)) << "the source copied into the destination";
    UILibraryTests::RecordingLogHandler::Entries().clear();
}

// [SECTION] Blurs

TEST_F(TemporalAndShaftsTest, TheConeBlurWorksAtAQuarterWithWideningTaps)
{
    const Ref<Blur> blur = eye->AddComponent<Blur>();
    blur->blurShader = shaders.coneBlur;
    EXPECT_FLOAT_EQ(0.5f, blur->TapOffset(0));
    EXPECT_FLOAT_EQ(1.1f, blur->TapOffset(1));
    EXPECT_FLOAT_EQ(1.7f, blur->TapOffset(2));
    const auto [source, destination] = Fresh(1136, 640);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    blur->OnRenderImage(source, destination);
    EXPECT_EQ(std::vector<std::string>({"284 x 160", "284 x 160"}), SurfaceSizes());
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    // The first tap of each multi-tap blit at the quad's first corner, in texels of its source.
    std::vector<float> taps;
    bool begun = false;
    for (const GfxCall& call : recorder->Log().Calls())
    {
        if (call.op == "ImmediateBegin")
            begun = true;
        else if (begun && call.op == "ImmediateTexCoord" && call.args.rfind("0, ", 0) == 0)
        {
            taps.push_back(std::stof(call.args.substr(3)));
            begun = false;
        }
    }
    ASSERT_EQ(4u, taps.size()) << "the downsample and three cone passes";
    EXPECT_NEAR(-1.0f / 1136.0f, taps[0], 1e-6f);
    EXPECT_NEAR(-0.5f / 284.0f, taps[1], 1e-6f);
    EXPECT_NEAR(-1.1f / 284.0f, taps[2], 1e-6f);
    EXPECT_NEAR(-1.7f / 284.0f, taps[3], 1e-6f);
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, EveryConeBlurSharesOneMaterial)
{
    const Ref<Blur> first = eye->AddComponent<Blur>();
    first->blurShader = shaders.coneBlur;
    const Ref<GameObject> other = GameObject::New(String("Other"));
    const Ref<Blur> second = other->AddComponent<Blur>();
    const Ref<ReravUveruv::Material> shared = first->get_material();
    ASSERT_TRUE(shared);
    EXPECT_EQ(52, int(shared->get_hideFlags()));
    EXPECT_EQ(shared.Get(), second->get_material().Get()) << "even without a shader of its own";
    second->Start();
    EXPECT_FALSE(second->get_enabled()) << "no blur shader of its own";
    first->Start();
    EXPECT_TRUE(first->get_enabled());
    first->set_enabled(false);
    EXPECT_FALSE(IsLive(shared)) << "destroyed at once";
    EXPECT_FALSE(second->get_material()) << "none to remake it from";
    const Ref<RenderTexture> source = Take(64, 32), destination = Take(64, 32);
    second->OnRenderImage(source, destination);
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception)) << "copied instead";
    const Ref<ReravUveruv::Material> remade = first->get_material();
    EXPECT_TRUE(IsLive(remade));
    EXPECT_NE(shared.Get(), remade.Get());
    UILibraryTests::RecordingLogHandler::Entries().clear();
}

TEST_F(TemporalAndShaftsTest, TheSeparableBlurWorksAtItsDownsample)
{
    const Ref<BlurOptimized> blur = eye->AddComponent<BlurOptimized>();
    blur->blurShader = shaders.separableBlur;
    blur->downsample = 2;
    struct Case
    {
        int iterations;
        float x;
        int surfaces;
    };
    // No iteration leaves the first vector; two end on (1 + 0.75, -1.75).
    const Case cases[] = {{0, 0.75f, 1}, {2, 1.75f, 2}};
    for (const Case& c : cases)
    {
        blur->blurIterations = c.iterations;
        const auto [source, destination] = Fresh(1136, 640);
        const size_t taken = GetRenderBufferManager().GetTakenCount();
        blur->OnRenderImage(source, destination);
        EXPECT_EQ(std::vector<std::string>(size_t(c.surfaces), "284 x 160"), SurfaceSizes()) << c.iterations;
        const Vector4 parameter = VectorOf(blur->blurMaterial, OptimizedTexts::kParameter);
        EXPECT_FLOAT_EQ(c.x, parameter.x) << c.iterations;
        EXPECT_FLOAT_EQ(-c.x, parameter.y) << c.iterations;
        EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    }
    // Out of range: the shift stays within the inspector's range and no side is 0.
    for (const int downsample : {-4, 40})
    {
        blur->downsample = downsample;
        const auto [source, destination] = Fresh(2, 2);
        blur->OnRenderImage(source, destination);
        const std::vector<std::string> expected(2, downsample < 0 ? "2 x 2" : "1 x 1");
        EXPECT_EQ(expected, SurfaceSizes()) << downsample;
    }
    const Ref<ReravUveruv::Material> material = blur->blurMaterial;
    blur->set_enabled(false);
    EXPECT_FALSE(IsLive(material));
    ExpectNoLogs();
}

TEST_F(TemporalAndShaftsTest, TheMenuPathsAreTheInspectorsOnes)
{
    const auto menu = &EffectTestKit::MenuPathOf;
    EXPECT_EQ("Image Effects/Rendering/Sun Shafts", menu(ScriptRuntime::ClassOf<SunShafts>()));
    EXPECT_EQ("Image Effects/Blur/Blur", menu(ScriptRuntime::ClassOf<Blur>()));
    EXPECT_EQ("Image Effects/Blur/Blur (Optimized)", menu(ScriptRuntime::ClassOf<BlurOptimized>()));
}

// [SECTION] Pictures

// On OpenGL ES: dark panels on a lit field drawn by the effect camera through a screen-space
// canvas, seen through the shafts or the temporal blend.
class TemporalAndShaftsPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        eye = nullptr;
        camera = nullptr;
        canvas = nullptr;
        shapes.clear();
        shaders.Clear();
        EffectTestKit::DropEffectRenderLoop(made);
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    // The camera on its object, its shaders listed; false without them.
    bool StartScene(ReravUveruv::Color background)
    {
        EffectTestKit::InstallEffectRenderLoop();
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        if (!shaders.List(*mapper, made))
            return false;
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(background);
        canvas = EffectTestKit::CameraCanvas(camera);
        return true;
    }
    void Panel(ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 size, ReravUveruv::Color colour, float degrees = 0)
    {
        const Ref<GameObject> panel = Game::Screens::NewPanel("Panel", canvas);
        Game::Screens::Place(panel, anchor, ReravUveruv::Vector2(0, 0), size);
        panel->get_transform()->set_localRotation(ReravUveruv::Quaternion::Euler(0, 0, degrees));
        panel->AddComponent<ReravUveruv::UI::Image>()->set_color(colour);
    }

    // A flat quad of the colour drawn through the camera's projection, `size` wide and high at
    // (x, y, z), turned about the view axis.
    void Shape(float x, float y, float z, float width, float height, float degrees, ReravUveruv::Color colour)
    {
        using ReravUveruv::Vector2;
        using ReravUveruv::Vector3;
        const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
        const auto vertices = ScriptRuntime::NewArray<Vector3>(4);
        const auto uvs = ScriptRuntime::NewArray<Vector2>(4);
        const auto colours = ScriptRuntime::NewArray<ReravUveruv::Color>(4);
        const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (size_t i = 0; i < 4; ++i)
        {
            (*vertices)[i] = Vector3(corners[i][0] * width, corners[i][1] * height, 0);
            (*uvs)[i] = Vector2(corners[i][0] + 0.5f, corners[i][1] + 0.5f);
            (*colours)[i] = colour;
        }
        const auto triangles = ScriptRuntime::NewArray<int32_t>(6);
        const int32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_vertices(vertices);
        mesh->set_uv(uvs);
        mesh->set_colors(colours);
        mesh->set_triangles(triangles);
        const Ref<GameObject> shape = GameObject::New(String("Shape"));
        shape->get_transform()->set_position(ReravUveruv::Vector3(x, y, z));
        shape->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 0, degrees));
        shape->AddComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(mesh);
        shape->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(ReravUveruv::Material::New(UIMaterial()));
        shapes.push_back(shape);
    }

    std::vector<int> made;
    EffectShaders shaders;
    Ref<GameObject> eye;
    Ref<Camera> camera;
    Ref<GameObject> canvas;
    std::vector<Ref<GameObject>> shapes;
};

TEST_P(TemporalAndShaftsPictureTest, LightStreamsPastDarkPanelsFromTheSun)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_MapperClass);
    ASSERT_TRUE(StartScene(ReravUveruv::Color(0.42f, 0.34f, 0.22f, 1)));
    const Ref<SunShafts> shafts = eye->AddComponent<SunShafts>();
    shafts->sunShaftsShader = shaders.shafts;
    shafts->simpleClearShader = shaders.simpleClear;
    shafts->useDepthTexture = false;
    shafts->sunThreshold = ReravUveruv::Color(0.1f, 0.1f, 0.1f, 1);
    shafts->sunShaftBlurRadius = 5.0f;
    shafts->sunShaftIntensity = 2.5f;
    Panel(ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(50, 50), ReravUveruv::Color(0.05f, 0.05f, 0.1f, 1), 20);
    Panel(ReravUveruv::Vector2(0.3f, 0.7f), ReravUveruv::Vector2(20, 70), ReravUveruv::Color(0.1f, 0.08f, 0.05f, 1));
    Panel(ReravUveruv::Vector2(0.72f, 0.35f), ReravUveruv::Vector2(60, 12), ReravUveruv::Color(0.1f, 0.08f, 0.05f, 1));
    RunFrames(2);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "sun_shafts"));
}

TEST_P(TemporalAndShaftsPictureTest, EightFramesOfAStillSceneSmoothItsEdges)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_MapperClass);
    ASSERT_TRUE(StartScene(ReravUveruv::Color(0.05f, 0.05f, 0.12f, 1)));
    const Ref<TemporalAA> taa = eye->AddComponent<TemporalAA>();
    taa->shader = shaders.temporal;
    Shape(0, 1.0f, 10, 3.0f, 2.0f, 17, ReravUveruv::Color(1, 0.9f, 0.6f, 1));
    Shape(0, -2.0f, 10, 4.0f, 0.08f, -8, ReravUveruv::Color(0.6f, 0.9f, 1, 1));
    // The device's first frame apart: the blend starts on a settled picture.
    taa->set_enabled(false);
    RunFrames(1);
    taa->set_enabled(true);
    taa->frameIndex = 0;
    RunFrames(8);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0, taa->frameIndex) << "eight jitter steps, back at the start";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "temporal_antialiasing"));
}

INSTANTIATE_TEST_SUITE_P(Levels, TemporalAndShaftsPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         &EffectTestKit::LevelName);
}
}
