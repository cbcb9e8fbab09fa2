#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"

#include <algorithm>

namespace
{
RenderManager::OnRenderObjectInvoker s_Invoker = nullptr;
}

void RenderManager::SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker) { s_Invoker = invoker; }

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (s_Invoker == nullptr)
        return;
    SafeIterator<ViroZizuvadez> it(m_OnRenderObjectCallbacks);
    while (ListNode<ViroZizuvadez>* node = it.Next())
        s_Invoker(*node->GetData());
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera != nullptr && !HasCamera(camera))
        m_Cameras.push_back(camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    m_Cameras.erase(std::remove(m_Cameras.begin(), m_Cameras.end(), camera), m_Cameras.end());
}

void RenderManager::OnRenderTextureDestroyed(RenderTexture* texture)
{
    // A camera's fall-back may re-register it: walk a copy.
    const CameraContainer cameras = m_Cameras;
    for (Camera* camera : cameras)
        camera->OnRenderTextureDestroyed(texture);
}

void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* texture)
{
    const CameraContainer cameras = m_Cameras;
    for (Camera* camera : cameras)
        camera->OnRenderSurfaceDestroyed(surface, texture);
}

bool RenderManager::HasCamera(const Camera* camera) const
{
    return std::find(m_Cameras.begin(), m_Cameras.end(), camera) != m_Cameras.end();
}

RenderManager& GetRenderManager()
{
    static RenderManager s_Manager;
    return s_Manager;
}
