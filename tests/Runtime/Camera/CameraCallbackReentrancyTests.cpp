// Game code that destroys, disables, deactivates or starts a scene load from inside every call a
// camera's cull and render make into it: the camera messages and the script camera callbacks,
// OnWillRenderObject, OnRenderObject, the image effects of both stages and the plug-in events of the
// camera's command buffers, with the camera rendered by the frame and by a standalone render. After
// the call nothing of that render touches what was destroyed (its camera, its objects, a renderer it
// sees; run under AddressSanitizer too), a disabled camera skips what needs an enabled one, every
// pooled temporary is back, and the next frames render on.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Shared/CommandBufferRecorder.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace CameraCallbackTests
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptCamera = ReravUveruv::Camera;
using ScriptTexture = ReravUveruv::RenderTexture;
using VZ = ReravUveruv::ViroZizuvadez;

// [SECTION] The calls and what game code does in them

// Where game code runs, in the order of one camera's cull and render. A stage says which part of the
// sequence a point belongs to: 0 the cull, 1 the render up to OnPostRender, 2 the post layers with
// the final image effects, 3 the GUI layer with the last command buffers.
enum class Point
{
    PreCull,
    PreCullCallback,
    WillRenderObject,
    PreRender,
    PreRenderCallback,
    PostRender,
    PostRenderCallback,
    RenderObject,
    OpaqueEffect,
    FinalEffect,
    GUILayer,
    Event, // a plug-in event of the camera's command buffers at a camera event
};

enum class Act
{
    DestroyObject,
    DestroyGameObject,
    DestroyParent,
    DestroyCamera,
    Disable,
    DeactivateGameObject,
    DisableCamera,
    LoadScene,
    DestroyRenderer, // a renderer the camera sees
};
const char* const kActNames[] = {"destroy the object",         "destroy its game object", "destroy its parent",
                                 "destroy its camera",         "disable it",              "deactivate its game object",
                                 "disable its camera",         "start a scene load",      "destroy a visible renderer"};

const char* PointName(Point point)
{
    static const char* const kNames[] = {"OnPreCull",  "onPreCull",    "OnWillRenderObject", "OnPreRender",
                                         "onPreRender", "OnPostRender", "onPostRender",       "OnRenderObject",
                                         "OnRenderImage opaque", "OnRenderImage", "GUI layer", "event"};
    return kNames[int(point)];
}

// The camera events the sequence runs, with the stage each belongs to.
struct EventPoint
{
    int event, stage;
};
const EventPoint kEvents[] = {
    {kRenderCameraEventBeforeDepthTexture, 1},       {kRenderCameraEventAfterDepthTexture, 1},
    {kRenderCameraEventBeforeForwardOpaque, 1},      {kRenderCameraEventAfterForwardOpaque, 1},
    {kRenderCameraEventBeforeSkybox, 1},             {kRenderCameraEventAfterSkybox, 1},
    {kRenderCameraEventBeforeImageEffectsOpaque, 1}, {kRenderCameraEventAfterImageEffectsOpaque, 1},
    {kRenderCameraEventBeforeForwardAlpha, 1},       {kRenderCameraEventAfterForwardAlpha, 1},
    {kRenderCameraEventBeforeImageEffects, 2},       {kRenderCameraEventAfterImageEffects, 2},
    {kRenderCameraEventAfterEverything, 3}};

int StageOf(Point point, int event)
{
    switch (point)
    {
    case Point::PreCull:
    case Point::PreCullCallback:
    case Point::WillRenderObject: return 0;
    case Point::RenderObject:
    case Point::FinalEffect: return 2;
    case Point::GUILayer: return 3;
    case Point::Event:
        for (const EventPoint& e : kEvents)
            if (e.event == event)
                return e.stage;
        return -1;
    default: return 1;
    }
}

struct Case
{
    Point point;
    int event; // for Point::Event
    Act act;
};

