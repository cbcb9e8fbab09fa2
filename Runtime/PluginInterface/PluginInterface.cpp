#include "Runtime/PluginInterface/PluginInterface.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <map>

namespace
{
typedef std::map<KorvoInterfaceGUID, IKorvoInterface*> InterfaceMap;

InterfaceMap* s_Registry = nullptr;
IKorvoInterfaces s_Interfaces = {};
IKorvoGraphics s_Graphics = {};

void InitializeRegistryStep(void*) { InitializeKorvoInterfaceRegistry(); }
void InitializeGraphicsStep(void*) { InitializeKorvoGraphicsInterface(); }
void CleanupRegistryStep(void*) { CleanupKorvoInterfaceRegistry(); }

RegisterRuntimeInitializeAndCleanup s_RegistryRegistrar(&InitializeRegistryStep, &CleanupRegistryStep, -1);
RegisterRuntimeInitializeAndCleanup s_GraphicsRegistrar(&InitializeGraphicsStep, nullptr, 0);
} // namespace

IKorvoInterfaces* GetKorvoInterfaces() { return &s_Interfaces; }

IKorvoInterface* GetInterfaceImpl(KorvoInterfaceGUID guid)
{
    if (!s_Registry)
        return nullptr;
    InterfaceMap::const_iterator it = s_Registry->find(guid);
    return it == s_Registry->end() ? nullptr : it->second;
}

void RegisterInterfaceImpl(KorvoInterfaceGUID guid, IKorvoInterface* ptr)
{
    if (s_Registry)
        s_Registry->insert(InterfaceMap::value_type(guid, ptr));
}

int32_t GetRendererImpl() { return GetCurrentPluginRenderer(); }

void RegisterDeviceEventCallbackImpl(IKorvoGraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().gfxDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallbackImpl(IKorvoGraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(callback);
}

void InitializeKorvoInterfaceRegistry()
{
    s_Interfaces.GetInterface = &GetInterfaceImpl;
    s_Interfaces.RegisterInterface = &RegisterInterfaceImpl;
    if (!s_Registry)
        s_Registry = KORVO_NEW(InterfaceMap, kMemPermanent)();
}

void InitializeKorvoGraphicsInterface()
{
    s_Graphics.GetRenderer = &GetRendererImpl;
    s_Graphics.RegisterDeviceEventCallback = &RegisterDeviceEventCallbackImpl;
    s_Graphics.UnregisterDeviceEventCallback = &UnregisterDeviceEventCallbackImpl;
    RegisterInterfaceImpl(IKorvoGraphicsGUID(), &s_Graphics);
}

void CleanupKorvoInterfaceRegistry()
{
    KORVO_DELETE(s_Registry, kMemPermanent);
    s_Registry = nullptr;
}
