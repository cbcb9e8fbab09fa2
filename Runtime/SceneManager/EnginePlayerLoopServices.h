#pragma once
// The frame's steps the engine's built services answer: the streamed texture upload slice, delayed
// calls, the behaviour managers' passes, the job system's main-thread work, the web streams, the
// preload queue, the scripts' mouse events, the temporary render textures' collection, the renderers' update, the skinning pass, the dynamic
// geometry buffer's frame, the broken shaders, the render manager's camera passes, the network
// managers' update and the script runtime's safe point at the frame's end. Everything
// else keeps the null defaults.

#include "Runtime/Misc/PlayerLoopServices.h"

class EnginePlayerLoopServices : public PlayerLoopServices
{
public:
    // The upload manager's slice; skipped while there is no manager.
    void AsyncUploadTimeSlicedUpdate() override;
    // Skipped while no delayed-call manager is in the manager context.
    void DelayedCallUpdate(int mask) override;
    void FixedBehaviourUpdate() override;
    void BehaviourUpdate() override;
    void LateBehaviourUpdate() override;
    // One main-thread job of the job queue; nothing before the job system exists.
    void ExecuteOneJobInMainThread() override;
    // The background job queue's main-thread steps; nothing before that queue exists.
    void ExecuteMainThreadJobs() override;
    // The progressive bundle downloads, just before the loading queue's update.
    void UpdateAllWebStreams() override;
    // Skipped while no preload manager exists.
    void UpdatePreloading() override;
    // The temporary render texture pool's collection (15 once a frame, 0 after a scene load);
    // skipped while there is no pool.
    void RenderBufferGarbageCollect(int framesUnused) override;
    // The renderers' scene nodes, once a frame, through the render manager.
    bool HasSubstanceSystem() override;
    void SubstanceSystemUpdate(bool skipAnimation) override;
    void UpdateAllRenderers() override;
    // The render manager: the off-screen cameras (then the reflection probes' step), the cameras of
    // one display, and the batch-mode frame that renders nothing.
    void RenderOffscreenCameras() override;
    void SetBackBufferActive() override;
    void RenderCameras(int display) override;
    void BatchModeUpdate() override;
    // Became-invisible for the renderers no camera saw during the frame that ended.
    void RendererSceneNotifyInvisible() override;
    // After present: the renderer scene's one-frame renderers go.
    void RendererSceneClearIntermediateRenderers() override;
    // The skinning pass over the visible skinned renderers.
    void UpdateAllSkinnedMeshes() override;
    // Advances the dynamic geometry buffer's frame; the device then swaps its buffers with it.
    int DynamicVBONextFrame() override;
    // The shaders found broken while drawing are reduced or reset to the error shader.
    void HandleShadersWithErrors() override;
    // The input manager's frame update, text-field flag and axis reset; skipped without one.
    void ProcessInput() override;
    bool GetTextFieldInput() override;
    void ResetInputAxes() override;
    // The build settings' usesOnMouseEvents; false before the settings exist.
    bool UsesOnMouseEvents() override;
    // The scripts' SendMouseEvents.DoSendMouseEvents(1); skipped while no script manager is loaded.
    void SendMouseEvents() override;
    // The script side's deliveries, installed with the internal calls (SetScriptMessageDelivery).
    void DeliverQueuedScriptLogMessages() override;
    void ProcessSendMessages() override;
    // The Game Center result queue's one entry per frame (SetGameCenterCallbackDelivery).
    void ExecuteGameCenterCallbacks() override;
    // The script runtime's safe point at the frame's end.
    void ScriptSafePoint() override;
    // The network update of the managers in slots 13 and 14, in that order, each if it exists.
    void NetworkUpdate() override;
};

// The functions the two deliveries run: the log entries other threads queued for the scripts' log
// events, and the messages native code queued for scripts. Null: nothing.
void SetScriptMessageDelivery(void (*queuedLogMessages)(), void (*sendMessages)());

// The function the frame's Game Center step runs; null: nothing.
void SetGameCenterCallbackDelivery(void (*deliver)());

EnginePlayerLoopServices& GetEnginePlayerLoopServices();
