#pragma once
// The engine side of the plug-in interface registry. The registry exists from runtime
// initialisation (order -1; the graphics interface is registered at order 0) to runtime clean-up.
// Device events reach the callbacks through the player's plug-in support
// (PluginsSetGraphicsDevice), whose global device-event list is the graphics interface's list.

#include "Runtime/PluginInterface/IKorvoGraphics.h"
#include "Runtime/PluginInterface/IKorvoInterface.h"

// The process-wide record plug-ins receive.
IKorvoInterfaces* GetKorvoInterfaces();

// The functions behind the records.
IKorvoInterface* GetInterfaceImpl(KorvoInterfaceGUID guid);
void RegisterInterfaceImpl(KorvoInterfaceGUID guid, IKorvoInterface* ptr);
int32_t GetRendererImpl();
void RegisterDeviceEventCallbackImpl(IKorvoGraphicsDeviceEventCallback callback);
void UnregisterDeviceEventCallbackImpl(IKorvoGraphicsDeviceEventCallback callback);

// The runtime initialisation steps (registered with the runtime; tests call them directly).
void InitializeKorvoInterfaceRegistry();
void InitializeKorvoGraphicsInterface();
void CleanupKorvoInterfaceRegistry();
