// The camera component: registration and defaults, the stored layout and its reading, the
// consistency check, the matrix caches behind their dirty flags, pixel rectangles, conversions,
// targets and their fall-backs, on the recording device.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace cameratest;

namespace
{
class CameraTest : public GfxDeviceTestFixture
{
protected:
    CameraTest() : m_Device(new RecordingGfxDevice())
    {
        StartCameraTestWorldOnce();
        SetGfxDevice(m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 2;
        caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[0] = true;
        m_Screen.SetResolutionImmediate(640, 480, true, 60);
        SetScreenManager(&m_Screen);
    }
    ~CameraTest() override
    {
        for (Camera* camera : m_Cameras)
            DestroyCamera(camera);
        for (Object* o : m_Objects)
            DestroySingleObject(o);
        SetScreenManager(nullptr);
    }
    Camera* Make(const char* name = "Camera", bool active = true)
    {
        m_Cameras.push_back(MakeCamera(name, active));
        return m_Cameras.back();
    }
    template <class T>
    T* Produce()
    {
        T* o = ProduceObject<T>();
        m_Objects.push_back(o);
        return o;
    }
    RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* rt = Produce<RenderTexture>();
        rt->SetWidth(width);
        rt->SetHeight(height);
        return rt;
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& m : Messages())
            if (m.find("Camera") != std::string::npos)
                errors.push_back(m);
        return errors;
    }

    RecordingGfxDevice* m_Device;
    TestScreenManager m_Screen;
    std::vector<Camera*> m_Cameras;
    std::vector<Object*> m_Objects;
};

void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
}
} // namespace

TEST_F(CameraTest, RegistersAsClass20AndConstructsWithItsDefaults)
{
    EXPECT_STREQ(Object::ClassIDToString(20), "Camera");
    EXPECT_TRUE(Object::IsDerivedFromClassID(20, 8));
    Camera* camera = Produce<Camera>();
    EXPECT_EQ(camera->GetClassID(), 20);
    EXPECT_EQ(camera->GetBackgroundColor(), ColorRGBAf(49.0f / 255, 77.0f / 255, 121.0f / 255, 5.0f / 255));
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera->GetTargetEye(), 3);
    EXPECT_EQ(camera->GetTargetDisplay(), 0);
    EXPECT_EQ(camera->GetClearFlags(), 1u);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetEventMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetRenderingPath(), kRenderPathUsePlayerSettings);
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_FLOAT_EQ(camera->GetStereoSeparation(), 0.022f);
    EXPECT_FLOAT_EQ(camera->GetStereoConvergence(), 10.0f);
    EXPECT_EQ(camera->GetTargetColorBufferCount(), 1);
    EXPECT_TRUE(camera->IsProjectionMatrixDirty());
    EXPECT_TRUE(camera->IsImplicitStereoViewMatrices());
    EXPECT_TRUE(camera->IsImplicitStereoProjectionMatrices());
    EXPECT_FALSE(camera->IsCurrentlyRendering());
    EXPECT_FALSE(camera->IsCurrentlyCulling());
    EXPECT_FALSE(camera->GetStereoTargetTextureAllowed());
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);

    // Reset restores its fields and leaves the masks and the stereo values alone.
    camera->SetCullingMask(5);
    camera->SetFov(20);
    camera->SetNear(2);
    camera->SetTargetEye(1);
    camera->Reset();
    EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_EQ(camera->GetTargetEye(), 3);
    EXPECT_EQ(camera->GetCullingMask(), 5u);
}

