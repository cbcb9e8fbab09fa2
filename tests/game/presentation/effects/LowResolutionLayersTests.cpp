// The low-resolution layers on the UI harness's recording device, with their shaders baked from the
// game's sources: one 1136 x 640 frame of the camera through the fog, the lens dirt and the
// off-screen particles (the sizes, the values they set, the hidden camera's settings, every pooled
// texture back), the full-size path, the distortion map, the second camera's layer, the copies
// when a shader or camera is missing, and the distance collider's switch. On OpenGL ES, a space
// scene through the fog chain against its golden.
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LowResolutionLayers.h"
#include "game/util/Liveness.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace FogTexts = Protocol::Presentation::Fog;
namespace DirtTexts = Protocol::Presentation::LensDirt;
namespace ParticleTexts = Protocol::Presentation::OffScreenParticles;
namespace DistortionTexts = Protocol::Presentation::Distortion;
namespace MultiTexts = Protocol::Presentation::MultiResolution;

constexpr int32_t kParticleLayer = 8, kDistortionLayer = 9, kFogLayer = 10;

// The mapper that lists the shaders by name, the pooled render textures and the mesh renderers.
const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] {
    EffectTestKit::RegisterEffectClasses();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}, true);

using EffectTestKit::ShaderSource;

// The shaders of the fog chain and the other layers, baked and listed by name; destroyed on Drop.
struct EffectShaders
{
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    Ref<Shader> fog, dirt, downsample, composite, distortion, multi;

    Ref<Shader> List(const char* name, const std::string& source)
    {
        return EffectTestKit::ListShader(*mapper, made, name, source);
    }
    bool Load()
    {
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        List(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
        fog = List(FogTexts::kShader, ShaderSource("AlphaSortedFog.shader"));
        dirt = List(DirtTexts::kShader, ShaderSource("LensDirt.shader"));
        downsample = List(ParticleTexts::kDownsampleShader, ShaderSource("OffScreenDepthDownsample.shader"));
        composite = List(ParticleTexts::kCompositeShader, ShaderSource("OffScreenParticleComposite.shader"));
        distortion = List(DistortionTexts::kShader, ShaderSource("Distortion.shader"));
        multi = List(MultiTexts::kShader, ShaderSource("MultiResolutionComposite.shader"));
        return fog && dirt && downsample && composite && distortion && multi;
    }
    void Drop()
    {
        fog = dirt = downsample = composite = distortion = multi = nullptr;
        SetManagerPtrInContext(kScriptMapper, nullptr);
        for (int id : made)
            DestroySingleObject(Object::IDToPointer(id));
        made.clear();
    }
};

// The player's camera path with its Graphics.DrawTexture (the particles' debug view).
void UsePlayerCameraPath()
{
    GameUITests::UsePlayerCameraPath();
    ScriptDrawingServices drawing = GetScriptDrawingServices();
    drawing.drawGUITexture = static_cast<void (*)(const Rectf&, Texture*, const Rectf&, int, int, int, int, ColorRGBA32,
                                                  Korvo::Material*)>(&DrawGUITexture);
    SetScriptDrawingServices(drawing);
}

void DropPlayerCameraPath()
{
    ScriptDrawingServices drawing = GetScriptDrawingServices();
    drawing.drawGUITexture = nullptr;
    SetScriptDrawingServices(drawing);
    GameUITests::DropPlayerCameraPath();
}

std::vector<std::string> KeywordsOf(const Ref<Material>& material)
{
    std::vector<std::string> names;
    for (const String& keyword : *material->get_shaderKeywords())
        names.push_back(keyword.ToUTF8());
    return names;
}

::Camera& Native(const Ref<Camera>& camera) { return *static_cast<::Camera*>(camera->GetCachedPtr()); }

class LowResolutionLayersTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ExtraClasses);
        GameUITest::SetUp();
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(caps);
        ASSERT_TRUE(shaders.Load()) << "the effect shaders bake";
        UsePlayerCameraPath();
        SetScreenSize(1136, 640);
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        camera->set_cullingMask(~((1 << kParticleLayer) | (1 << kDistortionLayer)));
    }
    void TearDown() override
    {
        eye = nullptr;
        camera = nullptr;
        DropPlayerCameraPath();
        shaders.Drop();
        GetGraphicsCaps() = saved;
        GameUITest::TearDown();
    }
    Ref<OffScreenParticleCamera> AddParticles()
    {
        const Ref<OffScreenParticleCamera> particles = eye->AddComponent<OffScreenParticleCamera>();
        particles->downsampleLayers = 1 << kParticleLayer;
        particles->downsampleDepthFastShader = shaders.downsample;
        particles->compositeShader = shaders.composite;
        return particles;
    }
    // The sizes of the colour surfaces the device made, "w x h" each, in order.
    std::vector<std::string> SurfaceSizes() const
    {
        return EffectTestKit::SurfaceSizes(recorder->Log());
    }
    int CountOps(const char* op) const
    {
        const auto& calls = recorder->Log().Calls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const GfxCall& call) { return call.op == op; }));
    }
    // Targets set on the texture's colour surface since the log was cleared.
    int WritesTo(const Ref<RenderTexture>& texture) const { return EffectTestKit::WritesTo(*recorder, texture); }
    void ExpectNoLogLines()
    {
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    }
    static Ref<RenderTexture> MadeTemporary(int width, int height)
    {
        const Ref<RenderTexture> texture = RenderTexture::GetTemporary(width, height, 24);
        static_cast<::RenderTexture*>(texture->GetCachedPtr())->Create();
        return texture;
    }

    GraphicsCaps saved;
    EffectShaders shaders;
    Ref<GameObject> eye;
    Ref<Camera> camera;
};

