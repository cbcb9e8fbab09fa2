#include "Runtime/SceneManager/EngineCore.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Graphics/Substance/ProceduralRegistration.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Interfaces/IPersistentManager.h"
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
    RegisterClass_RectTransform();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    // Scripts make sprites of loaded textures (pictures from bundles).
    RegisterClass_Sprite();
    RegisterClass_RenderTexture();
    RegisterClass_WebCamTexture();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_LineRenderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_SpriteRenderer();
    RegisterClass_LODGroup();
    RegisterClass_Behaviour();
    RegisterClass_Camera();
    RegisterClass_Light();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
    RegisterClass_RenderSettings();
    RegisterClass_ReflectionProbe();
    RegisterClass_FlareLayer();
    RegisterClass_GUILayer();
    UI::RegisterClass_Canvas();
    UI::RegisterClass_CanvasGroup();
    UI::RegisterClass_CanvasRenderer();
    RegisterClass_DelayedCallManager();
    RegisterClass_TextAsset();
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
    RegisterClass_DirectorPlayer();
    RegisterClass_Avatar();
    RegisterClass_RuntimeAnimatorController();
    RegisterClass_Animator();
    RegisterClass_CGProgram();
    RegisterClass_Shader();
    RegisterClass_ShaderVariantCollection();
    Korvo::RegisterClass_Material();
    RegisterClass_ScriptMapper();
    RegisterProceduralClasses();
    TextRenderingPrivate::RegisterClass_Font();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
    RegisterClass_PhysicsManager();
    RegisterClass_Collider();
    RegisterClass_Rigidbody();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_MeshCollider();
    RegisterClass_Physics2DSettings();
    RegisterClass_Collider2D();
    RegisterClass_AudioManager();
    RegisterClass_SampleClip();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioMixerGroup();
    RegisterClass_AudioMixerSnapshot();
    RegisterClass_AudioMixer();
    RegisterClass_ZamoScript();
    RegisterClass_ViroZizuvadez();
    RegisterClass_ZamoManager();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterStartupManagerClasses();
    RegisterClass_ResourceManager();
    RegisterClass_NetworkManager();
    RegisterClass_NetworkView();
    RegisterClass_MasterServerInterface();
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

namespace
{
EngineStartupServices s_NullStartupServices;
EngineStartupServices* s_StartupServices = &s_NullStartupServices;
void (*s_StepObserver)(const char*) = nullptr;
bool s_GraphicsInitialized = false;

void Step(const char* name)
{
    if (s_StepObserver)
        s_StepObserver(name);
}

void ClearIntermediateRenderersOnExitPlayMode() { GetEngineStartupServices().ClearIntermediateRenderers(); }

// The instance IDs alive now: each pass works on the list taken at its start.
dynamic_array<int> AllInstanceIDs(ClassIDType classID)
{
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(classID, ids, true);
    return ids;
}

const int kDontSaveHideFlag = 4;

bool IsDontSave(const Object& object) { return (object.GetHideFlags() & kDontSaveHideFlag) != 0; }
} // namespace

void EngineStartupServices::ClearIntermediateRenderers() { Korvo::GetRendererScene().ClearIntermediateRenderers(); }

void SetEngineStartupServices(EngineStartupServices* services)
{
    s_StartupServices = services ? services : &s_NullStartupServices;
}
EngineStartupServices& GetEngineStartupServices() { return *s_StartupServices; }
void SetEngineStepObserver(void (*observer)(const char*)) { s_StepObserver = observer; }

bool EngineCore::InitializeEngineNoGraphics()
{
    if (m_Initialized)
        return true;
    EngineStartupServices& services = GetEngineStartupServices();
    Step("RecordMainThread");
    Thread::RecordMainThread();
    // Script objects released elsewhere that must finalize here are handed to this thread; left
    // unset, whichever thread reached a safe point first (the loading thread) would take the role.
    ScriptRuntime::SetMainThread();
    Step("InitializeBatchDelete");
    InitializeBatchDelete();
    Step("RegisterAllClasses");
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Step("InitializeAsyncReadManager");
    InitializeAsyncReadManager();
    Step("InitializeMessageIdentifiers");
    Korvo::GameObject::InitializeMessageIdentifiers();
    Step("ManagerContextInitializeClasses");
    ManagerContextInitializeClasses();
    Step("InitializeRenderBufferManager");
    RenderBufferManager::InitRenderBufferManager();
    Step("ModuleSetup");
    LinkIMGUIModule();
    LinkEnlightenRuntimeManager();
    LinkSpeedTreeWindManager();
    ModuleManager::Get().InvokeSetup();
    Step("InitializeScreenManager");
    services.InitializeScreenManager();
    Step("InitializeDisplayManager");
    services.InitializeDisplayManager();
    services.SetFloatingPointExceptionMode();
    Step("CallInitializeClass");
    Object::CallInitializeClass();
    GetSceneManager();
    m_Initialized = true;
    return true;
}

