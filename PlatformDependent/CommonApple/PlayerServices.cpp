#include "PlatformDependent/CommonApple/PlayerServices.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/KorvoGUID.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdlib>
#include <vector>

namespace
{
std::vector<PluginRecord> s_Plugins;
int s_KorvoGraphicsRenderer = 0;
std::string s_CopyBuffer;
bool s_DebuggerCheckMade = false;
void (*s_BeginPluginRendering)() = nullptr;
void (*s_EndPluginRendering)() = nullptr;
bool (*s_IsDevice)() = nullptr;
}

void SetPluginRenderingMarks(void (*begin)(), void (*end)())
{
    s_BeginPluginRendering = begin;
    s_EndPluginRendering = end;
}

void SetPluginDeviceQuery(bool (*isDevice)()) { s_IsDevice = isDevice; }

// [SECTION] Plug-ins
void PluginsSetGraphicsDevice(void* device, int rendererType, GfxDeviceEventType event)
{
    if (event == kGfxDeviceEventInitialize)
        s_KorvoGraphicsRenderer = rendererType;
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(int(event));
    for (const PluginRecord& record : s_Plugins)
        if (record.setGraphicsDevice != nullptr)
            record.setGraphicsDevice(device, rendererType, int(event));
}

void PluginsRenderMarker(int eventID)
{
    if (s_IsDevice == nullptr || !s_IsDevice())
        return;
    for (const PluginRecord& record : s_Plugins)
    {
        if (record.renderMarker == nullptr)
            continue;
        if (s_BeginPluginRendering != nullptr)
            s_BeginPluginRendering();
        record.renderMarker(eventID);
        if (s_EndPluginRendering != nullptr)
            s_EndPluginRendering();
    }
}

int PluginsGetCount()
{
    return int(s_Plugins.size());
}

int GetAudioEffectDefinitions(int index, KorvoAudioEffectDefinition*** definitions)
{
    if (index < 0 || index >= int(s_Plugins.size()) || s_Plugins[size_t(index)].getAudioEffectDefinitions == nullptr)
        return 0;
    return s_Plugins[size_t(index)].getAudioEffectDefinitions(definitions);
}

void PluginsInitializePreloadedPlugins() {}

int GetCurrentPluginRenderer()
{
    return s_KorvoGraphicsRenderer;
}

void AddPluginRecordForTests(const PluginRecord& record)
{
    s_Plugins.push_back(record);
}

void ClearPluginRecordsForTests()
{
    s_Plugins.clear();
    s_KorvoGraphicsRenderer = 0;
}

// [SECTION] Copy buffer
std::string GetCopyBuffer()
{
    return s_CopyBuffer;
}

void SetCopyBuffer(const std::string& text)
{
    s_CopyBuffer = text;
}

// [SECTION] Directories
bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty() || IsDirectoryCreated(path.c_str()))
        return true;
    const std::string parent = DeleteLastPathNameComponent(path);
    // A single relative component has an empty parent: it is created here like any other level
    // rather than reported as created.
    if (parent.empty() || IsDirectoryCreated(parent.c_str()))
    {
        if (IsFileCreated(path.c_str()))
            return false;
        return CreateDirectory(path.c_str());
    }
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectoryRecursive(path);
}

std::string CreateUniqueTempDirectory(const std::string& base, unsigned attempts)
{
    for (unsigned i = 0; i < attempts; ++i)
    {
        KorvoGUID guid;
        guid.Init();
        const std::string candidate = base + GUIDToString(guid);
        if (FileSystemEntry(candidate.c_str()).Exists())
        {
            WarningString(Format("Temporary cache directory '%s' exists", candidate.c_str()));
            continue;
        }
        if (CreateDirectory(candidate.c_str()))
            return candidate;
        WarningString(Format("Failed to create temporary cache directory '%s'", candidate.c_str()));
    }
    return std::string();
}

std::string GetApplicationFolder()
{
    return GetFileSystem().GetApplicationFolder();
}

// [SECTION] Debugger
void GiveDebuggerChanceToAttachIfRequired()
{
    if (s_DebuggerCheckMade)
        return;
    if (getenv("KORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER") != nullptr)
        s_DebuggerCheckMade = true;
}

bool DebuggerAttachCheckWasMade()
{
    return s_DebuggerCheckMade;
}
