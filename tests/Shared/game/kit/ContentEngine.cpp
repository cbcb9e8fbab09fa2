#include "tests/Shared/game/kit/ContentEngine.h"

#include "tests/Shared/HeadlessFrameLoop.h"

#include "game/core/assets/AssetBundleManager.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Platform/Reachability/ReachabilityVerifier.h"

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
std::string s_Library;
const char* TestLibrary() { return s_Library.c_str(); }
}

struct ContentEngine::State
{
    PersistentManagerPreloadServices preloadServices;
};

bool ContentEngine::Start(const std::string& root)
{
    m_State = std::make_shared<State>();
    SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/home").c_str());
    FileSystem::Start();
    s_Library = root + "/home/Library";
    SetCachingLibraryDirFunction(&TestLibrary);
    InstallPathNamePersistentManager();
    InitPathNamePersistentManager();
    SetPreloadServices(&m_State->preloadServices);
    GetPreloadManager();
    GetCachingManager();
    GetBackgroundJobQueue().Initialize();
    KorvoWebStream::InitializeKorvoWebStreams();
    for (int i = 0; i < 5000 && !GetCachingManager().GetIsReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return GetCachingManager().GetIsReady();
}

void ContentEngine::Stop(HeadlessFrameLoop& loop)
{
    Reachability::Verifier::DestroyShared();
    if (Game::AssetBundleManager::get_exists())
    {
        Game::AssetBundleManager::get_instance()->UnloadAllBundles();
        Game::AssetBundleManager::DestroySelf();
    }
    loop.Frame();
    KorvoWebStream::CleanupKorvoWebStreams();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    StopPreloadManager();
    // Bundles left loaded, with their objects.
    dynamic_array<Object*> loaded;
    Object::FindObjectsOfType(AssetBundle::GetClassIDStatic(), loaded, true);
    for (Object* object : loaded)
        if (static_cast<AssetBundle*>(object)->m_ArchiveStorage != nullptr)
            UnloadAssetBundle(*static_cast<AssetBundle*>(object), true);
    GetBackgroundJobQueue().Shutdown();
    ScriptRuntime::SafePoint();
}

void ContentEngine::Finish()
{
    SetPreloadServices(nullptr);
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
    DestroyCachingManager();
    FileSystem::Shutdown();
    SetCachingLibraryDirFunction(nullptr);
    m_State.reset();
}
}
