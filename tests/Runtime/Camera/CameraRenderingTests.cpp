// The render manager's camera lists and frame passes and a camera's cull-and-render sequence on the
// recording device: depth order and pending changes, the current camera, displays, renderables and
// intermediate renderers; the rendering path, HDR and compositing decisions; the device set-up and
// built-in camera values; the depth textures; the clears; the camera events and render flags; the
// misuse messages; and scripts that disable or destroy cameras and renderers from their callbacks.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/CameraStandaloneRender.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Shared/CommandBufferRecorder.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Records the camera messages its game object receives as "<game object>:<message>" and runs the
// hook of that message, if any.
class CameraMessageRecorder : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(CameraMessageRecorder, Korvo::Component, 198)
public:
    CameraMessageRecorder(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    // By message name ("OnPreCull", "OnPreRender", "OnPostRender"); the recorder's camera is passed.
    static std::map<std::string, std::function<void(Camera&)>>& Hooks()
    {
        static std::map<std::string, std::function<void(Camera&)>> s_Hooks;
        return s_Hooks;
    }
};

KORVO_IMPLEMENT_CLASS_INIT(CameraMessageRecorder, false, &CameraMessageRecorder::InitializeClass, nullptr, nullptr)

void CameraMessageRecorder::InitializeClass()
{
    for (const MessageIdentifier* message : {&kPreCull, &kPreRender, &kPostRender})
        Korvo::GameObject::RegisterMessageHandler(
            kClassID, *message,
            [](void* receiver, int messageID, MessageData&) {
                Korvo::Component* self = static_cast<Korvo::Component*>(static_cast<Object*>(receiver));
                const std::string name = Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID);
                Log().push_back(std::string(self->GetName()) + ":" + name);
                auto hook = Hooks().find(name);
                if (hook != Hooks().end() && hook->second)
                    if (Camera* camera = self->GetGameObject().QueryComponent<Camera>())
                        hook->second(*camera);
            },
            0);
}

namespace
{
void RegisterCameraRenderingClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_QualitySettings();
    RegisterClass_GraphicsSettings();
    RegisterClass_Light();
    RegisterClass_CameraMessageRecorder();
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
}

struct CameraRenderingWorldStarter
{
    CameraRenderingWorldStarter() { renderertest::StartWorld(&RegisterCameraRenderingClasses); }
};

std::vector<std::string>& HookLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

ColorSpace s_RenderColorSpace = kGammaColorSpace;
ColorSpace RenderColorSpace() { return s_RenderColorSpace; }

class CameraRenderingTest : private CameraRenderingWorldStarter, public RendererWorldFixture
{
protected:
    CameraRenderingTest()
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        ResetCameraRenderHooks();
        HookLog().clear();
        CameraMessageRecorder::Log().clear();
        CameraMessageRecorder::Hooks().clear();
        s_RenderColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&RenderColorSpace);
        GetActiveColorSpace();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[2] = true;
        RenderTextureMap::Initialize();
        screen.SetResolutionImmediate(640, 480, false, 60);
        SetScreenManager(&screen);
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        ResetSharedPassContextForTests();
        RenderManager::InitializeClass();
        for (Camera* camera : Manager().GetOnscreenCameras())
            Manager().RemoveCamera(camera);
        for (Camera* camera : Manager().GetOffscreenCameras())
            Manager().RemoveCamera(camera);
        // Script classes are looked up once per process, with a complaint for each one this test
        // image lacks; looking them up here keeps those out of whichever test runs first.
        GetCoreScriptingClasses();
        Messages().clear();
        device->Log().Clear();
    }
    ~CameraRenderingTest() override
    {
        CameraMessageRecorder::Hooks().clear();
        ResetCameraRenderHooks();
        for (Camera* camera : Manager().GetOnscreenCameras())
            Manager().RemoveCamera(camera);
        for (Camera* camera : Manager().GetOffscreenCameras())
            Manager().RemoveCamera(camera);
        RenderManager::CleanupClass();
        SetCurrentCamera(nullptr);
        if (IsGfxDevice())
            RenderTexture::SetActive(nullptr);
        RenderBufferManager::CleanupRenderBufferManager();
        if (quality != nullptr)
        {
            SetManagerPtrInContext(kQualitySettings, nullptr);
            DestroySingleObject(quality);
        }
        if (playerSettings != nullptr)
        {
            SetManagerPtrInContext(kPlayerSettings, nullptr);
            DestroySingleObject(playerSettings);
        }
        SetScreenManager(nullptr);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
        DestroyJobQueue();
    }

    static RenderManager& Manager() { return GetRenderManager(); }

    // An active game object with a Transform, a message recorder and a camera of that depth.
    Camera* MakeCamera(const char* name, float depth = 0.0f, bool enabled = true)
    {
        Korvo::GameObject* go = MakeObject(name);
        Add<CameraMessageRecorder>(*go);
        Camera* camera = Add<Camera>(*go);
        camera->SetDepth(depth);
        if (!enabled)
            camera->SetEnabled(false);
        else
        {
            camera->SetEnabled(false); // re-registers at its depth
            camera->SetEnabled(true);
        }
        return camera;
    }
    static std::vector<std::string> Names(const RenderManager::CameraContainer& cameras)
    {
        std::vector<std::string> names;
        for (Camera* camera : cameras)
            names.push_back(camera->GetName());
        return names;
    }
    // The game objects whose camera rendered (OnPostRender), in order.
    static std::vector<std::string> Rendered()
    {
        std::vector<std::string> names;
        for (const std::string& line : CameraMessageRecorder::Log())
            if (line.size() > 13 && line.compare(line.size() - 13, 13, ":OnPostRender") == 0)
                names.push_back(line.substr(0, line.size() - 13));
        return names;
    }
    void UseQuality(int antiAliasing)
    {
        if (quality == nullptr)
        {
            quality = ProduceObject<QualitySettings>();
            quality->Reset();
            SetManagerPtrInContext(kQualitySettings, quality);
        }
        quality->GetCurrentForEdit().antiAliasing = antiAliasing;
    }
    void UsePlayerRenderingPath(int path)
    {
        if (playerSettings == nullptr)
        {
            playerSettings = ProduceObject<PlayerSettings>();
            playerSettings->Reset();
            SetManagerPtrInContext(kPlayerSettings, playerSettings);
        }
        playerSettings->m_MobileRenderingPath = path;
    }
    // Culls and renders one camera as the render manager does.
    static void CullAndRender(Camera& camera, int flags = kRenderFlagSetRenderTarget)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, g_SharedPassContext, flags);
        SyncFenceCullResults(results);
    }
    static Vector4f BuiltinVector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
        return GetGfxDevice().m_BuiltinParamValues.vectors[index];
    }

    TestScreenManager screen;
    QualitySettings* quality = nullptr;
    PlayerSettings* playerSettings = nullptr;
};

// A camera renderable that only counts.
class CountingRenderable : public Renderable
{
public:
    void RenderRenderable(const CullResults&, ShaderPassContext&) override {}
};

// [SECTION] The camera lists

TEST_F(CameraRenderingTest, ListsAreOrderedByDepthWithTiesInRegistrationOrder)
{
    MakeCamera("A", 0.0f);
    MakeCamera("B", 0.0f);
    MakeCamera("C", -1.0f);
    MakeCamera("D", 5.0f);
    EXPECT_EQ(Names(Manager().GetOnscreenCameras()), (std::vector<std::string>{"C", "A", "B", "D"}));
    Manager().RenderCameras(0);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"C", "A", "B", "D"}));
}

TEST_F(CameraRenderingTest, ChangesDuringAPassWaitRemovalsFirst)
{
    Camera* a = MakeCamera("A", 0.0f);
    Camera* late = MakeCamera("Late", 1.0f, false);
    Camera* b = MakeCamera("B", 2.0f);
    CameraMessageRecorder::Hooks()["OnPreRender"] = [&](Camera& camera) {
        if (&camera != a)
            return;
        late->SetEnabled(true);
        b->SetEnabled(false);
        b->SetEnabled(true); // queued removal, then addition: it stays
        EXPECT_TRUE(Manager().IsInsideRenderOrCull());
    };
    Manager().RenderCameras(0);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"A", "B"})) << "enabled during the pass: next frame";
    EXPECT_FALSE(Manager().IsInsideRenderOrCull());
    EXPECT_EQ(Names(Manager().GetOnscreenCameras()), (std::vector<std::string>{"A", "Late", "B"}));
    CameraMessageRecorder::Hooks().clear();
    CameraMessageRecorder::Log().clear();
    Manager().RenderCameras(0);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"A", "Late", "B"}));
}