// One entry of the trace: the camera being culled or rendered and the point reached.
struct Reach
{
    std::string camera;
    Point point;
    int event;
};

struct Stage
{
    bool armed = false;
    Case now{};
    bool done = false;
    size_t actionAt = 0; // trace entries up to the action
    std::vector<Reach> trace;
    int eyeID = 0;                // the acting camera
    std::vector<int> cameraIDs;   // the scene's cameras, as plug-in events name them
    Ref<VZ> actor; // the behaviour behind the script camera callbacks
    Ref<ReravUveruv::Renderer> renderer; // the box's
};
Stage& S()
{
    static Stage s_Stage;
    return s_Stage;
}

Ref<ReravUveruv::GameObject> ParentOf(const Ref<ReravUveruv::GameObject>& gameObject)
{
    Ref<ReravUveruv::Transform> parent = gameObject->get_transform()->get_parent();
    return parent ? parent->get_gameObject() : nullptr;
}

// The call reached point for that camera; on the armed case's point of the acting camera, the object
// does what the case says (once).
void Reached(const Ref<ReravUveruv::Object>& object, const Ref<ReravUveruv::GameObject>& gameObject,
             const Ref<ScriptCamera>& camera, Point point, int event = -1)
{
    Stage& s = S();
    const Camera* native = camera ? static_cast<const Camera*>(static_cast<Object*>(camera->GetCachedPtr())) : nullptr;
    s.trace.push_back({native != nullptr ? native->GetName() : "none", point, event});
    if (!s.armed || s.done || point != s.now.point || event != s.now.event || native == nullptr ||
        native->GetInstanceID() != s.eyeID)
        return;
    s.done = true;
    s.actionAt = s.trace.size();
    switch (s.now.act)
    {
    case Act::DestroyObject: ReravUveruv::Object::DestroyImmediate(object); break;
    case Act::DestroyGameObject: ReravUveruv::Object::DestroyImmediate(gameObject); break;
    case Act::DestroyParent: ReravUveruv::Object::DestroyImmediate(ParentOf(gameObject)); break;
    case Act::DestroyCamera: ReravUveruv::Object::DestroyImmediate(camera); break;
    case Act::Disable: static_cast<ReravUveruv::Behaviour*>(object.Get())->set_enabled(false); break;
    case Act::DeactivateGameObject: gameObject->SetActive(false); break;
    case Act::DisableCamera: camera->set_enabled(false); break;
    case Act::LoadScene: ReravUveruv::SceneManagement::SceneManager::LoadScene(String("Level")); break;
    case Act::DestroyRenderer: ReravUveruv::Object::DestroyImmediate(s.renderer); break;
    }
}

// A behaviour on a camera's game object acts for that camera; one elsewhere for the camera being
// culled or rendered.
template <class T>
void ReachedBy(T* self, Point point, bool ownCamera = true)
{
    Ref<T> object(self);
    Ref<ReravUveruv::GameObject> gameObject = object->get_gameObject();
    Reached(object, gameObject, ownCamera ? gameObject->GetComponent<ScriptCamera>() : ScriptCamera::get_current(),
            point);
}

// On the camera's game object: the camera messages and OnRenderObject.
class Actor : public VZ
{
    KORVO_SCRIPT_CLASS(Actor, VZ)
public:
    void OnPreCull() { ReachedBy(this, Point::PreCull); }
    void OnPreRender() { ReachedBy(this, Point::PreRender); }
    void OnPostRender() { ReachedBy(this, Point::PostRender); }
    void OnRenderObject() { ReachedBy(this, Point::RenderObject, false); }
};
// On the camera's game object: an image effect after the opaque objects and one at the end.
class OpaqueEffect : public VZ
{
    KORVO_SCRIPT_CLASS(OpaqueEffect, VZ)
public:
    void OnRenderImage(Ref<ScriptTexture>, Ref<ScriptTexture>) { ReachedBy(this, Point::OpaqueEffect); }
};
class FinalEffect : public VZ
{
    KORVO_SCRIPT_CLASS(FinalEffect, VZ)
public:
    void OnRenderImage(Ref<ScriptTexture>, Ref<ScriptTexture>) { ReachedBy(this, Point::FinalEffect); }
};
// On a renderer's game object.
class Watcher : public VZ
{
    KORVO_SCRIPT_CLASS(Watcher, VZ)
public:
    void OnWillRenderObject() { ReachedBy(this, Point::WillRenderObject, false); }
};

