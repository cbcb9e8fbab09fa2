#include "Runtime/UI/CanvasManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <tuple>

namespace UI
{
namespace
{
CanvasManager* s_CanvasManager = nullptr;

void SetGUIZTestMode(float mode)
{
    static const Vistrel::FastPropertyName kZTestMode("korvo_GUIZTestMode");
    g_SharedPassContext.properties.SetFloat(kZTestMode, mode, false);
}

// Groups the list by render mode, then orders within the group: camera canvases by falling plane
// distance, overlays by rising sorting order; world canvases keep their relative order.
std::tuple<int, float> CanvasSortKey(const Canvas* canvas)
{
    const Canvas::RenderMode mode = canvas->GetRenderMode();
    switch (mode)
    {
    case Canvas::kScreenSpaceCamera:
        return {int(mode), -canvas->GetPlaneDistance()};
    case Canvas::kScreenSpaceOverlay:
        return {int(mode), float(canvas->GetSortingOrder())};
    default:
        return {int(mode), 0.0f};
    }
}

void ForwardEmitWorldGeometry()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->EmitWorldGeometry();
}
void ForwardEmitScreenSpaceCameraGeometry()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->EmitScreenSpaceCamerasGeometry();
}
void ForwardRenderOverlays(int display)
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->RenderOverlays(display);
}
void ForwardUpdateCanvasRectTransform()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->UpdateCanvasRectTransform();
}
void ForwardAlignCanvasRectTransformWithCamera()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->AlignCanvasRectTransformWithCamera();
}
void ForwardWillRenderCanvases()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->WillRenderCanvases();
}
} // namespace

bool CompareFunc(const Canvas* a, const Canvas* b)
{
    const Canvas::RenderMode mode = a->GetRenderMode();
    if (mode != b->GetRenderMode())
        return false;
    if (mode == Canvas::kScreenSpaceCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (mode == Canvas::kScreenSpaceOverlay)
        return a->GetSortingOrder() < b->GetSortingOrder();
    return false;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas->GetRenderMode() != Canvas::kScreenSpaceOverlay)
    {
        m_Canvases.push_back(canvas);
        return;
    }
    const int order = canvas->GetSortingOrder();
    auto it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                           [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_Canvases.insert(it, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (it != m_Canvases.end())
        m_Canvases.erase(it);
    m_DirtyRenderers.erase(canvas);
}

int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return int(it - m_Canvases.begin());
}

void CanvasManager::MarkAllCanvasesDirty()
{
    for (Canvas* canvas : m_Canvases)
    {
        canvas->SetDirty(Canvas::kOrderDirty);
        canvas->MarkAllNestedCanvasesDirty();
    }
}

void CanvasManager::SortList()
{
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return CanvasSortKey(a) < CanvasSortKey(b); });
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObjectPtr()->IsActive())
        return;
    DirtyList& list = m_DirtyRenderers[canvas];
    const auto place = std::lower_bound(list.begin(), list.end(), renderer);
    if (place == list.end() || *place != renderer)
        list.insert(place, renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    DirtyList& list = it->second;
    const auto place = std::lower_bound(list.begin(), list.end(), renderer);
    if (place != list.end() && *place == renderer)
        list.erase(place);
}

void CanvasManager::RemoveAllDirtyRenderers(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    m_DirtyRenderers.erase(canvas);
}

const CanvasManager::DirtyList* CanvasManager::GetDirtyRenderers(const Canvas* canvas) const
{
    auto it = m_DirtyRenderers.find(canvas);
    return it != m_DirtyRenderers.end() && !it->second.empty() ? &it->second : nullptr;
}

void CanvasManager::UpdateDirtyRenderers(JobFence& fence, Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end() || it->second.empty())
        return;
    // A sync may queue renderers again: take the list first. The two buffers trade places, so a
    // busy frame allocates nothing (a sync inside a sync starts a buffer of its own).
    DirtyList renderers = std::move(m_Syncing);
    renderers.clear();
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyElements(fence);
    renderers.clear();
    m_Syncing = std::move(renderers);
}

void CanvasManager::WillRenderCanvases()
{
    if (IsManagerContextAvailable(kZamoManager))
    {
        UIScriptingClasses& classes = GetUIScriptingClasses();
        if (UseModuleMethod(classes.sendWillRenderCanvases, "Canvas.SendWillRenderCanvases"))
        {
            ScriptingInvocation invocation(classes.sendWillRenderCanvases);
            ScriptingException* exception = nullptr;
            invocation.Invoke(&exception, false);
        }
    }
    // A listener may add or remove canvases: walk a copy.
    WalkCopy([](Canvas* canvas) { canvas->UpdateBatches(false); });
}

