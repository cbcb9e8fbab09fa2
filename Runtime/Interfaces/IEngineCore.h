#pragma once
// The engine start-up and shutdown steps of the loading layer, as the player calls them: the
// engine start without and with graphics, the preload manager and the scene manager's first-scene
// load. The loading layer installs its implementation with SetEngineCore; the null one starts and
// stops nothing and loads no scene. (The file system itself is the real one, Runtime/VirtualFileSystem.)

#include <string>

class IEngineCore
{
public:
    virtual ~IEngineCore() {}

    virtual bool InitializeEngineNoGraphics() { return true; }
    virtual bool InitializeEngineGraphics(bool batchMode) { return true; }
    // After the graphics steps: the built-in error shader, which every shader that cannot run
    // draws with, came from the built-in resources.
    virtual bool HasDefaultShader() { return true; }
    virtual void CleanupEngine() {}

    // A script queued a screenshot; UpdateCaptureScreenshot takes it from the current back buffer.
    virtual bool IsScreenshotQueued() { return false; }
    virtual void UpdateCaptureScreenshot() {}

    virtual void StopPreloadManager() {}
    virtual void ReleasePreloadManager() {}

    virtual void PrepareNewBootstrapScene() {}
    virtual void ClearObjectsKeptAcrossLoad() {}
    // Loads a scene synchronously (async false) or starts an asynchronous load; returns the
    // asynchronous operation or null.
    virtual void* LoadScene(const std::string& path, const std::string& levelName, const std::string& sharedAssetsName,
                            int buildIndex, int loadingMode, bool async)
    {
        return nullptr;
    }
};

void SetEngineCore(IEngineCore* core); // null: the null implementation
IEngineCore& GetEngineCore();