const char* const kGameImage = "CameraCallbackGame.dll";

void RegisterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Actor>("Game", "Actor").Messages();
    image.Class<OpaqueEffect>("Game", "OpaqueEffect")
        .Method<&OpaqueEffect::OnRenderImage>("OnRenderImage")
        .MethodAttribute<ReravUveruv::ImageEffectOpaque>();
    image.Class<FinalEffect>("Game", "FinalEffect").Messages();
    image.Class<Watcher>("Game", "Watcher").Messages();
}

// A plug-in event of a camera's command buffer: it acts for the camera's game object. The event ID
// names the camera (its place in the scene's cameras times 100) and the camera event.
constexpr int kEventIDsPerCamera = 100;
void PluginEvent(int eventID)
{
    const size_t which = size_t(eventID / kEventIDsPerCamera);
    const int cameraID = which < S().cameraIDs.size() ? S().cameraIDs[which] : 0;
    auto* native = dynamic_cast<Camera*>(Object::IDToPointer(cameraID));
    Ref<ScriptCamera> camera(
        native != nullptr ? static_cast<ScriptCamera*>(Scripting::ScriptingWrapperFor(native)) : nullptr);
    Reached(camera, camera ? camera->get_gameObject() : nullptr, camera, Point::Event,
            eventID % kEventIDsPerCamera);
}

// [SECTION] The world

