// The statically linked modules and their registration. Of the optional modules the animation,
// audio, text, particle, 3D and 2D physics and immediate-mode GUI modules are built in this tree:
// their libraries hand over their start-up and shut-down. Every other module's set-up installs nothing, so its frame slots
// stay empty and its interface null, and the core skips them. A module that lands replaces its three functions here with its own (set-up
// installs the interface and fills the slots; clean-up clears them).
// Internal calls are registered by the script runtime from its own list, so every module's
// internal-call registration is empty.

#include "Runtime/Modules/ModuleManager.h"

#define KORVO_STATIC_MODULE(Name)                                                                         \
    void InitializeModule_##Name() {}                                                                     \
    void RegisterModuleICalls_##Name() {}                                                                 \
    void CleanupModule_##Name() {}                                                                        \
    void RegisterModule_##Name()                                                                          \
    {                                                                                                     \
        ModuleManager::Get().AddModule(&InitializeModule_##Name, &RegisterModuleICalls_##Name,            \
                                       &CleanupModule_##Name);                                            \
    }

// The animation module lives in the legacy animation library, which hands over its start-up and
// shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializeAnimation = nullptr;
ModuleManager::ModuleFunction s_CleanupAnimation = nullptr;
}
void SetAnimationModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializeAnimation = initialize;
    s_CleanupAnimation = cleanup;
}
void InitializeModule_Animation()
{
    if (s_InitializeAnimation != nullptr)
        s_InitializeAnimation();
}
void RegisterModuleICalls_Animation() {}
void CleanupModule_Animation()
{
    if (s_CleanupAnimation != nullptr)
        s_CleanupAnimation();
}
void RegisterModule_Animation()
{
    ModuleManager::Get().AddModule(&InitializeModule_Animation, &RegisterModuleICalls_Animation,
                                   &CleanupModule_Animation);
}

// The audio module lives in the audio library, which hands over its start-up and shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializeAudio = nullptr;
ModuleManager::ModuleFunction s_CleanupAudio = nullptr;
}
void SetAudioModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializeAudio = initialize;
    s_CleanupAudio = cleanup;
}
void InitializeModule_Audio()
{
    if (s_InitializeAudio != nullptr)
        s_InitializeAudio();
}
// The audio internal calls are registered with the script bindings.
void RegisterModuleICalls_Audio() {}
void CleanupModule_Audio()
{
    if (s_CleanupAudio != nullptr)
        s_CleanupAudio();
}
void RegisterModule_Audio()
{
    ModuleManager::Get().AddModule(&InitializeModule_Audio, &RegisterModuleICalls_Audio, &CleanupModule_Audio);
}

// The 3D physics module lives in the dynamics library, which hands over its start-up and shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializePhysics = nullptr;
ModuleManager::ModuleFunction s_CleanupPhysics = nullptr;
}
void SetPhysicsModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializePhysics = initialize;
    s_CleanupPhysics = cleanup;
}
void InitializeModule_Physics()
{
    if (s_InitializePhysics != nullptr)
        s_InitializePhysics();
}
void RegisterModuleICalls_Physics() {}
void CleanupModule_Physics()
{
    if (s_CleanupPhysics != nullptr)
        s_CleanupPhysics();
}
void RegisterModule_Physics()
{
    ModuleManager::Get().AddModule(&InitializeModule_Physics, &RegisterModuleICalls_Physics, &CleanupModule_Physics);
}

// The 2D physics module lives in the 2D physics library, which hands over its start-up and
// shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializePhysics2D = nullptr;
ModuleManager::ModuleFunction s_CleanupPhysics2D = nullptr;
}
void SetPhysics2DModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializePhysics2D = initialize;
    s_CleanupPhysics2D = cleanup;
}
void InitializeModule_Physics2D()
{
    if (s_InitializePhysics2D != nullptr)
        s_InitializePhysics2D();
}
// The module's internal calls are registered with the generated bindings.
void RegisterModuleICalls_Physics2D() {}
void CleanupModule_Physics2D()
{
    if (s_CleanupPhysics2D != nullptr)
        s_CleanupPhysics2D();
}
void RegisterModule_Physics2D()
{
    ModuleManager::Get().AddModule(&InitializeModule_Physics2D, &RegisterModuleICalls_Physics2D,
                                   &CleanupModule_Physics2D);
}

