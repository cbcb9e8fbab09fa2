#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Argv.h"

#include <atomic>
#include <strings.h>
#include <thread>

extern std::atomic<int32_t> g_TextureIDCounter;
extern std::atomic<int32_t> g_ComputeBufferIDCounter;

namespace
{
// Read on the device's thread too (a plugin render marker asks whether a device exists).
std::atomic<GfxDevice*> s_GfxDevice{nullptr};
GfxDevice* s_RealGfxDevice = nullptr;
std::thread::id s_RealGfxDeviceOwner;
GfxThreadingMode s_ThreadingMode = kGfxThreadingModeDirect;
GfxThreadingMode s_ForcedThreadingMode = kGfxThreadingModeDirect;
GfxThreadingMode s_RequestedThreadingMode = kGfxThreadingModeDirect;
int (*s_SelectedAPIQuery)() = nullptr;
int (*s_ProcessorCountQuery)() = nullptr;
void (*s_PresentCallback)(const void*) = nullptr;
GfxDeviceCreateFunction s_Factory = nullptr;

// The renderers this system builds and the function that creates each one's back end; the shell
// installs its back ends (SetGfxRendererCreateFunction).
struct RendererEntry
{
    GfxDeviceRenderer renderer;
    GfxDeviceCreateFunction create;
    const char* name;
};
RendererEntry s_Renderers[] = {
    {kGfxRendererGLES2, nullptr, "OpenGL ES 2"},
    {kGfxRendererGLES3, nullptr, "OpenGL ES 3"},
    {kGfxRendererMetal, nullptr, "Metal"},
    {kGfxRendererGLCore, nullptr, "OpenGL Core"},
};

RendererEntry* FindRenderer(GfxDeviceRenderer renderer)
{
    for (RendererEntry& entry : s_Renderers)
        if (entry.renderer == renderer)
            return &entry;
    return nullptr;
}

// Renderers that may run behind a client; none of them exists in this system.
bool IsThreadableRenderer(GfxDeviceRenderer renderer)
{
    switch (int(renderer))
    {
    case 0: case 1: case 2: case 6: case 12: case 13: case 14: case 18: case 20:
        return true;
    default:
        return false;
    }
}
} // namespace

// [SECTION] Accessors
bool IsGfxDevice() { return s_GfxDevice.load(std::memory_order_acquire) != nullptr; }

namespace
{
// Linking the device lets the plug-in services see whether there is one (a pointer store, no
// construction).
struct PluginDeviceQueryInstaller
{
    PluginDeviceQueryInstaller() { SetPluginDeviceQuery(&IsGfxDevice); }
} s_PluginDeviceQueryInstaller;
} // namespace
GfxDevice& GetGfxDevice() { return *s_GfxDevice.load(std::memory_order_acquire); }
GfxDevice* GetUncheckedGfxDevice() { return s_GfxDevice.load(std::memory_order_acquire); }
void SetGfxDevice(GfxDevice* device) { s_GfxDevice.store(device, std::memory_order_release); }

GfxDevice& GetRealGfxDevice() { return s_RealGfxDevice ? *s_RealGfxDevice : GetGfxDevice(); }
GfxDevice* GetUncheckedRealGfxDevice() { return s_RealGfxDevice ? s_RealGfxDevice : GetUncheckedGfxDevice(); }
void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
    s_RealGfxDeviceOwner = std::this_thread::get_id();
}
void SetRealGfxDeviceThreadOwnership() { s_RealGfxDeviceOwner = std::this_thread::get_id(); }
bool IsRealGfxDeviceThreadOwner() { return !s_RealGfxDevice || s_RealGfxDeviceOwner == std::this_thread::get_id(); }
void DestroyRealGfxDevice()
{
    if (!s_RealGfxDevice)
        return;
    delete s_RealGfxDevice;
    s_RealGfxDevice = nullptr;
}

void SetGfxThreadingMode(GfxThreadingMode mode) { s_ThreadingMode = mode; }
GfxThreadingMode GetGfxThreadingMode() { return s_ThreadingMode; }
GfxThreadingMode GetForcedGfxThreadingMode() { return s_ForcedThreadingMode; }
void SetRequestedGfxThreadingMode(GfxThreadingMode mode) { s_RequestedThreadingMode = mode; }

bool ParseGfxThreadingMode(const std::string& name, GfxThreadingMode& mode)
{
    static const struct
    {
        const char* name;
        GfxThreadingMode mode;
    } kModes[] = {{"Direct", kGfxThreadingModeDirect},
                  {"ThreadedClient", kGfxThreadingModeThreadedClient},
                  {"NonThreadedClient", kGfxThreadingModeNonThreadedClient}};
    for (const auto& entry : kModes)
        if (strcasecmp(name.c_str(), entry.name) == 0)
        {
            mode = entry.mode;
            return true;
        }
    return false;
}