// [SECTION] The fog chain's frame

TEST_F(LowResolutionLayersTest, OneFrameThroughFogLensDirtAndOffScreenParticlesSetsTheirSizesAndValues)
{
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    fog->shader = shaders.fog;
    fog->maskLayers = 1 << kFogLayer;
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    const Ref<OffScreenParticleCamera> particles = AddParticles();
    eye->AddComponent<StencilCapture>();
    EXPECT_EQ(ReravUveruv::DepthTextureMode::Depth, camera->get_depthTextureMode());
    {
        const Ref<GameObject> other = GameObject::New(String("Other"));
        const Ref<Camera> normals = other->AddComponent<Camera>();
        normals->set_enabled(false);
        normals->set_depthTextureMode(ReravUveruv::DepthTextureMode::DepthNormals);
        other->AddComponent<OffScreenParticleCamera>();
        EXPECT_EQ(3, int(normals->get_depthTextureMode())) << "the depth bit added, the other kept";
        ReravUveruv::Object::DestroyImmediate(other);
    }
    particles->clearColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
    particles->depthThreshold = 0.002f;

    recorder->Log().Clear();
    RunFrames(2); // the first at the new screen size; the second reuses the first's textures
    ExpectNoLogLines();

    const std::vector<std::string> sizes = SurfaceSizes();
    const auto count = [&](const char* size) { return int(std::count(sizes.begin(), sizes.end(), std::string(size))); };
    EXPECT_EQ(1, count("142 x 80")) << "the fog mask, an eighth, made once";
    EXPECT_EQ(2, count("284 x 160")) << "the lens dirt's two blur textures";
    EXPECT_EQ(2, count("568 x 320")) << "the low depth and the particles, made once";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "every pooled texture is back";
    ASSERT_TRUE(IsLive(fog->material) && IsLive(dirt->material));
    ASSERT_TRUE(IsLive(fog->material->GetTexture(String(FogTexts::kMask))));
    EXPECT_EQ(142, fog->material->GetTexture(String(FogTexts::kMask))->get_width());

    // The downsample's texel vector comes from the width twice; the composite's from the low size.
    ASSERT_TRUE(IsLive(particles->downsampleMaterial) && IsLive(particles->compositeMaterial));
    const Vector4 texel = particles->downsampleMaterial->GetVector(Shader::PropertyToID(String(ParticleTexts::kTexel)));
    EXPECT_FLOAT_EQ(1.0f / 1136.0f, texel.x);
    EXPECT_FLOAT_EQ(1.0f / 1136.0f, texel.y);
    const Ref<Material> composite = particles->compositeMaterial;
    const Vector4 lowTexel = composite->GetVector(Shader::PropertyToID(String(ParticleTexts::kLowTexel)));
    EXPECT_FLOAT_EQ(1.0f / 568.0f, lowTexel.x);
    EXPECT_FLOAT_EQ(1.0f / 320.0f, lowTexel.y);
    EXPECT_FLOAT_EQ(0.0f, lowTexel.z);
    const Vector4 lowSize = composite->GetVector(Shader::PropertyToID(String(ParticleTexts::kLowSize)));
    EXPECT_FLOAT_EQ(568.0f, lowSize.x);
    EXPECT_FLOAT_EQ(320.0f, lowSize.y);
    EXPECT_FLOAT_EQ(32.0f, composite->GetFloat(String(ParticleTexts::kDepthScale)));
    EXPECT_FLOAT_EQ(0.002f, composite->GetFloat(String(ParticleTexts::kThreshold)));
    EXPECT_EQ(568, composite->GetTexture(String(ParticleTexts::kParticles))->get_width());
    EXPECT_EQ(std::vector<std::string>{ParticleTexts::kHighQualityKeyword}, KeywordsOf(composite));
    // The lens dirt's threshold is another material's property of the same name.
    EXPECT_FLOAT_EQ(1.0f, dirt->material->GetFloat(String(DirtTexts::kThreshold)));

    // The hidden camera: disabled, under the effect, on the particle layers, cleared to a clear colour.
    const Ref<Camera> hidden = particles->particleCamera;
    ASSERT_TRUE(IsLive(hidden));
    EXPECT_FALSE(hidden->get_enabled());
    EXPECT_EQ(ParticleTexts::kCameraObject, hidden->get_gameObject()->get_name().ToUTF8());
    EXPECT_EQ(eye->get_transform().Get(), hidden->get_transform()->get_parent().Get());
    EXPECT_EQ(1 << kParticleLayer, hidden->get_cullingMask());
    EXPECT_EQ(ReravUveruv::CameraClearFlags::SolidColor, hidden->get_clearFlags());
    EXPECT_EQ(ReravUveruv::DepthTextureMode::None, hidden->get_depthTextureMode());
    EXPECT_FALSE(Native(hidden).GetOcclusionCulling());
    EXPECT_FLOAT_EQ(0.0f, particles->clearColor.a) << "the clear colour's alpha is stored back as 0";
    EXPECT_FLOAT_EQ(0.3f, particles->clearColor.g);
    EXPECT_FLOAT_EQ(0.0f, hidden->get_backgroundColor().a);
    EXPECT_FLOAT_EQ(0.4f, hidden->get_backgroundColor().b);
    EXPECT_EQ(camera->get_fieldOfView(), hidden->get_fieldOfView()) << "the main camera's settings copied";

    particles->hiQualityUpsample = false;
    RunFrames(1);
    EXPECT_TRUE(KeywordsOf(composite).empty());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(LowResolutionLayersTest, FactorZeroDrawsTheParticleLayersIntoTheDestinationWithoutClearing)
{
    const Ref<OffScreenParticleCamera> particles = AddParticles();
    particles->factor = 0;
    const Ref<RenderTexture> source = MadeTemporary(1136, 640), destination = MadeTemporary(1136, 640);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    recorder->Log().Clear();
    particles->OnRenderImage(source, destination);
    ExpectNoLogLines();
    ASSERT_TRUE(IsLive(particles->particleCamera));
    EXPECT_EQ(destination.Get(), particles->particleCamera->get_targetTexture().Get());
    EXPECT_EQ(ReravUveruv::CameraClearFlags::Nothing, particles->particleCamera->get_clearFlags());
    EXPECT_EQ(1 << kParticleLayer, particles->particleCamera->get_cullingMask());
    EXPECT_EQ(0, CountOps("CreateRenderColorSurface")) << "no low-resolution buffers";
    EXPECT_GE(WritesTo(destination), 2) << "the copy, then the layers' render";
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());

    // A negative factor takes the same full-size path; a huge one never asks for a 0-pixel texture.
    particles->factor = -3;
    particles->OnRenderImage(source, destination);
    EXPECT_EQ(destination.Get(), particles->particleCamera->get_targetTexture().Get());
    particles->factor = 100000;
    recorder->Log().Clear();
    particles->OnRenderImage(source, destination);
    EXPECT_EQ(std::vector<std::string>({"1 x 1", "1 x 1"}), SurfaceSizes());
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

// The textures the debug views draw, and where, through the script drawing service.
struct DrawnTile
{
    const Texture* texture;
    Rectf place;
};
std::vector<DrawnTile>& DrawnTiles()
{
    static std::vector<DrawnTile> s_Tiles;
    return s_Tiles;
}
void RecordTile(const Rectf& place, Texture* texture, const Rectf&, int, int, int, int, ColorRGBA32, Korvo::Material*)
{
    DrawnTiles().push_back({texture, place});
}

TEST_F(LowResolutionLayersTest, TheDebugViewDrawsThreeTilesAndDisablingRemakesTheMaterials)
{
    ScriptDrawingServices drawing = GetScriptDrawingServices();
    drawing.drawGUITexture = &RecordTile;
    SetScriptDrawingServices(drawing);
    DrawnTiles().clear();
    const Ref<OffScreenParticleCamera> particles = AddParticles();
    const Ref<RenderTexture> source = MadeTemporary(1136, 640), destination = MadeTemporary(1136, 640);
    particles->OnRenderImage(source, destination);
    EXPECT_TRUE(DrawnTiles().empty());
    particles->debugOptions.debugDrawBuffers = true;
    particles->OnRenderImage(source, destination);
    ExpectNoLogLines();
    ASSERT_EQ(3u, DrawnTiles().size()) << "the low depth, the source and the particles";
    const auto native = [](const Ref<RenderTexture>& texture) { return static_cast<const Texture*>(texture->GetCachedPtr()); };
    EXPECT_NE(native(source), DrawnTiles()[0].texture);
    EXPECT_EQ(native(source), DrawnTiles()[1].texture);
    const float places[3][2] = {{0, 0}, {0, 128}, {128, 128}};
    for (int i = 0; i < 3; ++i)
    {
        const Rectf& place = DrawnTiles()[size_t(i)].place;
        EXPECT_EQ(std::vector<float>({places[i][0], places[i][1], 128, 128}),
                  std::vector<float>({place.x, place.y, place.width, place.height})) << "tile " << i;
    }

    const Ref<DistortionImageEffect> distortion = eye->AddComponent<DistortionImageEffect>();
    distortion->shader = shaders.distortion;
    distortion->debugOptions.debugDrawBuffers = true;
    distortion->Start();
    DrawnTiles().clear();
    distortion->OnRenderImage(source, destination);
    ASSERT_EQ(1u, DrawnTiles().size()) << "the map";
    EXPECT_EQ(128.0f, DrawnTiles()[0].place.width);
    DrawnTiles().clear();

    const Ref<Material> first = particles->compositeMaterial;
    particles->set_enabled(false);
    EXPECT_FALSE(IsLive(first)) << "destroyed at once";
    EXPECT_FALSE(IsLive(particles->downsampleMaterial));
    particles->set_enabled(true);
    particles->OnRenderImage(source, destination);
    EXPECT_TRUE(IsLive(particles->compositeMaterial) && IsLive(particles->downsampleMaterial)) << "remade on the next render";
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

// [SECTION] Distortion and the second camera

TEST_F(LowResolutionLayersTest, TheDistortionMapIsRenderedSmallOnANeutralBackgroundAndDisplacesTheImage)
{
    const Ref<DistortionImageEffect> distortion = eye->AddComponent<DistortionImageEffect>();
    distortion->shader = shaders.distortion;
    distortion->distortionLayers = 1 << kDistortionLayer;
    distortion->distortionScale = 0.05f;
    recorder->Log().Clear();
    RunFrames(2);
    ExpectNoLogLines();
    EXPECT_EQ(ReravUveruv::DepthTextureMode::Depth, camera->get_depthTextureMode());
    const std::vector<std::string> sizes = SurfaceSizes();
    EXPECT_EQ(1, int(std::count(sizes.begin(), sizes.end(), std::string("568 x 320"))));
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    ASSERT_TRUE(IsLive(distortion->material));
    EXPECT_FLOAT_EQ(0.05f, distortion->material->GetFloat(String(DistortionTexts::kScale)));
    EXPECT_EQ(320, distortion->material->GetTexture(String(DistortionTexts::kMap))->get_height());

    const Ref<Camera> hidden = distortion->distortionCamera;
    ASSERT_TRUE(IsLive(hidden));
    EXPECT_FALSE(hidden->get_enabled());
    EXPECT_EQ(eye->get_transform().Get(), hidden->get_transform()->get_parent().Get());
    EXPECT_EQ(1 << kDistortionLayer, hidden->get_cullingMask());
    const Color background = hidden->get_backgroundColor();
    EXPECT_EQ(std::vector<float>({0.5f, 0.5f, 1.0f, 0.0f}),
              std::vector<float>({background.r, background.g, background.b, background.a}));
    EXPECT_EQ(ReravUveruv::CameraClearFlags::SolidColor, hidden->get_clearFlags());
    EXPECT_EQ(kRenderPathVertex, Native(hidden).GetRenderingPath()) << "the vertex-lit path";
    EXPECT_EQ(ReravUveruv::DepthTextureMode::None, hidden->get_depthTextureMode());
    EXPECT_FALSE(Native(hidden).GetOcclusionCulling());

    const Ref<Material> first = distortion->material;
    distortion->set_enabled(false);
    EXPECT_FALSE(IsLive(first));
    distortion->set_enabled(true);
    RunFrames(1);
    EXPECT_TRUE(IsLive(distortion->material));
}

TEST_F(LowResolutionLayersTest, TheSecondCameraDrawsSmallFromTheEffectsPlaceOverTheImage)
{
    eye->get_transform()->set_position(Vector3(1, 2, 3));
    eye->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 30, 0));
    const Ref<MultiResolutionRender> multi = eye->AddComponent<MultiResolutionRender>();
    multi->shader = shaders.multi;
    const Ref<Camera> second = GameObject::New(String("Far"))->AddComponent<Camera>();
    second->set_enabled(false);
    second->set_depthTextureMode(ReravUveruv::DepthTextureMode::Depth);
    multi->secondCamera = second;
    recorder->Log().Clear();
    RunFrames(2);
    ExpectNoLogLines();
    const std::vector<std::string> sizes = SurfaceSizes();
    EXPECT_EQ(1, int(std::count(sizes.begin(), sizes.end(), std::string("284 x 160")))) << "a quarter by default";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_LT(Vector3::Distance(Vector3(1, 2, 3), second->get_transform()->get_position()), 1e-5f);
    EXPECT_GT(ReravUveruv::Quaternion::Dot(eye->get_transform()->get_rotation(), second->get_transform()->get_rotation()), 0.9999f);
    EXPECT_EQ(ReravUveruv::DepthTextureMode::None, second->get_depthTextureMode());
    ASSERT_TRUE(IsLive(multi->material));
    const Ref<Material> first = multi->material;
    multi->set_enabled(false);
    EXPECT_FALSE(IsLive(first));
    EXPECT_FALSE(multi->material);
}

