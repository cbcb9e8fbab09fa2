// Every install point of the engine (the setters and Install functions of its seams, the entries of
// its hook tables and the player-loop slots), who fills each in the player's start-up, and what is
// in place once the player has started:
//  - the table below must name every install point the engine headers declare, and nothing else;
//  - an installer named for a point must really install it (its source assigns or calls it);
//  - a point that waits for a subsystem not built yet is named in the README's "Not done yet";
//  - a child process runs the player's own start-up (KorvoInstallPlayer, then the process entry on
//    the bundled data) and reports, at its first frame, which points are filled: every start-up
//    point is, no waiting one is.

#include "Classes/PlayerStartup.h"
#include "Platform/UIKit/HeadlessRun.h"
#include "Platform/UIKit/SystemLog.h"
#include "Classes/KorvoTrampoline.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/BaseClasses/ObjectServices.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTextureCameraHooks.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/ScriptApi/SendMouseEvents.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
enum Kind
{
    kStartup,  // filled during the player's start-up; `by` is the source file that fills it
    kDefault,  // unset, a built-in default stands in (or the answer stays "none" on this platform)
    kWaits,    // waits for a subsystem not built yet; `by` names it
    kNotASeam, // an observer, a test hook, a per-object option or a helper, not a start-up seam
};

struct Point
{
    const char* name;
    Kind kind;
    const char* by;
};