TEST_F(CameraTest, TheStoredLayoutFollowsTheBehaviourInItsOrder)
{
    Camera* camera = Produce<Camera>();
    TypeTree tree;
    GenerateTypeTree(*camera, &tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type().c_str(), "Camera");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    const std::vector<std::string> names = korvotest::ChildNames(root);
    const std::vector<std::string> expected = {
        "m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor", "m_NormalizedViewPortRect",
        "near clip plane", "far clip plane", "field of view", "orthographic", "orthographic size", "m_Depth",
        "m_CullingMask", "m_RenderingPath", "m_TargetTexture", "m_TargetDisplay", "m_TargetEye", "m_HDR",
        "m_OcclusionCulling", "m_StereoConvergence", "m_StereoSeparation", "m_StereoMirrorMode"};
    ASSERT_EQ(names, expected);

    // Types, versions and flags of the camera's own fields.
    struct Expect
    {
        const char* name;
        const char* type;
        uint32_t meta;
    } fields[] = {
        {"m_ClearFlags", "unsigned int", 0x800},
        {"m_BackGroundColor", "ColorRGBA", 0x800},
        {"m_NormalizedViewPortRect", "Rectf", 0},
        {"field of view", "float", 0x800},
        {"orthographic", "bool", 0x4000},
        {"m_CullingMask", "BitField", 0},
        {"m_TargetTexture", "PPtr<RenderTexture>", 0},
        {"m_OcclusionCulling", "bool", 0x4000},
        {"m_StereoMirrorMode", "bool", 0},
    };
    for (const Expect& f : fields)
    {
        TypeTreeIterator it = root.Children();
        while (it && std::string(it.Name()) != f.name)
            it = it.Next();
        ASSERT_TRUE(it) << f.name;
        EXPECT_STREQ(it.Type().c_str(), f.type) << f.name;
        EXPECT_EQ(it.GetNode().m_MetaFlag & 0x4800u, f.meta) << f.name;
        if (std::string(f.name) == "m_NormalizedViewPortRect")
        {
            EXPECT_EQ(it.GetNode().m_Version, 2);
            std::vector<std::string> members;
            for (TypeTreeIterator m = it.Children(); m; m = m.Next())
                members.push_back(m.Name());
            EXPECT_EQ(members, (std::vector<std::string>{"x", "y", "width", "height"}));
        }
        if (std::string(f.name) == "m_CullingMask")
        {
            EXPECT_EQ(it.GetNode().m_Version, 2);
            ASSERT_TRUE(it.Children());
            EXPECT_STREQ(it.Children().Name(), "m_Bits");
            EXPECT_STREQ(it.Children().Type().c_str(), "unsigned int");
            EXPECT_EQ(it.Children().GetNode().m_MetaFlag, 0x400001u);
        }
    }
}