TEST_F(CameraRenderingTest, RemovingTheCurrentCameraMakesTheLowestDepthCurrent)
{
    Camera* a = MakeCamera("A", 3.0f);
    Camera* b = MakeCamera("B", 1.0f);
    Manager().SetCurrentCamera(a);
    a->SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr);
}

TEST_F(CameraRenderingTest, DisplaysTargetsAndRenderables)
{
    Camera* other = MakeCamera("Other");
    other->SetTargetDisplay(1);
    MakeCamera("Main");
    Manager().RenderCameras(0);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"Main"}));

    // Explicit target buffers without a target texture: on-screen; a target texture: off-screen.
    Camera* buffers = MakeCamera("Buffers", 9.0f);
    const RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    RenderTexture* originals[1] = {nullptr};
    buffers->SetTargetTextureBuffers(nullptr, 1, &color, device->GetBackBufferDepthSurface(), originals);
    EXPECT_EQ(Names(Manager().GetOnscreenCameras()), (std::vector<std::string>{"Other", "Main", "Buffers"}));
    RenderTexture* target = ProduceObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(32);
    Camera* offscreen = MakeCamera("Offscreen");
    offscreen->SetTargetTexture(target);
    EXPECT_EQ(Names(Manager().GetOffscreenCameras()), (std::vector<std::string>{"Offscreen"}));
    CameraMessageRecorder::Log().clear();
    Manager().RenderOffscreenCameras();
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"Offscreen"}));
    offscreen->SetTargetTexture(nullptr);
    DestroySingleObject(target);

    CountingRenderable first, second;
    Manager().AddCameraRenderable(&first, 3000);
    Manager().AddCameraRenderable(&second, 3000);
    Manager().AddCameraRenderable(&first, 2000);
    EXPECT_EQ(Manager().GetRenderables().count(3000), 2u);
    Manager().RemoveCameraRenderable(&first);
    ASSERT_EQ(Manager().GetRenderables().size(), 1u);
    EXPECT_EQ(Manager().GetRenderables().begin()->second, &second);
    Manager().RemoveCameraRenderable(&second);
}

TEST_F(CameraRenderingTest, AWindowResizeReachesTheOnscreenCameras)
{
    Camera* camera = MakeCamera("A");
    EXPECT_FLOAT_EQ(camera->GetAspect(), 640.0f / 480.0f);
    screen.SetResolutionImmediate(300, 600, false, 60);
    Manager().OnWindowSizeHasChanged();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 0.5f);
}

TEST_F(CameraRenderingTest, BatchModeAndDeviceResetDropIntermediateRenderers)
{
    MakeCamera("A");
    Camera* offscreen = MakeCamera("B");
    RenderTexture* target = ProduceObject<RenderTexture>();
    target->SetWidth(16);
    target->SetHeight(16);
    offscreen->SetTargetTexture(target);
    GetCameraRenderHooks().clearCameraIntermediateRenderers = [](Camera& camera, int start) {
        HookLog().push_back(std::string("camera ") + camera.GetName() + " " + std::to_string(start));
    };
    GetCameraRenderHooks().clearSceneIntermediateRenderers = [] { HookLog().push_back("scene"); };
    Manager().BatchModeUpdate();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"camera B 0", "camera A 0"}));
    HookLog().clear();
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Invoke();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"scene", "camera B 0", "camera A 0"}));
    offscreen->SetTargetTexture(nullptr);
    DestroySingleObject(target);
}

// [SECTION] Decisions

TEST_F(CameraRenderingTest, RenderingPathDecisions)
{
    Camera* camera = MakeCamera("A");
    GraphicsCaps& caps = GetGraphicsCaps();
    SetGraphicsCapsPhysicalMemoryQuery([] { return 1024; });
    caps.shaderLevel = 30;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    caps.SharedCapsPostInitialize();
    ASSERT_TRUE(caps.hasPrePassRenderLoop);

    struct Case
    {
        int path;
        bool orthographic;
        bool oblique;
        int expected;
    };
    const Case cases[] = {
        {0, false, false, 0}, {1, false, false, 1}, {2, false, false, 2}, {2, true, false, 1},
        {2, false, true, 1},  {3, false, false, 1},
    };
    for (const Case& c : cases)
    {
        camera->SetRenderingPath(RenderingPath(c.path));
        camera->SetOrthographic(c.orthographic);
        camera->ResetProjectionMatrix();
        if (c.oblique)
        {
            Matrix4x4f p = camera->GetProjectionMatrix();
            p.Get(2, 0) = 0.25f;
            camera->SetProjectionMatrix(p);
        }
        EXPECT_EQ(camera->CalculateRenderingPath(), c.expected) << c.path << " " << c.orthographic << " " << c.oblique;
    }
    camera->SetOrthographic(false);
    camera->ResetProjectionMatrix();
    camera->SetRenderingPath(kRenderPathUsePlayerSettings);
    UsePlayerRenderingPath(0);
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathVertex) << "-1 takes the player setting";
    UsePlayerRenderingPath(2);
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathPrePass);

    // Too little memory, or no render textures: forward.
    SetGraphicsCapsPhysicalMemoryQuery([] { return 256; });
    caps.SharedCapsPostInitialize();
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathForward);
    SetGraphicsCapsPhysicalMemoryQuery([] { return 0; });
    caps.SharedCapsPostInitialize();
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathPrePass) << "memory 0 counts as enough";
    caps.hasRenderToTexture = false;
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathForward);
}

// The loop draws with the path the camera was culled with: a script's OnPreRender that switches the
// path changes the next frame, not this one.
TEST_F(CameraRenderingTest, TheRenderLoopTakesThePathOfTheCull)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    CameraMessageRecorder::Hooks()["OnPreRender"] = [](Camera& c) {
        c.SetRenderingPath(c.GetRenderingPath() == kRenderPathForward ? kRenderPathVertex : kRenderPathForward);
    };
    GetCameraRenderHooks().renderLoop = [](Camera&, int path, CullResults&) {
        HookLog().push_back(std::to_string(path));
    };
    for (int frame = 0; frame < 3; ++frame)
        CullAndRender(*camera);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"1", "0", "1"}));
}

TEST_F(CameraRenderingTest, HDRIntermediateTargetAndCompositingDecisions)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    camera->SetHDR(true);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultiSample = true;
    UseQuality(0);
    EXPECT_TRUE(camera->CalculateUsingHDR());
    UseQuality(2);
    EXPECT_FALSE(camera->CalculateUsingHDR()) << "forward with anti-aliasing 2";
    caps.supportsRenderTextureFormat[2] = false;
    UseQuality(0);
    EXPECT_FALSE(camera->CalculateUsingHDR()) << "no HDR render texture format";

    // Into an intermediate target: deferred always; forward only with after-opaque filters and
    // without multisampling doing the work.
    EXPECT_FALSE(camera->CalculateNeedsToRenderIntoRT());
    GetCameraRenderHooks().hasOpaqueImageFilters = [](Camera&) { return true; };
    EXPECT_TRUE(camera->CalculateNeedsToRenderIntoRT());
    UseQuality(2);
    EXPECT_FALSE(camera->CalculateNeedsToRenderIntoRT());

    // Compositing through the screen.
    EXPECT_FALSE(camera->GetUsesScreenForCompositing(true));
    EXPECT_TRUE(camera->GetUsesScreenForCompositing(false)) << "anti-aliasing 2 with multisampling";
    UseQuality(0);
    camera->SetClearFlags(Camera::kSkybox);
    EXPECT_FALSE(camera->GetUsesScreenForCompositing(false));
    camera->SetClearFlags(Camera::kDepthOnly);
    EXPECT_TRUE(camera->GetUsesScreenForCompositing(false));
    RenderTexture* target = ProduceObject<RenderTexture>();
    target->SetWidth(16);
    target->SetHeight(16);
    target->SetAntiAliasing(4);
    camera->SetTargetTexture(target);
    EXPECT_FALSE(camera->GetUsesScreenForCompositing(false)) << "a target texture";
    EXPECT_EQ(camera->CalculateAntiAliasingForRT(), 4);
    caps.hasMultiSample = false;
    EXPECT_EQ(camera->CalculateAntiAliasingForRT(), 1);
    camera->SetTargetTexture(nullptr);
    DestroySingleObject(target);
}