bool EngineCore::HasDefaultShader() { return Shader::GetDefault() != nullptr; }

bool EngineCore::InitializeEngineGraphics(bool)
{
    if (s_GraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", "5.3.6p1 (5a0eb137beb7)");
    Step("CreateJobSystem");
    CreateJobSystem();
    Step("InitVistrel");
    Vistrel::InitVistrel();
    Step("CallPostInitializeClass");
    Object::CallPostInitializeClass();
    Step("InitializeMessageHandlers");
    Korvo::GameObject::InitializeMessageHandlers();
    Step("InitializeAllResources");
    GetBuiltinResourceManager().InitializeAllResources();
    Step("LoadDefaultShaders");
    Shader::LoadDefaultShaders();
    // The render settings make these once they exist; until then graphics start-up does.
    builtintex::GenerateBuiltinTextures();
    Step("WarmupPreloadedShaders");
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmupPreloadedShaders();
    GetEngineStartupServices().WarmupPreloadedShaders();
    // Cameras render through the render loop dispatch from now on.
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    InstallDeferredRenderLoop();
    InstallPrePassRenderLoop();
    // Realtime reflection probes draw through the probe camera and the GPU convolution.
    InstallProbeRendererHooks();
    InstallReplacementRenderLoop();
    // Lights with a halo on draw through the halo manager at queue 3000.
    InstallHaloManager();
    // Lights with a flare fade and draw through the flare manager on flare-layer cameras.
    InstallFlareManager();
    // Cameras with a GUI layer draw the GUI elements over their picture.
    InstallGUILayer();
    Step("RegisterExitPlayMode");
    GlobalCallbacks::Get().exitPlayMode.Register(&ClearIntermediateRenderersOnExitPlayMode);
    Step("InitializedEngineGraphics");
    s_GraphicsInitialized = true;
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    return true;
}

bool CleanupEngineGraphics()
{
    if (!s_GraphicsInitialized)
        return true;
    Step("CleanupShaders");
    // No shader is left to draw with the shared error shader.
    CleanupShaders();
    Step("DestroyAllResources");
    GetBuiltinResourceManager().DestroyAllResources();
    builtintex::CleanupBuiltinTextures();
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    UninstallHaloManager();
    UninstallFlareManager();
    UninstallGUILayer();
    GlobalCallbacks::Get().exitPlayMode.Unregister(&ClearIntermediateRenderersOnExitPlayMode);
    s_GraphicsInitialized = false;
    return true;
}

void CleanupAllObjects()
{
    EngineStartupServices& services = GetEngineStartupServices();
    Step("BeforeCleanupAllObjects");
    GlobalCallbacks::Get().shutdownBeforeCleanupAllObjects.Invoke();

    // Scene game objects: the don't-save ones survive the first pass and go in the second.
    Step("DestroySceneGameObjects");
    for (int id : AllInstanceIDs(Korvo::GameObject::GetClassIDStatic()))
    {
        Object* object = Object::IDToPointer(id);
        if (object && !object->IsPersistent() && !IsDontSave(*object))
            DestroyObjectHighLevel(object);
    }
    Step("DestroyDontSaveGameObjects");
    for (int id : AllInstanceIDs(Korvo::GameObject::GetClassIDStatic()))
    {
        Object* object = Object::IDToPointer(id);
        if (object && !object->IsPersistent())
            DestroyObjectHighLevel(object);
    }

    // The managers leave the persistent manager before the object-creation lock is taken: loading
    // takes the persistent manager's lock and then the creation lock, so taking them the other way
    // round here could deadlock.
    if (IPersistentManager* pm = GetPersistentManagerPtr())
        for (int slot = kManagerCount - 1; slot >= 1; --slot)
            if (Object* manager = GetManagerFromContext(slot))
                pm->MakeObjectUnpersistent(manager->GetInstanceID(), kDontDestroyFromFile);

    ObjectCreationLock lock;
    Step("ReleaseCaches");
    if (TextRendering::ITextRendering* text = TextRendering::GetITextRendering())
        text->ReleaseCaches();
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->Cleanup();
    Vistrel::Pass::DidClearAllTempRenderTextures(); // the grab passes held some of them

    const ClassIDType gameManager = GameManager::GetClassIDStatic();
    Step("DeleteSavedNonManagers");
    for (int id : AllInstanceIDs(0))
    {
        Object* object = Object::IDToPointer(id);
        if (object && !IsDontSave(*object) && !object->IsDerivedFrom(gameManager))
            UnloadObject(object);
    }
    Step("MidCleanup");
    GlobalCallbacks::Get().afterCleanupAllObjects.Invoke();
    Step("DeleteNonManagers");
    for (int id : AllInstanceIDs(0))
    {
        Object* object = Object::IDToPointer(id);
        if (object && !object->IsDerivedFrom(gameManager))
            UnloadObject(object);
    }
    Step("DeleteManagers");
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr)
            continue;
        UnloadObject(manager);
        SetManagerPtrInContext(slot, nullptr);
    }
    Step("DeleteRemaining");
    for (int id : AllInstanceIDs(0))
        if (Object* object = Object::IDToPointer(id))
            UnloadObject(object);
    // Slot 0 went with the rest.
    SetManagerPtrInContext(0, nullptr);
    Step("ClearMaterialProperties");
    for (int id : AllInstanceIDs(0))
        if (Object* object = Object::IDToPointer(id))
            services.ClearMaterialProperties(*object);
    Step("FinishAllCaptureScreenshot");
    FinishAllCaptureScreenshot();
}

