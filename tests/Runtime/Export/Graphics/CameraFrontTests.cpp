// The script Camera and CullingGroup as game code uses them: the camera lists, HDR as rendered, copying
// from a missing camera, the pointer's ray casts over a fake physics module, the combined camera
// callbacks, and culling-group events and lifetime.

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/GeometryUtility.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/SendMouseEvents.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Shared/TestScreenManager.h"

#include "tests/Shared/TestGUIElement.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ScriptCamera = ReravUveruv::Camera;
using ScriptCullingGroup = ReravUveruv::CullingGroup;
using ReravUveruv::CullingGroupEvent;

// A 3D physics module that records each cast and hits nothing.
struct RecordingRaycast : IRaycast
{
    bool Raycast(const Ray& ray, float distance, int mask, int queryTriggerInteraction, RaycastHit&) override
    {
        rays.push_back(ray);
        masks.push_back(mask);
        return false;
    }
    std::vector<Ray> rays;
    std::vector<int> masks;
};
} // namespace

class CameraFrontTest : public RenderingApiTest
{
protected:
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        RenderingApiTest::TearDown();
    }
    Ref<ScriptCamera> MakeCamera(const char* name)
    {
        Ref<ReravUveruv::GameObject> gameObject = Make(name);
        auto* native = static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
        std::string error;
        EXPECT_NE(AddComponent(*native, ::Camera::GetClassIDStatic(), nullptr, &error), nullptr) << error;
        return gameObject->GetComponent<ScriptCamera>();
    }
    static ::Camera& Native(const Ref<ScriptCamera>& camera)
    {
        return *static_cast<::Camera*>(static_cast<Object*>(camera->GetCachedPtr()));
    }
};

TEST_F(CameraFrontTest, TheFortyFiveCameraCallsAndTwoCullingGroupCallsAreRegistered)
{
    int camera = 0, cullingGroup = 0;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        camera += name.rfind("ReravUveruv.Camera::", 0) == 0;
        cullingGroup += name.rfind("ReravUveruv.CullingGroup::", 0) == 0;
    }
    EXPECT_EQ(camera, 45);
    EXPECT_EQ(cullingGroup, 2);
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_RaycastTry),
                 "ReravUveruv.Camera::INTERNAL_CALL_RaycastTry(ReravUveruv.Camera,ReravUveruv.Ray&,System.Single,"
                 "System.Int32,ReravUveruv.QueryTriggerInteraction)");
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_GetAllCameras),
                 "ReravUveruv.Camera::GetAllCameras(ReravUveruv.Camera[])");
}

TEST_F(CameraFrontTest, AllCamerasFillsOnScreenCamerasFirstAndRefusesMissingOrShortArrays)
{
    EXPECT_EQ(ScriptCamera::get_allCameras()->GetLength(), 0u) << "no cameras, an empty array";
    Ref<ScriptCamera> first = MakeCamera("First"), second = MakeCamera("Second");
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 2);

    ExpectScriptException(kNullReference, "(null)", [] { ScriptCamera::GetAllCameras(nullptr); });
    Ref<ScriptRuntime::Array<Ref<ScriptCamera>>> shortArray = ScriptRuntime::NewArray<Ref<ScriptCamera>>(1);
    ExpectScriptException("System.ArgumentException",
                          "Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                          "Camera.allCamerasCount to get the needed size.",
                          [&] { ScriptCamera::GetAllCameras(shortArray); });

    Ref<ScriptRuntime::Array<Ref<ScriptCamera>>> longArray = ScriptRuntime::NewArray<Ref<ScriptCamera>>(5);
    for (size_t i = 0; i < 5; ++i)
        (*longArray)[i] = first;
    EXPECT_EQ(ScriptCamera::GetAllCameras(longArray), 2);
    EXPECT_EQ((*longArray)[0].Get(), first.Get());
    EXPECT_EQ((*longArray)[1].Get(), second.Get());
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ((*longArray)[i].Get(), nullptr) << i;

}

TEST_F(CameraFrontTest, OnScreenCamerasComeBeforeOffScreenOnes)
{
    // The render manager's lists: a camera with a target texture is off-screen, each list by depth.
    Ref<ScriptCamera> a = MakeCamera("A"), b = MakeCamera("B"), c = MakeCamera("C");
    Native(c).SetDepth(-1.0f);
    Native(c).SetEnabled(false); // re-registers at its depth
    Native(c).SetEnabled(true);
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(16, 16, 0);
    a->set_targetTexture(target);
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 3);
    Ref<ScriptRuntime::Array<Ref<ScriptCamera>>> all = ScriptCamera::get_allCameras();
    ASSERT_EQ(all->GetLength(), 3u);
    EXPECT_EQ((*all)[0].Get(), c.Get());
    EXPECT_EQ((*all)[1].Get(), b.Get());
    EXPECT_EQ((*all)[2].Get(), a.Get());
    a->set_targetTexture(nullptr);
    DestroyAllRenderTextures();
}