void CanvasManager::UpdateCanvasRectTransform()
{
    WalkCopy([](Canvas* canvas) { canvas->UpdateCanvasRectTransform(false); });
}

void CanvasManager::WalkCopy(void (*step)(Canvas*))
{
    // The copy's buffer is kept from frame to frame; a walk inside a walk takes one of its own.
    CanvasList canvases = std::move(m_Walk);
    canvases.assign(m_Canvases.begin(), m_Canvases.end());
    for (Canvas* canvas : canvases)
        step(canvas);
    canvases.clear();
    m_Walk = std::move(canvases);
}

void CanvasManager::AlignCanvasRectTransformWithCamera()
{
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == Canvas::kScreenSpaceCamera)
            canvas->AlignCanvasRectTransformWithCamera();
}

void CanvasManager::RenderOverlays(int display)
{
    if (IsGfxDevice())
    {
        const ScreenManager& screen = GetScreenManager();
        GfxDevice& device = GetGfxDevice();
        RectInt viewport = RectfToRectInt(Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight())));
        ApplyViewportOffsetIfNeeded(device, viewport);
        device.SetViewport(viewport);
    }
    SetGUIZTestMode(8.0f);
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetTargetDisplay() == display && canvas->GetRenderMode() == Canvas::kScreenSpaceOverlay)
            canvas->RenderOverlays();
}

void CanvasManager::EmitScreenSpaceCamerasGeometry()
{
    SetGUIZTestMode(4.0f);
    int sequence = 0;
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == Canvas::kScreenSpaceCamera)
            canvas->EmitWorldGeometry(canvas->GetCamera(), sequence, false);
}

void CanvasManager::EmitWorldGeometry()
{
    SetGUIZTestMode(4.0f);
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    const RenderManager::CameraList offscreen = renderManager->GetOffscreenCameraList();
    const RenderManager::CameraList onscreen = renderManager->GetOnscreenCameraList();
    int sequence = 0;
    for (Canvas* canvas : m_Canvases)
    {
        if (canvas->GetRenderMode() != Canvas::kWorldSpace)
            continue;
        for (const PPtr<Camera>& camera : offscreen)
            canvas->EmitWorldGeometry(camera, sequence, false);
        for (const PPtr<Camera>& camera : onscreen)
            canvas->EmitWorldGeometry(camera, sequence, false);
    }
}

void CanvasManager::EmitGeometryForCamera(Camera* camera)
{
    SetGUIZTestMode(4.0f);
    int sequence = 0;
    for (Canvas* canvas : m_Canvases)
    {
        const Canvas::RenderMode mode = canvas->GetRenderMode();
        if (mode == Canvas::kWorldSpace || (mode == Canvas::kScreenSpaceCamera && canvas->GetCamera() == camera))
            canvas->EmitWorldGeometry(camera, sequence, true);
    }
}

CanvasManager* GetCanvasManagerPtr() { return s_CanvasManager; }

CanvasManager& GetCanvasManager() { return *s_CanvasManager; }

void EmitDataForCamera(Camera* camera)
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->EmitGeometryForCamera(camera);
}

void InitializeCanvasManager()
{
    if (s_CanvasManager == nullptr)
        s_CanvasManager = new CanvasManager();
    gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry = &ForwardEmitWorldGeometry;
    gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &ForwardEmitScreenSpaceCameraGeometry;
    gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &ForwardRenderOverlays;
    gPlayerLoopCallbacks.UpdateCanvasRectTransform = &ForwardUpdateCanvasRectTransform;
    gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &ForwardAlignCanvasRectTransformWithCamera;
    gPlayerLoopCallbacks.WillRenderCanvases = &ForwardWillRenderCanvases;
    GlobalCallbacks::Get().cameraStandaloneRender.Register(&EmitDataForCamera);
}

void CleanupCanvasManager()
{
    GlobalCallbacks::Get().cameraStandaloneRender.Unregister(&EmitDataForCamera);
    delete s_CanvasManager;
    s_CanvasManager = nullptr;
}

void UnloadAllCanvases()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfType(Canvas::GetClassIDStatic(), canvases, false);
    for (Object* canvas : canvases)
        static_cast<Canvas*>(canvas)->UnloadFromGfxDevice();
}
} // namespace UI
