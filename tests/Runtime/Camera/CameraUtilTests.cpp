// The viewport and projection utilities: rectangle rounding, world-to-screen and back, frustum
// planes, the clip planes shaders see, pixel and full-screen projections, and the matrix scopes
// on the recording device.

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
class CameraUtilTest : public GfxDeviceTestFixture
{
protected:
    CameraUtilTest() : m_Device(new RecordingGfxDevice()) { SetGfxDevice(m_Device); }
    RecordingGfxDevice* m_Device;
};

// A camera at (1, 2, 3) looking down -z (its view is the translation), 60 degrees, aspect 2.
struct PerspectiveRig
{
    Matrix4x4f cameraToWorld, worldToCamera, projection, worldToClip, clipToWorld;
    RectInt viewport{0, 0, 200, 100};
    PerspectiveRig()
    {
        cameraToWorld.SetTranslate(Vector3f(1, 2, 3));
        worldToCamera.SetTranslate(Vector3f(-1, -2, -3));
        projection.SetPerspective(60.0f, 2.0f, 0.5f, 100.0f);
        MultiplyMatrices4x4(&projection, &worldToCamera, &worldToClip);
        InvertMatrix4x4_Full(worldToClip.GetPtr(), clipToWorld.GetPtr());
    }
};

void ExpectMatrixEq(const Matrix4x4f& a, const Matrix4x4f& b, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], b[i]) << what << " element " << i;
}
} // namespace

TEST_F(CameraUtilTest, UtilitiesOfTheViewportAndProjection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rounding: corners and far edges round half up, sizes are edge differences, edges below 0.5
    // are 0, values out of range saturate and NaN is 0.
    const struct
    {
        Rectf in;
        RectInt out;
    } rects[] = {
        {Rectf(0.5f, 1.5f, 2.0f, 2.0f), RectInt(1, 2, 2, 2)},
        {Rectf(-0.6f, 0.0f, 1.0f, 1.0f), RectInt(-1, 0, 1, 1)},
        {Rectf(-0.5f, 0.0f, 1.0f, 1.0f), RectInt(0, 0, 1, 1)},
        {Rectf(0.4f, 0.4f, 10.2f, 10.2f), RectInt(0, 0, 11, 11)},
        {Rectf(-3.0f, 0.0f, 3.2f, 1.0f), RectInt(-3, 0, 3, 1)},
        {Rectf(0.4f, 0.5f, 639.6f, -1.5f), RectInt(0, 1, 640, -1)},
        {Rectf(nan, 1e30f, -1e30f, 2.49f), RectInt(0, 2147483647, 0, 0)},
    };
    for (const auto& c : rects)
        EXPECT_EQ(RectfToRectInt(c.in), c.out) << c.in.x << ", " << c.in.y << ", " << c.in.width << ", " << c.in.height;

    PerspectiveRig rig;
    Vector3f out(9, 9, 9);
    // The camera's own position has w = 0.
    EXPECT_FALSE(CameraProject(Vector3f(1, 2, 3), rig.cameraToWorld, rig.worldToClip, rig.viewport, out, false));
    EXPECT_EQ(out, Vector3f::zero);
    // A point straight ahead lands on the centre at its distance.
    ASSERT_TRUE(CameraProject(Vector3f(1, 2, -7), rig.cameraToWorld, rig.worldToClip, rig.viewport, out, false));
    EXPECT_NEAR(out.x, 100.0f, 1e-3f);
    EXPECT_NEAR(out.y, 50.0f, 1e-3f);
    EXPECT_NEAR(out.z, 10.0f, 1e-4f);

    // Unprojecting at the distance of the 0.95-depth point returns that point.
    Vector4f clipPoint = rig.clipToWorld.MultiplyVector4(Vector4f(0.5f, -0.25f, 0.95f, 1.0f));
    const Vector3f depthPoint = clipPoint.xyz() / clipPoint.w;
    const float distance = -Dot(depthPoint - rig.cameraToWorld.GetPosition(), rig.cameraToWorld.GetAxisZ());
    ASSERT_TRUE(CameraUnProject(Vector3f(150.0f, 37.5f, distance), rig.cameraToWorld, rig.clipToWorld, rig.viewport,
                                out, false));
    EXPECT_TRUE(CompareApproximately(out, depthPoint, 1e-3f)) << out.x << " " << out.y << " " << out.z;
    // A matrix whose last row gives w = 0 for every clip point fails.
    Matrix4x4f flat = rig.clipToWorld;
    flat.SetRow(3, Vector4f(0, 0, 0, 0));
    EXPECT_FALSE(CameraUnProject(Vector3f(150.0f, 37.5f, 5.0f), rig.cameraToWorld, flat, rig.viewport, out, false));
    EXPECT_EQ(out, Vector3f::zero);
    flat.SetRow(3, Vector4f(0, 0, 1e-8f, 0));
    EXPECT_FALSE(CameraUnProject(Vector3f(150.0f, 37.5f, 5.0f), rig.cameraToWorld, flat, rig.viewport, out, false));

    // Orthographic: the point lies on the ray through the pixel at the wanted distance.
    Matrix4x4f ortho, orthoClip, orthoClipToWorld;
    ortho.SetOrtho(-4, 4, -2, 2, 0.5f, 100.0f);
    MultiplyMatrices4x4(&ortho, &rig.worldToCamera, &orthoClip);
    InvertMatrix4x4_Full(orthoClip.GetPtr(), orthoClipToWorld.GetPtr());
    ASSERT_TRUE(CameraUnProject(Vector3f(150.0f, 75.0f, 7.0f), rig.cameraToWorld, orthoClipToWorld, rig.viewport, out,
                                false));
    EXPECT_TRUE(CompareApproximately(out, Vector3f(1 + 2, 2 + 1, 3 - 7), 1e-4f)) << out.x << " " << out.y << " " << out.z;

    // Frustum planes in the order left, right, bottom, top, near, far, normalised.
    Matrix4x4f box;
    box.SetOrtho(-1, 1, -1, 1, -1, 1);
    Plane planes[6];
    ASSERT_TRUE(ExtractProjectionPlanes(box, planes));
    // The projection looks down -z: the near plane faces -z.
    const Vector3f normals[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(CompareApproximately(planes[i].normal, normals[i])) << "plane " << i;
        EXPECT_FLOAT_EQ(planes[i].distance, 1.0f) << "plane " << i;
    }
}