TEST_F(CameraFrontTest, HdrReadsWhetherTheCameraRendersInHdrNow)
{
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    Native(camera).SetHDR(true);
    Native(camera).SetRenderingPath(kRenderPathForward);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool had = caps.supportsRenderTextureFormat[2];
    caps.supportsRenderTextureFormat[2] = false;
    EXPECT_FALSE(camera->get_hdr()) << "the stored flag is set, the device cannot";
    caps.supportsRenderTextureFormat[2] = true;
    EXPECT_TRUE(camera->get_hdr());
    // A forward camera with quality anti-aliasing does not render in HDR.
    ::QualitySettings* quality = ProduceObject<::QualitySettings>();
    quality->Reset();
    quality->GetCurrentForEdit().antiAliasing = 2;
    SetManagerPtrInContext(kQualitySettings, quality);
    EXPECT_FALSE(camera->get_hdr());
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(quality);
    Native(camera).SetHDR(false);
    EXPECT_FALSE(camera->get_hdr());
    caps.supportsRenderTextureFormat[2] = had;
}

TEST_F(CameraFrontTest, CopyFromAMissingCameraLogsAndCopiesNothing)
{
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    camera->set_fieldOfView(33.0f);
    BindingLogRecorder log;
    camera->CopyFrom(nullptr);
    EXPECT_EQ(log.CountContaining("Camera to copy from must not be null"), 1);
    EXPECT_EQ(camera->get_fieldOfView(), 33.0f);
}

TEST_F(CameraFrontTest, RaycastTryCastsOnlyRealRaysOnTheCullingAndEventMasksWithoutLayer2)
{
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    camera->set_cullingMask(0x0F);
    Native(camera).SetEventMask(0x07);
    ReravUveruv::Ray ray;
    ray.m_Origin = ReravUveruv::Vector3(0, 0, 0);
    ray.m_Direction = ReravUveruv::Vector3(0, 0, 2);
    EXPECT_FALSE(camera->RaycastTry(ray, 10.0f, -1)) << "no physics module";

    RecordingRaycast physics;
    SetRaycastInterface(&physics);
    EXPECT_FALSE(camera->RaycastTry(ray, 0.0f, -1));
    ReravUveruv::Ray still = ray;
    still.m_Direction = ReravUveruv::Vector3(0, 0, 0);
    EXPECT_FALSE(camera->RaycastTry(still, 10.0f, -1));
    EXPECT_TRUE(physics.rays.empty()) << "distance 0 and a zero direction never reach physics";

    EXPECT_FALSE(camera->RaycastTry(ray, 10.0f, 0x100));
    ASSERT_EQ(physics.rays.size(), 1u);
    EXPECT_EQ(physics.rays[0].m_Direction, Vector3f(0, 0, 1)) << "normalised";
    EXPECT_EQ(physics.masks[0], 0x03) << "culling AND event mask, bit 2 cleared; the argument is unused";
    EXPECT_FALSE(camera->RaycastTry2D(ray, 10.0f, -1)) << "no 2D physics module";
}

TEST_F(CameraFrontTest, CombinedPreCullCallbacksRunEarlierFirst)
{
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    std::vector<std::string> calls;
    ScriptCamera::onPreCull += ScriptCamera::CameraCallback::From([&](Ref<ScriptCamera>) { calls.push_back("first"); });
    ScriptCamera::onPreCull += ScriptCamera::CameraCallback::From([&](Ref<ScriptCamera> c) {
        calls.push_back(c.Get() == camera.Get() ? "second with the camera" : "second");
    });
    ScriptCamera::FireOnPreCull(camera);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second with the camera"}));
    ScriptCamera::FireOnPostRender(camera); // null: nothing
    ScriptCamera::onPreCull = nullptr;
}

