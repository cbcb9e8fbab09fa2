#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <set>
#include <vector>

namespace
{
enum
{
    kHideFlagDontSave = 4,
    kPhysicsManagerSlot = 9,
    kGlobalGameManagerClassID = 6,
    kAfterLoadingDelayedCalls = 16,
};

SceneLoadServices s_DefaultSceneLoadServices;
SceneLoadServices* s_SceneLoadServices = &s_DefaultSceneLoadServices;

PreloadManagerOperation* CreateLoadSceneOperation(KorvoScene& scene, const std::string& filePath, int mode,
                                                  bool mustCompleteNextFrame)
{
    return new LoadSceneOperation(scene, filePath, mode, mustCompleteNextFrame);
}

// The persistent-manager lock (recursive) for a scope.
struct PersistentManagerLock
{
    explicit PersistentManagerLock(PersistentManager& pm) : manager(pm) { manager.Lock(); }
    ~PersistentManagerLock() { manager.Unlock(); }
    PersistentManager& manager;
};

bool IsGlobalGameManagerClass(int classID)
{
    return classID == kGlobalGameManagerClassID ||
           Object::IsDerivedFromClassID(ClassIDType(classID), ClassIDType(kGlobalGameManagerClassID));
}
}

// [SECTION] Services

void SceneLoadServices::PauseVideoTextures()
{
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
}

void SceneLoadServices::ResetInput() { GetPlatformServices().ResetInput(); }
void SceneLoadServices::RenderBufferGarbageCollect(int framesUnused)
{
    GetPlayerLoopServices().RenderBufferGarbageCollect(framesUnused);
}
void SceneLoadServices::InvalidateGraphicsState()
{
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
}
void SceneLoadServices::ClearRepeatedLogMessages() { ClearRepeatingLogMessageState(); }
void SceneLoadServices::CollectScriptHeap() { scripting_gc_collect_unsafe(scripting_gc_maxgeneration()); }
void SceneLoadServices::UpdateAllRenderers() { GetPlayerLoopServices().UpdateAllRenderers(); }
void SceneLoadServices::DelayedCallUpdate(int mask) { GetPlayerLoopServices().DelayedCallUpdate(mask); }
void SceneLoadServices::AwakePhysicsManager()
{
    if (Object* physics = GetManagerPtrFromContext(kPhysicsManagerSlot))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
}

void SetSceneLoadServices(SceneLoadServices* services)
{
    s_SceneLoadServices = services != nullptr ? services : &s_DefaultSceneLoadServices;
}

SceneLoadServices& GetSceneLoadServices() { return *s_SceneLoadServices; }

void InstallLoadSceneOperation() { SetLoadSceneOperationFactory(&CreateLoadSceneOperation); }

// [SECTION] LoadSceneOperation

LoadSceneOperation::LoadSceneOperation(KorvoScene& scene, const std::string& filePath, int mode,
                                       bool mustCompleteNextFrame)
    : m_Scene(&scene)
    , m_SceneHandle(scene.GetHandle())
    , m_FilePath(filePath)
    , m_AssetPath(scene.GetAssetPath())
    , m_SceneAwakeQueue(kMemSceneManager)
    , m_Mode(mode)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    if (m_Scene != nullptr)
    {
        // Looked up by handle: the record may have gone meanwhile.
        RuntimeSceneManager& manager = GetSceneManager();
        KorvoScene* scene = manager.GetScene(m_SceneHandle);
        if (scene != nullptr && scene->GetLoadingState() == KorvoScene::kLoading)
            manager.RemoveScene(scene);
        m_Scene = nullptr;
    }
    m_SceneAwakeQueue.Clear();
}