TEST_F(CameraUtilTest, DegenerateInputFailsWithFiniteOutputs)
{
    PerspectiveRig rig;
    // An empty viewport would divide by zero.
    for (const RectInt& viewport : {RectInt(0, 0, 0, 100), RectInt(0, 0, 200, 0), RectInt(5, 5, 0, 0)})
    {
        Vector3f out(7, 7, 7);
        EXPECT_FALSE(CameraUnProject(Vector3f(10, 10, 5), rig.cameraToWorld, rig.clipToWorld, viewport, out, false));
        EXPECT_EQ(out, Vector3f::zero);
    }
    // Infinite input gives no infinite point.
    Vector3f out;
    EXPECT_FALSE(CameraUnProject(Vector3f(10, 10, std::numeric_limits<float>::infinity()), rig.cameraToWorld,
                                 rig.clipToWorld, rig.viewport, out, false));
    EXPECT_TRUE(IsFinite(out));

    // A singular projection (a script set all zeros, or one row only) has zero-normal planes:
    // they come out as all zeros, keeping every point, and the rest stay normalised.
    Matrix4x4f zero;
    zero.SetZero();
    Plane planes[6];
    EXPECT_FALSE(ExtractProjectionPlanes(zero, planes));
    for (const Plane& p : planes)
    {
        EXPECT_EQ(p.normal, Vector3f::zero);
        EXPECT_EQ(p.distance, 0.0f);
    }
    Matrix4x4f rowOnly;
    rowOnly.SetZero();
    rowOnly.Get(0, 0) = 2.0f;
    EXPECT_FALSE(ExtractProjectionPlanes(rowOnly, planes));
    EXPECT_TRUE(CompareApproximately(planes[kPlaneFrustumLeft].normal, Vector3f(1, 0, 0)));
    EXPECT_TRUE(CompareApproximately(planes[kPlaneFrustumRight].normal, Vector3f(-1, 0, 0)));
    for (int i = kPlaneFrustumBottom; i < kPlaneFrustumNum; ++i)
        EXPECT_EQ(planes[i].normal, Vector3f::zero) << i;
}

TEST_F(CameraUtilTest, ClipPlanesNameTheBuiltinVectors)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(GetBuiltinVectorParamName(kShaderVecCameraWorldClipPlanes0 + i)),
                  "korvo_CameraWorldClipPlanes" + std::to_string(i));
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -1, 1, 0.5f, 10.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -3));
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view);
    SetClippingPlaneShaderProps(*m_Device);
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&m_Device->GetDeviceProjectionMatrix(), &view, &viewProjection);
    Plane expected[6];
    ExtractProjectionPlanes(viewProjection, expected);
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f& v = m_Device->m_BuiltinParamValues.vectors[kShaderVecCameraWorldClipPlanes0 + i];
        EXPECT_EQ(v, Vector4f(expected[i].normal, expected[i].distance)) << i;
    }
}

