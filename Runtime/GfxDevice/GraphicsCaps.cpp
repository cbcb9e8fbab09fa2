#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cstdio>

namespace
{
int (*s_PhysicalMemoryQuery)() = nullptr;

int PhysicalMemoryMB() { return s_PhysicalMemoryQuery ? s_PhysicalMemoryQuery() : systeminfo::GetPhysicalMemoryMB(); }

std::string Format(const char* format, const std::string& renderer, int major, int minor)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, renderer.c_str(), major, minor);
    return text;
}
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i < kTextureFormatCount; ++i)
        supportsTextureFormat[i] = i <= 21;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        supportsRenderTextureFormat[i] = i == 7 || i == 9;
        supportsRandomWriteFormat[i] = false;
        msaaSampleCountsColor[i] = -1;
        msaaSampleCountsColorSRGB[i] = -1;
    }
    for (int32_t& m : msaaSampleCountsDepth)
        m = -1;
}

float GraphicsCaps::EstimateVideoMemoryMB(int physicalMemoryMB)
{
    long long p = 1;
    while (p < physicalMemoryMB)
        p <<= 1;
    return float(p / 4);
}

void GraphicsCaps::SharedCapsPostInitialize()
{
    const int memory = PhysicalMemoryMB();
    hasPrePassRenderLoop = shaderLevel >= 30 && hasRenderToTexture && supportsRenderTextureFormat[1] &&
                           hasRenderTargetStencil && hasTwoSidedStencil && (memory == 0 || memory >= 450);
    hasDeferredRenderLoop = false;
}

std::string GraphicsCaps::CheckGPUSupported() const
{
    return CheckGPUSupported(IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNone);
}

std::string GraphicsCaps::CheckGPUSupported(GfxDeviceRenderer renderer) const
{
    const int major = gles.majorVersion, minor = gles.minorVersion;
    const int version = major * 10 + minor;
    if (renderer == kGfxRendererGLCore)
    {
        if (version < 32)
            return Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                          rendererString, major, minor);
        return "";
    }
    if (renderer != kGfxRendererGLES2 && renderer != kGfxRendererGLES3)
        return "";
    switch (gles.featureLevel)
    {
    case 3:
    case 4:
        if (version <= 30)
            return Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          rendererString, major, minor);
        break;
    case 1:
        if (version <= 19)
            return Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          rendererString, major, minor);
        break;
    case 2:
        if (version == 0)
            return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", rendererString, major, minor);
        if (version <= 29)
            return Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          rendererString, major, minor);
        break;
    default:
        break;
    }
    return "";
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps s_Caps;
    return s_Caps;
}

void ResetGraphicsCaps() { GetGraphicsCaps() = GraphicsCaps(); }

void SetGraphicsCapsPhysicalMemoryQuery(int (*query)()) { s_PhysicalMemoryQuery = query; }

int GetGraphicsCapsPhysicalMemoryMB() { return PhysicalMemoryMB(); }