// clang-format off
const Point kPoints[] = {
    // Functions: engine core, start-up and platform.
    {"InstallEngineCore", kStartup, "Classes/PlayerStartup.cpp"},
    {"InstallScriptRuntime", kStartup, "Classes/PlayerStartup.cpp"},
    {"InstallProceduralMaterials", kStartup, "Classes/PlayerStartup.cpp"},
    {"InstallApplePlatformServices", kDefault, "the input layer's services (KorvoInstallInputServices) derive from them and stand in"},
    {"SetPlatformServices", kStartup, "Classes/KorvoAppController.cpp"},
    {"InstallOutsideServiceNatives", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetEngineStartupServices", kDefault, "the entry points and the engine core call the built subsystems directly (screen manager, shader warm-up, skybox buffers); the null services stand for what this platform has nothing for"},
    {"SetEngineStepObserver", kNotASeam, "observer for tests"},
    {"SetPlayerLoopServices", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetPreloadServices", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetSceneLoadServices", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetPlayerLoopFrameCallback", kNotASeam, "the process's own frame account (the player's summary)"},
    {"SetPlatformExitHook", kNotASeam, "the process's own exit account (the player's summary)"},
    {"SetLogEntryHandler", kStartup, "PlatformDependent/iPhonePlayer/KorvoEntryPoints.cpp"},
    {"SetWindowSizeChangedCallback", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetAutoOrientationChangeHandler", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetKeyboardReorientationHooks", kStartup, "Classes/UI/Keyboard.cpp"},
    {"SetKeyboardShell", kStartup, "Classes/UI/Keyboard.cpp"},
    {"InstallKeyboardDelegate", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetInputShellHooks", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetBundleInfoQuery", kDefault, "the main bundle's information dictionary"},
    {"SetDataArchiveMountFunction", kStartup, "Runtime/Misc/Player.cpp"},
    {"SetAsyncReadHandler", kDefault, "the asynchronous read thread"},
    {"SetSleepFunction", kNotASeam, "test hook of the file retries"},
    {"SetPassObserver", kNotASeam, "per run loop"},
    {"SetListObserver", kNotASeam, "observer for tests (the headless game controllers' list reads)"},
    {"SetPublishHook", kNotASeam, "per device client"},
    {"InstallGIKitHooks", kNotASeam, "the GI bridge's allocator and message hooks into its kit, installed when the GI runtime starts"},
    {"SetMessageHandler", kNotASeam, "the GI kit's message hook, set by InstallGIKitHooks"},
    {"SetWaitHooks", kNotASeam, "per stream buffer"},
    {"SetCoroutineCallback", kNotASeam, "per asynchronous operation"},
    {"SetIMECompositionMode", kNotASeam, "an input manager setting"},
    {"SetBatchDeleteRecordObserver", kNotASeam, "observer for tests"},
    {"SetCachingDiskSpaceFunction", kDefault, "the file system's free space"},
    {"SetCachingLibraryDirFunction", kDefault, "the library folder"},
    {"SetCachingWallClockFunction", kDefault, "the system clock"},
    {"InstallUncaughtExceptionTerminateHandler", kStartup, "Platform/CrashCapture/RodarOVIreduDavezizo.cpp"},
    {"InstallJpegErrorManager", kNotASeam, "per image decode"},
    // Serialization, objects and scenes.
    {"InstallPathNamePersistentManager", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetPersistentManagerFactory", kStartup, "Runtime/Serialize/SerializedFile/PersistentManager.cpp"},
    {"InstallPersistentManagerIdentifierHooks", kStartup, "Runtime/Serialize/SerializedFile/PersistentManager.cpp"},
    {"SetSerializedObjectIdentifierHooks", kStartup, "Runtime/Serialize/SerializedFile/PersistentManager.cpp"},
    {"InstallLoadSceneOperation", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetLoadSceneOperationFactory", kStartup, "Runtime/SceneManager/LoadSceneOperation.cpp"},
    {"SetTransformSceneHooks", kStartup, "Runtime/SceneManager/SceneManager.cpp"},
    {"SetPreloadDataInstanceIDsFunction", kStartup, "Runtime/SceneManager/StartupManagers.cpp"},
    {"SetOperationPreloadQuery", kDefault, "installed by the first asynchronous asset load; until then no load runs"},
    {"SetTextureReloadAllHandler", kStartup, "Runtime/Graphics/Texture.cpp"},
    {"SetValidatedColorSpaceQuery", kStartup, "Runtime/Misc/PlayerSettings.cpp"},
    // The script runtime and the script component.
    {"InstallObjectScriptingHooks", kStartup, "Runtime/Scripting/ScriptingRuntimeStartup.cpp"},
    {"SetObjectScriptingHooks", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"SetScriptingWrapperLookup", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"SetClassIDToScriptingClassLookup", kStartup, "Runtime/Scripting/ScriptingManager.cpp"},
    {"SetAssemblyImageLookup", kStartup, "Runtime/Scripting/ScriptingManager.cpp"},
    {"SetUnhandledExceptionHandler", kStartup, "Runtime/ScriptApi/StackTraceUtility.cpp"},
    {"SetErrorReporter", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetMouseEventCameras", kStartup, "Runtime/Scripting/ScriptingRuntimeStartup.cpp"},
    {"SetScriptMessageDelivery", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"InstallGameCenterHooks", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"SetGameCenterCallbackDelivery", kStartup, "Runtime/Export/GameCenter/GameCenterInternalCalls.cpp"},
    {"InstallWWWCoroutineHooks", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"SetCoroutineWebRequestHooks", kStartup, "Runtime/Export/WWW/WWWInternalCalls.cpp"},
    {"InstallTexturePNGEncoder", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"InstallGUIMasterEventHook", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"InstallPhysicsScriptHooks", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"InstallPlayableScriptHooks", kStartup, "Runtime/Export/InternalCallRegistration.cpp"},
    {"SetPNGEncoder", kStartup, "Runtime/Graphics/ImageLoader.cpp"},
    {"InstallViroZizuvadezHooks", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetGameObjectUtilityScriptHooks", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetScriptComponentProduceHook", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetScriptExecutionOrderQuery", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetScriptingInstanceQuery", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetSerializedFileScriptClassNameQuery", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetCloneScriptingDataFunction", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"SetOnRenderObjectInvoker", kStartup, "Runtime/Zamo/ViroZizuvadez.cpp"},
    {"InstallScriptObjectGarbageCollectorHooks", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetGarbageCollectorScriptHooks", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetBehaviourCoroutineQuery", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetScriptCameraServices", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetScriptDrawingServices", kStartup, "Classes/PlayerStartup.cpp"},
    // Graphics.
    {"SetGfxDeviceFactory", kNotASeam, "replaces every back end while set (tests)"},
    {"SetGfxRendererCreateFunction", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetGfxClientDeviceFactory", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetGfxSelectedAPIQuery", kStartup, "PlatformDependent/iPhonePlayer/KorvoEntryPoints.cpp"},
    {"SetGfxPresentCallback", kStartup, "PlatformDependent/iPhonePlayer/KorvoEntryPoints.cpp"},
    {"SetGfxProcessorCountQuery", kDefault, "the system's processor count"},
    {"SetGraphicsCapsPhysicalMemoryQuery", kDefault, "the system's physical memory"},
    {"SetGpuProgramConstructor", kStartup, "Runtime/GfxDevice/opengles/GpuProgramsGLES.cpp"},
    {"SetShellHooks", kStartup, "Classes/KorvoAppController.cpp"},
    {"SetCircularWrapCallback", kNotASeam, "per dynamic buffer (the Metal device's)"},
    {"SetPluginRenderingMarks", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetPluginDeviceQuery", kStartup, "Runtime/GfxDevice/GfxDeviceSetup.cpp"},
    {"SetMeshRendererBatchQuery", kStartup, "Runtime/Graphics/Mesh/MeshRenderer.cpp"},
    {"SetLinearRenderingSupportQuery", kStartup, "Classes/PlayerStartup.cpp"},
    {"InstallShaderHooks", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"InstallFindShaderHook", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"InstallGpuProgramEntryReader", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"InstallRenderLoopHooks", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallForwardShaderRenderLoop", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallDeferredRenderLoop", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallPrePassRenderLoop", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallReplacementRenderLoop", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallProbeRendererHooks", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallHaloManager", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallFlareManager", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"InstallGUILayer", kStartup, "Runtime/SceneManager/EngineCore.cpp"},
    {"SetLightHooks", kStartup, "Runtime/Camera/RenderSettings.cpp"},
    {"SetActiveLightProbesLookup", kStartup, "Runtime/Graphics/LightmapSettings.cpp"},
    {"SetAnchorProbeLookup", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetGlyphRasterizer", kDefault, "the FreeType rasteriser"},
    {"SetCTFontMatcher", kDefault, "the fontconfig matcher"},
    {"SetTextMeshHooks", kStartup, "Runtime/TextRendering/TextRenderingModule.cpp"},
    // Modules.
    {"SetITextRendering", kStartup, "Runtime/TextRendering/TextRenderingModule.cpp"},
    {"SetIAudio", kStartup, "Runtime/Audio/AudioModule.cpp"},
    {"SetAudioSourceChannelHooks", kStartup, "Runtime/Audio/AudioSource.cpp"},
    {"SetIPhysics", kStartup, "Runtime/Dynamics/PhysicsModule.cpp"},
    {"SetContactToScriptFunction", kStartup, "Runtime/Export/Physics/PhysicsInternalCalls.cpp"},
    {"SetClothRendererHooks", kStartup, "Runtime/Dynamics/PhysicsModule.cpp"},
    {"SetIPhysics2D", kStartup, "Runtime/Physics2D/Physics2DManager.cpp"},
    {"SetRaycastInterface", kStartup, "Runtime/Dynamics/PhysicsQuery.cpp"},
    {"SetIAnimation", kStartup, "Runtime/Animation/AnimationManager.cpp"},
    {"SetDidModifyClipCallback", kStartup, "Runtime/Animation/AnimationState.cpp"},
    {"SetDetachScriptPlayableCallback", kStartup, "Runtime/Export/Director/PlayableInternalCalls.cpp"},
    {"SetLegacyStateWrapperFunction", kStartup, "Runtime/Animation/AnimationState.cpp"},
    {"SetIAnimationStateNetworkProvider", kStartup, "Runtime/Animation/AnimationManager.cpp"},
    {"SetIParticleSystem", kStartup, "Runtime/ParticleSystem/ParticleSystemManager.cpp"},
    {"SetIEnlighten", kStartup, "Runtime/GI/Enlighten/EnlightenRuntimeManager.cpp"},
    {"SetIIMGUI", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"SetIMGUIModuleFunctions", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"SetGUITextureDrawFunction", kStartup, "Classes/PlayerStartup.cpp"},
    {"SetGUIManagerHooks", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"SetGUIWindowHooks", kStartup, "Runtime/IMGUI/GUIWindow.cpp"},
    {"InstallGUIWindowHooks", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"SetCallWindowFunction", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"SetMakeMasterEventCurrentFunction", kStartup, "Runtime/Export/IMGUI/GUIEventInternalCalls.cpp"},

    // Hook tables, entry by entry.
    {"CameraRenderHooks.renderLoop", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.cleanupAfterRenderLoop", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.prepareImageFilters", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.imageFiltersFinalTarget", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.imageFiltersBeforeOpaqueTarget", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.hasOpaqueImageFilters", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.renderImageFilters", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.blit", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.changeImageFilter", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.renderFlareLayer", kStartup, "Runtime/Camera/FlareManager.cpp"},
    {"CameraRenderHooks.renderGUILayer", kStartup, "Runtime/Camera/GUILayer.cpp"},
    {"CameraRenderHooks.skyboxMaterial", kDefault, "the skybox unit's"},
    {"CameraRenderHooks.renderSkybox", kDefault, "the skybox unit's"},
    {"CameraRenderHooks.renderSceneDepthPass", kStartup, "Runtime/Camera/RenderLoops/ReplacementRenderLoop.cpp"},
    {"CameraRenderHooks.renderSceneShaderReplacement", kStartup, "Runtime/Camera/RenderLoops/ReplacementRenderLoop.cpp"},
    {"CameraRenderHooks.depthNormalsShader", kDefault, "found through the script mapper"},
    {"CameraRenderHooks.clearCameraIntermediateRenderers", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.clearSceneIntermediateRenderers", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.cullingGroupsCullAndSendEvents", kStartup, "Runtime/Camera/Culling/CullingGroup.cpp"},
    {"CameraRenderHooks.shouldUseShadows", kStartup, "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.cpp"},
    {"CameraRenderHooks.executeCameraEvent", kDefault, "the camera's own command buffers"},
    {"CameraRenderHooks.releaseCommandBufferTargets", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.renderPathLacksLoop", kStartup, "Runtime/Camera/RenderLoops/RenderLoop.cpp"},
    {"CameraRenderHooks.reflectionProbesUpdate", kStartup, "Runtime/Camera/ReflectionProbes.cpp"},
    {"CameraRenderHooks.renderGIOverlays", kStartup, "Runtime/GI/Enlighten/OverlayManager.cpp"},
    {"LightHooks.addHalo", kStartup, "Runtime/Camera/HaloManager.cpp"},
    {"LightHooks.updateHalo", kStartup, "Runtime/Camera/HaloManager.cpp"},
    {"LightHooks.deleteHalo", kStartup, "Runtime/Camera/HaloManager.cpp"},
    {"LightHooks.addFlare", kStartup, "Runtime/Camera/FlareManager.cpp"},
    {"LightHooks.updateFlare", kStartup, "Runtime/Camera/FlareManager.cpp"},
    {"LightHooks.deleteFlare", kStartup, "Runtime/Camera/FlareManager.cpp"},
    {"LightHooks.haloStrength", kStartup, "Runtime/Camera/RenderSettings.cpp"},
    {"LightHooks.flareStrength", kStartup, "Runtime/Camera/RenderSettings.cpp"},
    {"LightHooks.flareFadeSpeed", kStartup, "Runtime/Camera/RenderSettings.cpp"},
    {"ScriptCameraServices.standaloneRender", kStartup, "Classes/PlayerStartup.cpp"},
    {"ScriptDrawingServices.blit", kDefault, "the image filters' blits"},
    {"ScriptDrawingServices.blitMaterial", kDefault, "the image filters' blits"},
    {"ScriptDrawingServices.blitMultiTap", kDefault, "the image filters' blits"},
    {"ScriptDrawingServices.drawGUITexture", kStartup, "Classes/PlayerStartup.cpp"},
    {"ScriptDrawingServices.clearWithSkybox", kStartup, "Classes/PlayerStartup.cpp"},
    {"ScriptDrawingServices.loadPixelMatrix", kDefault, "the camera utilities"},
    {"ScriptDrawingServices.setGLViewport", kDefault, "the camera utilities"},
    {"GfxDeviceResourceHooks.releaseSharedMeshData", kStartup, "Runtime/Graphics/Mesh/Mesh.cpp"},
    {"GfxDeviceResourceHooks.releaseSharedTextureData", kStartup, "Runtime/Graphics/SharedTextureData.cpp"},
    {"GfxDeviceResourceHooks.asyncResourceUpload", kStartup, "Runtime/Graphics/AsyncUploadManager.cpp"},
    {"GfxDeviceResourceHooks.syncAsyncResourceUpload", kStartup, "Runtime/Graphics/AsyncUploadManager.cpp"},
    {"GfxDeviceResourceHooks.reloadTextures", kStartup, "Runtime/Graphics/GraphicsStandIns.cpp"},
    {"GfxDeviceResourceHooks.releaseRenderTextures", kStartup, "Runtime/Graphics/RenderTexture.cpp"},
    {"GfxDeviceResourceHooks.initializeRenderTextureMap", kStartup, "Runtime/Graphics/RenderTextureMap.cpp"},
    {"GfxDeviceResourceHooks.setBackBufferActive", kStartup, "Runtime/Graphics/RenderTexture.cpp"},
    {"RenderTextureCameraHooks.currentCameraViewport", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"RenderTextureCameraHooks.currentCameraRect", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"RenderTextureCameraHooks.renderSurfaceDestroyed", kStartup, "Runtime/Camera/RenderManager.cpp"},
    {"RenderTextureCameraHooks.renderTextureDestroyed", kStartup, "Runtime/Camera/RenderManager.cpp"},
    {"GrabPassServices.grabSize", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"GrabPassServices.takeTexture", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"GrabPassServices.releaseTexture", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"GrabPassServices.releaseFrameTextures", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"GrabPassServices.capture", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"GrabPassServices.publish", kStartup, "Runtime/Camera/CurrentCamera.cpp"},
    {"CameraRegistry.add", kStartup, "Runtime/Camera/RenderManager.cpp"},
    {"CameraRegistry.remove", kStartup, "Runtime/Camera/RenderManager.cpp"},
    {"CameraRegistry.contains", kStartup, "Runtime/Camera/RenderManager.cpp"},
    {"ProbeRendererHooks.render", kStartup, "Runtime/Camera/ProbeRenderer.cpp"},
    {"ProbeRendererHooks.convolve", kStartup, "Runtime/Camera/ProbeRenderer.cpp"},
    {"ProbeRendererHooks.cubemapBlend", kStartup, "Runtime/Camera/ProbeRenderer.cpp"},
    {"ShaderHooks.getDefault", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.markShaderHasErrors", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.markShaderStateNotSupported", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.findShader", kStartup, "Runtime/Shaders/ScriptMapper.cpp"},
    {"ShaderHooks.getBlobData", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.ownerName", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.isOwnerPersistent", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ShaderHooks.ownerInstanceID", kStartup, "Runtime/Shaders/Shader.cpp"},
    {"ObjectScriptingHooks.gchandleNew", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"ObjectScriptingHooks.gchandleFree", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"ObjectScriptingHooks.setCachedPtrOnWrapper", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"ObjectScriptingHooks.setInstanceIDOnWrapper", kStartup, "Runtime/Scripting/ScriptingObjectWrapper.cpp"},
    {"GarbageCollectorScriptHooks.begin", kStartup, "Runtime/Misc/GarbageCollectScriptObjects.cpp"},
    {"GarbageCollectorScriptHooks.markBehaviour", kStartup, "Runtime/Misc/GarbageCollectScriptObjects.cpp"},
    {"GarbageCollectorScriptHooks.markFromStatics", kStartup, "Runtime/Misc/GarbageCollectScriptObjects.cpp"},
    {"GarbageCollectorScriptHooks.end", kStartup, "Runtime/Misc/GarbageCollectScriptObjects.cpp"},
    {"GarbageCollectorScriptHooks.willUnloadScriptableObject", kStartup, "Classes/PlayerStartup.cpp"},

    // Player-loop slots the modules fill.
    {"PlayerLoopCallbacks.PhysicsFixedUpdate", kStartup, "Runtime/Dynamics/PhysicsManager.cpp"},
    {"PlayerLoopCallbacks.PhysicsUpdate", kStartup, "Runtime/Dynamics/PhysicsManager.cpp"},
    {"PlayerLoopCallbacks.PhysicsRefreshWhenPaused", kStartup, "Runtime/Dynamics/PhysicsManager.cpp"},
    {"PlayerLoopCallbacks.PhysicsSkinnedClothUpdate", kStartup, "Runtime/Dynamics/PhysicsManager.cpp"},
    {"PlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition", kStartup, "Runtime/Dynamics/PhysicsManager.cpp"},
    {"PlayerLoopCallbacks.Physics2DUpdate", kStartup, "Runtime/Physics2D/Physics2DManager.cpp"},
    {"PlayerLoopCallbacks.Physics2DFixedUpdate", kStartup, "Runtime/Physics2D/Physics2DManager.cpp"},
    {"PlayerLoopCallbacks.LegacyFixedAnimationUpdate", kStartup, "Runtime/Animation/AnimationManager.cpp"},
    {"PlayerLoopCallbacks.LegacyAnimationUpdate", kStartup, "Runtime/Animation/AnimationManager.cpp"},
    {"PlayerLoopCallbacks.CanvasManagerEmitWorldGeometry", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.CanvasManagerRenderOverlays", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.UpdateCanvasRectTransform", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.AlignCanvasRectTransformWithCamera", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.WillRenderCanvases", kStartup, "Runtime/UI/CanvasManager.cpp"},
    {"PlayerLoopCallbacks.TextRenderingGarbageCollect", kStartup, "Runtime/TextRendering/TextRenderingModule.cpp"},
    {"PlayerLoopCallbacks.ParticleSystemBeginUpdateAll", kStartup, "Runtime/ParticleSystem/ParticleSystemManager.cpp"},
    {"PlayerLoopCallbacks.ParticleSystemEndUpdateAll", kStartup, "Runtime/ParticleSystem/ParticleSystemManager.cpp"},
    {"PlayerLoopCallbacks.DirectorUpdate", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorLateUpdate", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorFixedUpdate", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorUpdateAnimationBegin", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorUpdateAnimationEnd", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorFixedUpdatePostPhysics", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorRenderImage", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorAdvanceTime", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.DirectorFixedAdvanceTime", kStartup, "Runtime/Director/Core/DirectorManager.cpp"},
    {"PlayerLoopCallbacks.WindUpdate", kStartup, "Runtime/Terrain/SpeedTreeWind.cpp"},
    {"PlayerLoopCallbacks.UpdateEnlightenRuntimeManager", kStartup, "Runtime/GI/Enlighten/EnlightenRuntimeManager.cpp"},
    {"PlayerLoopCallbacks.IMGUIRenderOverlays", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
    {"PlayerLoopCallbacks.IMGUISendQueuedEvents", kStartup, "Runtime/IMGUI/IMGUIModule.cpp"},
};
// clang-format on

// The hook tables whose entries are install points of their own (the struct and its header).
const std::pair<const char*, const char*> kTables[] = {
    {"CameraRenderHooks", "Runtime/Camera/CameraRenderHooks.h"},
    {"LightHooks", "Runtime/Camera/LightManager.h"},
    {"ScriptCameraServices", "Runtime/Export/Graphics/CameraInternalCalls.h"},
    {"ScriptDrawingServices", "Runtime/Export/Graphics/ScriptDrawingServices.h"},
    {"ProbeRendererHooks", "Runtime/Camera/ProbeRendererHooks.h"},
    {"GfxDeviceResourceHooks", "Runtime/GfxDevice/GfxDeviceResourceHooks.h"},
    {"RenderTextureCameraHooks", "Runtime/Graphics/RenderTextureCameraHooks.h"},
    {"GrabPassServices", "Runtime/Shaders/ShaderImpl/Pass.h"},
    {"CameraRegistry", "Runtime/Camera/Camera.h"},
    {"ShaderHooks", "Runtime/Shaders/ShaderImpl/ShaderHooks.h"},
    {"ObjectScriptingHooks", "Runtime/BaseClasses/ObjectServices.h"},
    {"GarbageCollectorScriptHooks", "Runtime/Misc/GarbageCollectSharedAssets.h"},
};

bool Set(const void* p) { return p != nullptr; }
template <class F>
bool SetFn(F f)
{
    return f != nullptr;
}

// What a running player can be asked about: whether the point is filled now.
std::map<std::string, std::function<bool()>> Probes()
{
    std::map<std::string, std::function<bool()>> probes;
#define KORVO_FIELD(table, getter, field) probes[#table "." #field] = [] { return SetFn(getter().field); }
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderLoop);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, cleanupAfterRenderLoop);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, prepareImageFilters);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, imageFiltersFinalTarget);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, imageFiltersBeforeOpaqueTarget);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, hasOpaqueImageFilters);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderImageFilters);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, blit);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, changeImageFilter);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderFlareLayer);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderGUILayer);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, skyboxMaterial);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderSkybox);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderSceneDepthPass);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderSceneShaderReplacement);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, depthNormalsShader);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, clearCameraIntermediateRenderers);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, clearSceneIntermediateRenderers);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, cullingGroupsCullAndSendEvents);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, shouldUseShadows);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, executeCameraEvent);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, releaseCommandBufferTargets);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderPathLacksLoop);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, reflectionProbesUpdate);
    KORVO_FIELD(CameraRenderHooks, GetCameraRenderHooks, renderGIOverlays);
    KORVO_FIELD(LightHooks, GetLightHooks, addHalo);
    KORVO_FIELD(LightHooks, GetLightHooks, updateHalo);
    KORVO_FIELD(LightHooks, GetLightHooks, deleteHalo);
    KORVO_FIELD(LightHooks, GetLightHooks, addFlare);
    KORVO_FIELD(LightHooks, GetLightHooks, updateFlare);
    KORVO_FIELD(LightHooks, GetLightHooks, deleteFlare);
    KORVO_FIELD(LightHooks, GetLightHooks, haloStrength);
    KORVO_FIELD(LightHooks, GetLightHooks, flareStrength);
    KORVO_FIELD(LightHooks, GetLightHooks, flareFadeSpeed);
    KORVO_FIELD(ScriptCameraServices, GetScriptCameraServices, standaloneRender);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, blit);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, blitMaterial);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, blitMultiTap);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, drawGUITexture);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, clearWithSkybox);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, loadPixelMatrix);
    KORVO_FIELD(ScriptDrawingServices, GetScriptDrawingServices, setGLViewport);
    KORVO_FIELD(ProbeRendererHooks, GetProbeRendererHooks, render);
    KORVO_FIELD(ProbeRendererHooks, GetProbeRendererHooks, convolve);
    KORVO_FIELD(ProbeRendererHooks, GetProbeRendererHooks, cubemapBlend);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, releaseSharedMeshData);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, releaseSharedTextureData);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, asyncResourceUpload);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, syncAsyncResourceUpload);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, reloadTextures);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, releaseRenderTextures);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, initializeRenderTextureMap);
    KORVO_FIELD(GfxDeviceResourceHooks, GetGfxDeviceResourceHooks, setBackBufferActive);
    KORVO_FIELD(RenderTextureCameraHooks, GetRenderTextureCameraHooks, currentCameraViewport);
    KORVO_FIELD(RenderTextureCameraHooks, GetRenderTextureCameraHooks, currentCameraRect);
    KORVO_FIELD(RenderTextureCameraHooks, GetRenderTextureCameraHooks, renderSurfaceDestroyed);
    KORVO_FIELD(RenderTextureCameraHooks, GetRenderTextureCameraHooks, renderTextureDestroyed);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, grabSize);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, takeTexture);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, releaseTexture);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, releaseFrameTextures);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, capture);
    KORVO_FIELD(GrabPassServices, Vistrel::GetGrabPassServices, publish);
    KORVO_FIELD(CameraRegistry, GetCameraRegistry, add);
    KORVO_FIELD(CameraRegistry, GetCameraRegistry, remove);
    KORVO_FIELD(CameraRegistry, GetCameraRegistry, contains);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, getDefault);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, markShaderHasErrors);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, markShaderStateNotSupported);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, findShader);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, getBlobData);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, ownerName);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, isOwnerPersistent);
    KORVO_FIELD(ShaderHooks, Vistrel::GetShaderHooks, ownerInstanceID);
    KORVO_FIELD(ObjectScriptingHooks, GetObjectScriptingHooks, gchandleNew);
    KORVO_FIELD(ObjectScriptingHooks, GetObjectScriptingHooks, gchandleFree);
    KORVO_FIELD(ObjectScriptingHooks, GetObjectScriptingHooks, setCachedPtrOnWrapper);
    KORVO_FIELD(ObjectScriptingHooks, GetObjectScriptingHooks, setInstanceIDOnWrapper);
    KORVO_FIELD(GarbageCollectorScriptHooks, GetGarbageCollectorScriptHooks, begin);
    KORVO_FIELD(GarbageCollectorScriptHooks, GetGarbageCollectorScriptHooks, markBehaviour);
    KORVO_FIELD(GarbageCollectorScriptHooks, GetGarbageCollectorScriptHooks, markFromStatics);
    KORVO_FIELD(GarbageCollectorScriptHooks, GetGarbageCollectorScriptHooks, end);
    KORVO_FIELD(GarbageCollectorScriptHooks, GetGarbageCollectorScriptHooks, willUnloadScriptableObject);