TEST_F(CameraTest, AFileMadeByTheWriterReadsBackFieldByField)
{
    Camera* source = Produce<Camera>();
    source->SetClearFlags(2);
    source->SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNormalizedViewportRect(Rectf(0.25f, 0.125f, 0.5f, 0.75f));
    source->SetNear(0.7f);
    source->SetFar(321.0f);
    source->SetFov(48.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(7.5f);
    source->SetDepth(-3.0f);
    source->SetCullingMask(0x00F0F00Fu);
    source->SetRenderingPath(kRenderPathPrePass);
    source->SetTargetDisplay(2);
    source->SetTargetEye(1);
    source->SetHDR(true);
    source->SetOcclusionCulling(false);

    for (const bool typeTrees : {true, false})
        for (const bool bigEndian : {false, true})
        {
            SerializedFileWriterOptions options;
            options.typeTrees = typeTrees;
            options.bigEndian = bigEndian;
            const dynamic_array<uint8_t> file = WriteFile(*source, options);
            Camera* read = Produce<Camera>();
            ASSERT_TRUE(ReadFile(file, *read));
            SCOPED_TRACE(std::string(typeTrees ? "type trees" : "no type trees") + (bigEndian ? ", big-endian" : ""));
            EXPECT_EQ(read->GetClearFlags(), 2u);
            EXPECT_EQ(read->GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
            EXPECT_EQ(read->GetNormalizedViewportRect(), Rectf(0.25f, 0.125f, 0.5f, 0.75f));
            EXPECT_EQ(read->GetNear(), 0.7f);
            EXPECT_EQ(read->GetFar(), 321.0f);
            EXPECT_EQ(read->GetFov(), 48.0f);
            EXPECT_TRUE(read->GetOrthographic());
            EXPECT_EQ(read->GetOrthographicSize(), 7.5f);
            EXPECT_EQ(read->GetDepth(), -3.0f);
            EXPECT_EQ(read->GetCullingMask(), 0x00F0F00Fu);
            EXPECT_EQ(read->GetRenderingPath(), kRenderPathPrePass);
            EXPECT_EQ(read->GetTargetTexture(), nullptr);
            EXPECT_EQ(read->GetTargetDisplay(), 2);
            EXPECT_EQ(read->GetTargetEye(), 1);
            EXPECT_TRUE(read->GetHDR());
            EXPECT_FALSE(read->GetOcclusionCulling());
            EXPECT_FLOAT_EQ(read->GetStereoConvergence(), 10.0f);
            EXPECT_FLOAT_EQ(read->GetStereoSeparation(), 0.022f);
            EXPECT_FALSE(read->GetStereoMirrorMode());
        }
}

TEST_F(CameraTest, TheOldOrthographicNameLoadsAsOrthographic)
{
    Camera* source = Produce<Camera>();
    source->SetOrthographic(true);
    TypeTree tree;
    GenerateTypeTree(*source, &tree);
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        if (std::string(it.Name()) == "orthographic")
            tree.AssignNameString(it, "is ortho graphic");
    const dynamic_array<uint8_t> file = WriteFileWithTree(20, tree, WriteValue(*source));
    Camera* read = Produce<Camera>();
    ASSERT_TRUE(ReadFile(file, *read));
    EXPECT_TRUE(read->GetOrthographic());
    EXPECT_FLOAT_EQ(read->GetOrthographicSize(), 5.0f) << "the fields after it still line up";
}

TEST_F(CameraTest, ConsistencyClampsThePathAndTheClipPlanes)
{
    const struct
    {
        int path;
        bool orthographic;
        float nearIn, farIn;
        int pathOut;
        float nearOut, farOut;
    } cases[] = {
        {7, false, 0.3f, 1000.0f, 3, 0.3f, 1000.0f},  {-5, false, 0.3f, 1000.0f, -1, 0.3f, 1000.0f},
        {1, false, 0.0f, 0.005f, 1, 0.01f, 0.02f},     {1, true, 0.0f, 0.005f, 1, 0.0f, 0.01f},
        {2, true, -4.0f, -10.0f, 2, -4.0f, -3.99f},    {0, false, 5.0f, 4.0f, 0, 5.0f, 5.01f},
    };
    for (const auto& c : cases)
    {
        Camera* camera = Produce<Camera>();
        camera->SetRenderingPath(RenderingPath(c.path));
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearIn);
        camera->SetFar(c.farIn);
        camera->CheckConsistency();
        EXPECT_EQ(int(camera->GetRenderingPath()), c.pathOut) << c.path;
        EXPECT_FLOAT_EQ(camera->GetNear(), c.nearOut) << c.nearIn;
        EXPECT_FLOAT_EQ(camera->GetFar(), c.farOut) << c.farIn;
    }
}

TEST_F(CameraTest, AnEmptyViewportHasAspectOneAndIsNotValidToRender)
{
    Camera* camera = Make();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 640.0f / 480.0f) << "joining the render manager resets the aspect";
    EXPECT_TRUE(camera->IsValidToRender());
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
    camera->ResetAspect();
    EXPECT_EQ(camera->GetAspect(), 1.0f);
    EXPECT_FALSE(camera->IsValidToRender());

    // The other validity rules.
    const struct
    {
        Rectf viewport;
        bool orthographic;
        float nearPlane, farPlane, fov, size;
        bool valid;
    } cases[] = {
        {Rectf(0, 0, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, true},
        {Rectf(1, 0, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {Rectf(-1, 0, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {Rectf(0, 0, 1, 1), false, 2.0f, 1.0f, 60.0f, 5.0f, false},
        {Rectf(0, 0, 1, 1), false, 0.0f, 1.0f, 60.0f, 5.0f, false},
        {Rectf(0, 0, 1, 1), false, 0.3f, 1.0f, 0.0f, 5.0f, false},
        {Rectf(0, 0, 1, 1), true, -1.0f, 1.0f, 0.0f, 5.0f, true},
        {Rectf(0, 0, 1, 1), true, 0.3f, 1.0f, 60.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        Camera* other = Produce<Camera>();
        other->SetNormalizedViewportRect(c.viewport);
        other->SetOrthographic(c.orthographic);
        other->SetNear(c.nearPlane);
        other->SetFar(c.farPlane);
        other->SetFov(c.fov);
        other->SetOrthographicSize(c.size);
        EXPECT_EQ(other->IsValidToRender(), c.valid) << &c - cases;
    }
}

TEST_F(CameraTest, MatricesAreRebuiltOnlyBehindTheirDirtyFlags)
{
    Camera* camera = Make();
    Transform& t = TransformOf(*camera);
    t.SetPosition(Vector3f(1, 2, 3));
    t.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    t.SetLocalScale(Vector3f(2, 3, 4));

    Matrix4x4f expectedView;
    expectedView.SetScale(Vector3f(1, 1, -1));
    expectedView *= t.GetWorldToLocalMatrixNoScale();
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), expectedView);
    EXPECT_FALSE(camera->IsWorldToCameraMatrixDirty());

    Matrix4x4f expectedProjection;
    expectedProjection.SetPerspective(60.0f, 640.0f / 480.0f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), expectedProjection);
    Matrix4x4f expectedClip;
    MultiplyMatrices4x4(&expectedProjection, &expectedView, &expectedClip);
    ExpectMatrixNear(camera->GetWorldToClipMatrix(), expectedClip, 1e-4f);
    EXPECT_FALSE(camera->IsWorldToClipMatrixDirty());

    // A parameter dirties the projection and the view-projection only.
    camera->SetFov(30.0f);
    EXPECT_TRUE(camera->IsProjectionMatrixDirty());
    EXPECT_TRUE(camera->IsWorldToClipMatrixDirty());
    EXPECT_FALSE(camera->IsWorldToCameraMatrixDirty());
    camera->GetWorldToClipMatrix();
    EXPECT_FALSE(camera->IsProjectionMatrixDirty());

    // Moving the transform dirties the view and the view-projection only.
    t.SetPosition(Vector3f(0, 0, 9));
    EXPECT_TRUE(camera->IsWorldToCameraMatrixDirty());
    EXPECT_TRUE(camera->IsWorldToClipMatrixDirty());
    EXPECT_FALSE(camera->IsProjectionMatrixDirty());
    EXPECT_NEAR(camera->GetWorldToCameraMatrix().Get(2, 3), -(-9.0f * std::cos(0.5f)), 1e-4f);

    // Orthographic.
    camera->SetOrthographic(true);
    camera->SetAspect(2.0f);
    Matrix4x4f ortho;
    ortho.SetOrtho(-10, 10, -5, 5, 0.3f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), ortho);

    // A custom view is kept as given; messages no longer rebuild it.
    Matrix4x4f custom;
    custom.SetTranslate(Vector3f(5, 5, 5));
    camera->SetWorldToCameraMatrix(custom);
    t.SetPosition(Vector3f(1, 1, 1));
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), custom);
}

