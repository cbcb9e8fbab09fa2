#pragma once
// Small services of the player: the registry of native plug-ins and the notifications the graphics
// device sends them, the process-wide copy buffer, directory helpers and the debugger-attach hook.
// Main thread (the graphics device runs there too).

#include <string>

// [SECTION] Plug-ins
// No operation adds plug-in records on this platform (statically linked plug-ins listen on the
// global device-event list instead), so the record loops below visit nothing unless a test adds one.
struct KorvoAudioEffectDefinition; // the plug-in effect record (Runtime/Audio/AudioEffectPlugin.h)
struct PluginRecord
{
    void (*setGraphicsDevice)(void* device, int rendererType, int eventType) = nullptr;
    void (*renderMarker)(int eventID) = nullptr;
    int (*getAudioEffectDefinitions)(KorvoAudioEffectDefinition*** definitions) = nullptr;
};

enum GfxDeviceEventType
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// Event 0 stores rendererType as the current renderer; then every device-event callback of the global
// callbacks, then every record's set-graphics-device callback.
void PluginsSetGraphicsDevice(void* device, int rendererType, GfxDeviceEventType event);
// Brackets each record's render-marker callback with the device's plug-in rendering marks; nothing
// without a device.
void PluginsRenderMarker(int eventID);
// The graphics device installs how it marks the start and end of plug-in rendering.
void SetPluginRenderingMarks(void (*begin)(), void (*end)());
// The graphics device installs the query whether there is a device (unset: there is none).
void SetPluginDeviceQuery(bool (*isDevice)());
int PluginsGetCount();
// The count returned by record `index`'s callback; 0 beyond the records or without a callback.
int GetAudioEffectDefinitions(int index, KorvoAudioEffectDefinition*** definitions);
void PluginsInitializePreloadedPlugins();
int GetCurrentPluginRenderer();
void AddPluginRecordForTests(const PluginRecord& record);
void ClearPluginRecordsForTests();

// [SECTION] Copy buffer
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

// [SECTION] Directories
// True when the path is (or now is) a directory, creating missing parents top down. A path that
// exists as a file fails; so does a relative single component that cannot be created.
bool CreateDirectoryRecursive(const std::string& path);
// base followed directly by the 32 hex digits of a new random GUID, created as a directory; up to
// `attempts` tries, each failure logged as a warning. Empty when every attempt failed.
std::string CreateUniqueTempDirectory(const std::string& base, unsigned attempts);
std::string GetApplicationFolder();

// [SECTION] Debugger
// The first call with KORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER set records that the check was made;
// nothing is shown and nothing waits.
void GiveDebuggerChanceToAttachIfRequired();
bool DebuggerAttachCheckWasMade();