// [SECTION] Culling

TEST_F(CameraRenderingTest, CullingStepsParametersAndReplacement)
{
    Camera* camera = MakeCamera("A");
    camera->SetNear(1.0f);
    camera->SetFar(50.0f);
    TransformOf(camera->GetGameObject()).SetPosition(Vector3f(0, 0, -10));
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.cullingGroupsCullAndSendEvents = [](SceneCullingParameters&, Camera& c, CullResults&) {
        HookLog().push_back(std::string("groups ") + (c.IsCurrentlyCulling() ? "culling" : "idle"));
    };
    CameraMessageRecorder::Hooks()["OnPreCull"] = [](Camera&) { HookLog().push_back("OnPreCull"); };
    CullResults results;
    camera->Cull(results);
    EXPECT_TRUE(results.isValid);
    EXPECT_FALSE(camera->IsCurrentlyCulling());
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"OnPreCull", "groups culling"}));
    EXPECT_TRUE(results.sceneCullParameters.cullLights);
    ASSERT_NE(results.shadowCullData, nullptr) << "the light step's view is set up";
    EXPECT_EQ(results.shadowCullData->eyePos, Vector3f(0, 0, -10));
    EXPECT_EQ(results.shadowCullData->camera, camera);
    EXPECT_EQ(results.shadowCullData->sceneCullParameters, &results.sceneCullParameters);
    EXPECT_TRUE(results.shaderReplaceData.shader.IsNull());

    // Planar layer culling: each layer's distance is the far plane measured like the far plane.
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    EXPECT_EQ(parameters.layerCull, kLayerCullPlanar);
    EXPECT_EQ(parameters.cullingPlaneCount, 6);
    EXPECT_EQ(parameters.cameraPixelHeight, 480);
    EXPECT_EQ(parameters.renderPath, camera->CalculateRenderingPath());
    EXPECT_NEAR(parameters.layerCullDistances[3] - parameters.cullingPlanes[kPlaneFrustumFar].distance, 0.0f, 1e-3f);

    // A standalone cull carries its replacement, with the tag interned.
    Shader* shader = ProduceObject<Shader>();
    CullResults standalone;
    camera->SetEnabled(false);
    camera->StandaloneCull(shader, "RenderType", standalone);
    EXPECT_TRUE(standalone.isValid) << "standalone culls a disabled camera";
    EXPECT_EQ(standalone.shaderReplaceData.shader.Resolve(), shader);
    EXPECT_EQ(standalone.shaderReplaceData.tag, shadertag::GetShaderTagID("RenderType"));
    CullResults plain;
    camera->Cull(plain);
    EXPECT_FALSE(plain.isValid) << "a disabled camera does not cull";
    camera->SetEnabled(true);
    DestroySingleObject(shader);
}

TEST_F(CameraRenderingTest, ACameraCullYieldsItsActiveLightsAndScreenSpaceShadowDepth)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    Light* sun = cameratest::MakeLight("Sun");
    sun->SetType(kLightDirectional);
    sun->GetWritableLightData().m_Shadows.m_Type = 1;
    Light* ahead = cameratest::MakeLight("Point ahead");
    TransformOf(ahead->GetGameObject()).SetPosition(Vector3f(0, 0, 20));
    Light* behind = cameratest::MakeLight("Point far behind");
    TransformOf(behind->GetGameObject()).SetPosition(Vector3f(0, 0, -50));
    Light* dark = cameratest::MakeLight("Point of intensity 0");
    dark->SetIntensity(0.0f);

    {
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        const ActiveLights& active = results.activeLights;
        ASSERT_EQ(active.lights.size(), 2u);
        EXPECT_EQ(active.numDirLights, 1);
        EXPECT_EQ(active.numPointLights, 1);
        EXPECT_EQ(active.numOffScreenPointLights, 0);
        EXPECT_TRUE(active.hasMainLight);
        EXPECT_TRUE(active.hasShadowedDirectionalLights);
        EXPECT_EQ(active.lights[0].light, &sun->GetLightData());
        EXPECT_EQ(active.lights[1].light, &ahead->GetLightData());
        EXPECT_TRUE(active.lights[1].visibleOnScreen);
        SyncFenceCullResults(results);
    }

    // A forward camera with screen-space shadows takes a depth texture for the shadowed sun.
    GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
    graphics->Reset();
    graphics->GetShaderSettings().useScreenSpaceShadows = true;
    SetManagerPtrInContext(kGraphicsSettings, graphics);
    static bool s_HadDepth = false;
    GetCameraRenderHooks().renderLoop = [](Camera& c, int, CullResults&) { s_HadDepth = c.GetDepthTexture() != nullptr; };
    GetCameraRenderHooks().shouldUseShadows = [] { return true; };
    s_HadDepth = false;
    CullAndRender(*camera);
    EXPECT_TRUE(s_HadDepth);
    sun->GetWritableLightData().m_Shadows.m_Type = 0;
    CullAndRender(*camera);
    EXPECT_FALSE(s_HadDepth) << "no shadowed directional light";
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    DestroySingleObject(graphics);
    for (Light* light : {sun, ahead, behind, dark})
        cameratest::DestroyGameObjectWithComponents(light->GetGameObjectPtr());
}

// [SECTION] The render sequence on the device

TEST_F(CameraRenderingTest, OneCameraSetsUpTheDeviceAndTheBuiltinValues)
{
    Camera* camera = MakeCamera("A");
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    // The render loop clears as the forward loop does.
    GetCameraRenderHooks().renderLoop = [](Camera& c, int, CullResults&) { c.ClearNoSkybox(false); };
    CullAndRender(*camera);
    const GfxCallLog calls = device->Log().Filter({"SetViewport", "SetProjectionMatrix", "SetViewMatrix", "Clear"});
    ASSERT_EQ(calls.Size(), 4u) << calls.ToString();
    EXPECT_EQ(calls.Calls()[0].ToString(), "SetViewport((0, 0, 640, 480))");
    EXPECT_EQ(calls.Calls()[1].op, "SetProjectionMatrix");
    EXPECT_EQ(calls.Calls()[2].op, "SetViewMatrix");
    EXPECT_EQ(calls.Calls()[3].op, "Clear");
    EXPECT_EQ(std::memcmp(device->GetProjectionMatrix().GetPtr(), camera->GetProjectionMatrix().GetPtr(), 64), 0);

    const float ratio = 100.0f / 0.5f;
    const Vector4f z = BuiltinVector("_ZBufferParams");
    EXPECT_FLOAT_EQ(z.x, 1.0f - ratio);
    EXPECT_FLOAT_EQ(z.y, ratio);
    EXPECT_FLOAT_EQ(z.z, (1.0f - ratio) / 100.0f);
    EXPECT_FLOAT_EQ(z.w, ratio / 100.0f);
    const Vector4f projection = BuiltinVector("_ProjectionParams");
    EXPECT_EQ(projection, Vector4f(1.0f, 0.5f, 100.0f, 0.01f));
    EXPECT_EQ(BuiltinVector("_ScreenParams"), Vector4f(640, 480, 1.0f + 1.0f / 640, 1.0f + 1.0f / 480));
    EXPECT_EQ(BuiltinVector("korvo_OrthoParams").w, 0.0f);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    CullAndRender(*camera);
    // A flipped projection (as a render texture target gets on some devices).
    device->SetInvertProjectionMatrix(true);
    camera->SetCameraShaderProps(g_SharedPassContext, camera->ExtractCameraRenderingParams());
    EXPECT_EQ(BuiltinVector("_ProjectionParams").x, -1.0f) << "flipped projection";
    const Vector4f ortho = BuiltinVector("korvo_OrthoParams");
    EXPECT_FLOAT_EQ(ortho.x, 3.0f * camera->GetAspect());
    EXPECT_EQ(ortho.y, 3.0f);
    EXPECT_EQ(ortho.w, 1.0f);
    device->SetInvertProjectionMatrix(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), camera);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
}

