#pragma once
// GraphicsCaps: the one process-wide record of what the graphics hardware and driver can do. The
// constructor fills conservative defaults; the active back end fills it while the device is
// created, InitializeGfxDevice then derives the render-loop flags, and afterwards it is read-only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>

enum
{
    kTextureFormatCount = 62,
    kRenderTextureFormatCount = 22,
    kDepthBufferFormatCount = 3,
};

// The OpenGL ES part of the record; the capability detection fills the rest of it.
struct GraphicsCapsGLES
{
    int32_t featureLevel = 0; // 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack
    int32_t majorVersion = 0; // of the context
    int32_t minorVersion = 0;
};

struct GraphicsCaps
{
    GraphicsCaps();

    // Derives hasPrePassRenderLoop and hasDeferredRenderLoop once the back end filled the record.
    void SharedCapsPostInitialize();
    // Empty when the GPU of the current device is good enough, else the message to show.
    std::string CheckGPUSupported() const;
    std::string CheckGPUSupported(GfxDeviceRenderer renderer) const;

    // Physical memory rounded up to a power of two, divided by 4.
    static float EstimateVideoMemoryMB(int physicalMemoryMB);

    std::string rendererString, vendorString, driverVersionString, fullVersionString, driverInfoString;

    int32_t vendorID = 0;
    int32_t rendererID = 0;
    int32_t shaderLevel = 20;
    uint32_t requiredShaderChannels = 4;
    float videoMemoryMB = 16.0f;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTexImageUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;

    bool usesGLConventions = false;
    bool needsTexelOffset = false;
    bool hasDeferredShadingHDR = false;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasBackbufferMultiSample = false;
    bool hasBlendSquare = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasS3TCCompression = false;
    bool reportedCapability = true;
    bool hasTimerQuery = false;
    bool hasAutoMipMapGeneration = false;

    bool supportsTextureFormat[kTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kRenderTextureFormatCount];
    int32_t msaaSampleCountsColor[kRenderTextureFormatCount];
    int32_t msaaSampleCountsColorSRGB[kRenderTextureFormatCount];
    int32_t msaaSampleCountsDepth[kDepthBufferFormatCount];

    bool pointShadowCubemapARGB32 = false;
    bool hasNativeQuads = false;
    bool has3DTextures = false;
    int32_t npotTextures = 0;
    int32_t npotRenderTextures = 0;
    bool compressedTexturesNeedPOT = false;
    bool hasSRGBReadWrite = false;
    bool hasComputeShader = false;
    bool hasInstancing = false;
    bool clearHonoursViewport = true;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3D = false;
    bool hasStencil = false;
    bool hasShadows = true;
    bool hasRenderTargetStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool prefersRenderTargetClear = false;
    bool opaqueSortDefaultIsMode2 = false;
    bool hasTwoSidedStencil = false;
    bool usesRGBMLightmaps = true;
    bool hasGPUSkinning = false;
    bool has16BitFloatVertex = false;
    bool needsVertexColorSwizzle = false;
    bool immediateUsesDynamicVBO = true;
    bool immediateUsesAttributeComponents = false;
    bool hasPrePassRenderLoop = false;
    bool hasDeferredRenderLoop = false;
    int32_t hasSparseTextures = 0;
    bool disableSoftShadows = false;

    GraphicsCapsGLES gles;
};

GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its constructor defaults.
void ResetGraphicsCaps();
// The physical memory query the post-initialisation uses (tests pin it); null: the system's answer.
void SetGraphicsCapsPhysicalMemoryQuery(int (*query)());