#undef KORVO_FIELD
    for (int slot = 0; slot < kPlayerLoopCallbackCount; ++slot)
    {
        const std::string name = GetPlayerLoopCallbackName(slot);
        if (!name.empty())
            probes["PlayerLoopCallbacks." + name] = [slot] {
                return reinterpret_cast<void (* const*)()>(&gPlayerLoopCallbacks)[slot] != nullptr;
            };
    }
    probes["SetGfxClientDeviceFactory"] = [] { return SetFn(GetGfxClientDeviceFactory()); };
    probes["InstallProceduralMaterials"] = [] { return GetSubstanceSystemPtr() != nullptr; };
    probes["SetBehaviourCoroutineQuery"] = [] { return SetFn(GetBehaviourCoroutineQuery()); };
    probes["SetMouseEventCameras"] = [] { return Set(ReravUveruv::GetMouseEventCameras()); };
    probes["SetPlayerLoopServices"] = [] { return &GetPlayerLoopServices() == &GetEnginePlayerLoopServices(); };
    probes["SetITextRendering"] = [] { return Set(TextRendering::GetITextRendering()); };
    probes["SetIAudio"] = [] { return Set(GetIAudio()); };
    probes["SetIPhysics"] = [] { return Set(GetIPhysics()); };
    probes["SetIPhysics2D"] = [] { return Set(GetIPhysics2D()); };
    probes["SetRaycastInterface"] = [] { return Set(GetRaycastInterface()); };
    probes["SetIAnimation"] = [] { return Set(GetIAnimation()); };
    probes["SetIAnimationStateNetworkProvider"] = [] { return Set(GetIAnimationStateNetworkProvider()); };
    probes["SetIParticleSystem"] = [] { return Set(GetIParticleSystem()); };
    probes["SetIEnlighten"] = [] { return Set(GetIEnlighten()); };
    probes["SetIIMGUI"] = [] { return Set(GetIIMGUI()); };
    return probes;
}