TEST_F(CameraFrontTest, TheCameraSequenceCallsTheScriptCallbacksAtTheirPlaces)
{
    TestScreenManager screen;
    screen.SetResolutionImmediate(64, 48, false, 60);
    SetScreenManager(&screen);
    InitializeCoreScriptingClasses(); // method handles of this test's script runtime
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    std::vector<std::string> calls;
    auto record = [&](const char* name) {
        return ScriptCamera::CameraCallback::From([&calls, &camera, name](Ref<ScriptCamera> c) {
            calls.push_back(std::string(name) + (c.Get() == camera.Get() ? "" : " with another camera"));
        });
    };
    ScriptCamera::onPreCull = record("onPreCull");
    ScriptCamera::onPreRender = record("onPreRender");
    ScriptCamera::onPostRender = record("onPostRender");
    {
        CullResults results;
        Native(camera).Cull(results);
        EXPECT_EQ(calls, (std::vector<std::string>{"onPreCull"}));
        ASSERT_TRUE(results.isValid);
        Native(camera).Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
        SyncFenceCullResults(results);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"onPreCull", "onPreRender", "onPostRender"}));
    ScriptCamera::onPreCull = nullptr;
    ScriptCamera::onPreRender = nullptr;
    ScriptCamera::onPostRender = nullptr;
    SetCurrentCamera(nullptr);
    SetScreenManager(nullptr);
}

TEST_F(CameraFrontTest, MouseEventsAskTheEngineCamerasInTheirOrder)
{
    ReravUveruv::MouseEventCameras& cameras = ReravUveruv::GetScriptMouseEventCameras();
    EXPECT_EQ(cameras.allCamerasCount(), 0);
    Ref<ScriptCamera> offscreen = MakeCamera("Off-screen"), onscreen = MakeCamera("On-screen");
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(16, 16, 0);
    offscreen->set_targetTexture(target);
    onscreen->set_cullingMask(0x0F);
    Native(onscreen).SetEventMask(0x07);
    ASSERT_EQ(cameras.allCamerasCount(), 2);
    Ref<ScriptRuntime::Array<Ref<ScriptCamera>>> all = ScriptRuntime::NewArray<Ref<ScriptCamera>>(2);
    cameras.GetAllCameras(all);
    EXPECT_EQ((*all)[0].Get(), onscreen.Get());
    EXPECT_EQ((*all)[1].Get(), offscreen.Get());
    EXPECT_TRUE(cameras.HasLiveTargetTexture(offscreen));
    EXPECT_FALSE(cameras.HasLiveTargetTexture(onscreen));
    EXPECT_EQ(cameras.cullingMask(onscreen), 0x0F);
    EXPECT_EQ(cameras.eventMask(onscreen), 0x07);
    EXPECT_EQ(cameras.clearFlags(onscreen), int32_t(onscreen->get_clearFlags()));
    EXPECT_EQ(cameras.farClipPlane(onscreen), Native(onscreen).GetFar());
    ReravUveruv::Ref<ReravUveruv::GameObject> element;
    EXPECT_FALSE(cameras.GUILayerHitTest(onscreen, ReravUveruv::Vector3(1, 1, 0), element)) << "no GUI layer";

    RecordingRaycast physics;
    SetRaycastInterface(&physics);
    const ReravUveruv::Ray ray = cameras.ScreenPointToRay(onscreen, ReravUveruv::Vector3(1, 1, 0));
    EXPECT_FALSE(cameras.RaycastTry(onscreen, ray, 10.0f, 0x03));
    ASSERT_EQ(physics.masks.size(), 1u);
    EXPECT_EQ(physics.masks[0], 0x03);
    offscreen->set_targetTexture(nullptr);
    DestroyAllRenderTextures();
}

