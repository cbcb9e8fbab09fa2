#include "Runtime/SceneManager/EnginePlayerLoopServices.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Shader.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

void EnginePlayerLoopServices::AsyncUploadTimeSlicedUpdate()
{
    if (AsyncUploadManager* manager = GetAsyncUploadManagerPtr())
        manager->TimeSlicedUpdate();
}

void EnginePlayerLoopServices::DelayedCallUpdate(int mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(mask);
}

void EnginePlayerLoopServices::FixedBehaviourUpdate() { GetFixedBehaviourManager().Update(); }
void EnginePlayerLoopServices::BehaviourUpdate() { GetBehaviourManager().Update(); }
void EnginePlayerLoopServices::LateBehaviourUpdate() { GetLateBehaviourManager().Update(); }

void EnginePlayerLoopServices::ExecuteOneJobInMainThread() { ::ExecuteOneJobInMainThread(); }

// The background workers' main-thread steps. The job queue's main-thread groups are not run here:
// the frame runs one of them later, with ExecuteOneJobInMainThread.
void EnginePlayerLoopServices::ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* background = GetBackgroundJobQueuePtr())
        background->ExecuteMainThreadJobs();
}

void EnginePlayerLoopServices::UpdateAllWebStreams() { KorvoWebStream::UpdateAllKorvoWebStreams(); }

// Nothing is queued before the preload manager is created.
void EnginePlayerLoopServices::UpdatePreloading()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->UpdatePreloading();
}

void EnginePlayerLoopServices::RenderBufferGarbageCollect(int framesUnused)
{
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->GarbageCollect(framesUnused);
}

// Without a substance system (the player creates one once graphics start) the step is skipped.
bool EnginePlayerLoopServices::HasSubstanceSystem() { return GetSubstanceSystemPtr() != nullptr; }
void EnginePlayerLoopServices::SubstanceSystemUpdate(bool skipAnimation)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->Update(skipAnimation);
}
void EnginePlayerLoopServices::UpdateAllRenderers() { RenderManager::UpdateAllRenderers(); }

void EnginePlayerLoopServices::RenderOffscreenCameras() { GetRenderManager().RenderOffscreenCameras(); }

void EnginePlayerLoopServices::SetBackBufferActive()
{
    if (IsGfxDevice())
        RenderTexture::SetActive(nullptr);
}

void EnginePlayerLoopServices::RenderCameras(int display) { GetRenderManager().RenderCameras(display); }

void EnginePlayerLoopServices::BatchModeUpdate() { GetRenderManager().BatchModeUpdate(); }

void EnginePlayerLoopServices::RendererSceneNotifyInvisible() { Korvo::GetRendererScene().NotifyInvisible(); }

void EnginePlayerLoopServices::RendererSceneClearIntermediateRenderers()
{
    Korvo::GetRendererScene().ClearIntermediateRenderers();
}

void EnginePlayerLoopServices::UpdateAllSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender);
}

int EnginePlayerLoopServices::DynamicVBONextFrame() { return int(DynamicVBO::NextFrame()); }

void EnginePlayerLoopServices::HandleShadersWithErrors() { Shader::HandleShadersWithErrors(); }

void EnginePlayerLoopServices::ProcessInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
}

bool EnginePlayerLoopServices::GetTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input && input->GetTextFieldInput();
}

void EnginePlayerLoopServices::ResetInputAxes()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInputAxes();
}

bool EnginePlayerLoopServices::UsesOnMouseEvents()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->GetUsesOnMouseEvents();
}

void EnginePlayerLoopServices::SendMouseEvents()
{
    if (GetZamoManagerPtr() == nullptr)
        return;
    const ScriptingMethod method = GetCoreScriptingClasses().doSendMouseEvents;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddInt(1);
    invocation.Invoke();
}

namespace
{
void (*s_QueuedScriptLogDelivery)() = nullptr;
void (*s_SendMessageDelivery)() = nullptr;
void (*s_GameCenterDelivery)() = nullptr;
}

void SetGameCenterCallbackDelivery(void (*deliver)()) { s_GameCenterDelivery = deliver; }

void EnginePlayerLoopServices::ExecuteGameCenterCallbacks()
{
    if (s_GameCenterDelivery)
        s_GameCenterDelivery();
}

void SetScriptMessageDelivery(void (*queuedLogMessages)(), void (*sendMessages)())
{
    s_QueuedScriptLogDelivery = queuedLogMessages;
    s_SendMessageDelivery = sendMessages;
}

void EnginePlayerLoopServices::DeliverQueuedScriptLogMessages()
{
    if (s_QueuedScriptLogDelivery)
        s_QueuedScriptLogDelivery();
}

void EnginePlayerLoopServices::ProcessSendMessages()
{
    if (s_SendMessageDelivery)
        s_SendMessageDelivery();
}

void EnginePlayerLoopServices::ScriptSafePoint()
{
    ScriptRuntime::SafePoint();
}

EnginePlayerLoopServices& GetEnginePlayerLoopServices()
{
    static EnginePlayerLoopServices s_Services;
    return s_Services;
}

void EnginePlayerLoopServices::NetworkUpdate()
{
    // The slot is read again for the second manager: the first one's update may have changed it.
    for (int slot : {kNetworkManager, kMasterServerInterface})
        if (GameManager* manager = dynamic_cast<GameManager*>(GetGameManagerIfExists(slot)))
            manager->NetworkUpdate();
}