// [SECTION] The child: the player's start-up, then one report at the first frame.
int s_ReportFd = -1;

void ReportAtFirstFrame(int, double)
{
    std::string report;
    for (const auto& probe : Probes())
        report += probe.first + (probe.second() ? " 1\n" : " 0\n");
    (void)!write(s_ReportFd, report.data(), report.size());
    close(s_ReportFd);
    _exit(0);
}

std::string SelfPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return std::string(buffer, n > 0 ? size_t(n) : 0);
}

// The child's report: name → filled; empty when the child did not report.
std::map<std::string, bool> RunPlayerAndReport()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const std::string home = korvotest::MakeTempDir("install-points-home");
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        setenv("KORVO_INSTALL_POINTS_REPORT", fd.c_str(), 1);
        setenv("KORVO_INSTALL_POINTS_HOME", home.c_str(), 1);
        const std::string self = SelfPath();
        execl(self.c_str(), self.c_str(), "--gtest_filter=InstallPointsChild.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof(chunk))) > 0)
        text.append(chunk, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::map<std::string, bool> report;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            report[line.substr(0, space)] = line.substr(space + 1) == "1";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return report;
}

// [SECTION] The source scan
void ListHeaders(const std::string& folder, std::vector<std::string>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR)
            ListHeaders(path, out);
        else if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
            out.push_back(path);
    }
    closedir(dir);
}