TEST_F(CameraRenderingTest, ClearsFollowTheClearFlags)
{
    Camera* camera = MakeCamera("A");
    camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    struct Case
    {
        unsigned clearFlags;
        const char* expected; // the Clear entry's mask, or none
    };
    const Case cases[] = {{1, "7"}, {2, "7"}, {3, "6"}, {4, nullptr}, {9, "7"}};
    for (const Case& c : cases)
    {
        camera->SetClearFlags(c.clearFlags);
        device->ResetFrameStats();
        device->Log().Clear();
        camera->ClearNoSkybox(false);
        const GfxCallLog clears = device->Log().Filter({"Clear"});
        // The clear's time goes into the frame's clear-time statistic.
        EXPECT_EQ(device->GetFrameStats().GetClearTime() > 0, c.expected != nullptr) << c.clearFlags;
        if (c.expected == nullptr)
        {
            EXPECT_EQ(device->Log().Size(), 0u) << "flags 4 touch nothing";
            continue;
        }
        ASSERT_EQ(clears.Size(), 1u) << c.clearFlags;
        EXPECT_EQ(clears.Calls()[0].args.substr(0, clears.Calls()[0].args.find(',')), c.expected) << c.clearFlags;
        EXPECT_EQ(device->Log().Filter({"SetScissorRect"}).Size(), 1u);
    }
    camera->SetClearFlags(Camera::kSolidColor);
    device->Log().Clear();
    camera->ClearNoSkybox(true);
    const GfxCallLog colorOnly = device->Log().Filter({"Clear"});
    ASSERT_EQ(colorOnly.Size(), 1u);
    EXPECT_EQ(colorOnly.Calls()[0].args.substr(0, 1), "1");

    EXPECT_EQ(camera->GetClearColor().r, 0.5f) << "gamma space: as entered";
    s_RenderColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    const ColorRGBAf linear = camera->GetClearColor();
    EXPECT_NEAR(linear.r, 0.214f, 0.001f);
    EXPECT_NEAR(linear.g, 0.0508f, 0.001f);
    EXPECT_EQ(linear.b, 1.0f);
    EXPECT_EQ(linear.a, 0.5f) << "alpha unchanged";
}

TEST_F(CameraRenderingTest, TheDepthTextureLivesForOneRender)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    camera->SetDepthTextureMode(kDepthTexDepthBit);
    static RenderTexture* s_Seen = nullptr;
    static size_t s_Taken = 0;
    s_Seen = nullptr;
    GetCameraRenderHooks().renderLoop = [](Camera& c, int, CullResults&) {
        s_Seen = c.GetDepthTexture();
        s_Taken = GetRenderBufferManager().GetTakenCount();
        static const Vistrel::FastPropertyName kName("_CameraDepthTexture");
        const ShaderPropertySheet& sheet = g_SharedPassContext.properties;
        const int offset = sheet.FindPropertyOffset(kName, ShaderPropertySheet::kTexture);
        ASSERT_GE(offset, 0) << "set before the loop";
        EXPECT_EQ(sheet.GetTexturePropertyAt(offset)->texEnv.textureID, c.GetDepthTexture()->GetTextureID());
    };
    GetCameraRenderHooks().executeCameraEvent = [](Camera&, int event) { HookLog().push_back(std::to_string(event)); };
    CullAndRender(*camera);
    ASSERT_NE(s_Seen, nullptr);
    EXPECT_EQ(s_Taken, 1u);
    EXPECT_EQ(std::string(s_Seen->GetName()), "Camera DepthTexture");
    EXPECT_EQ(s_Seen->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(s_Seen->GetColorFormat(), kRTFormatDepth);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "released after the render";
    const GfxCallLog clears = device->Log().Filter({"Clear"});
    ASSERT_GE(clears.Size(), 1u);
    EXPECT_EQ(clears.Calls()[0].args.substr(0, 19), "7, (1, 1, 1, 1), 1,");
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"0", "1", "20"}));
}

TEST_F(CameraRenderingTest, TheDepthNormalsTextureAndDeferredCameras)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    camera->SetDepthTextureMode(kDepthTexDepthNormalsBit);
    Shader* shader = ProduceObject<Shader>();
    static Shader* s_Shader = nullptr;
    s_Shader = shader;
    GetCameraRenderHooks().depthNormalsShader = [] { return s_Shader; };
    GetCameraRenderHooks().renderSceneShaderReplacement = [](CullResults&, Shader* used, const std::string& tag,
                                                            ShaderPassContext&) {
        HookLog().push_back(std::string(used == s_Shader ? "shader " : "other ") + tag);
    };
    GetCameraRenderHooks().executeCameraEvent = [](Camera&, int event) { HookLog().push_back(std::to_string(event)); };
    CullAndRender(*camera);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"2", "shader RenderType", "3", "20"}));
    const GfxCallLog clears = device->Log().Filter({"Clear"});
    ASSERT_GE(clears.Size(), 1u);
    EXPECT_EQ(clears.Calls()[0].args.substr(0, 25), "7, (0.5, 0.5, 1, 1), 1, 0");
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);

    // A deferred camera never renders depth normals.
    GraphicsCaps& caps = GetGraphicsCaps();
    SetGraphicsCapsPhysicalMemoryQuery([] { return 0; });
    caps.shaderLevel = 30;
    caps.hasRenderTargetStencil = caps.hasTwoSidedStencil = caps.hasStencilInDepthTexture = true;
    caps.SharedCapsPostInitialize();
    camera->SetRenderingPath(kRenderPathPrePass);
    HookLog().clear();
    CullAndRender(*camera);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"20"}));
    DestroySingleObject(shader);
}

TEST_F(CameraRenderingTest, CameraEventsRunTheCameraCommandBuffersAndBillboardsFaceTheCamera)
{
    Camera* camera = MakeCamera("A");
    camera->SetRenderingPath(kRenderPathForward);
    const int floatID = Vistrel::FastPropertyName("_AfterEverythingFloat").index;
    const int tempID = Vistrel::FastPropertyName("_EventTemp").index;
    RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
    buffer->SetName("Events");
    korvotest::CommandBufferRecorder record(*buffer);
    record.GetTemporaryRT(tempID, 16, 16);
    record.SetGlobalFloat(floatID, 3.5f);
    camera->GetRenderEventsContext().AddCommandBuffer(kCameraEventAfterEverything, buffer);
    buffer->Release(kMemRenderer); // the camera's list holds it

    CullAndRender(*camera);
    const ShaderPropertySheet& sheet = g_SharedPassContext.properties;
    const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName("_AfterEverythingFloat"),
                                                ShaderPropertySheet::kFloat);
    ASSERT_GE(offset, 0) << "the buffer of event 20 ran";
    EXPECT_EQ(*sheet.GetFloatAt(offset), 3.5f);
    EXPECT_TRUE(buffer->GetTemporaryRTs().empty()) << "its temporary is given back after the render";
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);

    // The camera looks along world z: the billboard tangent lies along x.
    const Vector4f& tangent = GetGfxDevice().m_BuiltinParamValues.vectors[kShaderVecBillboardTangent];
    EXPECT_NEAR(std::fabs(tangent.x), 1.0f, 1e-5f);
    EXPECT_NEAR(tangent.y, 0.0f, 1e-5f);
    EXPECT_NEAR(tangent.z, 0.0f, 1e-5f);

    // Billboards face the position the render was set up with, not where the camera is now.
    CameraRenderingParams params = camera->ExtractCameraRenderingParams();
    params.worldPosition = Vector3f(3.0f, -2.0f, 7.0f);
    camera->SetupRender(g_SharedPassContext, params, 0);
    const Vector4f& facing = GetGfxDevice().m_BuiltinParamValues.vectors[kShaderVecBillboardCameraParams];
    EXPECT_EQ(Vector3f(facing.x, facing.y, facing.z), params.worldPosition);
    EXPECT_EQ(BuiltinVector("_WorldSpaceCameraPos"), Vector4f(3.0f, -2.0f, 7.0f, 0.0f));
}

