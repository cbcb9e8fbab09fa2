#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

// [SECTION] Names and the creation record
void PropertyNamesSet::Insert(int32_t name)
{
    auto it = std::lower_bound(m_Names.begin(), m_Names.end(), name);
    if (it == m_Names.end() || *it != name)
        m_Names.insert(it, name);
}

bool PropertyNamesSet::Contains(int32_t name) const
{
    return std::binary_search(m_Names.begin(), m_Names.end(), name);
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    delete params;
    delete channelAssigns;
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    delete params;
    params = new GpuProgramParameters();
    return *params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    delete channelAssigns;
    channelAssigns = new ChannelAssigns();
    return *channelAssigns;
}

// [SECTION] Dispatch by type, renderer and feature level
namespace
{
GpuProgramConstructor s_Constructors[kGpuProgramBackEndCount] = {};

bool IsGLESRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 || renderer == kGfxRendererGLCore;
}

GfxDeviceRenderer RealRenderer()
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device ? device->GetRenderer() : kGfxRendererNone;
}

// The feature levels a GLSL program type runs at (types 2-8); false for other types.
bool GLSLLevelRange(ShaderGpuProgramType type, int& low, int& high)
{
    static const int kRanges[][2] = {{4, 4}, {3, 4}, {2, 4}, {1, 4}, {6, 13}, {9, 13}, {11, 13}};
    if (type < 2 || type > 8)
        return false;
    low = kRanges[type - 2][0];
    high = kRanges[type - 2][1];
    return true;
}

bool LevelInRange(ShaderGpuProgramType type)
{
    int low = 0, high = 0;
    if (!GLSLLevelRange(type, low, high))
        return false;
    const int level = GetGraphicsCaps().gles.featureLevel;
    return level >= low && level <= high;
}

// Types 2-4 also run where the desktop context offers the matching compatibility extension.
bool CompatibilityAllows(ShaderGpuProgramType type)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (type == 2 || type == 3)
        return gles.hasES31Compatibility;
    if (type == 4)
        return gles.hasES3Compatibility;
    return false;
}

bool IsKnownType(ShaderGpuProgramType type) { return type >= 1 && type <= 24; }
} // namespace

GpuProgramConstructor SetGpuProgramConstructor(GpuProgramBackEnd backEnd, GpuProgramConstructor constructor)
{
    if (backEnd < 0 || backEnd >= kGpuProgramBackEndCount)
        return nullptr;
    GpuProgramConstructor previous = s_Constructors[backEnd];
    s_Constructors[backEnd] = constructor;
    return previous;
}

GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                             CreateGpuProgramOutput& output)
{
    const GfxDeviceRenderer renderer = RealRenderer();
    if (!IsKnownType(type))
    {
        ErrorString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                    "shader asset from an old Korvo version.");
        return nullptr;
    }
    if (type <= 22)
    {
        if (!IsGLESRenderer(renderer))
            return nullptr;
        if (!LevelInRange(type) && !CompatibilityAllows(type))
            return nullptr;
        GpuProgramConstructor construct = s_Constructors[kGpuProgramBackEndGLES];
        return construct ? construct(type, source, output) : nullptr;
    }
    if (renderer != kGfxRendererMetal)
        return nullptr;
    GpuProgramConstructor construct = s_Constructors[kGpuProgramBackEndMetal];
    return construct ? construct(type, source, output) : nullptr;
}

int CheckGpuProgramUsable(ShaderGpuProgramType type)
{
    const GfxDeviceRenderer renderer = RealRenderer();
    if (renderer == kGfxRendererNone)
        return 0;
    if (type >= 2 && type <= 8)
        return IsGLESRenderer(renderer) && LevelInRange(type) ? 0 : 1;
    if (type == 1 || (type >= 9 && type <= 22))
        return 1;
    if (type == 23 || type == 24)
        return renderer == kGfxRendererMetal ? 0 : 1;
    return 0;
}