// The install points the headers declare: seam setters and Install functions by name, the entries
// of the hook tables and the player-loop slots.
std::set<std::string> DeclaredInstallPoints(const std::string& root)
{
    // SetI<Interface> setters install; SetIK... names inverse kinematics.
    static const std::regex kFunction(
        R"(^[A-Za-z_:<>&*, ]*?\b((Set\w*(Hook|Hooks|Services|Factory|Cameras|Constructor|Query|Invoker|Function|)"
        R"(Callback|Callbacks|Handler|Observer|Provider|Interface|Delivery|Rasterizer|Matcher|Shell|Reporter|Marks|)"
        R"(Lookup|Encoder))|SetI(?!K)[A-Z]\w*|Install[A-Z]\w*)\s*\()");
    std::set<std::string> points;
    for (const char* top : {"Runtime", "Platform", "PlatformDependent", "Classes"})
    {
        std::vector<std::string> headers;
        ListHeaders(root + "/" + top, headers);
        for (const std::string& header : headers)
        {
            const std::string text = korvotest::ReadFileBytes(header);
            size_t at = 0;
            while (at < text.size())
            {
                size_t end = text.find('\n', at);
                if (end == std::string::npos)
                    end = text.size();
                const std::string line = text.substr(at, end - at);
                at = end + 1;
                if (line.find_first_not_of(" \t") != std::string::npos &&
                    line.compare(line.find_first_not_of(" \t"), 2, "//") == 0)
                    continue;
                std::smatch m;
                if (std::regex_search(line, m, kFunction) && m[1].str().find("ForTests") == std::string::npos)
                    points.insert(m[1].str());
            }
        }
    }
    static const std::regex kField(R"(\(\s*\*\s*(\w+)\s*\))");
    for (const auto& table : kTables)
    {
        const std::string text = korvotest::ReadFileBytes(root + "/" + table.second);
        const size_t begin = text.find(std::string("struct ") + table.first + "\n{");
        const size_t end = text.find("\n};", begin);
        if (begin == std::string::npos || end == std::string::npos)
        {
            points.insert(std::string(table.first) + ".<not found in " + table.second + ">");
            continue;
        }
        const std::string body = text.substr(begin, end - begin);
        for (auto it = std::sregex_iterator(body.begin(), body.end(), kField); it != std::sregex_iterator(); ++it)
            points.insert(std::string(table.first) + "." + (*it)[1].str());
    }
    for (int slot = 0; slot < kPlayerLoopCallbackCount; ++slot)
        if (GetPlayerLoopCallbackName(slot)[0] != '\0')
            points.insert(std::string("PlayerLoopCallbacks.") + GetPlayerLoopCallbackName(slot));
    return points;
}