TEST_F(CameraRenderingTest, RenderFlagsAndCameraEvents)
{
    Camera* camera = MakeCamera("A");
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.executeCameraEvent = [](Camera&, int event) { HookLog().push_back("event " + std::to_string(event)); };
    hooks.prepareImageFilters = [](Camera&, bool, bool, int) { HookLog().push_back("prepare"); };
    hooks.renderFlareLayer = [](Camera&) { HookLog().push_back("flares"); };
    hooks.renderImageFilters = [](Camera&, RenderTexture*, bool) { HookLog().push_back("filters"); };
    hooks.renderGUILayer = [](Camera&) { HookLog().push_back("gui"); };
    hooks.clearCameraIntermediateRenderers = [](Camera&, int) { HookLog().push_back("intermediate"); };
    hooks.cleanupAfterRenderLoop = [](Camera&) { HookLog().push_back("cleanup"); };

    struct Case
    {
        int flags;
        bool enabled;
        std::vector<std::string> hooks;
        std::vector<std::string> messages;
        bool viewport;
    };
    const std::vector<std::string> all = {"prepare", "flares", "filters", "gui", "event 20", "intermediate", "cleanup"};
    const std::vector<std::string> callbacks = {"A:OnPreCull", "A:OnPreRender", "A:OnPostRender"};
    const Case cases[] = {
        {kRenderFlagSetRenderTarget, true, all, callbacks, true},
        {0, true, all, callbacks, false},
        {kRenderFlagExplicitShaderReplace, true,
         {"prepare", "flares", "filters", "event 20", "intermediate", "cleanup"}, {"A:OnPreCull"}, false},
        {kRenderFlagKeepIntermediateRenderers, true, {"prepare", "flares", "filters", "gui", "event 20", "cleanup"},
         callbacks, false},
        {kRenderFlagStandalone, false, all, callbacks, false},
        {0, false, {"prepare", "intermediate", "cleanup"}, callbacks, false},
    };
    for (const Case& c : cases)
    {
        HookLog().clear();
        CameraMessageRecorder::Log().clear();
        device->Log().Clear();
        CullResults results;
        camera->StandaloneCull(nullptr, "", results);
        camera->SetEnabled(c.enabled);
        camera->Render(results, g_SharedPassContext, c.flags);
        SyncFenceCullResults(results);
        camera->SetEnabled(true);
        EXPECT_EQ(HookLog(), c.hooks) << "flags " << c.flags << " enabled " << c.enabled;
        EXPECT_EQ(CameraMessageRecorder::Log(), c.messages) << "flags " << c.flags;
        EXPECT_EQ(device->Log().Count("SetViewport"), c.viewport ? 1u : 0u) << "flags " << c.flags;
    }

    // The final target instead of the before-opaque one, and the copy of a kept image.
    static RenderTexture* s_Final = nullptr;
    static RenderTexture* s_BeforeOpaque = nullptr;
    s_Final = ProduceObject<RenderTexture>();
    s_BeforeOpaque = ProduceObject<RenderTexture>();
    RenderTexture* target = ProduceObject<RenderTexture>();
    for (RenderTexture* t : {s_Final, s_BeforeOpaque, target})
    {
        t->SetWidth(32);
        t->SetHeight(32);
    }
    camera->SetTargetTexture(target);
    camera->SetClearFlags(Camera::kDepthOnly);
    hooks.imageFiltersFinalTarget = [](Camera&) { return s_Final; };
    hooks.imageFiltersBeforeOpaqueTarget = [](Camera&) { return s_BeforeOpaque; };
    hooks.blit = [](RenderTexture* from, RenderTexture* to) {
        HookLog().push_back(std::string("blit") + (to == s_BeforeOpaque && from != nullptr ? " kept image" : ""));
    };
    HookLog().clear();
    camera->SetupRender(g_SharedPassContext, kRenderFlagSetRenderTargetFinal);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), s_Final);
    camera->SetupRender(g_SharedPassContext, 0);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), s_BeforeOpaque);
    camera->SetupRender(g_SharedPassContext, kRenderFlagDontCopyTargetTexture);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"blit kept image"}));
    camera->SetTargetTexture(nullptr);
    for (RenderTexture* t : {s_Final, s_BeforeOpaque, target})
        DestroySingleObject(t);
}

TEST_F(CameraRenderingTest, SkyboxEventsWrapTheSkybox)
{
    Camera* camera = MakeCamera("A");
    static Korvo::Material* s_Material = nullptr;
    s_Material = ProduceObject<Korvo::Material>();
    GetCameraRenderHooks().skyboxMaterial = [](Camera&) { return s_Material; };
    GetCameraRenderHooks().renderSkybox = [](Korvo::Material* m, Camera&) {
        HookLog().push_back(m == s_Material ? "sky" : "?");
    };
    GetCameraRenderHooks().executeCameraEvent = [](Camera&, int event) { HookLog().push_back(std::to_string(event)); };
    camera->RenderSkybox();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"14", "sky", "15"}));
    HookLog().clear();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->RenderSkybox();
    EXPECT_TRUE(HookLog().empty()) << "only clear flags 1 draw the skybox";
    DestroySingleObject(s_Material);
}

// [SECTION] Misuse and bad input

