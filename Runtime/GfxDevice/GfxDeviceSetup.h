#pragma once
// The current device, the real device behind a client, the threading mode, and InitializeGfxDevice,
// which selects and creates the device for the rendering API the shell chose.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <string>

class GfxDevice;

bool IsGfxDevice();
GfxDevice& GetGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
void SetGfxDevice(GfxDevice* device);

// The real device when one was registered, otherwise the current device.
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThreadOwner();
void DestroyRealGfxDevice();

void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();
GfxThreadingMode GetForcedGfxThreadingMode();
// The mode the next InitializeGfxDevice forces (Direct until start-up asks for another).
void SetRequestedGfxThreadingMode(GfxThreadingMode mode);
// "Direct", "ThreadedClient" or "NonThreadedClient", ignoring case; false for any other name.
bool ParseGfxThreadingMode(const std::string& name, GfxThreadingMode& mode);

// The shell's API choice maps to a renderer: 2 -> GLES2, 3 -> GLES3, 4 -> Metal, else none.
GfxDeviceRenderer RendererForSelectedAPI(int api);

// Runs the device start-up; null (and nothing installed) when no device could be created.
GfxDevice* InitializeGfxDevice(unsigned flags);
// Creates a client in front of the real device, or with kGfxCreateDirect the real device itself.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags);
// What CreateClientGfxDevice calls when a client is asked for (no kGfxCreateDirect); without one
// installed the real device is returned for every request.
typedef GfxDevice* (*GfxClientDeviceFactory)(GfxDeviceRenderer renderer, unsigned flags);
void SetGfxClientDeviceFactory(GfxClientDeviceFactory factory);
GfxClientDeviceFactory GetGfxClientDeviceFactory();
// The back end of a renderer through the renderer table; null for a renderer without one.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool forwardedFlag);

typedef GfxDevice* (*GfxDeviceCreateFunction)(GfxDeviceRenderer renderer);
// Fills a renderer's entry of the table (the back ends do at start-up); false for a renderer
// this system does not build.
bool SetGfxRendererCreateFunction(GfxDeviceRenderer renderer, GfxDeviceCreateFunction create);
const char* GetGfxRendererName(GfxDeviceRenderer renderer);
// Replaces every table entry while set (tests create their recording device with it); null clears.
void SetGfxDeviceFactory(GfxDeviceCreateFunction factory);

// The shell's hooks: the API it selected and its per-frame present callback.
void SetGfxSelectedAPIQuery(int (*query)());
// The processor count the start-up reads (tests pin it); null: the system's answer.
void SetGfxProcessorCountQuery(int (*query)());
void SetGfxPresentCallback(void (*callback)(const void* params));
void CallGfxPresentCallback(const void* params);

// Deletes the current device and returns every device global (pointers, modes, id counters,
// texture id map, built-in names, capabilities) to its start state.
void ResetGfxDeviceGlobals();
