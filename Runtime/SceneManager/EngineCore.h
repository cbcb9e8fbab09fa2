#pragma once
// The engine core the player installs: class registration and the object model's set-up at the
// engine start, the first scene's load through the loading queue, and the clean-up.
//
// Start (InitializeEngineNoGraphics), in this order:
//   main thread recorded -> batch deletion -> asynchronous reads -> job system -> RegisterAllClasses -> Object::InitializeAllClasses
//   -> message identifiers -> manager-context classes -> CallInitializeClass
//   -> CallPostInitializeClass -> message handlers -> ModuleManager::InvokeSetup.
// Clean-up (CleanupEngine): the preload manager, modules, every remaining object, the shaders'
// shared state, the classes, the job system, asynchronous reads, batch deletion.

#include "Runtime/Interfaces/IEngineCore.h"

#include <string>

// Every class registration hook of the linked engine modules, the class table's stand-ins last.
void RegisterAllClasses();
// The object model's set-up of the registered classes: Object::InitializeAllClasses, message
// identifiers, manager-context classes, CallInitializeClass, CallPostInitializeClass, message handlers.
void InitializeRegisteredClasses();

class EngineCore : public IEngineCore
{
public:
    bool InitializeEngineNoGraphics() override;
    // The built-in resources' table (their objects load on demand) and the default shaders.
    bool InitializeEngineGraphics(bool batchMode) override;
    void CleanupEngine() override;

    void StopPreloadManager() override;
    void ReleasePreloadManager() override;

    void PrepareNewBootstrapScene() override;
    // The first scene's load starts with no DontDestroyOnLoad objects.
    void ClearObjectsKeptAcrossLoad() override;
    // A LoadSceneOperation on the loading queue into a new scene record. Synchronous: waits for
    // it and returns null. Asynchronous: returns the operation with the caller's reference. A
    // missing level file is refused before anything is queued.
    void* LoadScene(const std::string& path, const std::string& levelName, const std::string& sharedAssetsName,
                    int buildIndex, int loadingMode, bool async) override;

    // Objects of the level file plus those loaded from the shared assets by the last LoadScene,
    // and whether it succeeded.
    int GetLoadedSceneObjectCount() const { return m_LoadedObjects; }
    bool LastSceneLoadSucceeded() const { return m_LastLoadSucceeded; }

private:
    bool m_Initialized = false;
    int m_LoadedObjects = 0;
    bool m_LastLoadSucceeded = false;
};

// The process's engine core: installs it with SetEngineCore, and the serialized-file persistent
// manager's factory and the engine's player-loop services with it (all must precede the
// player's engine start).
EngineCore& InstallEngineCore();