void LoadSceneOperation::Perform()
{
    PreloadServices& services = GetPreloadServices();
    if (services.HasSubstanceSystem())
        services.SubstanceLoadStarted();
    PersistentManager* pm = GetSerializedFilePersistentManager();
    if (pm == nullptr)
    {
        SetProgress(0.9f);
        return;
    }

    // The preload list: the shared assets' object with file ID 1, when it is a PreloadData.
    std::vector<int> preloadIDs;
    if (!m_AssetPath.empty())
    {
        const int preloadID = pm->GetInstanceIDFromPathAndFileID(m_AssetPath, 1);
        Object* preload = nullptr;
        if (preloadID != 0)
        {
            {
                ObjectCreationLock lock;
                preload = Object::IDToPointer(preloadID);
            }
            if (preload == nullptr)
                preload = pm->ReadObjectThreaded(preloadID);
        }
        if (preload != nullptr && preload->Is<PreloadData>())
        {
            const PreloadData& data = static_cast<const PreloadData&>(*preload);
            dynamic_array<int> ids;
            data.GetInstanceIDArray(ids);
            preloadIDs.assign(ids.begin(), ids.end());
            if (!data.m_Dependencies.empty())
            {
                std::vector<ConstantString> names;
                names.reserve(data.m_Dependencies.size());
                for (const std::string& name : data.m_Dependencies)
                    names.emplace_back(name.c_str(), kMemSceneManager);
                GetAssetBundleManager().CollectPreloadDataDependencies(nullptr, names, false, preloadIDs);
            }
        }
    }

    const std::string loadError = pm->GetLoadErrorMessageFromPath(m_FilePath);
    if (!loadError.empty())
        ErrorString(loadError);

    // The scene's objects but its global managers; those not integrated time-sliced are awoken
    // with the scene.
    dynamic_array<int64_t> fileIDs(kMemSceneManager), keptFileIDs(kMemSceneManager);
    dynamic_array<int> classIDs(kMemSceneManager);
    std::vector<size_t> awakeWithScene;
    if (loadError.empty())
    {
        PersistentManagerLock lock(*pm);
        pm->GetAllFileIDsAndClassIDsFromPath(m_FilePath, fileIDs, classIDs);
    }
    for (size_t i = 0; i < fileIDs.size() && i < classIDs.size(); ++i)
    {
        if (IsGlobalGameManagerClass(classIDs[i]))
            continue;
        if (!IsTimeslicableAsset(ClassIDType(classIDs[i])))
            awakeWithScene.push_back(keptFileIDs.size());
        keptFileIDs.push_back(fileIDs[i]);
    }

    TimeSliceAwakeFromLoadQueue& timeSliced = GetAwakeQueue();
    LoadProgress progress(&ProgressField(), 0.9f, int(keptFileIDs.size() + preloadIDs.size()));
    progress.AddCallback(&AddToTimeSliceAwakeFromLoadQueueProgressCallback, &timeSliced);

    pm->LoadObjectsThreaded(preloadIDs.data(), int(preloadIDs.size()), progress);
    preloadIDs.clear();

    if (!m_AssetPath.empty())
    {
        // A whole-file load counts its own objects into the total.
        LoadProgress sharedProgress(nullptr, 0.0f, 0);
        sharedProgress.AddCallback(&AddToTimeSliceAwakeFromLoadQueueProgressCallback, &timeSliced);
        // A missing shared-assets file contributes nothing, without an error.
        if (pm->HasMemoryOrCachedSerializedFile(m_AssetPath) ||
            IsFileCreated(pm->RemapToAbsolutePath(m_AssetPath).c_str()))
            pm->LoadFileCompletelyThreaded(m_AssetPath, nullptr, nullptr, -1, false, sharedProgress);
    }
    pm->ExtractTimeSliceAwakeFromLoadQueue(timeSliced);

    {
        PersistentManagerLock lock(*pm);
        std::vector<int> instanceIDs(keptFileIDs.size(), 0);
        // A missing file logs the manager's error here; an unreadable one was logged above.
        if (loadError.empty())
            pm->LoadFileCompletelyThreaded(m_FilePath, keptFileIDs.data(), instanceIDs.data(), int(keptFileIDs.size()),
                                           true, progress);
        std::vector<int> sceneIDs;
        sceneIDs.reserve(awakeWithScene.size());
        for (size_t position : awakeWithScene)
            if (instanceIDs[position] != 0)
                sceneIDs.push_back(instanceIDs[position]);
        pm->ExtractAwakeFromLoadQueue(sceneIDs.data(), unsigned(sceneIDs.size()), m_SceneAwakeQueue);
        pm->ExtractTimeSliceAwakeFromLoadQueue(timeSliced);
        UnloadStreams();
    }
    SetProgress(0.9f);
}