TEST_F(CameraTest, CustomProjectionsAndTheSkyboxProjection)
{
    Camera* camera = Make();
    // An oblique near plane (m20 != 0) leaves the skybox projection implicit.
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_FALSE(camera->IsImplicitProjectionMatrix());
    EXPECT_TRUE(camera->IsImplicitSkyboxProjectionMatrix());
    ExpectMatrixNear(camera->GetProjectionMatrix(), oblique);
    EXPECT_FLOAT_EQ(camera->GetProjectionNear(), camera->GetNear()) << "off-diagonal: the stored planes";

    // A plain custom projection is the skybox's too, and its planes come from the matrix.
    Matrix4x4f plain;
    plain.SetPerspective(50.0f, 1.5f, 2.0f, 300.0f);
    camera->SetProjectionMatrix(plain);
    EXPECT_FALSE(camera->IsImplicitSkyboxProjectionMatrix());
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0f, 1e-3f);
    EXPECT_NEAR(camera->GetProjectionFar(), 300.0f, 0.5f);
    Matrix4x4f sky;
    camera->GetSkyboxProjectionMatrix(0.5f, sky);
    Matrix4x4f expectedSky;
    expectedSky.SetPerspective(50.0f, 1.5f, 0.5f, camera->GetFar());
    ExpectMatrixNear(sky, expectedSky, 1e-4f);

    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());
    EXPECT_TRUE(camera->IsImplicitSkyboxProjectionMatrix());
    camera->GetSkyboxProjectionMatrix(0.1f, sky);
    expectedSky.SetPerspective(60.0f, camera->GetAspect(), 0.1f, 1000.0f);
    ExpectMatrixNear(sky, expectedSky);

    // Saving and restoring the matrix state.
    Camera::MatrixState state;
    camera->SaveMatrixState(state);
    camera->SetProjectionMatrix(plain);
    camera->RestoreMatrixState(state);
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());
    EXPECT_TRUE(camera->IsProjectionMatrixDirty());
}