TEST_F(CameraRenderingTest, RecursiveCullingAndNestedRenderingAreRefused)
{
    Camera* camera = MakeCamera("A");
    static Camera* s_Camera = nullptr;
    static bool s_NestedValid = true;
    s_Camera = camera;
    GetCameraRenderHooks().cullingGroupsCullAndSendEvents = [](SceneCullingParameters&, Camera&, CullResults&) {
        CullResults nested;
        s_Camera->Cull(nested);
        s_NestedValid = nested.isValid;
    };
    CullResults results;
    camera->Cull(results);
    EXPECT_TRUE(results.isValid);
    EXPECT_FALSE(s_NestedValid);
    EXPECT_EQ(
        std::count(Messages().begin(), Messages().end(), "Recursive culling with the same camera is not possible."), 1);
    GetCameraRenderHooks().cullingGroupsCullAndSendEvents = nullptr;

    int nestedRenders = 0;
    CameraMessageRecorder::Hooks()["OnPreRender"] = [&](Camera& c) {
        CullResults inner;
        inner.isValid = true;
        c.Render(inner, g_SharedPassContext, 0);
        ++nestedRenders;
    };
    CameraMessageRecorder::Log().clear();
    camera->Render(results, g_SharedPassContext, 0);
    SyncFenceCullResults(results);
    EXPECT_EQ(nestedRenders, 1);
    EXPECT_EQ(std::count(CameraMessageRecorder::Log().begin(), CameraMessageRecorder::Log().end(), "A:OnPreRender"), 1)
        << "the nested render does nothing";
    EXPECT_EQ(std::count(Messages().begin(), Messages().end(),
                         "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                         "(Camera.CopyFrom) if you wish to do this."),
              1);
}

TEST_F(CameraRenderingTest, InvalidCamerasNeitherCullNorRender)
{
    Camera* flat = MakeCamera("Flat");
    flat->SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
    Camera* inverted = MakeCamera("Inverted");
    inverted->SetNear(10.0f);
    inverted->SetFar(5.0f);
    device->Log().Clear();
    Manager().RenderCameras(0);
    EXPECT_TRUE(CameraMessageRecorder::Log().empty());
    EXPECT_EQ(device->Log().Count("SetViewport"), 0u);
    CullResults results;
    inverted->Cull(results);
    EXPECT_FALSE(results.isValid);
}

TEST_F(CameraRenderingTest, ACameraDisabledDuringItsCullIsNotRendered)
{
    Camera* camera = MakeCamera("A");
    static Camera* s_Camera = nullptr;
    s_Camera = camera;
    GetCameraRenderHooks().cullingGroupsCullAndSendEvents = [](SceneCullingParameters&, Camera&, CullResults&) {
        s_Camera->SetEnabled(false);
    };
    Manager().RenderCameras(0);
    EXPECT_EQ(CameraMessageRecorder::Log(), (std::vector<std::string>{"A:OnPreCull"}));
    EXPECT_FALSE(Manager().HasCamera(camera));
}

TEST_F(CameraRenderingTest, ADestroyedCameraStillListedIsSkippedAndLeavesNoCurrentCamera)
{
    Camera* a = MakeCamera("A", 0.0f);
    Camera* b = MakeCamera("B", 1.0f);
    const int bObject = b->GetGameObject().GetInstanceID();
    objects.erase(std::remove(objects.begin(), objects.end(), &b->GetGameObject()), objects.end());
    CameraMessageRecorder::Hooks()["OnPreRender"] = [bObject](Camera&) {
        if (Object* go = Object::IDToPointer(bObject))
            DestroyObjectHighLevel(go, true);
    };
    Manager().RenderCameras(0);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr) << "the destroyed camera's turn made none current";
    EXPECT_EQ(Names(Manager().GetOnscreenCameras()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Manager().GetOnscreenCameraList().size(), 1u) << "its entry is gone after the pass";
    (void)a;
}

// Scripts destroy renderers and cameras from each callback: no list keeps an entry of a destroyed
// object (run under AddressSanitizer).
TEST_F(CameraRenderingTest, ScriptsDestroyingCamerasAndRenderersFromCallbacksLeaveNoDanglingEntry)
{
    enum What
    {
        kRenderer,
        kOtherCamera,
        kOwnCamera
    };
    const char* const callbacks[] = {"OnPreCull", "OnWillRenderObject", "OnPreRender"};
    Mesh* cube = MakeCube();
    for (const char* callback : callbacks)
        for (What what : {kRenderer, kOtherCamera, kOwnCamera})
            for (bool offscreen : {false, true})
            {
                SCOPED_TRACE(std::string(callback) + " " + std::to_string(int(what)) +
                             (offscreen ? " off-screen" : ""));
                CameraMessageRecorder::Hooks().clear();
                VisibilityListener::WillRender() = nullptr;
                Camera* first = MakeCamera("First", 0.0f);
                Camera* second = MakeCamera("Second", 1.0f);
                RenderTexture* target = nullptr;
                if (offscreen)
                {
                    target = ProduceObject<RenderTexture>();
                    target->SetWidth(32);
                    target->SetHeight(32);
                    first->SetTargetTexture(target);
                    second->SetTargetTexture(target);
                }
                TransformOf(first->GetGameObject()).SetPosition(Vector3f(0, 0, -5));
                TransformOf(second->GetGameObject()).SetPosition(Vector3f(0, 0, -5));
                const int firstID = first->GetInstanceID(), secondID = second->GetInstanceID();
                MeshRenderer* renderer = MakeDrawn(cube, "Box");
                Add<VisibilityListener>(renderer->GetGameObject());
                std::vector<int> objectIDs; // a destroyed game object is looked up by its ID only
                for (Korvo::GameObject* go : objects)
                    objectIDs.push_back(go->GetInstanceID());
                // A component destroys its own game object only through the delayed destroy: the
                // renderer and the own camera go as components, the other camera with its object.
                const int victim = what == kRenderer ? renderer->GetInstanceID()
                                   : what == kOtherCamera ? second->GetGameObject().GetInstanceID()
                                                          : firstID;
                bool done = false;
                auto destroy = [&done, victim] {
                    if (done)
                        return;
                    done = true;
                    if (Object* o = Object::IDToPointer(victim))
                        DestroyObjectHighLevel(o, true);
                };
                if (std::string(callback) == "OnWillRenderObject")
                    VisibilityListener::WillRender() = [destroy](VisibilityListener&) mutable { destroy(); };
                else
                    CameraMessageRecorder::Hooks()[callback] = [destroy, firstID](Camera& c) mutable {
                        if (c.GetInstanceID() == firstID)
                            destroy();
                    };
                for (int frame = 0; frame < 2; ++frame)
                {
                    Manager().RenderOffscreenCameras();
                    Manager().RenderCameras(0);
                }
                EXPECT_TRUE(done);
                EXPECT_EQ(Object::IDToPointer(victim), nullptr);
                for (const RenderManager::CameraList* list :
                     {&Manager().GetOnscreenCameraList(), &Manager().GetOffscreenCameraList()})
                    for (const PPtr<Camera>& entry : *list)
                        EXPECT_NE(entry.Resolve(), nullptr) << "a listed camera was destroyed";
                RendererScene& scene = Korvo::GetRendererScene();
                EXPECT_TRUE(scene.GetPendingRemovals().empty());
                for (int i = 0; i < scene.GetNodeCount(); ++i)
                    EXPECT_NE(scene.GetNode(i).renderer, nullptr);
                const BaseRenderer* alive =
                    Object::IDToPointer(victim) == nullptr && what == kRenderer ? nullptr : renderer;
                int ofAlive = 0;
                for (int i = 0; i < scene.GetNodeCount(); ++i)
                    ofAlive += scene.GetNode(i).renderer == alive ? 1 : 0;
                EXPECT_EQ(ofAlive, what == kRenderer ? 0 : 1);
                EXPECT_EQ(scene.GetNodeCount(), what == kRenderer ? 0 : 1);
                if (Camera* current = Manager().GetCurrentCamera())
                {
                    EXPECT_NE(Object::IDToPointer(current->GetInstanceID()), nullptr);
                }
                EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
                VisibilityListener::WillRender() = nullptr;
                CameraMessageRecorder::Hooks().clear();
                for (int id : {firstID, secondID})
                    if (Camera* c = dynamic_cast<Camera*>(Object::IDToPointer(id)))
                        c->SetTargetTexture(nullptr);
                objects.clear();
                for (int id : objectIDs)
                    if (Object* go = Object::IDToPointer(id))
                        DestroyObjectHighLevel(go, true);
                if (target != nullptr)
                    DestroySingleObject(target);
                Renderer::UpdateAllRenderersInternal(true);
            }
}
// [SECTION] The player loop

// 100 frames of the real player loop on the recording device with an off-screen camera and two
// on-screen cameras: every frame renders the off-screen camera, runs the reflection probes' step,
// then the on-screen cameras by depth, and gives every temporary texture back.
TEST_F(CameraRenderingTest, AHundredHeadlessFramesRenderEveryCameraInOrder)
{
    Camera* overlay = MakeCamera("Overlay", 1.0f);
    overlay->SetClearFlags(Camera::kDepthOnly);
    Camera* main = MakeCamera("Main", 0.0f);
    main->SetDepthTextureMode(kDepthTexDepthBit);
    main->SetRenderingPath(kRenderPathForward);
    Camera* mirror = MakeCamera("Mirror", 5.0f);
    RenderTexture* target = ProduceObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(64);
    mirror->SetTargetTexture(target);

    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.reflectionProbesUpdate = [] { CameraMessageRecorder::Log().push_back("probes"); };
    hooks.renderLoop = [](Camera& c, int, CullResults&) {
        c.ClearNoSkybox(false);
        CameraMessageRecorder::Log().push_back(std::string(c.GetName()) + ":loop");
    };
    const std::vector<std::string> expected = {
        "Mirror:OnPreCull", "Mirror:OnPreRender", "Mirror:loop", "Mirror:OnPostRender", "probes",
        "Main:OnPreCull",   "Main:OnPreRender",   "Main:loop",   "Main:OnPostRender",
        "Overlay:OnPreCull", "Overlay:OnPreRender", "Overlay:loop", "Overlay:OnPostRender",
    };

    HeadlessFrameLoop loop;
    int matchingFrames = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        CameraMessageRecorder::Log().clear();
        device->Log().Clear();
        loop.clock.Advance(0.02);
        PlayerLoop(false, true, nullptr);
        if (frame == 0)
            for (const std::string& line : CameraMessageRecorder::Log())
                std::printf("frame 0: %s\n", line.c_str());
        if (CameraMessageRecorder::Log() == expected)
            ++matchingFrames;
        else
            ADD_FAILURE() << "frame " << frame << ": " << ::testing::PrintToString(CameraMessageRecorder::Log());
        EXPECT_EQ(device->Log().Count("PresentFrame"), 1u) << "frame " << frame;
        EXPECT_EQ(device->Log().Count("Clear"), 4u) << "three cameras and one depth texture, frame " << frame;
        ASSERT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "frame " << frame;
    }
    std::printf("frames in the expected order: %d of 100\n", matchingFrames);
    EXPECT_EQ(matchingFrames, 100);

    // Batch mode renders nothing: the one-frame renderers of every camera are dropped instead.
    hooks.clearCameraIntermediateRenderers = [](Camera& c, int) {
        CameraMessageRecorder::Log().push_back(std::string(c.GetName()) + ":intermediate");
    };
    CameraMessageRecorder::Log().clear();
    loop.renderPass = true;
    loop.Frame();
    EXPECT_EQ(CameraMessageRecorder::Log(),
              (std::vector<std::string>{"Mirror:intermediate", "Main:intermediate", "Overlay:intermediate"}));
    EXPECT_GE(GetRenderBufferManager().GetFreeCount(), 1u) << "the depth texture went back to the pool";
    mirror->SetTargetTexture(nullptr);
    DestroySingleObject(target);
}

