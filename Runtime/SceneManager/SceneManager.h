#pragma once
// Scenes and the scene manager. A KorvoScene is the record of one loaded level: handle, path and
// name, build index, loading state, its root transforms and its four per-scene managers (manager
// slots 23-26). RuntimeSceneManager keeps the records in creation order, the active scene, the
// scenes being integrated and the game objects that survive single-mode loads. GetSceneBuildInfo
// turns a scene name or build index into the files to load.
//
// Index
// [SECTION] KorvoScene
// [SECTION] RuntimeSceneManager
// [SECTION] Build information and name matching
//
// Main thread only; a loading operation reads its scene's asset path on the loading thread while
// the main thread leaves the record alone until integration.

#include "Runtime/Containers/List.h"
#include "Runtime/Utilities/KorvoGUID.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AwakeFromLoadQueue;
class Object;
class PreloadManagerOperation;
class Transform;
struct GarbageCollectorThreadState;

// [SECTION] KorvoScene

class KorvoScene
{
public:
    enum LoadingState
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
    };
    enum
    {
        kFirstLevelManagerSlot = 23, // SceneSettings, RenderSettings, LightmapSettings, NavMeshSettings
        kLevelManagerCount = 4,
    };

    KorvoScene(int handle, const std::string& path, const std::string& assetPath, const KorvoGUID& guid, int buildIndex);
    // Unlinks the roots; destroys nothing.
    ~KorvoScene();
    KorvoScene(const KorvoScene&) = delete;
    KorvoScene& operator=(const KorvoScene&) = delete;

    int GetHandle() const { return m_Handle; }
    const std::string& GetPath() const { return m_Path; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetAssetPath() const { return m_AssetPath; }
    const KorvoGUID& GetGUID() const { return m_GUID; }
    int GetBuildIndex() const { return m_BuildIndex; }
    LoadingState GetLoadingState() const { return m_LoadingState; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    // The name follows the path: its last component without extension.
    void SetPathAndGUID(const std::string& path, const KorvoGUID& guid);
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }

    // Root list. Adding links the transform at the end and records the scene in it, unless it is
    // already linked; removing unlinks it and clears its scene.
    static void AddRootToScene(KorvoScene& scene, Transform& transform);
    static void RemoveRootFromScene(Transform& transform);
    void ClearRoots();
    int GetRootCount() const;
    List<Transform>& GetRoots() { return m_Roots; }
    // Destroys the game object of the first root until none is left.
    void UnloadSceneObjects();

    // Per-scene managers.
    void ExtractLevelGameManagers(AwakeFromLoadQueue& queue);
    void CreateLevelGameManagers();
    void RegisterLevelGameManagersWithManagerContext();
    // Slot 23-26; null outside that range or when empty.
    Object* GetLevelGameManager(int slot) const;
    void UnloadLevelGameManagers();
    void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state);

private:
    int m_Handle;
    std::string m_Path;
    std::string m_Name;
    std::string m_AssetPath;
    KorvoGUID m_GUID;
    int m_BuildIndex;
    LoadingState m_LoadingState = kNotLoaded;
    int m_LevelManagers[kLevelManagerCount] = {0, 0, 0, 0}; // instance IDs
    List<Transform> m_Roots;
};

// [SECTION] RuntimeSceneManager

// The scene load a record is queued with; the scene-loading module installs the real one. Without
// one, a placeholder operation integrates the record as an empty loaded scene.
typedef PreloadManagerOperation* (*LoadSceneOperationFactory)(KorvoScene& scene, const std::string& filePath,
                                                              int mode, bool mustCompleteNextFrame);
void SetLoadSceneOperationFactory(LoadSceneOperationFactory factory);

class RuntimeSceneManager
{
public:
    enum LoadingMode
    {
        kLoadSingle = 0,
        kLoadAdditive = 1,
        kLoadFirstScene = 2,
    };

    // Registers the per-scene managers as collection roots and installs the transforms' scene hooks.
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    virtual KorvoScene* GetScene(int handle);
    virtual void MergeScenes(KorvoScene* source, KorvoScene* destination);

    // Returns the scene operation with the caller's reference; the record goes to `outScene`.
    PreloadManagerOperation* LoadSceneAsync(const std::string& scenePath, const std::string& filePath,
                                            const std::string& assetPath, const KorvoGUID& guid, int buildIndex,
                                            LoadingMode mode, bool mustCompleteNextFrame, KorvoScene** outScene);
    PreloadManagerOperation* LoadSceneAsyncInto(KorvoScene* scene, const std::string& filePath, LoadingMode mode,
                                                bool mustCompleteNextFrame);
    // Loads and waits for every queued operation.
    KorvoScene* LoadScene(const std::string& scenePath, const std::string& filePath, const std::string& assetPath,
                          const KorvoGUID& guid, int buildIndex, LoadingMode mode);

    KorvoScene* CreateScene();
    // A new record in the loading state at the end of the list, queued with nothing.
    KorvoScene* CreateLoadingScene(const std::string& scenePath, const std::string& assetPath, const KorvoGUID& guid,
                                   int buildIndex);
    KorvoScene* PrepareNewBootstrapScene();

    bool UnloadScene(KorvoScene* scene);
    bool UnloadAndRemoveScene(KorvoScene* scene);
    void RemoveScene(KorvoScene* scene);
    void UnloadAllScenesWithoutDestroyingGameObjects();

    bool SetActiveScene(KorvoScene* scene);
    KorvoScene* GetActiveScene() const;
    KorvoScene* FindSceneByName(const std::string& name) const;
    int GetSceneCount() const { return int(m_Scenes.size()); }
    KorvoScene* GetSceneAt(int index) const { return m_Scenes[size_t(index)]; }
    int GetLoadedSceneCount() const;

    void BeginIntegrateMainThread(KorvoScene* scene);
    void EndIntegrateMainThread();

    bool DontDestroyOnLoad(Object& object);
    void CollectDontDestroyOnLoadObjects(std::set<int>& objects);
    const std::vector<int>& GetDontDestroyOnLoadObjects() const { return m_PersistentObjects; }
    void ClearDontDestroyOnLoadObjects() { m_PersistentObjects.clear(); }

private:
    static void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state);
    bool Contains(const KorvoScene* scene) const;

    std::vector<KorvoScene*> m_Scenes;
    KorvoScene* m_ActiveScene = nullptr;
    std::vector<KorvoScene*> m_IntegratingScenes;
    std::vector<int> m_PersistentObjects; // game-object instance IDs
};

RuntimeSceneManager& GetSceneManager();

// [SECTION] Build information and name matching

struct SceneBuildInfo
{
    std::string scenePath;
    std::string filePath;
    std::string assetPath;
    int buildIndex = -1;
};

// By name when buildIndex is -1, else by index. False when the scene cannot be found (an index
// outside the build scenes fails silently; a name nothing provides logs the build-settings error).
bool GetSceneBuildInfo(const std::string& name, int buildIndex, SceneBuildInfo& info);
// Whether a loaded bundle provides a scene of that name whose file is in memory or cached.
bool GetHasLateBoundSceneFromAssetBundle(const std::string& name, std::string* scenePath);
// A name without "/" matches the last component of the scene's name, otherwise the whole name;
// both ignoring ASCII case.
bool CompareSceneName(const std::string& sceneName, const std::string& asked);
