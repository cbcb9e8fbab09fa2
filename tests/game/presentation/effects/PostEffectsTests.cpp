// The image effect frame on the UI harness's recording device: the device and shader checks of
// PostEffectsBase and what they switch off, the smaller ImageEffectBase, the distortion helper's
// properties on an upside-down texture, the drawing helpers' quads, and the grid meshes.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/GridMeshes.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Mesh.h"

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
using ReravUveruv::DepthTextureMode;
using ReravUveruv::GameObject;
using ReravUveruv::HideFlags;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector2;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Presentation;

constexpr int kWarning = 2, kLog = 3;

// The harness's recorded log lines of one type, and taking them.
struct EffectLog
{
    static std::vector<std::string> Messages(int type)
    {
        std::vector<std::string> lines;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            if (int(entry.type) == type)
                lines.push_back(entry.message);
        return lines;
    }
    static int TakeAll(int type)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        const auto kept = std::remove_if(entries.begin(), entries.end(),
                                         [type](const UILibraryTests::LoggedEntry& e) { return int(e.type) == type; });
        const int taken = int(entries.end() - kept);
        entries.erase(kept, entries.end());
        return taken;
    }
};
constexpr int kHalfFormat = 2; // half-float ARGB

// An effect whose check asks for what the test says.
class CheckingEffect final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(CheckingEffect, PostEffectsBase)
public:
    bool CheckResources() override { return isSupported; }
};

const char* const kTestImage = "EffectFrameTests.dll";
void RegisterTestClasses(ScriptRuntime::ImageBuilder& image) { image.Class<CheckingEffect>("", "CheckingEffect"); }

class PostEffectsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage(kTestImage))
            ScriptRuntime::RegisterImage(kTestImage, &RegisterTestClasses);
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[kHalfFormat] = true;
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        effect = eye->AddComponent<CheckingEffect>();
        shader = UIMaterial()->get_shader();
    }
    void TearDown() override
    {
        Quads::Cleanup();
        Triangles::Cleanup();
        // The pool's textures belong to this test's device.
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        GetGraphicsCaps() = saved;
        EXPECT_EQ(std::vector<std::string>(), log.Messages(0)) << "no errors";
        eye = nullptr;
        camera = nullptr;
        effect = nullptr;
        shader = nullptr;
        GameUITest::TearDown();
    }

    EffectLog log;
    GraphicsCaps saved;
    Ref<GameObject> eye;
    Ref<Camera> camera;
    Ref<CheckingEffect> effect;
    Ref<Shader> shader;
};

TEST_F(PostEffectsTest, CheckSupportSwitchesOffWhatTheDeviceLacks)
{
    struct Case
    {
        const char* name;
        bool depthTextures, halfTextures, imageEffects, needDepth, needHdr;
        bool supported;
        int depthMode; // after the check, from DepthNormals
    };
    const Case cases[] = {
        {"depth asked and there", true, true, true, true, false, true, 3},
        {"depth asked, missing", false, true, true, true, false, false, 2},
        {"no depth asked", false, true, true, false, false, true, 2},
        {"HDR asked, missing", true, false, true, false, true, false, 2},
        {"HDR asked and there", true, true, true, false, true, true, 2},
        {"no image effects", true, true, false, true, false, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextureFormat[kRTFormatDepth] = c.depthTextures;
        caps.supportsRenderTextureFormat[kHalfFormat] = c.halfTextures;
        caps.npotRenderTextures = c.imageEffects ? 2 : 0;
        camera->set_depthTextureMode(DepthTextureMode::DepthNormals);
        effect->set_enabled(true);
        EXPECT_EQ(c.supported, effect->CheckSupport(c.needDepth, c.needHdr));
        EXPECT_EQ(c.supported, effect->isSupported);
        EXPECT_EQ(c.supported, effect->get_enabled());
        EXPECT_EQ(c.depthMode, int(camera->get_depthTextureMode()));
        EXPECT_EQ(c.halfTextures, effect->supportHDRTextures);
    }
    GetGraphicsCaps().npotRenderTextures = 2;
    effect->set_enabled(true);
    EXPECT_TRUE(effect->CheckSupport());
    EXPECT_FALSE(effect->Dx11Support()) << "the recording device runs no compute shaders";
}

TEST_F(PostEffectsTest, MaterialsAreMadeOnceAndAMissingShaderSwitchesTheEffectOff)
{
    const Ref<Material> made = effect->CreateMaterial(shader, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(shader.Get(), made->get_shader().Get());
    EXPECT_EQ(HideFlags::DontSave, made->get_hideFlags());
    EXPECT_EQ(52, int(made->get_hideFlags()));
    EXPECT_EQ(made.Get(), effect->CreateMaterial(shader, made).Get()) << "a fitting material is kept";
    EXPECT_EQ(made.Get(), effect->CheckShaderAndCreateMaterial(shader, made).Get());
    const Ref<Material> other = Material::New(shader);
    const Ref<Material> fresh = effect->CheckShaderAndCreateMaterial(shader, UIMaterial());
    EXPECT_TRUE(fresh && fresh.Get() != made.Get() && fresh.Get() != other.Get());
    EXPECT_EQ(fresh.Get(), effect->CheckShaderAndCreateMaterial(shader, fresh).Get());
    EXPECT_TRUE(effect->get_enabled());

    // Without a shader: one line per check; CreateMaterial leaves the effect on.
    EXPECT_FALSE(effect->CreateMaterial(nullptr, made));
    EXPECT_TRUE(effect->get_enabled());
    EXPECT_EQ(1, log.TakeAll(kLog));
    EXPECT_FALSE(effect->CheckShaderAndCreateMaterial(nullptr, made));
    EXPECT_FALSE(effect->get_enabled());
    const std::vector<std::string> lines = log.Messages(kLog);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find(Texts::kMissingShaderPrefix)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("Eye")) << "names the component";
    log.TakeAll(kLog);
}

TEST_F(PostEffectsTest, NotSupportedAndReportAutoDisableSwitchOffButCheckShaderDoesNot)
{
    EXPECT_FALSE(effect->CheckShader(shader)) << "false even for a supported shader";
    EXPECT_TRUE(effect->get_enabled());
    EXPECT_TRUE(effect->isSupported);
    EXPECT_EQ(1, log.TakeAll(kLog));

    effect->NotSupported();
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->isSupported);
    effect->ReportAutoDisable();
    const std::vector<std::string> warnings = log.Messages(kWarning);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(0u, warnings[0].find(Texts::kAutoDisablePrefix));
    log.TakeAll(kWarning);

    // Enabling again makes it supported; the base check only warns.
    effect->set_enabled(true);
    EXPECT_TRUE(effect->isSupported);
    EXPECT_TRUE(effect->PostEffectsBase::CheckResources());
    EXPECT_EQ(1, log.TakeAll(kWarning));
}

