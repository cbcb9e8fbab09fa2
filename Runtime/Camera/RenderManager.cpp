#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextureCameraHooks.h"

#include <algorithm>

namespace
{
RenderManager::OnRenderObjectInvoker s_Invoker = nullptr;

void RemoveAllIntermediateRenderersCallback() { RenderManager::RemoveAllIntermediateRenderers(); }

// Linking the render manager registers the cameras with it and tells them of destroyed render
// surfaces and textures (pointer stores, no construction).
struct RenderManagerHooksInstaller
{
    RenderManagerHooksInstaller()
    {
        CameraRegistry& registry = GetCameraRegistry();
        registry.add = [](Camera* camera) { GetRenderManager().AddCamera(camera); };
        registry.remove = [](Camera* camera) { GetRenderManager().RemoveCamera(camera); };
        registry.contains = [](const Camera* camera) { return GetRenderManager().HasCamera(camera); };
        RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        hooks.renderSurfaceDestroyed = [](RenderSurfaceBase* surface, RenderTexture* owner) {
            GetRenderManager().OnRenderSurfaceDestroyed(surface, owner);
        };
        hooks.renderTextureDestroyed = [](RenderTexture* texture) {
            GetRenderManager().OnRenderTextureDestroyed(texture);
        };
    }
} s_RenderManagerHooksInstaller;

RenderManager::CameraContainer Resolved(const RenderManager::CameraList& list)
{
    RenderManager::CameraContainer cameras;
    cameras.reserve(list.size());
    for (const PPtr<Camera>& entry : list)
        if (Camera* camera = entry.Resolve())
            cameras.push_back(camera);
    return cameras;
}
} // namespace

void RenderManager::InitializeClass()
{
    GetRenderManager();
    // Registered once however often the class starts.
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&RemoveAllIntermediateRenderersCallback);
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&RemoveAllIntermediateRenderersCallback);
}

void RenderManager::CleanupClass()
{
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&RemoveAllIntermediateRenderersCallback);
}

// [SECTION] Cameras

void RenderManager::Erase(CameraList& list, int instanceID)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [instanceID](const PPtr<Camera>& c) { return c.GetInstanceID() == instanceID; }),
               list.end());
}

bool RenderManager::Contains(const CameraList& list, int instanceID)
{
    return std::any_of(list.begin(), list.end(),
                       [instanceID](const PPtr<Camera>& c) { return c.GetInstanceID() == instanceID; });
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int id = camera->GetInstanceID();
    if (m_InsideRenderOrCull)
    {
        Erase(m_CamerasToRemove, id);
        if (!Contains(m_CamerasToAdd, id))
            m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    Erase(m_Cameras, id);
    Erase(m_OffScreenCameras, id);
    CameraList& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    auto at = std::find_if(list.begin(), list.end(), [depth](const PPtr<Camera>& entry) {
        const Camera* other = entry.Resolve();
        return other != nullptr && other->GetDepth() > depth;
    });
    list.insert(at, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int id = camera->GetInstanceID();
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        Erase(m_Cameras, id);
        Erase(m_OffScreenCameras, id);
    }
    if (::GetCurrentCamera() == camera)
    {
        Camera* first = nullptr;
        for (const PPtr<Camera>& entry : m_Cameras)
            if (entry.GetInstanceID() != id && (first = entry.Resolve()) != nullptr)
                break;
        ::SetCurrentCamera(first);
    }
}

bool RenderManager::HasCamera(const Camera* camera) const
{
    if (camera == nullptr)
        return false;
    const int id = camera->GetInstanceID();
    if (Contains(m_CamerasToRemove, id))
        return false;
    return Contains(m_Cameras, id) || Contains(m_OffScreenCameras, id) || Contains(m_CamerasToAdd, id);
}

void RenderManager::AddRemoveCamerasDelayed()
{
    CameraList removals;
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& entry : removals)
    {
        if (Camera* camera = entry.Resolve())
            RemoveCamera(camera);
        else
        {
            Erase(m_Cameras, entry.GetInstanceID());
            Erase(m_OffScreenCameras, entry.GetInstanceID());
        }
    }
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& entry : additions)
        AddCamera(entry.Resolve());
}

RenderManager::CameraContainer RenderManager::GetOnscreenCameras() const { return Resolved(m_Cameras); }
RenderManager::CameraContainer RenderManager::GetOffscreenCameras() const { return Resolved(m_OffScreenCameras); }

Camera* RenderManager::GetCurrentCamera() const { return ::GetCurrentCamera(); }
void RenderManager::SetCurrentCamera(Camera* camera) { ::SetCurrentCamera(camera); }

void RenderManager::RemoveAllIntermediateRenderers()
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.clearSceneIntermediateRenderers)
        hooks.clearSceneIntermediateRenderers();
    if (!hooks.clearCameraIntermediateRenderers)
        return;
    RenderManager& manager = GetRenderManager();
    for (Camera* camera : manager.GetOffscreenCameras())
        hooks.clearCameraIntermediateRenderers(*camera, 0);
    for (Camera* camera : manager.GetOnscreenCameras())
        hooks.clearCameraIntermediateRenderers(*camera, 0);
}

// [SECTION] Camera renderables

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

// [SECTION] OnRenderObject

void RenderManager::SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker) { s_Invoker = invoker; }

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (s_Invoker == nullptr || m_OnRenderObjectCallbacks.empty())
        return;
    SafeIterator<ViroZizuvadez> it(m_OnRenderObjectCallbacks);
    while (ListNode<ViroZizuvadez>* node = it.Next())
        s_Invoker(*node->GetData());
}

// [SECTION] Notifications (a camera's fall-back may re-register it: each walk is over a copy)

void RenderManager::OnWindowSizeHasChanged()
{
    for (Camera* camera : GetOnscreenCameras())
        camera->WindowSizeHasChanged();
}

void RenderManager::OnRenderTextureDestroyed(RenderTexture* texture)
{
    for (Camera* camera : GetOffscreenCameras())
        camera->OnRenderTextureDestroyed(texture);
}

// Every camera hears of it, registered or not: a disabled camera keeps its target buffers and
// reads them again when it is enabled.
void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* texture)
{
    dynamic_array<Object*> cameras;
    Object::FindObjectsOfType(Camera::GetClassIDStatic(), cameras, false);
    for (Object* camera : cameras)
        static_cast<Camera*>(camera)->OnRenderSurfaceDestroyed(surface, texture);
}

RenderManager& GetRenderManager()
{
    static RenderManager s_Manager;
    return s_Manager;
}

RenderManager* GetRenderManagerPtr() { return &GetRenderManager(); }
