#include "Runtime/SceneManager/SceneManager.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

// [SECTION] KorvoScene

KorvoScene::KorvoScene(int handle, const std::string& path, const std::string& assetPath, const KorvoGUID& guid,
                       int buildIndex)
    : m_Handle(handle), m_AssetPath(assetPath), m_BuildIndex(buildIndex)
{
    SetPathAndGUID(path, guid);
}

KorvoScene::~KorvoScene()
{
    ClearRoots();
}

void KorvoScene::SetPathAndGUID(const std::string& path, const KorvoGUID& guid)
{
    m_Path = path;
    m_Name = DeletePathNameExtension(GetLastPathNameComponent(path));
    m_GUID = guid;
}

void KorvoScene::AddRootToScene(KorvoScene& scene, Transform& transform)
{
    if (transform.GetSceneRootNode().IsInList())
        return;
    scene.m_Roots.push_back(transform.GetSceneRootNode());
    transform.SetScene(&scene);
}

void KorvoScene::RemoveRootFromScene(Transform& transform)
{
    transform.GetSceneRootNode().RemoveFromList();
    transform.SetScene(nullptr);
}

void KorvoScene::ClearRoots()
{
    while (!m_Roots.empty())
        RemoveRootFromScene(*m_Roots.begin()->GetData());
}

int KorvoScene::GetRootCount() const
{
    return int(m_Roots.size());
}

void KorvoScene::UnloadSceneObjects()
{
    while (!m_Roots.empty())
    {
        Transform* root = m_Roots.begin()->GetData();
        Korvo::GameObject* gameObject = root->GetGameObjectPtr();
        if (gameObject != nullptr)
            DestroyObjectHighLevel(gameObject);
        else
            DestroyObjectHighLevel(root);
        // A root that outlived its destruction would hold the loop.
        if (!m_Roots.empty() && m_Roots.begin()->GetData() == root)
            RemoveRootFromScene(*root);
    }
}

namespace
{
// Creates a per-scene manager as a fresh object named after its class.
int CreateLevelGameManager(ClassIDType classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return 0;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToString(classID));
    return manager->GetInstanceID();
}
}

void KorvoScene::ExtractLevelGameManagers(AwakeFromLoadQueue& queue)
{
    ManagerContext& context = GetManagerContext();
    const dynamic_array<AwakeFromLoadQueue::Item>& managers = queue.GetQueue(0);
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        m_LevelManagers[i] = 0;
        const int classID = context.m_ManagerClassIDs[kFirstLevelManagerSlot + i];
        if (classID == -1)
            continue;
        for (const AwakeFromLoadQueue::Item& item : managers)
        {
            if (item.classID != classID)
                continue;
            if (Object::IDToPointer(m_LevelManagers[i]) != nullptr)
            {
                ErrorString(Format("Multiple managers are loaded of type: %s", Object::ClassIDToString(classID)));
                continue;
            }
            Object* object = Object::IDToPointer(item.instanceID);
            if (object != nullptr && object->Is<LevelGameManager>())
                m_LevelManagers[i] = item.instanceID;
        }
    }
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        const int classID = context.m_ManagerClassIDs[kFirstLevelManagerSlot + i];
        if (classID != -1 && Object::IDToPointer(m_LevelManagers[i]) == nullptr)
            m_LevelManagers[i] = CreateLevelGameManager(classID);
    }
}

void KorvoScene::CreateLevelGameManagers()
{
    AwakeFromLoadQueue empty(kMemTempAlloc);
    ExtractLevelGameManagers(empty);
}

void KorvoScene::RegisterLevelGameManagersWithManagerContext()
{
    for (int i = 0; i < kLevelManagerCount; ++i)
        if (Object* manager = Object::IDToPointer(m_LevelManagers[i]))
            SetManagerPtrInContext(kFirstLevelManagerSlot + i, manager);
}

Object* KorvoScene::GetLevelGameManager(int slot) const
{
    const int position = slot - kFirstLevelManagerSlot;
    if (position < 0 || position >= kLevelManagerCount)
        return nullptr;
    return Object::IDToPointer(m_LevelManagers[position]);
}

void KorvoScene::UnloadLevelGameManagers()
{
    for (int& id : m_LevelManagers)
    {
        if (Object* manager = Object::IDToPointer(id))
            DestroyObjectHighLevel(manager);
        id = 0;
    }
}