class CameraCallbackTest : public RenderingApiTests::RenderTargetApiTest
{
protected:
    void SetUp() override
    {
        RenderTargetApiTest::SetUp();
        if (!ScriptRuntime::FindImage(kGameImage))
            ScriptRuntime::RegisterImage(kGameImage, &RegisterGameClasses);
        DestroySingleObject(manager);
        manager = ProduceObject<ZamoManager>();
        manager->SetAssemblyNames({kEngineAssemblyName, "ComponentGame.dll", "ObjectApiGame.dll", kGameImage});
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        InitializeCoreScriptingClasses();
        // Workers, so that the culling and sort jobs run beside the main thread as in the player.
        CreateJobQueue("Korvo Job System", "Worker Thread", 2);
        device->SetLogging(false);
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
        screen.SetResolutionImmediate(64, 48, false, 60);
        SetScreenManager(&screen);
        build = ProduceObject<BuildSettings>();
        build->scenes = {"Assets/Level.korvo"};
        build->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kBuildSettings, build);
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        InstallRenderLoopHooks();
        InstallForwardShaderRenderLoop();
        CameraRenderHooks& hooks = GetCameraRenderHooks();
        hooks.skyboxMaterial = [](Camera&) { return s_Material.Resolve(); };
        hooks.renderGUILayer = [](Camera& camera) {
            S().trace.push_back({camera.GetName(), Point::GUILayer, -1});
        };
        pluginIndex = RegisterRenderingPluginCallback(&PluginEvent);
        S() = Stage();
        // A scene to load into beside the one the objects are made in.
        if (GetSceneManager().GetActiveScene() == nullptr)
            GetSceneManager().PrepareNewBootstrapScene();
    }
    void TearDown() override
    {
        ClearScene();
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        ClearRenderingPluginCallbacksForTests();
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(build);
        SetCurrentCamera(nullptr);
        SetScreenManager(nullptr);
        S() = Stage();
        DestroyJobQueue();
        RenderTargetApiTest::TearDown();
    }

    // A game object through the script API with a native component of that class.
    Ref<ReravUveruv::GameObject> MakeWith(const char* name, int classID, const Ref<ReravUveruv::GameObject>& parent)
    {
        Ref<ReravUveruv::GameObject> gameObject = Make(name, parent);
        std::string error;
        EXPECT_NE(AddComponent(*Native(gameObject), classID, nullptr, &error), nullptr) << error;
        return gameObject;
    }
    static Korvo::GameObject* Native(const Ref<ReravUveruv::GameObject>& gameObject)
    {
        return static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
    }
    Mesh* MakeQuad()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        assets.push_back(mesh->GetInstanceID());
        const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndexData(0, 6, indices, kPrimitiveTriangles, Mesh::kIndices16Bit);
        mesh->RecalculateBounds();
        return mesh;
    }
    // A camera with the plug-in events of every camera event.
    Ref<ReravUveruv::GameObject> MakeCamera(const char* name, const Ref<ReravUveruv::GameObject>& parent, float depth)
    {
        Ref<ReravUveruv::GameObject> gameObject = MakeWith(name, ::Camera::GetClassIDStatic(), parent);
        Camera* camera = Native(gameObject)->QueryComponent<Camera>();
        camera->SetDepth(depth);
        camera->SetEnabled(false);
        camera->SetEnabled(true);
        camera->SetClearFlags(Camera::kSkybox);
        camera->SetRenderingPath(kRenderPathForward);
        for (const EventPoint& e : kEvents)
        {
            RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
            korvotest::CommandBufferRecorder(*buffer).IssuePluginEvent(
                pluginIndex, int(S().cameraIDs.size()) * kEventIDsPerCamera + e.event);
            camera->GetRenderEventsContext().AddCommandBuffer(e.event, buffer);
            buffer->Release(kMemRenderer);
        }
        S().cameraIDs.push_back(camera->GetInstanceID());
        return gameObject;
    }
    // "Rig" holding "Eye" (the acting camera with its behaviours), "Stand" holding "Box" (a renderer
    // both cameras see, with its watcher) and "Witness", a second camera drawn after the first.
    void BuildScene()
    {
        Ref<ReravUveruv::GameObject> rig = Make("Rig");
        Ref<ReravUveruv::GameObject> eyeObject = MakeCamera("Eye", rig, 0.0f);
        Camera* eye = Native(eyeObject)->QueryComponent<Camera>();
        eye->SetDepthTextureMode(kDepthTexDepthBit);
        S().eyeID = eye->GetInstanceID();
        S().actor = eyeObject->AddComponent<Actor>();
        eyeObject->AddComponent<OpaqueEffect>();
        eyeObject->AddComponent<FinalEffect>();
        ScriptCamera::onPreCull = ScriptCamera::CameraCallback::From(
            [](Ref<ScriptCamera> c) { ActorReached(c, Point::PreCullCallback); });
        ScriptCamera::onPreRender = ScriptCamera::CameraCallback::From(
            [](Ref<ScriptCamera> c) { ActorReached(c, Point::PreRenderCallback); });
        ScriptCamera::onPostRender = ScriptCamera::CameraCallback::From(
            [](Ref<ScriptCamera> c) { ActorReached(c, Point::PostRenderCallback); });

        Ref<ReravUveruv::GameObject> stand = Make("Stand");
        Ref<ReravUveruv::GameObject> box = MakeWith("Box", MeshRenderer::GetClassIDStatic(), stand);
        MeshRenderer* renderer = Native(box)->QueryComponent<MeshRenderer>();
        renderer->SetSharedMesh(PPtr<Mesh>(MakeQuad()));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(Material()), 0);
        Native(box)->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 5));
        box->AddComponent<Watcher>();
        S().renderer = box->GetComponent<ReravUveruv::Renderer>();

        MakeCamera("Witness", nullptr, 1.0f);
    }
    // The material of the box and the skybox; a scene load's unloading of unused assets may take it.
    Korvo::Material* Material()
    {
        if (Korvo::Material* made = s_Material.Resolve())
            return made;
        Korvo::Material* made = MakeMaterial(*MakeShader(RenderingApiTests::kTwoPassShader), "Lit");
        s_Material = PPtr<Korvo::Material>(made);
        return made;
    }
    // The script camera callbacks act for the actor while it lives.
    static void ActorReached(const Ref<ScriptCamera>& camera, Point point)
    {
        Ref<VZ> actor = S().actor;
        Reached(actor, actor ? actor->get_gameObject() : nullptr, camera, point);
    }
    void ClearScene()
    {
        ScriptCamera::onPreCull = nullptr;
        ScriptCamera::onPreRender = nullptr;
        ScriptCamera::onPostRender = nullptr;
        S().actor = nullptr;
        S().renderer = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        while (KorvoScene* level = GetSceneManager().FindSceneByName("Level"))
            if (!GetSceneManager().UnloadAndRemoveScene(level))
                break;
        // The script's dropped load handles release their operations here, as at a frame's end.
        ScriptRuntime::SafePoint();
    }
    void Frame()
    {
        loop->clock.Advance(0.02);
        PlayerLoop(false, true, nullptr);
    }

    TestScreenManager screen;
    BuildSettings* build = nullptr;
    static inline PPtr<Korvo::Material> s_Material;
    uint32_t pluginIndex = 0;
};

