#pragma once
// The render manager's list of script components with OnRenderObject: the render loop calls
// InvokeOnRenderObjectCallbacks after it has drawn the scene. A component links its own node, so
// joining and leaving the list never allocates. Main thread only.

#include "Runtime/Containers/List.h"

#include <vector>

class Camera;
class RenderTexture;
class ViroZizuvadez;
struct RenderSurfaceBase;

class RenderManager
{
public:
    typedef void (*OnRenderObjectInvoker)(ViroZizuvadez& behaviour);

    // Appends the node (unlinked first).
    void AddOnRenderObject(ListNode<ViroZizuvadez>& node) { m_OnRenderObjectCallbacks.push_back(node); }
    static void RemoveOnRenderObject(ListNode<ViroZizuvadez>& node) { node.RemoveFromList(); }
    // Calls ViroZizuvadez::InvokeOnRenderObject of each member in order; members may leave or join
    // meanwhile (one that joins is first called next time).
    void InvokeOnRenderObjectCallbacks();
    size_t GetOnRenderObjectCount() const { return m_OnRenderObjectCallbacks.size(); }

    // The render manager's class start and end, run by the graphics settings' class start and end.
    // The manager itself lives from its first use (GetRenderManager) until the process ends; its
    // culling and rendering state, which these will set up and tear down, is not built yet.
    static void InitializeClass() {}
    static void CleanupClass() {}

    // The script component installs the call (the list holds only its nodes).
    static void SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker);

    // A render texture or one of its surfaces is about to go: every camera drops its references.
    void OnRenderTextureDestroyed(RenderTexture* texture);
    void OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* texture);

    // The cameras in the order they joined: a camera joins while enabled and leaves when it is
    // disabled or destroyed, so a listed camera exists.
    typedef std::vector<Camera*> CameraContainer;
    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    bool HasCamera(const Camera* camera) const;

private:
    List<ViroZizuvadez> m_OnRenderObjectCallbacks;
    CameraContainer m_Cameras;
};

RenderManager& GetRenderManager();
