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
    bool forceClamped = false;
    int32_t maxVertexAttribs = 0;
    int32_t maxSamples = 1;
    int32_t hasVertexTextureUnits = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    int32_t versionStringMajor = 0;
    const char* shaderTargetTags[10] = {};
    int32_t shaderTargetTagCount = 0;
    int32_t defaultRTFormat = 0;
    int32_t uploadBufferTarget = 1; // gl::BufferTarget: 2 copy write, 1 array
    bool isPowerVR = false, isMali = false, isAdreno = false, isTegra = false, isIntel = false, isAMD = false;
    bool isVivante = false, isNVIDIA = false;
    bool discardDontCareAttachments = false, clearDontCareAttachments = false;
    bool hasSRGB = false, hasSRGBDecode = false, hasSRGBS3TC = false, hasPVRTCsRGB = false;
    bool hasES3Compatibility = false, hasES31Compatibility = false;
    bool hasGeometryShader = false, hasTessellationShader = false;
    bool hasUniformBuffer = false, hasBufferStorage = false, uniformBufferSkinning = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false, hasReadDrawFramebuffers = false;
    uint32_t drawFramebufferTarget = 0x8D40; // GL_FRAMEBUFFER
    bool hasSRGBWriteControl = false, hasMultisampleBlitScaled = false, hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false, drawBufferNoneForDepthOnly = false, hasDepth24 = false;
    int32_t bgraTextureSupport = 0;
    bool hasTextureStorage = false, isNotDesktopGL = false, hasHalfFloatLinear = false, hasFloatLinear = false;
    bool isDesktopGL = false, hasTextureMultisample = false, hasTextureBaseLevel = false;
    bool enableSeamlessCubemap = false, hasTextureStorageES2 = false, hasSamplerObjects = false;
    bool hasMapBuffer = false, hasMapBufferRange = false, hasQueryBuffer = false, hasCopyBuffer = false;
    bool hasIndirectParameters = false, hasClearBufferData = false, hasVertexArrayObject = false;
    bool hasDrawIndirect = false, hasMultiDrawIndirect = false, hasDrawElementsBaseVertex = false;
    bool hasPackedDepthStencil = false, hasStencilTexturing = false, hasFenceSync = false;
    bool hasProgramPointSize = false, restoreBindingsBeforeBlit = false, hasFragmentHighPrecision = false;
    bool hasShaderTextureLod = false, dxtWithoutTextureStorage = false, texStorageFullMipChain = false;
    bool bindToRequestedTarget = false, hasPolygonMode = false, hasClearDepthf = false;
    bool hasDisjointTimerQuery = false, readFormatQueryUsable = false, hasInternalFormatQuery = false;
    bool hasDirectStateAccess = false, hasNVDepthNonlinear = false, hasCoverageSample = false;
    bool hasRenderToMipLevel = true;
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
    // The Metal back end's filling, from the device it was created for (GfxDeviceMetal.cpp).
    void InitMetal();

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
    bool hasIndirectDraw = false; // draws with arguments from a compute buffer
    bool clearHonoursViewport = true;
    bool drawClearsAsQuads = false; // every clear is drawn as a full-screen quad
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3D = false;
    // Render textures: mip chains (not for cube or volume targets when excluded), depth surfaces
    // that can be sampled as textures (unless excluded), multisampled surfaces sampled directly.
    bool hasMipMappedRenderTextures = false;
    bool noMipMappedCubeRenderTextures = false;
    bool noMipMapped3DRenderTextures = false;
    bool hasRenderTextureDepthTexture = false;
    bool excludeRenderTextureDepthTexture = false;
    bool hasSampleableMultisampledSurfaces = false;
    // Linear filtering of half-float, float and depth textures.
    bool hasHalfFloatFilter = false;
    bool hasFloatFilter = false;
    bool hasDepthTextureFilter = false;
    // Set by the OpenGL ES back end: no projection inversion or texel-size correction for render
    // textures.
    bool textureOriginAtBottom = false;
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
    bool hasSignedByteVertex = false; // no back end of this system sets it
    bool needsVertexColorSwizzle = false;
    bool immediateUsesDynamicVBO = true;
    bool immediateUsesAttributeComponents = false;
    bool hasPrePassRenderLoop = false;
    bool hasDeferredRenderLoop = false;
    int32_t hasSparseTextures = 0;
    bool disableSoftShadows = false;
    // Dynamic-font atlases are written into their CPU image and uploaded whole, instead of by
    // sub-rectangle uploads; no back end of this system sets it.
    bool dynamicFontTexturesUseCPUImage = false;

    GraphicsCapsGLES gles;
};

GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its constructor defaults.
void ResetGraphicsCaps();
// The physical memory query the post-initialisation uses (tests pin it); null: the system's answer.
void SetGraphicsCapsPhysicalMemoryQuery(int (*query)());
// Physical memory in MB through that query.
int GetGraphicsCapsPhysicalMemoryMB();