// [SECTION] The table

// Whether the case leaves the acting camera disabled: disabling it, or deactivating the game object it
// is on.
bool DisablesCamera(const Case& c)
{
    return c.act == Act::DisableCamera || (c.act == Act::DeactivateGameObject && c.point != Point::WillRenderObject);
}

// What one case leaves in the trace of the render the action happened in: after the action, the
// acting camera's entries stop when the camera was destroyed; when it was disabled, each later step
// that needs an enabled camera is skipped; otherwise its render runs to its last command buffers.
void ExpectTheRenderGoesOnAsItMust(const Case& c, bool standalone, bool killsCamera, const std::string& what)
{
    const Stage& s = S();
    std::vector<const Reach*> after;
    for (size_t i = s.actionAt; i < s.trace.size(); ++i)
        if (s.trace[i].camera == "Eye")
            after.push_back(&s.trace[i]);
    const int stage = StageOf(c.point, c.event);
    if (killsCamera)
    {
        EXPECT_TRUE(after.empty()) << what << ": the destroyed camera went on to " << PointName(after[0]->point);
        return;
    }
    const bool lastPoint = c.point == Point::Event && c.event == kRenderCameraEventAfterEverything;
    if (DisablesCamera(c) && !standalone)
    {
        for (const Reach* r : after)
            EXPECT_EQ(StageOf(r->point, r->event), stage)
                << what << ": " << PointName(r->point) << " " << r->event << " ran for the disabled camera";
        // A camera disabled during its cull is not culled on (only the script callbacks of the same
        // step still run) and not rendered.
        if (stage == 0)
            for (const Reach* r : after)
                EXPECT_EQ(r->point, Point::PreCullCallback) << what << ": " << PointName(r->point) << " ran";
        return;
    }
    ASSERT_FALSE(after.empty() && !lastPoint) << what << ": the render stopped";
    if (!lastPoint)
        EXPECT_TRUE(after.back()->point == Point::Event && after.back()->event == kRenderCameraEventAfterEverything)
            << what << ": the render ended at " << PointName(after.back()->point) << " " << after.back()->event;
}

