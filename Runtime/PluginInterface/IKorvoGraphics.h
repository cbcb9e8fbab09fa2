#pragma once
// The graphics interface of the plug-in registry: the renderer in use and the device events.

#include "Runtime/PluginInterface/IKorvoInterface.h"

#include <cstdint>

// Device events: 0 the device has been initialised, 1 it is shutting down.
typedef int32_t KorvoGfxDeviceEventType;
enum : int32_t
{
    kKorvoGfxDeviceEventInitialize = 0,
    kKorvoGfxDeviceEventShutdown = 1,
};

typedef void (*IKorvoGraphicsDeviceEventCallback)(KorvoGfxDeviceEventType eventType);

struct IKorvoGraphics : IKorvoInterface
{
    // The renderer reported with the last initialise event (a GfxDeviceRenderer number); 0 before.
    int32_t (*GetRenderer)();
    // A callback registered twice is called twice; at most 64 are kept.
    void (*RegisterDeviceEventCallback)(IKorvoGraphicsDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(IKorvoGraphicsDeviceEventCallback callback);
};

inline KorvoInterfaceGUID IKorvoGraphicsGUID()
{
    return KorvoInterfaceGUID(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL);
}