// [SECTION] Shadow map cache and culling groups

TEST_F(CameraRenderingTest, TheShadowMapCacheKeepsTheFirstRecordAndReleasesEachMapOnce)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    const size_t takenBefore = pool.GetTakenCount();
    auto take = [&pool] { return pool.GetTempBuffer(64, 64, kDepthFormatNone, kRTFormatDefault, 0, 0, 1); };

    ShadowMapCache* cache = CreateShadowMapCache();
    EXPECT_EQ(FindShadowMapInCache(cache, 42), nullptr);
    ShadowCachingData first;
    first.shadowMap = take();
    ASSERT_NE(first.shadowMap, nullptr);
    first.cascadeCount = 2;
    ShadowCachingData second = first;
    second.cascadeCount = 4;
    StoreShadowMapInCache(cache, first, 42);
    StoreShadowMapInCache(cache, second, 42);
    ShadowCachingData none;
    StoreShadowMapInCache(cache, none, 7); // no map: nothing to release
    ShadowCachingData other;
    other.shadowMap = take();
    StoreShadowMapInCache(cache, other, -3);
    ASSERT_NE(FindShadowMapInCache(cache, 42), nullptr);
    EXPECT_EQ(FindShadowMapInCache(cache, 42)->cascadeCount, 2);
    EXPECT_EQ(GetShadowMapCacheSize(cache), 3);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore + 2);

    ClearShadowMapCache(cache);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
    for (int id : {42, 7, -3})
        EXPECT_EQ(FindShadowMapInCache(cache, id), nullptr) << id;
    ClearShadowMapCache(cache); // nothing left to release twice
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);

    // Destroying does not release: the owner clears first.
    other.shadowMap = take();
    StoreShadowMapInCache(cache, other, 1);
    DestroyShadowMapCache(cache);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore + 1);
    pool.ReleaseTempBuffer(other.shadowMap);
    DestroyShadowMapCache(nullptr);
    ClearShadowMapCache(nullptr);
    EXPECT_EQ(FindShadowMapInCache(nullptr, 1), nullptr);

    // The camera's cache is empty after its render.
    Camera* camera = MakeCamera("Cached");
    ShadowCachingData map;
    map.shadowMap = take();
    StoreShadowMapInCache(camera->GetShadowMapCache(), map, 9);
    camera->CleanupAfterRendering(nullptr);
    EXPECT_EQ(FindShadowMapInCache(camera->GetShadowMapCache(), 9), nullptr);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
}

TEST_F(CameraRenderingTest, TheCameraCullRunsTheCullingGroupsThroughItsHook)
{
    Camera* camera = MakeCamera("Grouped");
    camera->SetNear(0.3f);
    camera->SetFar(50.0f);
    CullingGroupManager::InitializeClass();
    CullingGroupManager::InitializeClass(); // a second start changes nothing
    const Vector4f spheres[3] = {Vector4f(0, 0, 10, 1), Vector4f(0, 0, -10, 1), Vector4f(0, 0, 45, 1)};
    CullingGroup group;
    group.SetBoundingSpheres(spheres, 3);
    group.SetBoundingSphereCount(3);
    const float bands[1] = {20.0f};
    group.SetBoundingDistances(bands, 1);
    group.SetTargetCamera(camera);
    CullingGroupManager::Get()->AddCullingGroup(group);
    {
        CullResults results;
        camera->Cull(results);
    }
    EXPECT_EQ(group.GetStates()[0], kCullingGroupVisibleBit | 0);
    EXPECT_EQ(group.GetStates()[1], 0) << "behind the camera";
    EXPECT_EQ(group.GetStates()[2], kCullingGroupVisibleBit | 1) << "in view, past the band";
    EXPECT_EQ(group.GetPrevStates()[2], group.GetStates()[2]) << "the target camera sent the change";
    CullingGroupManager::CleanupClass();
    EXPECT_EQ(GetCameraRenderHooks().cullingGroupsCullAndSendEvents, nullptr);
    EXPECT_EQ(group.GetManagerIndex(), -1);
}
} // namespace

// [SECTION] Renders on demand

namespace
{
void LogStandaloneCanvasAlign() { HookLog().push_back("align canvases"); }
void LogStandaloneWillRenderCanvases() { HookLog().push_back("will render canvases"); }
void LogStandaloneCameraCallback(Camera* camera) { HookLog().push_back(std::string("standalone ") + camera->GetName()); }

// Each face a cube-map render draws: the camera's view, field of view and aspect at that moment.
struct StandaloneFaceRender
{
    Matrix4x4f view;
    float fov, aspect;
    RenderTexture* target;
    bool customView;
};
std::vector<StandaloneFaceRender>& FaceRenders()
{
    static std::vector<StandaloneFaceRender> s_Renders;
    return s_Renders;
}
void RecordFaceRenderLoop(Camera& camera, int, CullResults&)
{
    FaceRenders().push_back({camera.GetWorldToCameraMatrix(), camera.GetFov(), camera.GetAspect(),
                             camera.GetTargetTexture(), !camera.IsImplicitWorldToCameraMatrix()});
}
} // namespace

TEST_F(CameraRenderingTest, AStandaloneRenderRunsItsCallbacksInOrderAndPutsTheDeviceBack)
{
    Camera* other = MakeCamera("Other");
    Camera* camera = MakeCamera("A");
    camera->SetEnabled(false);
    gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &LogStandaloneCanvasAlign;
    gPlayerLoopCallbacks.WillRenderCanvases = &LogStandaloneWillRenderCanvases;
    GlobalCallbacks::Get().cameraStandaloneRender.Register(&LogStandaloneCameraCallback);
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.renderGUILayer = [](Camera&) { HookLog().push_back("gui"); };
    for (const std::string message : {"OnPreCull", "OnPreRender", "OnPostRender"})
        CameraMessageRecorder::Hooks()[message] = [message](Camera&) { HookLog().push_back(message); };

    const Matrix4x4f world = Matrix4x4f().SetTranslate(Vector3f(1, 2, 3));
    const Matrix4x4f view = Matrix4x4f().SetTranslate(Vector3f(4, 5, 6));
    const Matrix4x4f projection = Matrix4x4f().SetTranslate(Vector3f(7, 8, 9));
    const RectInt viewport(1, 2, 30, 40);
    for (int flags : {0, int(kRenderFlagDontRestoreRenderState)})
    {
        SCOPED_TRACE(flags);
        HookLog().clear();
        Manager().SetCurrentCamera(other);
        device->SetViewport(viewport);
        device->SetWorldMatrix(world);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);
        device->SetSRGBWrite(true);
        camera->StandaloneRender(flags, nullptr, "");
        EXPECT_EQ(HookLog(), (std::vector<std::string>{"align canvases", "will render canvases", "standalone A",
                                                       "OnPreCull", "OnPreRender", "OnPostRender", "gui"}));
        if (flags == 0)
        {
            EXPECT_EQ(Manager().GetCurrentCamera(), other);
            EXPECT_EQ(device->GetViewport(), viewport);
            EXPECT_EQ(device->GetWorldMatrix().Get(0, 3), 1.0f);
            EXPECT_EQ(device->GetViewMatrix().Get(1, 3), 5.0f);
            EXPECT_EQ(device->GetProjectionMatrix().Get(2, 3), 9.0f);
            EXPECT_TRUE(device->GetSRGBWrite());
        }
        else
            EXPECT_EQ(Manager().GetCurrentCamera(), camera);
    }
    GlobalCallbacks::Get().cameraStandaloneRender.Unregister(&LogStandaloneCameraCallback);
    gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = nullptr;
    gPlayerLoopCallbacks.WillRenderCanvases = nullptr;
}