TEST_F(CameraFrontTest, TheGUILayerOfACameraAnswersTheMouseEventsHitTestWithTheElementsGameObject)
{
    TestScreenManager screen;
    screen.SetResolutionImmediate(200, 100, true, 60);
    SetScreenManager(&screen);
    ::GUILayer::GetElements() = ::GUILayer::ElementSet();
    ReravUveruv::MouseEventCameras& cameras = ReravUveruv::GetScriptMouseEventCameras();
    Ref<ScriptCamera> camera = MakeCamera("Camera");
    Korvo::GameObject& cameraObject = *Native(camera).GetGameObjectPtr();
    ReravUveruv::Ref<ReravUveruv::GameObject> element;
    EXPECT_FALSE(cameras.GUILayerHitTest(camera, ReravUveruv::Vector3(20, 20, 0), element)) << "no GUI layer yet";

    std::string error;
    auto* layer = static_cast<::GUILayer*>(AddComponent(cameraObject, ::GUILayer::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(layer, nullptr) << error;
    Ref<ReravUveruv::GameObject> button = Make("Button");
    auto* buttonObject = static_cast<Korvo::GameObject*>(static_cast<Object*>(button->GetCachedPtr()));
    auto* native = static_cast<TestGUIElement*>(AddComponent(*buttonObject, TestGUIElement::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(native, nullptr) << error;
    native->rect = Rectf(10, 10, 50, 30);

    ASSERT_TRUE(cameras.GUILayerHitTest(camera, ReravUveruv::Vector3(20, 20, 0), element));
    EXPECT_EQ(element.Get(), button.Get());
    ASSERT_TRUE(cameras.GUILayerHitTest(camera, ReravUveruv::Vector3(60, 20, 0), element)) << "the far edge is outside";
    EXPECT_EQ(element.Get(), nullptr);

    // The internal call: the element's wrapper, null off it. The tests' element has no GUIElement
    // front, so the script HitTest hands out none.
    Ref<ReravUveruv::GUILayer> scriptLayer = camera->GetComponent<ReravUveruv::GUILayer>();
    ASSERT_NE(scriptLayer.Get(), nullptr);
    ReravUveruv::Vector3 inside(10, 10, 0), outside(-1, 10, 0);
    EXPECT_EQ(ReravUveruv::GUILayer_CUSTOM_INTERNAL_CALL_HitTest(scriptLayer.Get(), inside),
              Scripting::ScriptingWrapperFor(native));
    EXPECT_EQ(ReravUveruv::GUILayer_CUSTOM_INTERNAL_CALL_HitTest(scriptLayer.Get(), outside), nullptr);
    EXPECT_EQ(scriptLayer->HitTest(inside).Get(), nullptr);
    SetScreenManager(nullptr);
    ::GUILayer::GetElements() = ::GUILayer::ElementSet();
}

TEST_F(CameraFrontTest, FrustumPlanesOfACameraAreThoseOfItsProjectionTimesItsWorldToCameraMatrix)
{
    Ref<ScriptCamera> perspective = MakeCamera("Perspective");
    perspective->get_transform()->set_position(ReravUveruv::Vector3(1, 2, -10));
    perspective->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(10, 30, 0));
    Ref<ScriptCamera> orthographic = MakeCamera("Orthographic");
    Native(orthographic).SetOrthographic(true);
    Native(orthographic).SetOrthographicSize(3);
    orthographic->get_transform()->set_position(ReravUveruv::Vector3(0, 5, 0));
    orthographic->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(90, 0, 0));
    // A script-set projection: an off-centre frustum.
    Ref<ScriptCamera> custom = MakeCamera("Custom");
    ReravUveruv::Matrix4x4 projection = perspective->get_projectionMatrix();
    projection.m02 = 0.25f;
    projection.m12 = -0.1f;
    custom->set_projectionMatrix(projection);
    custom->get_transform()->set_position(ReravUveruv::Vector3(-3, 0, 4));

    for (const Ref<ScriptCamera>& camera : {perspective, orthographic, custom})
    {
        SCOPED_TRACE(camera->get_name().ToUTF8());
        const ReravUveruv::Matrix4x4 worldToClip = camera->get_projectionMatrix() * camera->get_worldToCameraMatrix();
        const std::vector<ReravUveruv::Plane> expected = ReravUveruv::GeometryUtility::CalculateFrustumPlanes(worldToClip);
        const std::vector<ReravUveruv::Plane> planes = ReravUveruv::GeometryUtility::CalculateFrustumPlanes(camera);
        ASSERT_EQ(planes.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(planes[i].normal().x, expected[i].normal().x, 1e-6f) << i;
            EXPECT_NEAR(planes[i].normal().y, expected[i].normal().y, 1e-6f) << i;
            EXPECT_NEAR(planes[i].normal().z, expected[i].normal().z, 1e-6f) << i;
            EXPECT_NEAR(planes[i].distance(), expected[i].distance(), 1e-5f) << i;
        }
        // The camera's own position lies behind its near plane and inside the four side planes.
        const auto side = [](const ReravUveruv::Plane& plane, const ReravUveruv::Vector3& point) {
            return ReravUveruv::Vector3::Dot(plane.normal(), point) + plane.distance();
        };
        const ReravUveruv::Vector3 eye = camera->get_transform()->get_position();
        const ReravUveruv::Vector3 ahead = camera->get_transform()->TransformPoint(ReravUveruv::Vector3(0, 0, 2));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_GT(side(planes[i], ahead), 0.0f) << "a point ahead is inside plane " << i;
        EXPECT_LT(side(planes[4], eye), 0.0f) << "the eye is before the near plane";
    }
    ExpectScriptException(kNullReference, "Object reference not set to an instance of an object",
                          [] { (void)ReravUveruv::GeometryUtility::CalculateFrustumPlanes(Ref<ScriptCamera>()); });
}

TEST_F(CameraFrontTest, CullingGroupEventsAndAnUndisposedGroupsFinaliser)
{
    Ref<ScriptCullingGroup> group = ScriptRuntime::New<ScriptCullingGroup>();
    const CullingGroupEvent events[2] = {{3, 0, 1}, {4, 1, 0}};
    int calls = 0;
    group->m_OnStateChanged = ScriptCullingGroup::StateChanged::From([&](CullingGroupEvent) { ++calls; });
    ScriptCullingGroup::SendEvents(group, const_cast<CullingGroupEvent*>(events), 0);
    EXPECT_EQ(calls, 0) << "count 0 calls nothing";

    std::vector<int> indices;
    group->m_OnStateChanged = ScriptCullingGroup::StateChanged::From([&](CullingGroupEvent e) {
        indices.push_back(e.m_Index);
        group->m_OnStateChanged = nullptr; // removes itself
    });
    ExpectScriptException(kNullReference, "",
                          [&] { ScriptCullingGroup::SendEvents(group, const_cast<CullingGroupEvent*>(events), 2); });
    EXPECT_EQ(indices, (std::vector<int>{3}));

    // Dispose frees once; an undisposed group's finaliser logs and frees it.
    group->m_Ptr = new ::CullingGroup();
    group->Dispose();
    group->Dispose();
    EXPECT_EQ(::CullingGroup::LiveCount(), 0);
    {
        BindingLogRecorder log;
        group->m_Ptr = new ::CullingGroup();
        group = nullptr;
        ScriptRuntime::SafePoint();
        EXPECT_EQ(log.CountContaining("Culling group was not disposed. You have to call Dispose explicitly from the "
                                      "main thread. This will likely result in a crash."),
                  1);
    }
    EXPECT_EQ(::CullingGroup::LiveCount(), 0);
}

TEST_F(CameraFrontTest, AnUndisposedGroupReleasedOnAnotherThreadIsFreedOnceAtTheMainThreadsSafePoint)
{
    ScriptRuntime::SetMainThread();
    BindingLogRecorder log;
    std::thread([] {
        {
            Ref<ScriptCullingGroup> group = ScriptRuntime::New<ScriptCullingGroup>();
            group->m_Ptr = new ::CullingGroup();
        }
        ScriptRuntime::SafePoint();
    }).join();
    EXPECT_EQ(::CullingGroup::LiveCount(), 1) << "not released on the finalizer's thread";
    EXPECT_EQ(log.CountContaining("Culling group was not disposed."), 0);
    ScriptRuntime::SafePoint();
    EXPECT_EQ(::CullingGroup::LiveCount(), 0);
    EXPECT_EQ(log.CountContaining("Culling group was not disposed. You have to call Dispose explicitly from the "
                                  "main thread. This will likely result in a crash."),
              1);
    ScriptRuntime::SafePoint();
    EXPECT_EQ(log.CountContaining("Culling group was not disposed."), 1) << "once";
}

TEST_F(CameraFrontTest, AnEngineCullingGroupSendsItsChangesToTheScriptObject)
{
    Ref<ScriptCullingGroup> script = ScriptRuntime::New<ScriptCullingGroup>();
    std::vector<std::pair<int, int>> received; // index, new state
    script->m_OnStateChanged = ScriptCullingGroup::StateChanged::From(
        [&](CullingGroupEvent e) { received.emplace_back(e.m_Index, int(e.m_ThisState)); });
    {
        ::CullingGroup group;
        group.SetScriptObject(script.Get());
        const Vector4f spheres[3] = {Vector4f(0, 0, 0, 1), Vector4f(1, 0, 0, 1), Vector4f(2, 0, 0, 1)};
        group.SetBoundingSpheres(spheres, 3);
        group.SetBoundingSphereCount(3);
        group.GetStates()[0] = kCullingGroupVisibleBit;
        group.GetStates()[1] = kCullingGroupVisibleBit;
        group.NotifyVisible();
        group.NotifyInvisible();
        EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{0, 0x80}, {1, 0x80}}));

        // Both become invisible: nothing from NotifyVisible, both from NotifyInvisible.
        received.clear();
        group.GetStates()[0] = 0;
        group.GetStates()[1] = 0;
        group.NotifyVisible();
        EXPECT_TRUE(received.empty());
        group.NotifyInvisible();
        EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    }
    EXPECT_EQ(::CullingGroup::LiveCount(), 0);
}
}