TEST_F(CameraTest, RectanglesAndConversions)
{
    Camera* camera = Make();
    camera->SetNormalizedViewportRect(Rectf(0.5f, -0.25f, 0.75f, 0.5f));
    EXPECT_EQ(camera->GetCameraRect(), Rectf(320, 0, 320, 120)) << "clamped to the screen";
    EXPECT_EQ(camera->GetScreenViewportRectInt(), RectInt(320, 0, 320, 120));
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    RenderTexture* intermediate = MakeTarget(64, 32);
    camera->SetCurrentTargetTexture(intermediate);
    EXPECT_EQ(camera->GetRenderRectangle(), Rectf(0, 0, 64, 32));
    camera->SetCurrentTargetTexture(nullptr);
    EXPECT_EQ(camera->GetRenderRectangle(), Rectf(0, 0, 640, 480));

    TransformOf(*camera).SetPosition(Vector3f(0, 0, 10));
    // The camera looks along its transform's forward (+z); a point ahead projects to the centre.
    bool ok = false;
    const Vector3f ahead(0, 0, 30);
    const Vector3f screen = camera->WorldToScreenPoint(ahead, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(screen.x, 320.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 240.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 20.0f, 1e-3f);
    EXPECT_TRUE(CompareApproximately(camera->ScreenToWorldPoint(screen), ahead, 1e-2f));
    const Vector3f viewport = camera->WorldToViewportPoint(ahead);
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    EXPECT_TRUE(CompareApproximately(camera->ViewportToWorldPoint(viewport), ahead, 1e-2f));
    camera->WorldToScreenPoint(Vector3f(0, 0, 10), &ok);
    EXPECT_FALSE(ok) << "the camera's own position";

    const Ray ray = camera->ScreenPointToRay(Vector2f(320, 240));
    EXPECT_TRUE(CompareApproximately(ray.GetDirection(), Vector3f(0, 0, 1), 1e-4f));
    EXPECT_NEAR(ray.GetOrigin().z, 10.3f, 1e-3f) << "from the near plane";

    // A degenerate camera: the position and (0, 0, 1).
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    TransformOf(*camera).SetPosition(Vector3f(4, 5, 6));
    const Ray fallback = camera->ScreenPointToRay(Vector2f(10, 10));
    EXPECT_EQ(fallback.GetOrigin(), Vector3f(4, 5, 6));
    EXPECT_EQ(fallback.GetDirection(), Vector3f(0, 0, 1));
    EXPECT_TRUE(IsFinite(camera->ScreenToWorldPoint(Vector3f(1, 1, 1))));

    // Frustum planes rebuilt from the transform.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    Plane planes[6];
    float baseFar = 0.0f;
    camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), camera->GetFar(), baseFar, false);
    EXPECT_TRUE(CompareApproximately(planes[kPlaneFrustumNear].normal, Vector3f(0, 0, 1), 1e-4f));
    EXPECT_NEAR(planes[kPlaneFrustumNear].GetDistanceToPoint(Vector3f(4, 5, 6.3f)), 0.0f, 1e-4f);
    EXPECT_NEAR(planes[kPlaneFrustumFar].GetDistanceToPoint(Vector3f(4, 5, 1006.0f)), 0.0f, 1e-2f);
    EXPECT_NEAR(baseFar, 6.0f, 1e-4f);
}