TEST_F(CameraRenderingTest, AStandaloneRenderWithAReplacementShaderSkipsThePreAndPostRenderAndTheGUI)
{
    Camera* camera = MakeCamera("A");
    GetCameraRenderHooks().renderGUILayer = [](Camera&) { HookLog().push_back("gui"); };
    Shader* shader = ProduceObject<Shader>();
    camera->StandaloneRender(0, shader, "RenderType");
    EXPECT_EQ(CameraMessageRecorder::Log(), (std::vector<std::string>{"A:OnPreCull"}));
    EXPECT_TRUE(HookLog().empty());
    DestroySingleObject(shader);
}

TEST_F(CameraRenderingTest, AStandaloneRenderOnAnInvalidDeviceEndsTheFrameItBeganAndDrawsNothing)
{
    Camera* camera = MakeCamera("A");
    if (device->IsInsideFrame())
        device->EndFrame();
    device->Options().validState = false;
    device->Log().Clear();
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(device->Log().Count("BeginFrame"), 1u);
    EXPECT_EQ(device->Log().Count("EndFrame"), 1u);
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_EQ(CameraMessageRecorder::Log(), (std::vector<std::string>{"A:OnPreCull"}));
    EXPECT_FALSE(camera->StandaloneRenderToCubemap(nullptr, 63)) << "refused before the device is asked";
    device->Options().validState = true;
}

TEST_F(CameraRenderingTest, ACubeMapRenderRefusesTexturesItCannotFillAndLeavesTheCameraAlone)
{
    Camera* camera = MakeCamera("A");
    GetGraphicsCaps().hasRenderToCubemap = true;
    Cubemap* unreadable = ProduceObject<Cubemap>();
    unreadable->InitTexture(16, 16, 5, 0, 6);
    unreadable->SetIsReadable(false);
    Cubemap* rgba = ProduceObject<Cubemap>();
    rgba->InitTexture(16, 16, 4, 0, 6);
    RenderTexture* flat = ProduceObject<RenderTexture>();
    flat->SetWidth(16);
    flat->SetHeight(16);
    Texture2D* plain = ProduceObject<Texture2D>();
    plain->InitTexture(16, 16, 5, 0, 1);
    const struct
    {
        Texture* texture;
        const char* message;
    } cases[] = {
        {unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {rgba, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {flat, "Render texture must be a cubemap"},
        {plain, "A valid Cubemap texture or render texture must be provided"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    camera->SetFov(45.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Messages().clear();
        CameraMessageRecorder::Log().clear();
        EXPECT_FALSE(camera->StandaloneRenderToCubemap(c.texture, 63));
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(CameraMessageRecorder::Log().empty());
        EXPECT_EQ(camera->GetFov(), 45.0f);
        EXPECT_TRUE(camera->IsImplicitWorldToCameraMatrix());
    }

    // No temporary texture to draw the faces into.
    RenderTexture* cube = ProduceObject<RenderTexture>();
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetDimension(kTexDimCUBE);
    ASSERT_TRUE(cube->Create());
    device->Options().failColorSurfaces = true;
    device->Options().failDepthSurfaces = true;
    Messages().clear();
    EXPECT_FALSE(camera->StandaloneRenderToCubemap(cube, 63));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Error while rendering to cubemap - failed to get temporary render texture");
    device->Options().failColorSurfaces = false;
    device->Options().failDepthSurfaces = false;
    EXPECT_EQ(camera->GetFov(), 45.0f);
    // RGB24 is accepted, and so is a format not set yet (that cube map has no size to render).
    Cubemap* rgb = ProduceObject<Cubemap>();
    rgb->InitTexture(16, 16, 3, 0, 6);
    Messages().clear();
    EXPECT_TRUE(camera->StandaloneRenderToCubemap(rgb, 1));
    EXPECT_TRUE(Messages().empty());
    Cubemap* empty = ProduceObject<Cubemap>();
    ASSERT_EQ(empty->GetDataFormat(), -1);
    Messages().clear();
    EXPECT_FALSE(camera->StandaloneRenderToCubemap(empty, 1));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error while rendering to cubemap - failed to get temporary render texture"}));
    DestroySingleObject(rgb);
    DestroySingleObject(empty);
    for (Object* o : std::initializer_list<Object*>{unreadable, rgba, flat, plain, cube})
        DestroySingleObject(o);
}

TEST_F(CameraRenderingTest, ACubeMapRenderDrawsTheMaskedFacesWithSquareViewsAndPutsTheCameraBack)
{
    Camera* other = MakeCamera("Other");
    Camera* camera = MakeCamera("A");
    TransformOf(camera->GetGameObject()).SetPosition(Vector3f(1, 2, 3));
    camera->SetFov(45.0f);
    camera->SetRenderingPath(kRenderPathDeferred);
    GetGraphicsCaps().hasRenderToCubemap = true;
    GetCameraRenderHooks().renderLoop = &RecordFaceRenderLoop;
    RenderTexture* cube = ProduceObject<RenderTexture>();
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetDimension(kTexDimCUBE);
    ASSERT_TRUE(cube->Create());
    Cubemap* readable = ProduceObject<Cubemap>();
    readable->InitTexture(16, 16, 5, 0, 6);

    for (int mask : {0, 63, 0x24})
        for (Texture* target : std::initializer_list<Texture*>{cube, readable})
        {
            SCOPED_TRACE(std::to_string(mask) + (target == cube ? " render texture" : " cube map"));
            FaceRenders().clear();
            device->Log().Clear();
            Manager().SetCurrentCamera(other);
            EXPECT_TRUE(camera->StandaloneRenderToCubemap(target, mask));
            std::vector<int> faces;
            for (int face = 0; face < 6; ++face)
                if (mask & (1 << face))
                    faces.push_back(face);
            ASSERT_EQ(FaceRenders().size(), faces.size());
            for (size_t i = 0; i < faces.size(); ++i)
            {
                const StandaloneFaceRender& r = FaceRenders()[i];
                EXPECT_EQ(r.fov, 90.0f);
                EXPECT_EQ(r.aspect, 1.0f);
                EXPECT_TRUE(r.customView);
                EXPECT_NE(r.target, nullptr);
                EXPECT_EQ(r.target->GetDataWidth(), 16);
                // Each axis of the face's basis is a row, moved to the camera.
                const Vector3f* basis = kCubemapOrthoBases[faces[i]];
                for (int row = 0; row < 3; ++row)
                {
                    for (int column = 0; column < 3; ++column)
                        EXPECT_EQ(r.view.Get(row, column), basis[row][column]);
                    EXPECT_FLOAT_EQ(r.view.Get(row, 3), -Dot(basis[row], Vector3f(1, 2, 3)));
                }
            }
            if (target == cube)
            {
                // Each rendered face of the cube texture is made the target of its copy, in order.
                std::vector<int> targetFaces;
                for (const std::string& line : device->Log().Filter({"SetRenderTargets"}).Lines())
                {
                    const size_t close = line.rfind(')');
                    const size_t flagsComma = line.rfind(',', close);
                    const size_t faceComma = line.rfind(',', flagsComma - 1);
                    const int face = std::stoi(line.substr(faceComma + 1, flagsComma - faceComma - 1));
                    if (face >= 0)
                        targetFaces.push_back(face);
                }
                EXPECT_EQ(targetFaces, faces);
            }
            else
                EXPECT_EQ(device->Log().Count("ReadbackImage"), faces.size());
            // Everything back as it was.
            EXPECT_EQ(camera->GetFov(), 45.0f);
            EXPECT_TRUE(camera->IsImplicitWorldToCameraMatrix());
            EXPECT_EQ(camera->GetRenderingPath(), kRenderPathDeferred);
            EXPECT_EQ(camera->GetTargetTexture(), nullptr);
            EXPECT_EQ(Manager().GetCurrentCamera(), other);
            const GfxCallLog backface = device->Log().Filter({"SetUserBackfaceMode"});
            EXPECT_EQ(backface.Lines(),
                      (std::vector<std::string>{"SetUserBackfaceMode(true)", "SetUserBackfaceMode(false)"}));
        }
    DestroySingleObject(cube);
    DestroySingleObject(readable);
}
