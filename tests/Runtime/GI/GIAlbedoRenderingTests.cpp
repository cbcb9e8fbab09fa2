// The albedo and emission rendering's device calls on the recording device: the temporary target,
// its clear, the unit-square projection, the two passes (the second in wireframe), the read-back
// and the state put back.

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GI/GIAlbedoRendering.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Math/ColorSpace.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
ColorSpace s_ColorSpace = kGammaColorSpace;
ColorSpace TestColorSpace() { return s_ColorSpace; }

class GIAlbedoRecordingTest : public GfxDeviceTestFixture
{
protected:
    GIAlbedoRecordingTest()
    {
        texturetest::StartTextureObjectsOnce([] {});
        s_ColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&TestColorSpace);
        GetActiveColorSpace();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        device = std::make_unique<RecordingGfxDevice>(options);
        SetGfxDevice(device.get());
        RenderTextureMap::Initialize();
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
    }
    ~GIAlbedoRecordingTest() override
    {
        RenderTexture::SetActive(nullptr);
        RenderBufferManager::CleanupRenderBufferManager();
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
        SetGfxDevice(nullptr);
    }
    std::unique_ptr<RecordingGfxDevice> device;
};
}

TEST_F(GIAlbedoRecordingTest, TheTargetIsSetUpDrawnTwiceReadAndPutBack)
{
    AlbedoRendererObjects none;
    std::vector<uint8_t> out(8 * 8 * 4, 0xAB);
    device->SetSRGBWrite(true);
    device->Log().Clear();
    // This device reads nothing back: the read-back's failure is the result, and out stays.
    EXPECT_FALSE(RenderAlbedo(8, 8, none, out.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0xAB), out);
    const std::vector<std::string> expected = {
        "BeginFrame()",
        "SetSRGBWrite(false)",
        "Clear(7, (0, 0, 0, 0), 1, 0)",
        "SetProjectionMatrix([2 0 0 0 0 2 0 0 0 0 -1 0 -1 -1 -0 1])", // left 0, right 1, bottom 0, top 1, -1..1
        "SetViewMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetWireframe(true)",
        "SetWireframe(false)",
        "ReadbackImage(0, 0, 8, 8, 0, 0)",
        "SetViewMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetProjectionMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "EndFrame()",
        "SetSRGBWrite(true)",
    };
    EXPECT_EQ(expected, device->Log()
                            .Filter({"BeginFrame", "EndFrame", "SetSRGBWrite", "Clear", "SetProjectionMatrix",
                                     "SetViewMatrix", "SetWorldMatrix", "SetWireframe", "ReadbackImage"})
                            .Lines());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // The target went back to the pool: the same description (format 0, no depth, default
    // colour mode, anti-aliasing 1) takes it again.
    RenderBufferManager& pool = GetRenderBufferManager();
    const int created = pool.GetCreatedCount();
    EXPECT_EQ(0u, pool.GetTakenCount());
    RenderTexture* again = pool.GetTempBuffer(8, 8, kDepthFormatNone, 0, 0, kRTReadWriteDefault, 1);
    EXPECT_EQ(created, pool.GetCreatedCount());
    pool.ReleaseTempBuffer(again);

    // A frame already begun is left open.
    device->BeginFrame();
    device->Log().Clear();
    RenderAlbedo(8, 8, none, out.data(), 0, 0, kGIRenderAlbedo, false, nullptr);
    EXPECT_EQ(0u, device->Log().Count("BeginFrame"));
    EXPECT_EQ(0u, device->Log().Count("EndFrame"));
    EXPECT_TRUE(device->IsInsideFrame());
    device->EndFrame();
}

TEST_F(GIAlbedoRecordingTest, EmissionDrawsIntoALinearTarget)
{
    s_ColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    AlbedoRendererObjects none;
    std::vector<uint8_t> out(16, 0);
    device->Log().Clear();
    RenderEmissive(2, 2, none, out.data(), 0, 0, kGIRenderRealtimeEmissive, false, nullptr);
    // The linear target writes no sRGB; afterwards the earlier state (off) comes back.
    EXPECT_EQ((std::vector<std::string>{"SetSRGBWrite(false)", "SetSRGBWrite(false)"}),
              device->Log().Filter({"SetSRGBWrite"}).Lines());
    RenderBufferManager& pool = GetRenderBufferManager();
    const int created = pool.GetCreatedCount();
    RenderTexture* linear = pool.GetTempBuffer(2, 2, kDepthFormatNone, 0, 0, kRTReadWriteLinear, 1);
    EXPECT_EQ(created, pool.GetCreatedCount()); // the emission's target
    RenderTexture* sRGB = pool.GetTempBuffer(2, 2, kDepthFormatNone, 0, 0, kRTReadWriteDefault, 1);
    EXPECT_EQ(created + 1, pool.GetCreatedCount()); // in linear space the default target is sRGB
    pool.ReleaseTempBuffer(linear);
    pool.ReleaseTempBuffer(sRGB);
}

TEST_F(GIAlbedoRecordingTest, ADeviceThatRendersNothingCannotRenderAlbedo)
{
    RecordingGfxDevice plain{RecordingGfxDeviceOptions()}; // renderer type 4
    SetGfxDevice(&plain);
    AlbedoRendererObjects none;
    std::vector<uint8_t> out(16, 0xCD);
    ConsoleCapture console;
    EXPECT_FALSE(RenderAlbedo(2, 2, none, out.data(), 0, 0, kGIRenderAlbedo, true, nullptr));
    EXPECT_TRUE(console.Contains("Error: Global Illumination requires a graphics device to render albedo."));
    EXPECT_EQ(std::vector<uint8_t>(16, 0xCD), out);
    SetGfxDevice(device.get());
}