TEST_F(CameraTest, TargetTexturesReRegisterOnlyWhenTheyChange)
{
    Camera* a = Make("A");
    Camera* b = Make("B");
    RenderManager& manager = GetRenderManager();
    ASSERT_EQ(manager.GetOnscreenCameras(), (RenderManager::CameraContainer{a, b}));
    RenderTexture* first = MakeTarget(128, 64);
    RenderTexture* second = MakeTarget(32, 32);
    a->SetTargetTexture(first);
    // A camera with a target texture moves to the off-screen list.
    EXPECT_EQ(manager.GetOnscreenCameras(), (RenderManager::CameraContainer{b})) << "re-registered";
    EXPECT_EQ(manager.GetOffscreenCameras(), (RenderManager::CameraContainer{a}));
    EXPECT_EQ(a->GetCameraRect(), Rectf(0, 0, 128, 64));
    EXPECT_FLOAT_EQ(a->GetAspect(), 2.0f);
    b->SetTargetTexture(second);
    EXPECT_EQ(manager.GetOffscreenCameras(), (RenderManager::CameraContainer{a, b}));
    a->SetTargetTexture(first);
    EXPECT_EQ(manager.GetOffscreenCameras(), (RenderManager::CameraContainer{a, b})) << "the same texture changes nothing";
    EXPECT_EQ(a->GetTargetTexture(), first);
    EXPECT_EQ(a->GetTargetBufferOriginalRT(0), first);

    // Back to the screen: the back buffer's surfaces.
    a->SetTargetTexture(nullptr);
    EXPECT_EQ(a->GetTargetTexture(), nullptr);
    EXPECT_EQ(a->GetTargetColorBuffer(0).object, m_Device->GetBackBufferColorSurface().object);
    EXPECT_EQ(a->GetCameraRect(), Rectf(0, 0, 640, 480));
    for (int i = 1; i < kMaxCameraTargetBuffers; ++i)
        EXPECT_EQ(a->GetTargetColorBuffer(i).object, nullptr);
}

TEST_F(CameraTest, ReleasedTargetsFallBackWithTheirErrors)
{
    Camera* camera = Make();
    RenderTexture* target = MakeTarget(64, 64);
    ASSERT_TRUE(target->Create());
    camera->SetTargetTexture(target);
    // Releasing the surfaces of the target texture: the buffers fall back silently.
    target->Release();
    EXPECT_EQ(camera->GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera->GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer().object, nullptr);
    EXPECT_TRUE(Errors().empty());
    // Destroying the target texture: back to the screen, with its error.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), target));
    DestroySingleObject(target);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Releasing render texture that is set as Camera.targetTexture!"}));
    Messages().clear();

    // Explicit buffers of a texture that is not the target.
    RenderTexture* buffers = MakeTarget(16, 16);
    ASSERT_TRUE(buffers->Create());
    const RenderSurfaceHandle colors[2] = {buffers->GetColorSurfaceHandle(), buffers->GetColorSurfaceHandle()};
    RenderTexture* originals[2] = {buffers, buffers};
    camera->SetTargetTextureBuffers(nullptr, 2, colors, buffers->GetDepthSurfaceHandle(), originals);
    EXPECT_EQ(camera->GetTargetColorBufferCount(), 2);
    EXPECT_EQ(camera->GetCameraRect(), Rectf(0, 0, 16, 16));
    buffers->Release();
    EXPECT_EQ(camera->GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera->GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(camera->GetTargetBufferOriginalRT(1), nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0],
              "Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!");
}

TEST_F(CameraTest, ADisabledCameraDropsTheBuffersOfAReleasedTarget)
{
    // Not registered while disabled: enabling it reads its target buffers again.
    Camera* camera = Make("Disabled", false);
    RenderTexture* target = MakeTarget(32, 16);
    ASSERT_TRUE(target->Create());
    camera->SetTargetTexture(target);
    ASSERT_NE(camera->GetTargetColorBuffer(0).object, nullptr);
    target->Release();
    EXPECT_EQ(camera->GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer().object, nullptr);
}