void KorvoScene::MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state)
{
    for (int id : m_LevelManagers)
        MarkInstanceIDAsRoot(id, state.state);
}

// [SECTION] RuntimeSceneManager

namespace
{
LoadSceneOperationFactory s_LoadSceneOperationFactory = nullptr;

// Stands in for the scene load until the loading module installs its own: integrates the record
// as a loaded scene without objects.
class PlaceholderLoadSceneOperation : public PreloadManagerOperation
{
public:
    PlaceholderLoadSceneOperation(int handle, bool mustCompleteNextFrame)
        : m_Handle(handle), m_MustCompleteNextFrame(mustCompleteNextFrame)
    {
    }
    void Perform() override { SetProgress(0.9f); }
    void IntegrateMainThread() override
    {
        RuntimeSceneManager& manager = GetSceneManager();
        if (KorvoScene* scene = manager.GetScene(m_Handle))
        {
            manager.BeginIntegrateMainThread(scene);
            scene->CreateLevelGameManagers();
            manager.EndIntegrateMainThread();
        }
        SetProgress(1.0f);
    }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

private:
    int m_Handle;
    bool m_MustCompleteNextFrame;
};

KorvoScene* HookActiveScene()
{
    return GetSceneManager().GetActiveScene();
}

KorvoScene* HookLastScene()
{
    RuntimeSceneManager& manager = GetSceneManager();
    const int count = manager.GetSceneCount();
    return count > 0 ? manager.GetSceneAt(count - 1) : nullptr;
}
}

void SetLoadSceneOperationFactory(LoadSceneOperationFactory factory)
{
    s_LoadSceneOperationFactory = factory;
}

RuntimeSceneManager::RuntimeSceneManager()
{
    GlobalCallbacks::Get().extraGarbageCollectionRoots.Register(&RuntimeSceneManager::MarkLevelGameManagerDependencies);
    TransformSceneHooks hooks;
    hooks.activeScene = &HookActiveScene;
    hooks.lastScene = &HookLastScene;
    hooks.addRootToScene = &KorvoScene::AddRootToScene;
    hooks.removeRootFromScene = &KorvoScene::RemoveRootFromScene;
    SetTransformSceneHooks(hooks);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    GlobalCallbacks::Get().extraGarbageCollectionRoots.Unregister(&RuntimeSceneManager::MarkLevelGameManagerDependencies);
    SetTransformSceneHooks(TransformSceneHooks());
    for (KorvoScene* scene : m_Scenes)
        delete scene;
    m_Scenes.clear();
}

RuntimeSceneManager& GetSceneManager()
{
    static RuntimeSceneManager s_Manager;
    return s_Manager;
}

void RuntimeSceneManager::MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state)
{
    for (KorvoScene* scene : GetSceneManager().m_Scenes)
        scene->MarkLevelGameManagerDependencies(state);
}

bool RuntimeSceneManager::Contains(const KorvoScene* scene) const
{
    return scene != nullptr && std::find(m_Scenes.begin(), m_Scenes.end(), scene) != m_Scenes.end();
}

