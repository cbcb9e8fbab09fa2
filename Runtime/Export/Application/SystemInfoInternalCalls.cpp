#include "Runtime/Export/Application/ApplicationInternalCalls.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace ReravUveruv
{
namespace
{
ScriptingString* SystemInfoText(const std::string& text) { return scripting_string_new(text.data(), text.size()); }
ScriptingString* SystemInfoText(const char* text) { return scripting_string_new(text ? text : ""); }
}

ScriptingString* SystemInfo_Get_Custom_PropOperatingSystem() { return SystemInfoText(systeminfo::GetOperatingSystem()); }
ScriptingString* SystemInfo_Get_Custom_PropProcessorType() { return SystemInfoText(systeminfo::GetProcessorType()); }
int SystemInfo_Get_Custom_PropProcessorCount() { return systeminfo::GetProcessorCount(); }
int SystemInfo_Get_Custom_PropSystemMemorySize() { return systeminfo::GetPhysicalMemoryMB(); }
// Truncated towards zero: 511.9 MB is 511.
int SystemInfo_Get_Custom_PropGraphicsMemorySize() { return int(GetGraphicsCaps().videoMemoryMB); }
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceName() { return SystemInfoText(GetGraphicsCaps().rendererString); }
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor() { return SystemInfoText(GetGraphicsCaps().vendorString); }
int SystemInfo_Get_Custom_PropGraphicsDeviceID() { return GetGraphicsCaps().rendererID; }
int SystemInfo_Get_Custom_PropGraphicsDeviceVendorID() { return GetGraphicsCaps().vendorID; }
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return SystemInfoText(GetGraphicsCaps().fullVersionString);
}
int SystemInfo_Get_Custom_PropGraphicsShaderLevel() { return GetGraphicsCaps().shaderLevel; }
bool SystemInfo_Get_Custom_PropGraphicsMultiThreaded() { return GetGfxThreadingMode() == kGfxThreadingModeThreadedClient; }
bool SystemInfo_Get_Custom_PropSupportsRenderTextures() { return GetGraphicsCaps().hasRenderToTexture; }
bool SystemInfo_Get_Custom_PropSupportsRenderToCubemap()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasRenderToCubemap;
}
bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRenderTextures > 0;
}
bool SystemInfo_Get_Custom_PropSupportsComputeShaders() { return GetGraphicsCaps().hasComputeShader; }

bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format)
{
    if (format < 0 || format >= kRenderTextureFormatCount)
        Scripting::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

int SystemInfo_Get_Custom_PropNpotSupport() { return GetGraphicsCaps().npotTextures; }
ScriptingString* SystemInfo_Get_Custom_PropDeviceName() { return SystemInfoText(KorvoDeviceName()); }
ScriptingString* SystemInfo_Get_Custom_PropDeviceModel() { return SystemInfoText(KorvoDeviceModel()); }
int SystemInfo_Get_Custom_PropDeviceType() { return 1; } // DeviceType.Handheld
int Device_Get_Custom_PropGeneration() { return KorvoDeviceGeneration(); }
ScriptingString* Device_Get_Custom_PropSystemVersion() { return SystemInfoText(KorvoSystemVersion()); }
uint32_t Profiler_Get_Custom_PropUsedHeapSize() { return 0; } // no profiler in this player
}
