#pragma once
// Engine-wide callback lists, addressed by position in one static registry that exists from
// program load (zero state: every list empty). Each list holds at most kMaxCallback functions and
// calls them in registration order. Lists without a registrant or run site here keep their place.

#include "Runtime/Core/Callbacks/CallbackArray.h"

#include <string>

class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class KorvoScene;
struct GarbageCollectorThreadState;
struct IndexList;
struct RendererCullData;

typedef void (*LogMessageCallback)(const std::string& message, const std::string& stackTrace, int logType,
                                   bool isMainThread);
typedef void (*SceneAwakeCallback)(int sceneHandle, AwakeFromLoadQueue& queue, int loadMode);
typedef void (*RendererCullingCallback)(BaseRenderer** renderers, int count, Camera* camera);

enum
{
    kGlobalCallbackListCount = 42,
    kRendererTypeCount = 11, // one culling-output list per renderer type, type t at position 28 + t
};

struct GlobalCallbacks
{
    static GlobalCallbacks& Get()
    {
        static GlobalCallbacks s_Instance;
        return s_Instance;
    }

    typedef CallbackArrayBase<void (*)()> Plain;

    Plain sceneLoaded;                                                      // 0: after a scene load completed
    Plain didReloadDomain;                                                  // 1
    CallbackArrayBase<void (*)(int sceneHandle)> didUnloadScene;            // 2
    Plain didDestroyWorld;                                                  // 3
    Plain loadingThreadTick;                                                // 4: before each loading operation
    CallbackArrayBase<SceneAwakeCallback> beforeSceneAwake;                 // 5
    CallbackArrayBase<SceneAwakeCallback> afterSceneAwake;                  // 6
    CallbackArrayBase<void (*)(GarbageCollectorThreadState&)> extraGarbageCollectionRoots; // 7
    Plain cleanupAfterLoad;                                                 // 8
    Plain beforeGfxDeviceInitialize;                                        // 9: first step of the device start-up
    Plain initializedPreloadedPlugins;                                      // 10
    Plain gfxDeviceCreated;                                                 // 11
    Plain initializedEngineGraphics;                                        // 12
    Plain shutdownBeforeCleanupAllObjects;                                  // 13
    Plain afterCleanupAllObjects;                                           // 14
    Plain unused15;                                                         // 15
    CallbackArrayBase<void (*)(const IndexList* casterLists, const RendererCullData* renderers)> shadowCasterCullingFinished; // 16: five lists each, once per shadow map
    Plain unused17, unused18;                                               // 17-18
    Plain audioConfigurationChanged;                                        // 19
    CallbackArrayBase<void (*)(bool paused)> playerPauseChanged;            // 20
    Plain beforePlayerCleanup;                                              // 21
    Plain unused22, unused23;                                               // 22-23
    Plain exitPlayMode;                                                     // 24
    CallbackArrayBase<void (*)(Camera* camera)> cameraRender;               // 25
    CallbackArrayBase<void (*)(Camera* camera)> cameraStandaloneRender;     // 26
    CallbackArrayBase<void (*)(const IndexList* visibleLists, const RendererCullData* renderers)> cullingOutputReady; // 27: five lists each
    CallbackArrayBase<RendererCullingCallback> rendererCullingOutputReady[kRendererTypeCount]; // 28-38
    CallbackArrayBase<LogMessageCallback> logMessage;                       // 39: every log entry
    CallbackArrayBase<void (*)(KorvoScene* previous, KorvoScene* next)> activeSceneChanged; // 40
    CallbackArrayBase<void (*)(int eventType)> gfxDeviceEvent;              // 41: native plug-in device events
};

// Every list has the same layout whatever its signature, so a position is an offset.
static_assert(sizeof(GlobalCallbacks) == kGlobalCallbackListCount * sizeof(GlobalCallbacks::Plain),
              "GlobalCallbacks must hold exactly 42 lists");