// The particle module lives in the particle library, which hands over its start-up and shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializeParticleSystem = nullptr;
ModuleManager::ModuleFunction s_CleanupParticleSystem = nullptr;
}
void SetParticleSystemModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializeParticleSystem = initialize;
    s_CleanupParticleSystem = cleanup;
}
void InitializeModule_ParticleSystem()
{
    if (s_InitializeParticleSystem != nullptr)
        s_InitializeParticleSystem();
}
void RegisterModuleICalls_ParticleSystem() {}
void CleanupModule_ParticleSystem()
{
    if (s_CleanupParticleSystem != nullptr)
        s_CleanupParticleSystem();
}
void RegisterModule_ParticleSystem()
{
    ModuleManager::Get().AddModule(&InitializeModule_ParticleSystem, &RegisterModuleICalls_ParticleSystem,
                                   &CleanupModule_ParticleSystem);
}

// The text module lives in the text library, which hands over its start-up and shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializeTextRendering = nullptr;
ModuleManager::ModuleFunction s_CleanupTextRendering = nullptr;
}
void SetTextRenderingModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializeTextRendering = initialize;
    s_CleanupTextRendering = cleanup;
}
void InitializeModule_TextRendering()
{
    if (s_InitializeTextRendering != nullptr)
        s_InitializeTextRendering();
}
// Its internal calls come from the script runtime's own list.
void RegisterModuleICalls_TextRendering() {}
void CleanupModule_TextRendering()
{
    if (s_CleanupTextRendering != nullptr)
        s_CleanupTextRendering();
}
void RegisterModule_TextRendering()
{
    ModuleManager::Get().AddModule(&InitializeModule_TextRendering, &RegisterModuleICalls_TextRendering,
                                   &CleanupModule_TextRendering);
}

// The immediate-mode GUI module lives in the GUI module library, which hands over its start-up and
// shut-down.
namespace
{
ModuleManager::ModuleFunction s_InitializeIMGUI = nullptr;
ModuleManager::ModuleFunction s_CleanupIMGUI = nullptr;
}
void SetIMGUIModuleFunctions(ModuleManager::ModuleFunction initialize, ModuleManager::ModuleFunction cleanup)
{
    s_InitializeIMGUI = initialize;
    s_CleanupIMGUI = cleanup;
}
void InitializeModule_IMGUI()
{
    if (s_InitializeIMGUI != nullptr)
        s_InitializeIMGUI();
}
void RegisterModuleICalls_IMGUI() {}
void CleanupModule_IMGUI()
{
    if (s_CleanupIMGUI != nullptr)
        s_CleanupIMGUI();
}
void RegisterModule_IMGUI()
{
    ModuleManager::Get().AddModule(&InitializeModule_IMGUI, &RegisterModuleICalls_IMGUI, &CleanupModule_IMGUI);
}

KORVO_STATIC_MODULE(UI)

#define KORVO_STATIC_MODULE_ENTRY(Name)                                                                   \
    {#Name, &RegisterModule_##Name, &InitializeModule_##Name, &RegisterModuleICalls_##Name, &CleanupModule_##Name}

const StaticModule kStaticModules[kStaticModuleCount] = {
    KORVO_STATIC_MODULE_ENTRY(Animation),     KORVO_STATIC_MODULE_ENTRY(Audio),
    KORVO_STATIC_MODULE_ENTRY(ParticleSystem), KORVO_STATIC_MODULE_ENTRY(Physics),
    KORVO_STATIC_MODULE_ENTRY(Physics2D),     KORVO_STATIC_MODULE_ENTRY(TextRendering),
    KORVO_STATIC_MODULE_ENTRY(UI),            KORVO_STATIC_MODULE_ENTRY(IMGUI),
};

void RegisterStaticallyLinkedModules()
{
    for (const StaticModule& module : kStaticModules)
        module.registerModule();
}