std::string NotDoneYet(const std::string& root)
{
    const std::string readme = korvotest::ReadFileBytes(root + "/README.md");
    const size_t begin = readme.find("## Not done yet");
    return begin == std::string::npos ? std::string() : readme.substr(begin);
}

// The point's own name: the function, or a table's entry.
std::string ShortName(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}
} // namespace

// Run only as the child of the test below.
TEST(InstallPointsChild, ReportsAfterThePlayersStartUp)
{
    const char* fd = getenv("KORVO_INSTALL_POINTS_REPORT");
    if (fd == nullptr)
        GTEST_SKIP() << "runs as the child of InstallPoints.EveryPointIsListedAndFilledWhereItsSubsystemExists";
    s_ReportFd = atoi(fd);
    KorvoInstallPlayer();
    SetPlayerLoopFrameCallback(&ReportAtFirstFrame);
    SetPlatformExitHook([](int status) { _exit(status == 0 ? 3 : status); }); // ended without a frame
    const std::string home = getenv("KORVO_INSTALL_POINTS_HOME");
    const std::string self = SelfPath();
    const char* argv[] = {self.c_str(), "--home", home.c_str(), "--frames", "3", "--virtual-clock", "-batchmode", nullptr};
    const int argc = int(sizeof(argv) / sizeof(argv[0])) - 1;
    HeadlessRunOptions options;
    std::string error;
    PrepareHeadlessDevice(argc, argv, options, error, false);
    _exit(KorvoPlayerMain(argc, const_cast<char**>(argv)) == 0 ? 4 : 5);
}