// [SECTION] Effects that cannot run

TEST_F(LowResolutionLayersTest, WithoutAShaderOrCameraEachEffectCopiesItsSource)
{
    const Ref<OffScreenParticleCamera> particles = eye->AddComponent<OffScreenParticleCamera>();
    const Ref<DistortionImageEffect> distortion = eye->AddComponent<DistortionImageEffect>();
    const Ref<MultiResolutionRender> multi = eye->AddComponent<MultiResolutionRender>();
    distortion->Start();
    const Ref<RenderTexture> source = MadeTemporary(64, 32), destination = MadeTemporary(64, 32);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    for (int frame = 0; frame < 2; ++frame)
    {
        recorder->Log().Clear();
        particles->OnRenderImage(source, destination);
        distortion->OnRenderImage(source, destination);
        multi->OnRenderImage(source, destination);
        EXPECT_EQ(3, WritesTo(destination)) << "each copied its source";
        using UILibraryTests::RecordingLogHandler;
        EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Log, ParticleTexts::kMissingDownsampleShader)) << frame;
        EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Log, ParticleTexts::kMissingCompositeShader)) << frame;
        EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Log, DistortionTexts::kMissingShader)) << frame;
        ExpectNoLogLines();
        RecordingLogHandler::Entries().clear();
    }
    EXPECT_FALSE(IsLive(particles->particleCamera) || IsLive(distortion->distortionCamera)) << "nothing else happens";

    // One shader missing logs that one; a shader without a camera passes through silently.
    particles->compositeShader = shaders.composite;
    multi->shader = shaders.multi;
    recorder->Log().Clear();
    particles->OnRenderImage(source, destination);
    multi->OnRenderImage(source, destination);
    EXPECT_EQ(2, WritesTo(destination));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Log, ParticleTexts::kMissingDownsampleShader));
    ExpectNoLogLines();
    EXPECT_FALSE(multi->material);
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

