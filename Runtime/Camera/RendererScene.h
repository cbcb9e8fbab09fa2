#pragma once
// RendererScene: the culling structure of all renderers in the scene: one node per renderer with
// the fields culling reads, a bounding-box array parallel to the nodes and the list of nodes whose
// box changed. Renderers hold the index of their node (their scene handle); removing a node moves
// the last node into its place and tells that node's renderer its new handle. While adding and
// removing are suspended (culling reads the arrays), adds are refused and removals are queued until
// the suspension ends. Stand-in of the render loops' scene with what renderers use; main thread only.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

class BaseRenderer;

struct SceneNode
{
    BaseRenderer* renderer = nullptr; // null once a removal is queued
    uint32_t layer = 0;
    uint16_t lodGroupIndex = 0;
    uint16_t reserved = 0; // kept 0 by renderers
    uint32_t lodMask = 0;
    bool needsCullCallback = false; // scripts listen for the visibility messages
    bool dirtyAABB = false;
};

class RendererScene
{
public:
    RendererScene() = default;
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Appends a node for the renderer with its layer and world bounds; its handle, or -1 while
    // adding and removing are suspended.
    int AddRenderer(BaseRenderer& renderer);
    // Logs "Invalid SceneHandle" for a handle that names no node; queues the removal while
    // suspended; otherwise removes the node, moving the last one into its place.
    void RemoveRenderer(int handle);

    // Suspends adding and removing; the end of the outermost suspension performs the queued removals.
    void BeginPreventAddRemove() { ++m_PreventAddRemove; }
    void EndPreventAddRemove();
    bool IsPreventingAddRemove() const { return m_PreventAddRemove > 0; }

    int GetNodeCount() const { return int(m_Nodes.size()); }
    SceneNode& GetNode(int handle) { return m_Nodes[size_t(handle)]; }
    const SceneNode& GetNode(int handle) const { return m_Nodes[size_t(handle)]; }
    AABB& GetBoundingBox(int handle) { return m_BoundingBoxes[size_t(handle)]; }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }

    // Marks the node's box changed, once until the dirty list is taken.
    void SetDirtyAABB(int handle);
    const dynamic_array<int>& GetDirtyNodes() const { return m_DirtyNodes; }
    // Recomputes the boxes of the dirty nodes from their renderers and empties the list.
    void RecalculateDirtyBounds();

    // Forgets every node (tests and shutdown).
    void Clear();

private:
    void RemoveNow(int handle);

    dynamic_array<SceneNode> m_Nodes = dynamic_array<SceneNode>(kMemRenderer);
    dynamic_array<AABB> m_BoundingBoxes = dynamic_array<AABB>(kMemRenderer);
    dynamic_array<int> m_DirtyNodes = dynamic_array<int>(kMemRenderer);
    dynamic_array<int> m_PendingRemovals = dynamic_array<int>(kMemRenderer);
    int m_PreventAddRemove = 0;
};

namespace Korvo
{
RendererScene& GetRendererScene();
}
