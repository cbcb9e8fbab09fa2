#pragma once
// The engine start-up and shutdown steps of the file and loading layer, as the player calls them:
// the engine start without and with graphics, the file system, the preload manager and the scene
// manager's first-scene load. The file layer installs its implementation with SetEngineCore; the null
// one starts and stops nothing, answers file queries from the local disk and loads no scene.

#include <string>

class IEngineCore
{
public:
    virtual ~IEngineCore() {}

    virtual bool InitializeEngineNoGraphics() { return true; }
    virtual bool InitializeEngineGraphics(bool batchMode) { return true; }
    virtual void CleanupEngine() {}

    virtual void FileSystemStart() {}
    virtual void FileSystemShutdown() {}
    virtual void FileCleanupClass() {}
    // Mounts the data archive when its file exists; the result is informational.
    virtual bool MountDataFolderFileSystem(const std::string& dataFolder, const std::string& archivePath)
    {
        return false;
    }
    virtual bool SetCurrentDirectory(const std::string& path);
    virtual bool IsFileCreated(const std::string& path);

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