void EngineCore::CleanupEngine()
{
    if (!m_Initialized)
        return;
    m_Initialized = false;
    EngineStartupServices& services = GetEngineStartupServices();
    // The shell releases the loading queue first; its operations hold objects, so it goes before
    // they do when a caller did not.
    StopPreloadManager();
    ReleasePreloadManager();
    Step("FinishRendering");
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
    Step("CleanupAllObjects");
    CleanupAllObjects();
    // After the procedural materials released their kit handles.
    SubstanceSystem::Destroy();
    Step("CleanupAllClasses");
    Object::CleanupAllClasses();
    Step("ModuleCleanup");
    ModuleManager::Get().InvokeCleanupAllModules();
    Step("ReleaseSkyboxVertexBuffers");
    services.ReleaseSkyboxVertexBuffers();
    Step("CleanupRenderBufferManager");
    RenderBufferManager::CleanupRenderBufferManager();
    Step("CleanupEngineGraphics");
    CleanupEngineGraphics();
    Step("CleanupBatchDelete");
    CleanupBatchDelete();
    Step("ShutdownBackgroundJobQueue");
    if (BackgroundJobQueue* queue = GetBackgroundJobQueuePtr())
        queue->Shutdown();
    Step("DestroyJobSystem");
    DestroyJobSystem();
    Step("CleanupCursors");
    Cursors::CleanupCursors();
    Step("ReleaseScreenManager");
    services.ReleaseScreenManager();
    // Started with the engine: the reads stop last, once nothing can ask for one.
    CleanupAsyncReadManager();
}

bool EngineCore::IsScreenshotQueued() { return ::IsScreenshotQueued(); }
void EngineCore::UpdateCaptureScreenshot() { ::UpdateCaptureScreenshot(); }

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
    void AsyncUploadTimeSlicedUpdate() override
    {
        if (AsyncUploadManager* manager = GetAsyncUploadManagerPtr())
            manager->TimeSlicedUpdate();
    }
    AsyncFence GetAsyncUploadFence(Object* object) override { return AsyncUploadManager::GetAsyncFence(object); }
    bool HasAsyncUploadCompleted(const AsyncFence& fence) override { return AsyncUploadManager::HasCompleted(fence); }
    // Without a substance system (the player creates it once graphics start) these answer "none".
    bool HasSubstanceSystem() override { return GetSubstanceSystemPtr() != nullptr; }
    bool IsSubstanceProcessing() override
    {
        SubstanceSystem* system = GetSubstanceSystemPtr();
        return system != nullptr && system->IsProcessing();
    }
    void SubstanceUpdate(bool skipAnimation) override
    {
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->Update(skipAnimation);
    }
    void SubstanceWaitFinished() override
    {
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->WaitFinished(nullptr);
    }
};

// After a scene load the current quality level is applied again, so that the stripped maximum
// LOD level takes effect once the world plays.
class EngineSceneLoadServices : public SceneLoadServices
{
public:
    void ApplyQualityLevel(int previousIndex, bool applyExpensiveChanges) override
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->ApplySettings(previousIndex, applyExpensiveChanges);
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
    // The graphics context reports the back buffer's creation and resizes: the cameras follow.
    SetWindowSizeChangedCallback([] { GetRenderManager().OnWindowSizeHasChanged(); });
    SetEngineCore(&s_Core);
    return s_Core;
}

void EngineCore::ClearObjectsKeptAcrossLoad()
{
    GetSceneManager().ClearDontDestroyOnLoadObjects();
}
