// The render manager's frame passes: every off-screen camera, then the cameras of each display,
// each one culled and rendered completely before the next.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Only display 0 is driven in this system.
bool IsDisplayActive(int display) { return display == 0; }

bool IsEnabledCamera(const Camera& camera)
{
    const Korvo::GameObject* go = camera.GetGameObjectPtr();
    return camera.GetEnabled() && go != nullptr && go->IsActive();
}

// Culls and renders one camera with fresh results; the camera is looked up again after its cull,
// which runs scripts that may disable or destroy it.
void CullAndRender(const PPtr<Camera>& entry)
{
    Camera* camera = entry.Resolve();
    CullResults results;
    if (IsEnabledCamera(*camera))
    {
        camera->Cull(results);
        camera = entry.Resolve();
        if (camera != nullptr && IsEnabledCamera(*camera))
            camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    }
    SyncFenceCullResults(results);
}
} // namespace

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = true;
    // A camera's callbacks may queue additions: walk the list as it was when the pass began.
    const CameraList cameras = m_OffScreenCameras;
    for (const PPtr<Camera>& entry : cameras)
    {
        if (entry.Resolve() == nullptr)
        {
            SetCurrentCamera(nullptr);
            continue;
        }
        SetCurrentCamera(entry.Resolve());
        CullAndRender(entry);
        // Renderers removed during this camera's callbacks leave the scene now, so none outlives
        // its object in the scene until the next on-screen camera.
        Korvo::GetRendererScene().EndCameraRender();
    }
    if (const auto probes = GetCameraRenderHooks().reflectionProbesUpdate)
        probes();
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras(int displayIndex)
{
    m_InsideRenderOrCull = true;
    const CameraList cameras = m_Cameras;
    RendererScene& scene = Korvo::GetRendererScene();
    for (const PPtr<Camera>& entry : cameras)
    {
        if (const Camera* camera = entry.Resolve())
            if (camera->GetTargetDisplay() != displayIndex || !IsDisplayActive(displayIndex))
                continue;
        scene.BeginCameraRender();
        if (Camera* camera = entry.Resolve())
        {
            // No VR device is installed, so no camera renders in stereo.
            SetCurrentCamera(camera);
            CullAndRender(entry);
        }
        else
            SetCurrentCamera(nullptr);
        scene.EndCameraRender();
    }
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::BatchModeUpdate()
{
    Korvo::GetRendererScene().RecalculateDirtyBounds();
    for (Camera* camera : GetOffscreenCameras())
        camera->ClearIntermediateRenderers(0);
    for (Camera* camera : GetOnscreenCameras())
        camera->ClearIntermediateRenderers(0);
}

void RenderManager::UpdateAllRenderers()
{
    // Renderers read particle data: the particle jobs finish first.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    Renderer::UpdateAllRenderersInternal(true);
}
