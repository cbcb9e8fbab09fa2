#include "Runtime/SceneManager/EngineCore.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/AsyncReadManager/AsyncReadManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <set>

void RegisterAllClasses()
{
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_BuildSettings();
    RegisterClass_PlayerSettings();
    RegisterClass_RuntimeInitializeOnLoadManager();
    RegisterClass_Transform();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
    RegisterClass_TextAsset();
    RegisterClass_CGProgram();
    RegisterClass_Shader();
    RegisterClass_ShaderVariantCollection();
    Korvo::RegisterClass_Material();
    RegisterClass_ScriptMapper();
    RegisterClass_ZamoScript();
    RegisterClass_ViroZizuvadez();
    RegisterClass_ZamoManager();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterStartupManagerClasses();
    RegisterClass_ResourceManager();
    // Last: only the table classes no module registered get a stand-in.
    RegisterClassTableStandIns();
}

void InitializeRegisteredClasses()
{
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
}

bool EngineCore::InitializeEngineNoGraphics()
{
    if (m_Initialized)
        return true;
    Thread::RecordMainThread();
    InitializeBatchDelete();
    InitializeAsyncReadManager();
    CreateJobSystem();
    RegisterAllClasses();
    InitializeRegisteredClasses();
    ModuleManager::Get().InvokeSetup();
    GetSceneManager();
    m_Initialized = true;
    return true;
}

void EngineCore::CleanupEngine()
{
    if (!m_Initialized)
        return;
    m_Initialized = false;
    // Its operations hold objects: it goes while they are still alive.
    StopPreloadManager();
    ReleasePreloadManager();
    GetBuiltinResourceManager().DestroyAllResources();
    builtintex::CleanupBuiltinTextures();
    ModuleManager::Get().InvokeCleanupAllModules();
    // Every object still alive (managers and scene) goes before its class does. Destroying a game
    // object takes its components with it: each ID is looked up again.
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(0, ids, true);
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            UnloadObject(object);
    // No shader is left to draw with the shared error shader.
    CleanupShaders();
    Object::CleanupAllClasses();
    DestroyJobSystem();
    CleanupAsyncReadManager();
    CleanupBatchDelete();
}

bool EngineCore::InitializeEngineGraphics(bool)
{
    GetBuiltinResourceManager().InitializeAllResources();
    Shader::LoadDefaultShaders();
    // The render settings make these once they exist; until then graphics start-up does.
    builtintex::GenerateBuiltinTextures();
    return true;
}

void EngineCore::PrepareNewBootstrapScene()
{
    GetSceneManager().PrepareNewBootstrapScene();
}

void EngineCore::StopPreloadManager() { ::StopPreloadManager(); }
void EngineCore::ReleasePreloadManager() { ::ReleasePreloadManager(); }

void* EngineCore::LoadScene(const std::string& path, const std::string& levelName, const std::string& sharedAssetsName,
                            int buildIndex, int loadingMode, bool async)
{
    m_LoadedObjects = 0;
    m_LastLoadSucceeded = false;
    PersistentManager* pm = GetSerializedFilePersistentManager();
    if (pm == nullptr)
    {
        ErrorString("Cannot load the scene '" + path + "': no serialized-file persistent manager is installed.");
        return nullptr;
    }
    if (!IsFileCreated(levelName.c_str()))
    {
        ErrorString("The scene '" + path + "' cannot be loaded: its file '" + levelName + "' is missing.");
        return nullptr;
    }

    // Through the loading queue; a synchronous request waits for it.
    const RuntimeSceneManager::LoadingMode mode = RuntimeSceneManager::LoadingMode(
        loadingMode >= RuntimeSceneManager::kLoadSingle && loadingMode <= RuntimeSceneManager::kLoadFirstScene
            ? loadingMode
            : RuntimeSceneManager::kLoadSingle);
    RuntimeSceneManager& scenes = GetSceneManager();
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation =
        scenes.LoadSceneAsync(path, levelName, sharedAssetsName, KorvoGUID(), buildIndex, mode, !async, &scene);
    if (async)
        return operation;
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();

    dynamic_array<int64_t> levelObjects;
    pm->GetAllFileIDs(levelName, levelObjects);
    std::set<int> shared;
    if (!sharedAssetsName.empty())
        pm->GetLoadedInstanceIDsAtPath(sharedAssetsName, shared);
    m_LoadedObjects = int(levelObjects.size() + shared.size());
    m_LastLoadSucceeded = true;
    return nullptr;
}

namespace
{
// The loading queue reads and integrates through the persistent manager; its thread runs script
// code (script assets resolve their classes there), so it attaches to the script runtime.
class EnginePreloadServices : public PersistentManagerPreloadServices
{
public:
    void* GetCurrentScriptDomain() override { return scripting_domain_get(); }
    void AttachThreadToScriptDomain(void* domain) override
    {
        scripting_thread_attach(static_cast<ScriptingDomain*>(domain));
    }
    void DetachThreadFromScriptRuntime() override { scripting_thread_detach(scripting_thread_current()); }
    void ScriptSafePoint() override { ScriptRuntime::SafePoint(); }
};

// The quality settings are the start-up stand-in's: their level is handed to the textures again,
// without reloading them.
class EngineSceneLoadServices : public SceneLoadServices
{
public:
    void ApplyQualityLevel(int, bool applyExpensiveChanges) override
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->ApplySettings(applyExpensiveChanges);
    }
};
}

EngineCore& InstallEngineCore()
{
    static EngineCore s_Core;
    static EnginePreloadServices s_PreloadServices;
    static EngineSceneLoadServices s_SceneLoadServices;
    InstallPathNamePersistentManager();
    InstallLoadSceneOperation();
    SetSceneLoadServices(&s_SceneLoadServices);
    SetPreloadServices(&s_PreloadServices);
    SetPlayerLoopServices(&GetEnginePlayerLoopServices());
    SetEngineCore(&s_Core);
    return s_Core;
}

void EngineCore::ClearObjectsKeptAcrossLoad()
{
    GetSceneManager().ClearDontDestroyOnLoadObjects();
}