TEST(InstallPoints, EveryPointIsListedAndFilledWhereItsSubsystemExists)
{
    const std::string root = korvotest::SourceDir();
    std::set<std::string> listed;
    for (const Point& point : kPoints)
        EXPECT_TRUE(listed.insert(point.name).second) << point.name << " is listed twice";

    // The table and the headers agree.
    const std::set<std::string> declared = DeclaredInstallPoints(root);
    for (const std::string& name : declared)
        EXPECT_TRUE(listed.count(name)) << name << " is an install point the table does not list";
    for (const std::string& name : listed)
        EXPECT_TRUE(declared.count(name)) << name << " is listed but no header declares it";

    // Installers install; waiting points are named in the README.
    const std::string notDone = NotDoneYet(root);
    ASSERT_FALSE(notDone.empty()) << "README.md has no \"Not done yet\"";
    for (const Point& point : kPoints)
    {
        const std::string name = ShortName(point.name);
        if (point.kind == kStartup)
        {
            const std::string source = korvotest::ReadFileBytes(root + "/" + point.by);
            ASSERT_FALSE(source.empty()) << point.name << ": no installer source " << point.by;
            const std::regex use("\\b" + name + "\\s*(\\(|=[^=])");
            EXPECT_TRUE(std::regex_search(source, use)) << point.by << " does not install " << point.name;
        }
        if (point.kind == kWaits)
            EXPECT_TRUE(notDone.find("`" + name + "`") != std::string::npos)
                << point.name << " waits for " << point.by << " but README's \"Not done yet\" does not name it";
    }

    // After the player's start-up every start-up point it can be asked about is filled, and no
    // waiting one is.
    const std::map<std::string, bool> report = RunPlayerAndReport();
    ASSERT_FALSE(report.empty()) << "the player's start-up did not reach its first frame";
    for (const Point& point : kPoints)
    {
        auto found = report.find(point.name);
        if (found == report.end())
            continue;
        if (point.kind == kStartup)
            EXPECT_TRUE(found->second) << point.name << " is not filled after start-up (by " << point.by << ")";
        if (point.kind == kWaits)
            EXPECT_FALSE(found->second) << point.name << " is filled: it no longer waits for " << point.by;
    }
    for (const auto& entry : report)
        EXPECT_TRUE(listed.count(entry.first)) << entry.first << " is asked about but not listed";
}
