// The camera stand-in's helpers: rectangle rounding, the object matrix, the full-screen
// projection and the saved device matrices.

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class CameraStateTest : public GfxDeviceTestFixture
{
protected:
    CameraStateTest() : m_Device(new RecordingGfxDevice()) { SetGfxDevice(m_Device); }
    RecordingGfxDevice* m_Device;
};
} // namespace

TEST_F(CameraStateTest, RectanglesRoundToNearestAndSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(RectfToRectInt(Rectf(0.4f, 0.5f, 639.6f, -1.5f)), RectInt(0, 1, 640, -1));
    EXPECT_EQ(RectfToRectInt(Rectf(nan, 1e30f, -1e30f, 2.49f)), RectInt(0, 2147483647, -2147483647 - 1, 2));

    EXPECT_EQ(GetCurrentCamera(), nullptr);
    Camera camera;
    camera.SetCameraRect(Rectf(1, 2, 3, 4));
    camera.CalculateUsingHDR(true);
    SetCurrentCamera(&camera);
    EXPECT_EQ(GetCurrentCamera()->GetCameraRect(true), Rectf(1, 2, 3, 4));
    EXPECT_TRUE(GetCurrentCamera()->GetUsingHDR());
    SetCurrentCamera(nullptr);
}

TEST_F(CameraStateTest, MatricesGoToTheDeviceAndComeBack)
{
    Matrix4x4f object;
    object.SetOrtho(-2, 2, -1, 1, 0.5f, 9);
    Matrix4x4f view;
    view.SetOrtho(-3, 3, -3, 3, 1, 2);
    m_Device->SetViewMatrix(view);
    m_Device->SetProjectionMatrix(object);
    m_Device->Log().Clear();

    SetupObjectMatrix(object, kTransformOddNegativeScale);
    EXPECT_EQ(m_Device->Log().Filter({"SetWorldMatrixAndType"}).Size(), 1u);
    EXPECT_TRUE(m_Device->GetBackfaceMode());
    {
        DeviceMVPMatricesState saved(*m_Device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, *m_Device);
        Matrix4x4f expected;
        expected.SetOrtho(0, 1, 0, 1, -1.0f, 100.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m_Device->GetProjectionMatrix()[i], expected[i]);
        EXPECT_EQ(m_Device->GetViewMatrix()[12], 0.0f);
        EXPECT_EQ(m_Device->GetWorldMatrix()[0], 1.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_Device->GetWorldMatrix()[i], object[i]);
        EXPECT_EQ(m_Device->GetViewMatrix()[i], view[i]);
        EXPECT_EQ(m_Device->GetProjectionMatrix()[i], object[i]);
    }
}
