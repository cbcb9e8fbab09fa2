#pragma once
// What the device asks of the mesh and texture layers above it: the mesh and texture data it was
// handed are released by their own code, streamed uploads are the upload manager's, a resource
// reload reloads the textures and releases the render textures, and a new device starts the render
// texture map and makes the back buffer the active target. Each is a plain function pointer that
// the code it reaches installs when it is linked into the program; an unset one does nothing
// (nothing of that kind can exist then). Main thread only, but for the data releases.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class SharedTextureData;
struct SharedMeshData;

struct GfxDeviceResourceHooks
{
    void (*releaseSharedMeshData)(SharedMeshData* data) = nullptr;
    void (*releaseSharedTextureData)(SharedTextureData* data) = nullptr;
    void (*asyncResourceUpload)(GfxDevice& device, int timeSliceMs, int bufferSizeMB) = nullptr;
    void (*syncAsyncResourceUpload)(GfxDevice& device, AsyncFence fence, int bufferSizeMB) = nullptr;
    void (*reloadTextures)() = nullptr;
    void (*releaseRenderTextures)() = nullptr;
    void (*initializeRenderTextureMap)() = nullptr;
    void (*setBackBufferActive)() = nullptr;
};

GfxDeviceResourceHooks& GetGfxDeviceResourceHooks();