TEST_F(PostEffectsTest, ImageEffectBaseMakesItsMaterialOnceAndDestroysItWhenDisabled)
{
    const Ref<ImageEffectBase> base = eye->AddComponent<ImageEffectBase>();
    RunFrames(1);
    EXPECT_FALSE(base->get_enabled()) << "no shader";

    const Ref<ImageEffectBase> shaded = eye->AddComponent<ImageEffectBase>();
    shaded->shader = shader;
    RunFrames(1);
    EXPECT_TRUE(shaded->get_enabled());
    const Ref<Material> material = shaded->get_material();
    ASSERT_TRUE(material);
    EXPECT_EQ(61, int(material->get_hideFlags()));
    EXPECT_EQ(material.Get(), shaded->get_material().Get());
    shaded->set_enabled(false);
    EXPECT_FALSE(IsLive(material)) << "destroyed at once";
}

TEST_F(PostEffectsTest, RenderDistortionMirrorsTheCentreOnAnUpsideDownTexture)
{
    const Ref<Material> material = Material::New(shader);
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(64, 32);
    const Ref<RenderTexture> destination = RenderTexture::GetTemporary(64, 32);
    ASSERT_TRUE(source && destination);
    const auto distort = [&] {
        ImageEffects::RenderDistortion(material, source, destination, 90.0f, Vector2(0.25f, 0.2f), Vector2(0.5f, 0.4f));
    };
    distort();
    Vector4 centre = material->GetVector(Shader::PropertyToID(String(Texts::kCenterRadius)));
    EXPECT_FLOAT_EQ(0.2f, centre.y);
    EXPECT_FLOAT_EQ(90.0f * 0.017453292f, material->GetFloat(String(Texts::kAngle)));

    GetGraphicsCaps().textureOriginAtBottom = false;
    static_cast<::RenderTexture*>(source->GetCachedPtr())->CorrectVerticalTexelSize(false);
    ASSERT_LT(source->get_texelSize().y, 0.0f);
    distort();
    centre = material->GetVector(Shader::PropertyToID(String(Texts::kCenterRadius)));
    EXPECT_FLOAT_EQ(0.25f, centre.x);
    EXPECT_FLOAT_EQ(0.8f, centre.y);
    EXPECT_FLOAT_EQ(0.5f, centre.z);
    EXPECT_FLOAT_EQ(0.4f, centre.w);
    EXPECT_FLOAT_EQ(-90.0f * 0.017453292f, material->GetFloat(String(Texts::kAngle)));
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

TEST_F(PostEffectsTest, TheObsoleteBlitsSayWhatToUse)
{
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(16, 16);
    const Ref<RenderTexture> destination = RenderTexture::GetTemporary(16, 16);
    ImageEffects::Blit(source, destination);
    ImageEffects::BlitWithMaterial(Material::New(shader), source, destination);
    EXPECT_EQ((std::vector<std::string>{"Use Graphics.Blit(source,dest) instead",
                                        "Use Graphics.Blit(source, destination, material) instead"}),
              log.Messages(kWarning));
    log.TakeAll(kWarning);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

TEST_F(PostEffectsTest, TheHelperDrawsItsQuadsWithEveryPassAndWritesNoDestination)
{
    const Ref<PostEffectsHelper> helper = eye->AddComponent<PostEffectsHelper>();
    helper->OnRenderImage(nullptr, nullptr);
    EXPECT_EQ(1, log.TakeAll(kLog));

    const Ref<RenderTexture> target = RenderTexture::GetTemporary(32, 16);
    const Ref<Material> material = Material::New(shader);
    recorder->Log().Clear();
    PostEffectsHelper::DrawBorder(target, material);
    const size_t borderDraws = recorder->Log().Count("ImmediateEnd");
    recorder->Log().Clear();
    effect->DrawBorder(target, material);
    EXPECT_EQ(borderDraws, recorder->Log().Count("ImmediateEnd")) << "the base draws the same border";
    EXPECT_EQ(size_t(material->get_passCount()), borderDraws) << "one batch of four quads per pass";
    recorder->Log().Clear();
    PostEffectsHelper::DrawLowLevelQuad(0, 1, 0, 1, target, target, material);
    PostEffectsHelper::DrawLowLevelPlaneAlignedWithCamera(2.0f, target, target, material, camera);
    EXPECT_EQ(2 * size_t(material->get_passCount()), recorder->Log().Count("ImmediateEnd"));
    EXPECT_EQ(target.Get(), material->GetTexture(String(Texts::kMainTexture)).Get());
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(PostEffectsTest, GridMeshesSplitAtTheirLimitAndAreKept)
{
    const Quads::Meshes quads = Quads::GetMeshes(200, 200);
    ASSERT_EQ(4u, quads->GetLength());
    const int expected[] = {10833, 10833, 10833, 7501};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i] * 4, (*quads)[i]->get_vertexCount());
        EXPECT_EQ(expected[i] * 6, int((*quads)[i]->get_triangles()->GetLength()));
        EXPECT_EQ(52, int((*quads)[i]->get_hideFlags()));
    }
    EXPECT_TRUE(Quads::HasMeshes());
    EXPECT_EQ(quads.Get(), Quads::GetMeshes(200, 200).Get()) << "the same array for the same size";

    const Triangles::Meshes triangles = Triangles::GetMeshes(200, 200);
    ASSERT_EQ(2u, triangles->GetLength());
    EXPECT_EQ(21666 * 3, (*triangles)[0]->get_vertexCount());
    EXPECT_EQ(18334 * 3, (*triangles)[1]->get_vertexCount());

    Ref<ReravUveruv::Mesh> first = (*quads)[0];
    Quads::Cleanup();
    EXPECT_FALSE(IsLive(first));
    EXPECT_FALSE(Quads::HasMeshes());
    EXPECT_EQ(0u, Quads::GetMeshes(0, 5)->GetLength()) << "an empty grid makes no mesh";
}