// [SECTION] Creation
GfxDeviceRenderer RendererForSelectedAPI(int api)
{
    switch (api)
    {
    case 2: return kGfxRendererGLES2;
    case 3: return kGfxRendererGLES3;
    case 4: return kGfxRendererMetal;
    default: return kGfxRendererNone;
    }
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool)
{
    RendererEntry* entry = FindRenderer(renderer);
    if (!entry)
        return nullptr;
    if (s_Factory)
        return s_Factory(renderer);
    return entry->create ? entry->create(renderer) : nullptr;
}

namespace
{
GfxClientDeviceFactory s_ClientDeviceFactory = nullptr;
}

void SetGfxClientDeviceFactory(GfxClientDeviceFactory factory) { s_ClientDeviceFactory = factory; }
GfxClientDeviceFactory GetGfxClientDeviceFactory() { return s_ClientDeviceFactory; }

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    if ((flags & kGfxCreateDirect) || !s_ClientDeviceFactory)
        return CreateRealGfxDevice(renderer, (flags & kGfxCreateForwardedFlag) != 0);
    return s_ClientDeviceFactory(renderer, flags);
}

bool SetGfxRendererCreateFunction(GfxDeviceRenderer renderer, GfxDeviceCreateFunction create)
{
    RendererEntry* entry = FindRenderer(renderer);
    if (!entry)
        return false;
    entry->create = create;
    return true;
}

const char* GetGfxRendererName(GfxDeviceRenderer renderer)
{
    RendererEntry* entry = FindRenderer(renderer);
    return entry ? entry->name : "None";
}

void SetGfxDeviceFactory(GfxDeviceCreateFunction factory) { s_Factory = factory; }

GfxDevice* InitializeGfxDevice(unsigned flags)
{
    GlobalCallbacks::Get().beforeGfxDeviceInitialize.Invoke();
    s_ForcedThreadingMode = s_RequestedThreadingMode;

    const int processors = s_ProcessorCountQuery ? s_ProcessorCountQuery() : systeminfo::GetProcessorCount();
    const bool human = IsHumanControllingUs();
    unsigned threaded = 0;
    if (s_ForcedThreadingMode == kGfxThreadingModeThreadedClient)
        threaded = 1;
    else if (processors > 1 && human && s_ForcedThreadingMode != kGfxThreadingModeNonThreadedClient)
        threaded = 1;
    const unsigned direct = threaded | kGfxCreateDirect;

    const GfxDeviceRenderer renderer = RendererForSelectedAPI(s_SelectedAPIQuery ? s_SelectedAPIQuery() : 0);
    // The system's own renderers run directly unless start-up asked for a client mode.
    unsigned creation = direct;
    if (IsThreadableRenderer(renderer) || s_ForcedThreadingMode != kGfxThreadingModeDirect)
        creation = s_ForcedThreadingMode == kGfxThreadingModeDirect ? direct : threaded;
    creation |= flags;

    GfxDevice* device = CreateClientGfxDevice(renderer, creation);
    if (!device)
        return nullptr;
    if (!(flags & kGfxCreateDontSetCurrent))
        SetGfxDevice(device);
    GetActiveColorSpace();
    GetGraphicsCaps().SharedCapsPostInitialize();
    TextureIdMap::Initialize();
    const GfxDeviceResourceHooks& hooks = GetGfxDeviceResourceHooks();
    if (hooks.initializeRenderTextureMap)
        hooks.initializeRenderTextureMap();
    if (hooks.setBackBufferActive)
        hooks.setBackBufferActive();
    return device;
}

// [SECTION] Shell hooks
void SetGfxSelectedAPIQuery(int (*query)()) { s_SelectedAPIQuery = query; }
void SetGfxProcessorCountQuery(int (*query)()) { s_ProcessorCountQuery = query; }
void SetGfxPresentCallback(void (*callback)(const void*)) { s_PresentCallback = callback; }
void CallGfxPresentCallback(const void* params)
{
    if (s_PresentCallback)
        s_PresentCallback(params);
}

// [SECTION] Reset
void ResetGfxDeviceGlobals()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (s_RealGfxDevice && s_RealGfxDevice != device)
        delete s_RealGfxDevice;
    delete device;
    SetGfxDevice(nullptr);
    s_RealGfxDevice = nullptr;
    s_RealGfxDeviceOwner = std::thread::id();
    s_ThreadingMode = kGfxThreadingModeDirect;
    s_ForcedThreadingMode = kGfxThreadingModeDirect;
    s_RequestedThreadingMode = kGfxThreadingModeDirect;
    s_ClientDeviceFactory = nullptr;
    g_TextureIDCounter = 0;
    g_ComputeBufferIDCounter = 0;
    DynamicVBO::ResetChunkIds();
    TextureIdMap::Cleanup();
    CleanupBuiltinShaderParamNames();
    InitializeBuiltinShaderParamNames();
    ResetGraphicsCaps();
}