// [SECTION] Inspector texts and the distance collider

TEST_F(LowResolutionLayersTest, TheInspectorTooltipsAreTheQuotedOnes)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* field;
        const char* tooltip;
    };
    const char* factor = "How much should we scale down the rendering. Lower scales have greater chances of artifacting, "
                         "but better performance";
    const char* debug = "Draws buffers in top-left side of screen for debugging";
    ScriptingClass* particles = ScriptRuntime::ClassOf<OffScreenParticleCamera>();
    ScriptingClass* distortion = ScriptRuntime::ClassOf<DistortionImageEffect>();
    const Case cases[] = {
        {particles, "downsampleLayers", "Layer to render in low resolution"},
        {particles, "factor", factor},
        {particles, "hiQualityUpsample",
         "Use hiquality upsample, which does a branch in the shader and is a bit slower, but fixes some issues"},
        {particles, "depthThreshold", "Depth threshold for hi quality upsample; essentially an edge width for when to "
                                      "use standard bilinear instead of uv offsets"},
        {particles, "clearColor", "Clear color for particle camera"},
        {particles, "downsampleDepthFastShader", "Shader for downsampling"},
        {particles, "compositeShader", "Shader for upsampling"},
        {particles, "debugDrawBuffers", debug},
        {distortion, "distortionLayers", "Layer to render in low resolution"},
        {distortion, "factor", factor},
        {distortion, "debugDrawBuffers", debug},
    };
    ScriptingClass* tooltipClass = ScriptRuntime::ClassOf<ReravUveruv::TooltipAttribute>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        ScriptingField* field = scripting_class_get_field_from_name(c.klass, c.field);
        ASSERT_NE(field, nullptr);
        std::vector<std::string> tips;
        for (const ScriptingAttribute& attribute : field->attributes)
            if (attribute.klass == tooltipClass)
            {
                Ref<ScriptingObject> made(attribute.make());
                tips.push_back(static_cast<ReravUveruv::TooltipAttribute*>(made.Get())->tooltip.ToUTF8());
            }
        EXPECT_EQ(std::vector<std::string>{c.tooltip}, tips);
    }
    ScriptingField* threshold = scripting_class_get_field_from_name(particles, "depthThreshold");
    for (const ScriptingAttribute& attribute : threshold->attributes)
        if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::RangeAttribute>())
        {
            Ref<ScriptingObject> made(attribute.make());
            EXPECT_FLOAT_EQ(0.0001f, static_cast<ReravUveruv::RangeAttribute*>(made.Get())->min);
            EXPECT_FLOAT_EQ(0.01f, static_cast<ReravUveruv::RangeAttribute*>(made.Get())->max);
        }
}

