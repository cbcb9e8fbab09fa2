#pragma once
// The engine core the player installs: the engine's start-up without and with graphics and its
// shutdown, in the fixed order on which each step relies, and the first scene's load through the
// loading queue.
//
// InitializeEngineNoGraphics: main thread recorded -> batch deletion -> classes registered and the
//   class registry initialised -> asynchronous reads -> message identifiers -> manager-context
//   classes -> render-buffer manager -> module set-up -> screen manager -> display manager and the
//   floating-point mode -> class initialisation.
// InitializeEngineGraphics (once, until CleanupEngine): version line -> job system -> shader system
//   -> class post-initialisation -> message handlers -> built-in resource table -> default shaders
//   -> preloaded-shader warm-up -> exit-play-mode hook -> graphics-initialised callbacks.
// CleanupEngine: device finishes -> CleanupAllObjects -> class registry -> module clean-up ->
//   skybox buffers -> render-buffer manager -> CleanupEngineGraphics -> batch deletion ->
//   background workers -> job system -> cursors -> screen manager.

#include "Runtime/Interfaces/IEngineCore.h"

#include <string>

class Object;

// Every class registration hook of the linked engine modules, the class table's stand-ins last.
void RegisterAllClasses();
// The object model's set-up of the registered classes: Object::InitializeAllClasses, message
// identifiers, manager-context classes, CallInitializeClass, CallPostInitializeClass, message handlers.
void InitializeRegisteredClasses();

// The start-up and shutdown steps whose owners are not part of this tree yet (screen and display
// managers, graphics settings, skybox, renderer scene and materials). The null
// services do nothing; the shell or a test installs its own.
class EngineStartupServices
{
public:
    virtual ~EngineStartupServices() {}
    virtual void InitializeScreenManager() {}
    virtual void ReleaseScreenManager() {}
    virtual void InitializeDisplayManager() {}
    virtual void SetFloatingPointExceptionMode() {}
    virtual void WarmupPreloadedShaders() {} // when graphics settings exist
    // When play mode ends: the renderer scene's one-frame renderers go.
    virtual void ClearIntermediateRenderers();
    virtual void ReleaseSkyboxVertexBuffers() {}
    virtual void ClearMaterialProperties(Object& material) {}
};
void SetEngineStartupServices(EngineStartupServices* services); // null: the null services
EngineStartupServices& GetEngineStartupServices();

// Called with each step's name as the engine starts and shuts down (null: nothing).
void SetEngineStepObserver(void (*observer)(const char* step));

// Destroys every object in its passes: scene objects (the don't-save ones second), then every
// object but the managers, the manager-context slots from 26 down to 1, and the rest; each pass
// walks the instance IDs alive at its start. Waits for pending screenshots.
void CleanupAllObjects();
// Releases the shaders and the built-in resources when the graphics steps ran.
bool CleanupEngineGraphics();

class EngineCore : public IEngineCore
{
public:
    bool InitializeEngineNoGraphics() override;
    // The built-in resources' table (their objects load on demand) and the default shaders.
    bool InitializeEngineGraphics(bool batchMode) override;
    bool HasDefaultShader() override;
    void CleanupEngine() override;

    bool IsScreenshotQueued() override;
    void UpdateCaptureScreenshot() override;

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