KorvoScene* RuntimeSceneManager::GetScene(int handle)
{
    for (KorvoScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return nullptr;
}

PreloadManagerOperation* RuntimeSceneManager::LoadSceneAsync(const std::string& scenePath, const std::string& filePath,
                                                             const std::string& assetPath, const KorvoGUID& guid,
                                                             int buildIndex, LoadingMode mode,
                                                             bool mustCompleteNextFrame, KorvoScene** outScene)
{
    KorvoScene* scene = CreateLoadingScene(scenePath, assetPath, guid, buildIndex);
    if (outScene != nullptr)
        *outScene = scene;
    return LoadSceneAsyncInto(scene, filePath, mode, mustCompleteNextFrame);
}

PreloadManagerOperation* RuntimeSceneManager::LoadSceneAsyncInto(KorvoScene* scene, const std::string& filePath,
                                                                 LoadingMode mode, bool mustCompleteNextFrame)
{
    PreloadManagerOperation* operation =
        s_LoadSceneOperationFactory != nullptr
            ? s_LoadSceneOperationFactory(*scene, filePath, int(mode), mustCompleteNextFrame)
            : new PlaceholderLoadSceneOperation(scene->GetHandle(), mustCompleteNextFrame);
    scene->SetLoadingState(KorvoScene::kLoading);
    GetPreloadManager().AddToQueue(operation);
    if (mode == kLoadSingle)
    {
        UnloadUnusedAssetsOperation* unload = CreateUnloadUnusedAssetsOperation(true);
        unload->Release();
    }
    return operation;
}

KorvoScene* RuntimeSceneManager::LoadScene(const std::string& scenePath, const std::string& filePath,
                                           const std::string& assetPath, const KorvoGUID& guid, int buildIndex,
                                           LoadingMode mode)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation =
        LoadSceneAsync(scenePath, filePath, assetPath, guid, buildIndex, mode, true, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    if (operation != nullptr)
        operation->Release();
    return scene;
}

KorvoScene* RuntimeSceneManager::CreateScene()
{
    KorvoScene* scene = new KorvoScene(AllocateNextLowestInstanceID(), std::string(), std::string(), KorvoGUID(), -1);
    m_Scenes.push_back(scene);
    scene->CreateLevelGameManagers();
    scene->SetLoadingState(KorvoScene::kLoaded);
    return scene;
}

KorvoScene* RuntimeSceneManager::CreateLoadingScene(const std::string& scenePath, const std::string& assetPath,
                                                    const KorvoGUID& guid, int buildIndex)
{
    KorvoScene* scene = new KorvoScene(AllocateNextLowestInstanceID(), scenePath, assetPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    scene->SetLoadingState(KorvoScene::kLoading);
    return scene;
}

KorvoScene* RuntimeSceneManager::PrepareNewBootstrapScene()
{
    KorvoScene* scene = CreateScene();
    SetActiveScene(scene);
    return scene;
}

int RuntimeSceneManager::GetLoadedSceneCount() const
{
    int count = 0;
    for (const KorvoScene* scene : m_Scenes)
        count += scene->IsLoaded() ? 1 : 0;
    return count;
}

bool RuntimeSceneManager::UnloadScene(KorvoScene* scene)
{
    if (!Contains(scene))
        return false;
    if (scene->GetLoadingState() == KorvoScene::kNotLoaded)
        return true;
    if (scene->GetLoadingState() == KorvoScene::kLoading)
        return false;
    if (GetLoadedSceneCount() == 1)
    {
        WarningString(Format("Unloading the last scene %s(build index: %d), is not supported. Please use "
                             "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                             scene->GetPath().c_str(), scene->GetBuildIndex()));
        return false;
    }
    if (scene == m_ActiveScene)
    {
        for (KorvoScene* other : m_Scenes)
            if (other != scene && other->IsLoaded())
            {
                SetActiveScene(other);
                break;
            }
    }
    scene->UnloadSceneObjects();
    GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    scene->UnloadLevelGameManagers();
    scene->SetLoadingState(KorvoScene::kNotLoaded);
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(KorvoScene* scene)
{
    if (!UnloadScene(scene))
        return false;
    RemoveScene(scene);
    return true;
}

void RuntimeSceneManager::RemoveScene(KorvoScene* scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), scene);
    if (it == m_Scenes.end())
        return;
    m_Scenes.erase(it);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    m_IntegratingScenes.erase(std::remove(m_IntegratingScenes.begin(), m_IntegratingScenes.end(), scene),
                              m_IntegratingScenes.end());
    delete scene;
}

void RuntimeSceneManager::UnloadAllScenesWithoutDestroyingGameObjects()
{
    // Copied first: a callback may look at the list.
    const std::vector<KorvoScene*> scenes = m_Scenes;
    for (KorvoScene* scene : scenes)
        if (scene->IsLoaded())
            GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    std::vector<KorvoScene*> kept;
    for (KorvoScene* scene : scenes)
    {
        if (scene->GetLoadingState() == KorvoScene::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded())
        {
            scene->UnloadLevelGameManagers();
            scene->ClearRoots();
        }
        m_IntegratingScenes.erase(std::remove(m_IntegratingScenes.begin(), m_IntegratingScenes.end(), scene),
                                  m_IntegratingScenes.end());
        delete scene;
    }
    m_Scenes = kept;
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::MergeScenes(KorvoScene* source, KorvoScene* destination)
{
    if (!Contains(source) || !Contains(destination) || source == destination)
        return;
    for (auto it = source->GetRoots().begin(); it != source->GetRoots().end(); ++it)
        it->GetData()->SetScene(destination);
    destination->GetRoots().append(source->GetRoots());
    if (UnloadScene(source))
        RemoveScene(source);
}

bool RuntimeSceneManager::SetActiveScene(KorvoScene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    KorvoScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    scene->RegisterLevelGameManagersWithManagerContext();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, scene);
    return true;
}

KorvoScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

KorvoScene* RuntimeSceneManager::FindSceneByName(const std::string& name) const
{
    for (KorvoScene* scene : m_Scenes)
        if (CompareSceneName(scene->GetName(), name))
            return scene;
    return nullptr;
}

void RuntimeSceneManager::BeginIntegrateMainThread(KorvoScene* scene)
{
    m_IntegratingScenes.push_back(scene);
}

void RuntimeSceneManager::EndIntegrateMainThread()
{
    if (m_IntegratingScenes.empty())
        return;
    KorvoScene* scene = m_IntegratingScenes.back();
    m_IntegratingScenes.pop_back();
    scene->SetLoadingState(KorvoScene::kLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    Korvo::GameObject* gameObject = nullptr;
    if (object.Is<Korvo::GameObject>())
        gameObject = static_cast<Korvo::GameObject*>(&object);
    else if (object.Is<Korvo::Component>())
        gameObject = static_cast<Korvo::Component&>(object).GetGameObjectPtr();
    Transform* transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        WarningStringObjectID("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                              object.GetInstanceID());
        return false;
    }
    const int id = gameObject->GetInstanceID();
    if (std::find(m_PersistentObjects.begin(), m_PersistentObjects.end(), id) == m_PersistentObjects.end())
        m_PersistentObjects.push_back(id);
    if (transform != nullptr)
        KorvoScene::RemoveRootFromScene(*transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& objects)
{
    objects.clear();
    for (size_t i = 0; i < m_PersistentObjects.size();)
    {
        Object* gameObject = Object::IDToPointer(m_PersistentObjects[i]);
        if (gameObject == nullptr)
        {
            m_PersistentObjects[i] = m_PersistentObjects.back();
            m_PersistentObjects.pop_back();
            continue;
        }
        CollectPPtrs(*gameObject, &objects);
        ++i;
    }
}

// [SECTION] Build information and name matching

namespace
{
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StrICmp(a, b) == 0;
}
}

bool CompareSceneName(const std::string& sceneName, const std::string& asked)
{
    if (asked.find('/') == std::string::npos)
        return EqualsIgnoringCase(GetLastPathNameComponent(sceneName), asked);
    return EqualsIgnoringCase(sceneName, asked);
}

bool GetHasLateBoundSceneFromAssetBundle(const std::string& name, std::string* scenePath)
{
    const std::string path = GetAssetBundleManager().GetAssetBundleScenePath(name);
    PersistentManager* manager = GetSerializedFilePersistentManager();
    if (path.empty() || manager == nullptr || !manager->HasMemoryOrCachedSerializedFile(path))
        return false;
    if (scenePath != nullptr)
        *scenePath = path;
    return true;
}

bool GetSceneBuildInfo(const std::string& name, int buildIndex, SceneBuildInfo& info)
{
    info = SceneBuildInfo();
    const BuildSettings* settings = GetBuildSettingsPtr();
    const int sceneCount = settings != nullptr ? int(settings->GetScenes().size()) : 0;
    if (buildIndex == -1)
    {
        std::string bundleScene;
        if (GetHasLateBoundSceneFromAssetBundle(name, &bundleScene))
        {
            info.scenePath = bundleScene;
            info.filePath = bundleScene;
            info.assetPath = bundleScene + ".sharedAssets";
            return true;
        }
        const int index = settings != nullptr ? settings->GetSceneIndex(name) : -1;
        if (index >= 0 && index < sceneCount)
        {
            info.buildIndex = index;
            info.scenePath = settings->GetScenes()[size_t(index)];
            info.filePath = settings->GetScenePathName(index);
        }
    }
    else
    {
        if (buildIndex < 0 || buildIndex >= sceneCount)
            return false;
        info.buildIndex = buildIndex;
        info.scenePath = settings->GetScenes()[size_t(buildIndex)];
        info.filePath = settings->GetScenePathName(buildIndex);
    }
    if (info.scenePath.empty() && info.filePath.empty())
    {
        ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or "
                           "the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu "
                           "File->Build Settings...",
                           name.c_str(), buildIndex));
        info.buildIndex = -1;
        return false;
    }
    info.assetPath = Format("sharedassets%d.assets", info.buildIndex);
    return true;
}