TEST_F(CameraCallbackTest, GameCodeInEveryCameraCallbackLeavesTheRenderSound)
{
    std::vector<Case> cases;
    const Point scriptPoints[] = {Point::PreCull,        Point::PreCullCallback,    Point::WillRenderObject,
                                  Point::PreRender,      Point::PreRenderCallback,  Point::PostRender,
                                  Point::PostRenderCallback, Point::RenderObject, Point::OpaqueEffect,
                                  Point::FinalEffect};
    for (Point point : scriptPoints)
        for (int act = 0; act <= int(Act::DestroyRenderer); ++act)
            cases.push_back({point, -1, Act(act)});
    // A plug-in event acts for its camera's game object.
    for (const EventPoint& e : kEvents)
        for (Act act : {Act::DestroyGameObject, Act::DestroyCamera, Act::DeactivateGameObject, Act::DisableCamera,
                        Act::LoadScene, Act::DestroyRenderer})
            cases.push_back({Point::Event, e.event, act});

    RenderBufferManager& pool = GetRenderBufferManager();
    for (bool standalone : {false, true})
        for (const Case& c : cases)
        {
            const std::string what = std::string(standalone ? "standalone " : "") + PointName(c.point) +
                                     (c.point == Point::Event ? " " + std::to_string(c.event) : "") + ": " +
                                     kActNames[int(c.act)];
            SCOPED_TRACE(what);
            BuildScene();
            Frame(); // one clean frame first
            S().trace.clear();

            S().now = c;
            S().armed = true;
            if (standalone)
            {
                Camera* eye = dynamic_cast<Camera*>(Object::IDToPointer(S().eyeID));
                ASSERT_NE(eye, nullptr);
                eye->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
            }
            else
                Frame();
            S().armed = false;
            ASSERT_TRUE(S().done) << what << ": the call was not reached";

            const bool onTheCamerasObject = c.point != Point::WillRenderObject;
            const bool killsCamera =
                c.act == Act::DestroyCamera ||
                (onTheCamerasObject && (c.act == Act::DestroyGameObject || c.act == Act::DestroyParent));
            ExpectTheRenderGoesOnAsItMust(c, standalone, killsCamera, what);
            EXPECT_EQ(Object::IDToPointer(S().eyeID) == nullptr, killsCamera) << what;
            EXPECT_EQ(pool.GetTakenCount(), 0u) << what;

            // The next frames: the witness renders to its end each time, the acting camera only when
            // it is still there and enabled.
            for (int frame = 0; frame < 2; ++frame)
            {
                S().trace.clear();
                Frame();
                const bool eyeRenders = !killsCamera && !DisablesCamera(c);
                const bool eyeSeen = std::any_of(S().trace.begin(), S().trace.end(),
                                                 [](const Reach& r) { return r.camera == "Eye"; });
                EXPECT_EQ(eyeSeen, eyeRenders) << what << ", frame " << frame;
                ASSERT_FALSE(S().trace.empty()) << what;
                EXPECT_EQ(S().trace.back().camera, "Witness") << what;
                EXPECT_EQ(S().trace.back().event, int(kRenderCameraEventAfterEverything)) << what;
                EXPECT_EQ(pool.GetTakenCount(), 0u) << what << ", frame " << frame;
            }
            for (const RenderManager::CameraList* list :
                 {&GetRenderManager().GetOnscreenCameraList(), &GetRenderManager().GetOffscreenCameraList()})
                for (const PPtr<Camera>& entry : *list)
                    EXPECT_NE(entry.Resolve(), nullptr) << what << ": a listed camera was destroyed";
            if (c.act == Act::LoadScene)
            {
                GetPreloadManager().WaitForAllAsyncOperationsToComplete();
                const KorvoScene* level = GetSceneManager().FindSceneByName("Level");
                EXPECT_TRUE(level != nullptr && level->IsLoaded()) << what << ": the load did not complete";
            }
            else
                EXPECT_EQ(GetSceneManager().FindSceneByName("Level"), nullptr) << what;
            ClearScene();
            S() = Stage();
        }
}
}
