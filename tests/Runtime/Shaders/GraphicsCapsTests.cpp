#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

class GraphicsCapabilities : public GfxDeviceTestFixture
{
};

TEST_F(GraphicsCapabilities, DefaultsBeforeAnyDevice)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.maxCubeMapSize, 64);
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.requiredShaderChannels, 4u);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_TRUE(caps.clearHonoursViewport);
    EXPECT_TRUE(caps.hasShadows);
    EXPECT_TRUE(caps.immediateUsesDynamicVBO);
    EXPECT_TRUE(caps.usesRGBMLightmaps);
    for (int f = 0; f < kTextureFormatCount; ++f)
        EXPECT_EQ(caps.supportsTextureFormat[f], f <= 21) << f;
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
    {
        EXPECT_EQ(caps.supportsRenderTextureFormat[f], f == 7 || f == 9) << f;
        EXPECT_EQ(caps.msaaSampleCountsColor[f], -1);
    }
}

TEST_F(GraphicsCapabilities, VideoMemoryIsAQuarterOfThePhysicalMemoryRoundedUpToAPowerOfTwo)
{
    EXPECT_EQ(GraphicsCaps::EstimateVideoMemoryMB(1000), 256.0f);
    EXPECT_EQ(GraphicsCaps::EstimateVideoMemoryMB(1024), 256.0f);
    EXPECT_EQ(GraphicsCaps::EstimateVideoMemoryMB(1025), 512.0f);
    EXPECT_EQ(GraphicsCaps::EstimateVideoMemoryMB(1), 0.0f);
}

TEST_F(GraphicsCapabilities, PrePassNeedsEveryConditionAndEnoughMemory)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = caps.hasRenderTargetStencil = caps.hasTwoSidedStencil = true;
    caps.supportsRenderTextureFormat[1] = true;
    struct Case
    {
        int memory;
        bool prePass;
    } cases[] = {{440, false}, {0, true}, {450, true}};
    for (const Case& c : cases)
    {
        static int s_Memory;
        s_Memory = c.memory;
        SetGraphicsCapsPhysicalMemoryQuery([] { return s_Memory; });
        caps.hasDeferredRenderLoop = true;
        caps.SharedCapsPostInitialize();
        EXPECT_EQ(caps.hasPrePassRenderLoop, c.prePass) << c.memory;
        EXPECT_FALSE(caps.hasDeferredRenderLoop);
    }
    caps.hasTwoSidedStencil = false;
    caps.SharedCapsPostInitialize();
    EXPECT_FALSE(caps.hasPrePassRenderLoop);
}

TEST_F(GraphicsCapabilities, GpuCheckByRendererLevelAndVersion)
{
    const char* es3Missing = "Your GPU (Mali) or driver doesn't support OpenGL ES 3";
    struct Case
    {
        GfxDeviceRenderer renderer;
        int level, major, minor;
        const char* message;
    } cases[] = {
        {kGfxRendererGLES3, 2, 0, 0, es3Missing},
        {kGfxRendererGLES3, 2, 2, 9,
         "OpenGL ES 3.0 is required. Your GPU (Mali) or OpenGL ES drivers only supports OpenGL 2.9"},
        {kGfxRendererGLES3, 2, 3, 0, ""},
        {kGfxRendererGLES3, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Mali) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererGLES3, 4, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Mali) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererGLES3, 3, 3, 1, ""},
        {kGfxRendererGLES2, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Mali) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererGLES2, 1, 2, 0, ""},
        {kGfxRendererGLES2, 2, 0, 0, es3Missing},
        {kGfxRendererGLES3, 0, 0, 0, ""},
        {kGfxRendererGLCore, 0, 3, 1,
         "OpenGL 3.2 is required. Your GPU (Mali) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererGLCore, 0, 3, 2, ""},
        {kGfxRendererMetal, 2, 0, 0, ""},
        {kGfxRendererNone, 2, 0, 0, ""},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Mali";
    for (const Case& c : cases)
    {
        caps.gles.featureLevel = c.level;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        EXPECT_EQ(caps.CheckGPUSupported(c.renderer), c.message)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }

    // Without an argument the current device's renderer decides.
    caps.gles = {2, 0, 0};
    EXPECT_EQ(caps.CheckGPUSupported(), "");
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    SetGfxDevice(new RecordingGfxDevice(options));
    EXPECT_EQ(caps.CheckGPUSupported(), es3Missing);
}
