#pragma once
// RendererScene: the one registry of every renderer that takes part in culling. Each renderer owns
// one SceneNode and one world-space box, kept in parallel dense arrays indexed by its scene handle
// (culling streams through them without touching the renderers), and a visibility byte from which
// the scene sends became-visible and became-invisible notifications.
//
// Removing a node moves the last node into its place and tells that renderer its new handle.
// While changes are prevented (culling callbacks run with jobs reading the arrays), additions are
// refused and removals only mark their node disabled; EndCameraRender performs them. A renderer
// whose removal is pending is never called again. With occlusion data the first static-count nodes
// are the baked static renderers; no occlusion module is installed, so that count is 0.
// Main thread only.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

class BaseRenderer;
class IntermediateRenderers;
struct IndexList;
struct RendererCullData;

struct SceneNode
{
    BaseRenderer* renderer = nullptr; // null for a hole or placeholder
    uint32_t layer = 0;
    int32_t pvsHandle = -1;          // index in the occlusion data, -1 none
    uint16_t lodGroupCollection = 0; // which LOD data array the LOD test reads (renderers write 0)
    uint16_t lodGroupIndex = 0;
    uint32_t lodIndexMask = 0; // bit i: member of LOD level i; 0 in no LOD group
    bool needsCullCallback = false; // the game object receives "OnWillRenderObject"
    bool dirtyAABB = false;
    bool disable = false; // removal pending; culling skips it
};

// Bits of a node's visibility byte.
enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1,
    kVisiblePreviousFrame = 2,
    kBecameVisibleSent = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The renderer's handle, or -1 (nothing added) while changes are prevented.
    int AddRenderer(BaseRenderer& renderer);
    int AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds);
    // The node's renderer; null after logging "Invalid SceneHandle" for a handle that names no node.
    BaseRenderer* RemoveRenderer(int handle);

    // Counted: true adds one, false takes one away.
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventingAddRemove() const { return m_PreventAddRemoveRenderer > 0; }
    const dynamic_array<int>& GetPendingRemovals() const { return m_PendingRemoval; }

    int GetNodeCount() const { return int(m_RendererNodes.size()); }
    SceneNode& GetNode(int handle) { return m_RendererNodes[size_t(handle)]; }
    const SceneNode& GetNode(int handle) const { return m_RendererNodes[size_t(handle)]; }
    AABB& GetBoundingBox(int handle) { return m_BoundingBoxes[size_t(handle)]; }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }
    uint8_t GetVisibilityBits(int handle) const { return m_VisibilityBits[size_t(handle)]; }

    int GetStaticObjectCount() const;
    int GetDynamicObjectCount() const { return GetNodeCount() - GetStaticObjectCount(); }
    SceneNode* GetStaticSceneNodes() { return m_RendererNodes.data(); }
    AABB* GetStaticBoundingBoxes() { return m_BoundingBoxes.data(); }
    SceneNode* GetDynamicSceneNodes() { return m_RendererNodes.data() + GetStaticObjectCount(); }
    AABB* GetDynamicBoundingBoxes() { return m_BoundingBoxes.data() + GetStaticObjectCount(); }

    // Sets the node's dirtyAABB and queues its handle, once until the queue is taken.
    void SetDirtyAABB(int handle);
    const dynamic_array<int>& GetDirtyNodes() const { return m_DirtyRenderers; }
    // Recomputes the box of every queued handle still in range whose node is dirty; empties the queue.
    void RecalculateDirtyBounds();

    // Renderers removed while any cull results are in use, in order: what those results may still
    // point to after game code ran (ForgetRemovedRenderers). The record empties when the last
    // results that asked for it end.
    void BeginRemovalRecord() { ++m_RemovalRecorders; }
    void EndRemovalRecord();
    size_t GetRemovedRendererCount() const { return m_RemovedRenderers.size(); }
    const BaseRenderer* GetRemovedRenderer(size_t index) const { return m_RemovedRenderers[index]; }

    // Before each camera culls: rebuilds the static part when asked to.
    void BeginCameraRender();
    // After each camera rendered: performs the pending removals, highest handle first.
    void EndCameraRender();
    // Once per frame before any camera: became-invisible for nodes seen the frame before by no
    // camera of the frame that ended; then each node's this-frame bit becomes its previous-frame bit.
    void NotifyInvisible();
    // After each camera's scene cull: marks the visible static and dynamic nodes and sends
    // became-visible to those not seen the frame before and not yet told.
    static void SceneAfterCullingOutputReady(const IndexList* visibleLists, const RendererCullData* renderers);
    void OnCullingOutputReady(const IndexList* visibleLists);

    void InitializeUmbra();
    void CleanupUmbra();
    void RequestStaticPVSRebuild() { m_RequestStaticPVSRebuild = true; }

    // Forgets every node (tests and shutdown).
    void Clear();

    // The one-frame renderers every camera draws; cleared once a frame after present.
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    void ClearIntermediateRenderers();

private:
    void RemoveNow(int handle);

    dynamic_array<int> m_PendingRemoval;
    dynamic_array<SceneNode> m_RendererNodes;
    dynamic_array<AABB> m_BoundingBoxes;
    dynamic_array<uint8_t> m_VisibilityBits;
    dynamic_array<int> m_DirtyRenderers;
    dynamic_array<const BaseRenderer*> m_RemovedRenderers;
    int m_RemovalRecorders = 0;
    void* m_UmbraQuery = nullptr;
    const void* m_UmbraTome = nullptr;
    // Built in place: the scene is a function-local static that outlives the memory manager, and a
    // block freed after the manager shut down would be lost.
    alignas(16) unsigned char m_IntermediateStorage[96];
    IntermediateRenderers* m_IntermediateRenderers;
    int m_PreventAddRemoveRenderer = 0;
    bool m_RequestStaticPVSRebuild = false;
};

namespace Korvo
{
RendererScene& GetRendererScene();
}