TEST_F(CameraTest, CopyFromTakesTheParametersButNotTheHDRFlag)
{
    Camera* source = Make("Source");
    Camera* copy = Make("Copy");
    TransformOf(*source).SetPosition(Vector3f(3, 2, 1));
    source->SetFov(33.0f);
    source->SetDepth(4.0f);
    source->SetHDR(true);
    source->SetCullingMask(3);
    source->SetRenderingPath(kRenderPathForward);
    source->GetGameObject().SetLayer(9);
    copy->CopyFrom(*source);
    EXPECT_EQ(TransformOf(*copy).GetPosition(), Vector3f(3, 2, 1));
    EXPECT_EQ(copy->GetGameObject().GetLayer(), 9);
    EXPECT_FLOAT_EQ(copy->GetFov(), 33.0f);
    EXPECT_FLOAT_EQ(copy->GetDepth(), 4.0f);
    EXPECT_EQ(copy->GetCullingMask(), 3u);
    EXPECT_EQ(copy->GetRenderingPath(), kRenderPathForward);
    EXPECT_FALSE(copy->GetHDR());
}

TEST_F(CameraTest, EnablingRegistersAndLoadingWithTheFileBitDoesNotReRegister)
{
    Camera* camera = Make("A");
    Camera* other = Make("B");
    RenderManager& manager = GetRenderManager();
    EXPECT_TRUE(manager.HasCamera(camera));
    camera->AwakeFromLoad(AwakeFromLoadMode(1));
    EXPECT_EQ(manager.GetOnscreenCameras(), (RenderManager::CameraContainer{camera, other}));
    camera->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(manager.GetOnscreenCameras(), (RenderManager::CameraContainer{other, camera}));
    camera->SetEnabled(false);
    EXPECT_FALSE(manager.HasCamera(camera));
    Camera* inactive = Make("C", false);
    EXPECT_FALSE(manager.HasCamera(inactive));
}

TEST_F(CameraTest, TheKeptInversesFollowTheirMatrices)
{
    Camera* camera = Make();
    auto inverse = [](const Matrix4x4f& m) {
        Matrix4x4f out;
        InvertMatrix4x4_Full(m.GetPtr(), out.GetPtr());
        return out;
    };
    ExpectMatrixNear(camera->GetCameraToWorldMatrix(), inverse(camera->GetWorldToCameraMatrix()));
    ExpectMatrixNear(camera->GetClipToWorldMatrix(), inverse(camera->GetWorldToClipMatrix()));

    // A move of the transform, a custom view, a different projection: each is seen.
    TransformOf(*camera).SetPosition(Vector3f(3.0f, -1.0f, 8.0f));
    EXPECT_NEAR(camera->GetCameraToWorldMatrix().GetPosition().x, 3.0f, 1e-5f);
    ExpectMatrixNear(camera->GetClipToWorldMatrix(), inverse(camera->GetWorldToClipMatrix()));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -20.0f));
    camera->SetWorldToCameraMatrix(view);
    EXPECT_NEAR(camera->GetCameraToWorldMatrix().GetPosition().z, 20.0f, 1e-5f);
    ExpectMatrixNear(camera->GetClipToWorldMatrix(), inverse(camera->GetWorldToClipMatrix()));
    camera->SetFov(30.0f);
    ExpectMatrixNear(camera->GetClipToWorldMatrix(), inverse(camera->GetWorldToClipMatrix()));
    camera->ResetWorldToCameraMatrix();
    EXPECT_NEAR(camera->GetCameraToWorldMatrix().GetPosition().x, 3.0f, 1e-5f);

    // The conversions agree with the bare utilities given the same inverses.
    const Vector3f screen(100.0f, 200.0f, 5.0f);
    Vector3f expected;
    ASSERT_TRUE(CameraUnProject(screen, inverse(camera->GetWorldToCameraMatrix()), inverse(camera->GetWorldToClipMatrix()),
                                camera->GetScreenViewportRectInt(), expected, false));
    const Vector3f world = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(world.x, expected.x, 1e-4f);
    EXPECT_NEAR(world.y, expected.y, 1e-4f);
    EXPECT_NEAR(world.z, expected.z, 1e-4f);
}
