#pragma once
// RenderManager: the one registry of cameras. Enabled cameras register themselves; each frame the
// player's render step renders the cameras that draw into a texture (RenderOffscreenCameras) and
// then, per active display, the cameras that draw to it (RenderCameras), each list in ascending
// depth, equal depths in order of registration. Cameras are held by instance ID and resolved on
// every use, so a destroyed camera resolves to none and is skipped. While a pass runs, additions
// and removals wait in pending lists and take effect, removals first, when the pass ends.
//
// It also holds the current camera, the camera renderables keyed by render queue, and the script
// components with OnRenderObject (a component links its own node, so joining and leaving the list
// never allocates), and forwards window, surface and render-texture notifications to the cameras.
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/List.h"

#include <map>
#include <vector>

class Camera;
class Renderable;
class RenderTexture;
class ViroZizuvadez;
struct RenderSurfaceBase;

class RenderManager
{
public:
    typedef void (*OnRenderObjectInvoker)(ViroZizuvadez& behaviour);
    typedef std::vector<PPtr<Camera>> CameraList;
    // Resolved cameras (destroyed ones left out).
    typedef std::vector<Camera*> CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;

    // Start and end of the class (run by the graphics settings' class start and end): the device's
    // reset of dynamic resources then drops every intermediate renderer.
    static void InitializeClass();
    static void CleanupClass();

    // [SECTION] Cameras
    // Listed by its target: with a target texture among the off-screen cameras, otherwise (explicit
    // target buffers included) among the on-screen ones, before the first camera of strictly greater
    // depth. During a pass: queued.
    void AddCamera(Camera* camera);
    // Every entry with the camera's instance ID goes (queued during a pass). A current camera that
    // goes is replaced by the lowest-depth on-screen camera, or none.
    void RemoveCamera(Camera* camera);
    // Listed or waiting to be added, and not waiting to be removed.
    bool HasCamera(const Camera* camera) const;
    // The queued removals, then the queued additions.
    void AddRemoveCamerasDelayed();

    CameraContainer GetOnscreenCameras() const;
    CameraContainer GetOffscreenCameras() const;
    const CameraList& GetOnscreenCameraList() const { return m_Cameras; }
    const CameraList& GetOffscreenCameraList() const { return m_OffScreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);

    // [SECTION] The frame's passes
    // Culls and renders every off-screen camera in order, then runs the reflection probes' step.
    void RenderOffscreenCameras();
    // Culls and renders the on-screen cameras of that display, each between the renderer scene's
    // BeginCameraRender and EndCameraRender.
    void RenderCameras(int displayIndex);
    // A frame that does not render (batch mode): bounds are brought up to date and one-frame
    // renderers dropped, so they do not pile up.
    void BatchModeUpdate();
    // The renderers' scene nodes, before rendering.
    static void UpdateAllRenderers();
    // Every intermediate renderer of the scene and of each camera (their geometry is dynamic).
    static void RemoveAllIntermediateRenderers();

    // [SECTION] Camera renderables (several may share a queue)
    void AddCameraRenderable(Renderable* renderable, int queue) { m_Renderables.emplace(queue, renderable); }
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // [SECTION] OnRenderObject
    // Appends the node (unlinked first).
    void AddOnRenderObject(ListNode<ViroZizuvadez>& node) { m_OnRenderObjectCallbacks.push_back(node); }
    static void RemoveOnRenderObject(ListNode<ViroZizuvadez>& node) { node.RemoveFromList(); }
    // Calls ViroZizuvadez::InvokeOnRenderObject of each member in order; members may leave or join
    // meanwhile (one that joins is first called next time).
    void InvokeOnRenderObjectCallbacks();
    size_t GetOnRenderObjectCount() const { return m_OnRenderObjectCallbacks.size(); }
    // The script component installs the call (the list holds only its nodes).
    static void SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker);

    // [SECTION] Notifications
    // The back buffer was created or resized: every on-screen camera.
    void OnWindowSizeHasChanged();
    // A render texture or one of its surfaces is about to go: the cameras drop their references.
    void OnRenderTextureDestroyed(RenderTexture* texture);
    void OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* texture);

private:
    static void Erase(CameraList& list, int instanceID);
    static bool Contains(const CameraList& list, int instanceID);

    CameraList m_Cameras;
    CameraList m_OffScreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Renderables m_Renderables;
    List<ViroZizuvadez> m_OnRenderObjectCallbacks;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
