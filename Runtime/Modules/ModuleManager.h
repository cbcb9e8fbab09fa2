#pragma once
// The module manager: the set-up, internal-call and clean-up functions of every statically linked
// module, in registration order, and the functions run at the end of the first Load.
//
// Load runs once: it registers the statically linked modules, runs the static initialisers they
// brought in, then the after-load list. Set-up and clean-up load first when that has not happened.

#include "Runtime/Core/Callbacks/CallbackArray.h"

class ModuleManager
{
public:
    typedef void (*ModuleFunction)();

    // Created on first use under the Manager label.
    static ModuleManager& Get();

    void Load();
    void InvokeSetup();
    void InvokeCleanupAllModules();
    bool IsLoaded() const { return m_Loaded; }

    // What each module's registration function fills.
    void AddModule(ModuleFunction setup, ModuleFunction registerInternalCalls, ModuleFunction cleanup);

    CallbackArrayBase<ModuleFunction> m_Setup;
    CallbackArrayBase<ModuleFunction> m_InternalCalls;
    CallbackArrayBase<ModuleFunction> m_Cleanup;
    CallbackArrayBase<ModuleFunction> m_AfterLoad;

    // Test support: forgets every list and the loaded flag.
    void ResetForTests();

private:
    bool m_Loaded = false;
};

// The text module's start-up and shut-down: its library installs them when its classes start, and
// the module's registered set-up and clean-up call through them (nothing happens while unset).
void SetTextRenderingModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The animation module's start-up and shut-down, handed over by its library in the same way.
void SetAnimationModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The audio module's start-up and shut-down, handed over by its library in the same way.
void SetAudioModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The 2D physics module's start-up and shut-down, handed over by its library in the same way.
void SetPhysics2DModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The particle module's start-up and shut-down, handed over by its library in the same way.
void SetParticleSystemModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The 3D physics module's start-up and shut-down, handed over by its library in the same way.
void SetPhysicsModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// The immediate-mode GUI module's start-up and shut-down, handed over by its library in the same way.
void SetIMGUIModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup);

// Registers the statically linked modules in their fixed order (see ModuleRegistration.cpp).
void RegisterStaticallyLinkedModules();

// The modules of this build, in registration order, with each one's three functions.
struct StaticModule
{
    const char* name;
    void (*registerModule)();
    ModuleManager::ModuleFunction setup;
    ModuleManager::ModuleFunction registerInternalCalls;
    ModuleManager::ModuleFunction cleanup;
};
enum
{
    kStaticModuleCount = 8,
};
extern const StaticModule kStaticModules[kStaticModuleCount];