void LoadSceneOperation::UnloadStreams()
{
    PersistentManager* pm = GetSerializedFilePersistentManager();
    if (pm == nullptr)
        return;
    if (!pm->HasMemoryOrCachedSerializedFile(m_FilePath))
        pm->UnloadStream(m_FilePath);
    if (!m_AssetPath.empty() && !pm->HasMemoryOrCachedSerializedFile(m_AssetPath))
        pm->UnloadStream(m_AssetPath);
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // One more main-thread step passes after the loading thread finished before activation.
    if (m_IntegratedOnce || GetStatus() != kPerformed)
        return true;
    m_IntegratedOnce = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& manager = GetSceneManager();
    KorvoScene* scene = manager.GetScene(m_SceneHandle);
    m_Scene = scene;
    if (scene != nullptr)
    {
        manager.BeginIntegrateMainThread(scene);
        GetAwakeQueue().Clear();
        switch (m_Mode)
        {
            case RuntimeSceneManager::kLoadAdditive:
                PostLoadSceneAdditive();
                break;
            case RuntimeSceneManager::kLoadFirstScene:
                PlayerLoadSceneFromThread();
                GetSceneLoadServices().AwakePhysicsManager();
                break;
            default:
                PlayerLoadSceneFromThread();
                break;
        }
        manager.EndIntegrateMainThread();
    }
    m_Scene = nullptr;
    m_SceneAwakeQueue.Clear();
    GetAwakeQueue().Clear();
    SetProgress(1.0f);
}

void LoadSceneOperation::PostLoadSceneAdditive()
{
    m_SceneAwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
}

void LoadSceneOperation::PlayerLoadSceneFromThread()
{
    SceneLoadServices& services = GetSceneLoadServices();
    services.HideOnScreenKeyboard();

    // What the persistent objects reach survives the unload: marked don't-save meanwhile.
    std::set<int> kept;
    GetSceneManager().CollectDontDestroyOnLoadObjects(kept);
    std::vector<int> marked;
    for (int id : kept)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && (object->GetHideFlags() & kHideFlagDontSave) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
            marked.push_back(id);
        }
    }
    services.PauseVideoTextures();
    UnloadGameScene();
    for (int id : marked)
        if (Object* object = Object::IDToPointer(id))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);

    CompletePreloadManagerLoadScene();
    if (m_Mode == RuntimeSceneManager::kLoadSingle && m_Scene != nullptr)
        SendMessageToEveryone(kSceneWasLoaded, MessageData::Int(m_Scene->GetBuildIndex()));
    GlobalCallbacks::Get().sceneLoaded.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingScene();
}

void LoadSceneOperation::CompletePreloadManagerLoadScene()
{
    GetSceneLoadServices().ResetInput();
    m_SceneAwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
    CleanupAfterLoad();
}

void LoadSceneOperation::CompleteAwakeSequence()
{
    if (m_Scene == nullptr)
        return;
    m_Scene->ExtractLevelGameManagers(m_SceneAwakeQueue);
    if (m_Mode != RuntimeSceneManager::kLoadAdditive)
        m_Scene->RegisterLevelGameManagersWithManagerContext();
    const int handle = m_Scene->GetHandle();
    GlobalCallbacks::Get().beforeSceneAwake.Invoke(handle, m_SceneAwakeQueue, m_Mode);
    m_SceneAwakeQueue.PersistentManagerAwakeFromLoad();
    GlobalCallbacks::Get().afterSceneAwake.Invoke(handle, m_SceneAwakeQueue, m_Mode);
}

// [SECTION] Unloading the game scene and the clean-up after a load

void UnloadGameScene()
{
    IClock& clock = GetClock();
    const double start = clock.Now();

    dynamic_array<int> all(kMemSceneManager);
    Object::FindInstanceIDsOfType(Korvo::GameObject::GetClassIDStatic(), all, false);
    std::vector<int> sceneObjects;
    for (int id : all)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && !object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontSave) == 0)
            sceneObjects.push_back(id);
    }
    // Roots first: each takes its hierarchy with it.
    for (int id : sceneObjects)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        Transform* transform = static_cast<Korvo::GameObject*>(object)->QueryComponent<Transform>();
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectHighLevel(object);
    }
    for (int id : sceneObjects)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    GetSceneManager().UnloadAllScenesWithoutDestroyingGameObjects();
    GlobalCallbacks::Get().didDestroyWorld.Invoke();

    printf_console("UnloadTime: %f ms\n", (clock.Now() - start) * 1000.0);
}

void CleanupAfterLoad()
{
    SceneLoadServices& services = GetSceneLoadServices();
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    services.RenderBufferGarbageCollect(0);
    services.InvalidateGraphicsState();
    services.ClearRepeatedLogMessages();
    services.CollectScriptHeap();
    services.UpdateAllRenderers();
    services.AwakePhysicsManager();
    services.DelayedCallUpdate(kAfterLoadingDelayedCalls);
    services.ApplyQualityLevel(-1, false);
}
