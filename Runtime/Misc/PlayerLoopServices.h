#pragma once
// The frame's steps that belong to subsystems not built in this tree yet, in the order the frame
// calls them. Each subsystem installs its side with SetPlayerLoopServices (or the frame calls it
// directly once it lands); the null services do nothing and answer "nothing there": no quality
// settings, no text field, no mouse events, one active display (0). Tests install a recorder.
// The frame's game time is the time layer's (Runtime/Input/PlayerLoopTime.h).

#include "Runtime/Input/PlayerLoopTime.h"

// The delayed-call passes of the frame.
enum DelayedCallMask
{
    kCallInFixedStep = 1,
    kCallInFrame = 2,     // coroutines and invokes, after Update and after LateUpdate
    kCallAtFrameBegin = 4,
    kCallAtFrameEnd = 32, // coroutines waiting for the end of the frame
};

class PlayerLoopServices
{
public:
    virtual ~PlayerLoopServices() {}

    // First in the frame: log entries other threads queued for the scripts' log events.
    virtual void DeliverQueuedScriptLogMessages() {}

    // Loading, uploads and background jobs.
    virtual void AsyncUploadTimeSlicedUpdate() {}
    virtual void ExecuteMainThreadJobs() {} // completion steps of finished background jobs
    virtual void UpdateAllWebStreams() {}
    virtual void UpdatePreloading() {}

    // Renderers, cameras and render buffers.
    virtual void RendererSceneNotifyInvisible() {}
    virtual void RenderBufferGarbageCollect(int framesUnused) {}
    virtual bool HasSubstanceSystem() { return false; }
    virtual void SubstanceSystemUpdate(bool) {}
    virtual void UpdateAllRenderers() {}
    virtual void UpdateAllSkinnedMeshes() {} // update type 1, no list
    virtual void RenderOffscreenCameras() {}
    virtual void SetBackBufferActive() {} // the back buffer as the active render target
    virtual void RenderCameras(int display) {}
    virtual void BatchModeUpdate() {}
    virtual void RendererSceneClearIntermediateRenderers() {}
    virtual int DynamicVBONextFrame() { return 0; }
    virtual void HandleShadersWithErrors() {}

    // Input and platform services (the input manager's frame end, its mouse position and the GUI
    // events are the input layer's own: Runtime/Interfaces/IInputManager.h).
    virtual void ProcessInput() {}
    virtual bool GetTextFieldInput() { return false; }
    virtual void ResetInputAxes() {}
    virtual void ExecuteGameCenterCallbacks() {}

    // Scripts, delayed calls and update managers.
    virtual void DelayedCallUpdate(int mask) {}
    virtual void FixedBehaviourUpdate() {}
    virtual void BehaviourUpdate() {}
    virtual void LateBehaviourUpdate() {}
    virtual bool UsesOnMouseEvents() { return false; } // the build settings' usesOnMouseEvents
    virtual void SendMouseEvents() {}                  // the scripts' DoSendMouseEvents(1)
    virtual void ProcessSendMessages() {}              // messages queued for scripts by native code
    virtual void UpdateManagerUpdate() {}
    virtual void ExecuteOneJobInMainThread() {}
    // Last in the frame: script objects released during the frame are freed.
    virtual void ScriptSafePoint() {}

    // The object model: whether the world plays (always, in this system), and the network
    // update of the network manager and the master-server interface (manager slots 13 and 14).
    virtual bool IsWorldPlaying() { return true; }
    virtual void NetworkUpdate() {}

    // Settings and displays.
    // The current quality level's vertical-sync count; false when no quality settings exist.
    virtual bool GetVSyncCount(int& count) { return false; }
    virtual int GetDisplayCount() { return 1; }
    virtual bool IsDisplayActive(int display) { return display == 0; }
};

void SetPlayerLoopServices(PlayerLoopServices* services); // null: the null services
PlayerLoopServices& GetPlayerLoopServices();