TEST_F(PostEffectsTest, AGridCellsCornersShareItsPosition)
{
    // Cells 2 to 4 of a 4 x 2 grid: (2,0), (3,0) and (0,1).
    const Ref<ReravUveruv::Mesh> quads = Quads::GetMesh(3, 2, 4, 2);
    const auto positions = quads->get_vertices();
    const auto uv = quads->get_uv();
    const auto cells = quads->get_uv2();
    const auto indices = quads->get_triangles();
    ASSERT_EQ(12u, positions->GetLength());
    const Vector2 corners[] = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
    const Vector2 expected[] = {Vector2(0.5f, 0), Vector2(0.75f, 0), Vector2(0, 0.5f)};
    for (size_t k = 0; k < 3; ++k)
        for (size_t c = 0; c < 4; ++c)
        {
            const size_t v = 4 * k + c;
            EXPECT_FLOAT_EQ(2 * expected[k].x - 1, (*positions)[v].x);
            EXPECT_FLOAT_EQ(2 * expected[k].y - 1, (*positions)[v].y);
            EXPECT_FLOAT_EQ(1, (*positions)[v].z);
            EXPECT_EQ(corners[c].x, (*uv)[v].x);
            EXPECT_EQ(corners[c].y, (*uv)[v].y);
            EXPECT_FLOAT_EQ(expected[k].x, (*cells)[v].x);
            EXPECT_FLOAT_EQ(expected[k].y, (*cells)[v].y);
        }
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6, 5, 6, 7}), std::vector<int32_t>(indices->begin() + 6, indices->begin() + 12));

    const Ref<ReravUveruv::Mesh> triangles = Triangles::GetMesh(2, 0, 4, 2);
    EXPECT_EQ(6, triangles->get_vertexCount());
    const auto triangleIndices = triangles->get_triangles();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), std::vector<int32_t>(triangleIndices->begin(), triangleIndices->end()));
}
}
}