TEST_F(LowResolutionLayersTest, TheDistanceColliderIsOnWithinItsDistanceOfThePoint)
{
    ScriptPhysicsWorld physics;
    const Ref<GameObject> station = GameObject::New(String("Station"));
    const Ref<ReravUveruv::BoxCollider> box = ScriptPhysicsWorld::AddBox(station);
    const Ref<DistanceCollider> near = station->AddComponent<DistanceCollider>();
    near->enableDistance = 10.0f;
    near->referencePoint = Vector3(0, 0, 5);
    RunFrames(1);
    ASSERT_EQ(static_cast<ReravUveruv::Collider*>(box.Get()), near->collider.Get()) << "found at start";
    const auto* collider = static_cast<::Collider*>(box->GetCachedPtr());
    struct Case
    {
        float z;
        bool on;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{15.0f, true}, {15.01f, false}, {5.0f, true}, {-5.0f, true}, {-5.01f, false}, {nan, false}};
    for (const Case& c : cases)
    {
        station->get_transform()->set_position(Vector3(0, 0, c.z));
        near->Update();
        EXPECT_EQ(c.on, collider->GetEnabled()) << "at z " << c.z;
    }
}

// [SECTION] The space scene on OpenGL ES

// The flat colour with a shadow-caster pass first, which the camera's depth pass draws with.
std::string UnlitWithCaster()
{
    std::string source = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/GoldenShaders/Test-UnlitColor.shader");
    const std::string caster = "  Pass {\n    Tags { \"LightMode\" = \"ShadowCaster\" }\n    Cull Off ZTest LEqual ZWrite On\n"
                               "    Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" vertex \"\" } "
                               "SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
                               "    Program \"fp\" {\n"
                               "      SubProgram \"gles \" { \"#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                               "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(0.0); }\n#endif\n\" }\n"
                               "      SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                               "#endif\n#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
                               "void main() { _glesFragData = vec4(0.0); }\n#endif\n\" }\n    }\n  }\n";
    const size_t pass = source.find("  Pass {");
    if (pass != std::string::npos)
        source.insert(pass, caster);
    return source;
}