TEST_F(CameraUtilTest, MatrixScopesRestoreMatricesAndClipPlanes)
{
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(4, 5, 6));
    view.SetTranslate(Vector3f(0, 0, -10));
    projection.SetPerspective(45.0f, 1.5f, 0.3f, 500.0f);
    m_Device->SetWorldMatrix(world);
    m_Device->SetViewMatrix(view);
    m_Device->SetProjectionMatrix(projection);
    SetClippingPlaneShaderProps(*m_Device);
    Vector4f planesBefore[6];
    for (int i = 0; i < 6; ++i)
        planesBefore[i] = m_Device->m_BuiltinParamValues.vectors[kShaderVecCameraWorldClipPlanes0 + i];

    {
        DeviceMVPMatricesState outer(*m_Device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, *m_Device);
        Matrix4x4f expected;
        expected.SetOrtho(0, 1, 0, 1, -1.0f, 100.0f);
        ExpectMatrixEq(m_Device->GetProjectionMatrix(), expected, "full-screen projection");
        ExpectMatrixEq(m_Device->GetViewMatrix(), Matrix4x4f(), "identity view");
        ExpectMatrixEq(m_Device->GetWorldMatrix(), world, "the world matrix is left alone");
        {
            DeviceViewProjMatricesState inner(*m_Device);
            LoadPixelMatrix(Rectf(0, 0, 64, 32), *m_Device, true, false);
            m_Device->SetWorldMatrix(Matrix4x4f());
            SetClippingPlaneShaderProps(*m_Device);
        }
        ExpectMatrixEq(m_Device->GetProjectionMatrix(), expected, "the inner scope restored what it saw");
        m_Device->SetProjectionMatrix(view);
    }
    ExpectMatrixEq(m_Device->GetWorldMatrix(), world, "world");
    ExpectMatrixEq(m_Device->GetViewMatrix(), view, "view");
    ExpectMatrixEq(m_Device->GetProjectionMatrix(), projection, "projection");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_Device->m_BuiltinParamValues.vectors[kShaderVecCameraWorldClipPlanes0 + i], planesBefore[i]) << i;
    // Restoration order: projection, view, world.
    const std::vector<std::string> sets = m_Device->Log().Filter({"SetWorldMatrix", "SetViewMatrix", "SetProjectionMatrix"}).Lines();
    ASSERT_GE(sets.size(), 3u);
    EXPECT_EQ(sets[sets.size() - 3].substr(0, 19), "SetProjectionMatrix");
    EXPECT_EQ(sets[sets.size() - 2].substr(0, 13), "SetViewMatrix");
    EXPECT_EQ(sets[sets.size() - 1].substr(0, 14), "SetWorldMatrix");
}

TEST_F(CameraUtilTest, PixelMatricesAndTexelOffsets)
{
    Matrix4x4f pixel;
    CalcPixelMatrix(Rectf(10, 20, 100, 50), pixel);
    Matrix4x4f expected;
    expected.SetOrtho(10, 110, 20, 70, -1, 100);
    ExpectMatrixEq(pixel, expected, "pixel matrix");

    // No offset unless the device's pixel centres need one.
    Matrix4x4f shifted = pixel;
    ApplyTexelOffsetsToPixelMatrix(false, shifted, true);
    ExpectMatrixEq(shifted, pixel, "no offset");
    GetGraphicsCaps().needsTexelOffset = true;
    ApplyTexelOffsetsToPixelMatrix(false, shifted, true);
    EXPECT_FLOAT_EQ(shifted.Get(0, 3), pixel.Get(0, 3) - 0.5f * pixel.Get(0, 0));
    EXPECT_FLOAT_EQ(shifted.Get(1, 3), pixel.Get(1, 3) + 0.5f * pixel.Get(1, 1));
    shifted = pixel;
    ApplyTexelOffsetsToPixelMatrix(true, shifted, true);
    EXPECT_FLOAT_EQ(shifted.Get(1, 3), pixel.Get(1, 3) - 0.5f * pixel.Get(1, 1));

    // A zero-sized viewport takes no offset rather than dividing by zero.
    m_Device->SetViewport(RectInt(0, 0, 0, 0));
    LoadFullScreenOrthoMatrix(-1.0f, 1.0f, false, *m_Device);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m_Device->GetProjectionMatrix()[i])) << i;
    Matrix4x4f unit;
    unit.SetOrtho(0, 1, 0, 1, -1, 1);
    ExpectMatrixEq(m_Device->GetProjectionMatrix(), unit, "zero viewport");
    m_Device->SetViewport(RectInt(0, 0, 100, 50));
    LoadFullScreenOrthoMatrix(-1.0f, 1.0f, false, *m_Device);
    Matrix4x4f offset;
    offset.SetOrtho(0.005f, 0.005f + 1.0f, -0.01f, -0.01f + 1.0f, -1, 1);
    ExpectMatrixEq(m_Device->GetProjectionMatrix(), offset, "half-texel offsets, y flipped for the back buffer");
    GetGraphicsCaps().needsTexelOffset = false;

    // The screen's pixel coordinates.
    TestScreenManager screen;
    screen.SetResolutionImmediate(320, 240, true, 60);
    SetScreenManager(&screen);
    SetupPixelCorrectCoordinates();
    SetScreenManager(nullptr);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, 320, 240));
    Matrix4x4f screenPixels;
    screenPixels.SetOrtho(0, 320, 0, 240, -1, 100);
    ExpectMatrixEq(m_Device->GetProjectionMatrix(), screenPixels, "screen pixel matrix");
    ExpectMatrixEq(m_Device->GetViewMatrix(), Matrix4x4f(), "identity view");
}