// A space scene on the harness's 360 x 640 screen on OpenGL ES: a near and a far slab in the main camera's view, fogged
// by distance (the fog mask cleared to a fog colour with full alpha, so fog lies on all geometry),
// the lens dirt's glow, and two bright particle sprites drawn by the off-screen particle camera at
// half size, composited over the scene.
class LowResolutionLayersPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        eye = nullptr;
        DropPlayerCameraPath();
        shaders.Drop();
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    Ref<GameObject> Slab(const char* name, const Ref<Material>& material, Vector3 position, float half, int32_t layer)
    {
        const Ref<GameObject> slab = GameObject::New(String(name));
        slab->set_layer(layer);
        slab->get_transform()->set_position(position);
        slab->AddComponent<ReravUveruv::MeshFilter>()->set_mesh(CodeBuiltShip::Box(half));
        slab->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(material);
        return slab;
    }
    Ref<Material> Unlit(const Ref<Shader>& shader, Color color)
    {
        const Ref<Material> material = Material::New(shader);
        material->SetColor(String("_Color"), color);
        return material;
    }
    EffectShaders shaders;
    Ref<GameObject> eye;
};

TEST_P(LowResolutionLayersPictureTest, ASpaceSceneThroughFogLensDirtAndOffScreenParticles)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_ExtraClasses);
    UsePlayerCameraPath();
    ASSERT_TRUE(shaders.Load());
    const Ref<Shader> unlit = shaders.List("Test/UnlitColor", UnlitWithCaster());
    ASSERT_TRUE(unlit);

    eye = GameObject::New(String("Eye"));
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color(0.02f, 0.02f, 0.08f, 1));
    Native(camera).SetNear(0.5f);
    Native(camera).SetFar(60.0f);
    camera->set_cullingMask(~(1 << kParticleLayer));
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    fog->shader = shaders.fog;
    fog->maskColor = Color(0.35f, 0.45f, 0.7f, 1);
    fog->maskLayers = 1 << kFogLayer; // nothing there: the mask is its clear colour
    fog->fogDistance = 40.0f;
    fog->fogStrength = 1.0f;
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    dirt->threshold = 0.6f;
    dirt->intensity = 0.8f;
    dirt->keyword = false;
    dirt->SetKeyword();
    const Ref<OffScreenParticleCamera> particles = eye->AddComponent<OffScreenParticleCamera>();
    particles->downsampleLayers = 1 << kParticleLayer;
    particles->downsampleDepthFastShader = shaders.downsample;
    particles->compositeShader = shaders.composite;
    eye->AddComponent<StencilCapture>();

    // The hull close by, a station far off, and two sprites between them.
    Slab("Hull", Unlit(unlit, Color(0.8f, 0.3f, 0.2f, 1)), Vector3(-0.8f, -1.0f, 5.0f), 0.6f, 0);
    Slab("Station", Unlit(unlit, Color(0.8f, 0.3f, 0.2f, 1)), Vector3(2.0f, 3.0f, 30.0f), 4.0f, 0);
    Slab("Spark", Unlit(unlit, Color(1.0f, 0.95f, 0.6f, 1)), Vector3(0.4f, 0.2f, 8.0f), 0.35f, kParticleLayer);
    Slab("Ember", Unlit(unlit, Color(0.4f, 1.0f, 0.7f, 1)), Vector3(-0.6f, 1.4f, 10.0f), 0.3f, kParticleLayer);
    RunFrames(3);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "fog_chain_space_scene"));
}

INSTANTIATE_TEST_SUITE_P(Levels, LowResolutionLayersPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         &EffectTestKit::LevelName);
}
}
