#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

int RendererScene::AddRenderer(BaseRenderer& renderer)
{
    if (m_PreventAddRemove > 0)
        return -1;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = uint32_t(renderer.GetLayer());
    m_Nodes.push_back(node);
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
    return int(m_Nodes.size()) - 1;
}

void RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= int(m_Nodes.size()))
    {
        ErrorString("Invalid SceneHandle");
        return;
    }
    if (m_PreventAddRemove > 0)
    {
        m_Nodes[size_t(handle)].renderer = nullptr;
        m_PendingRemovals.push_back(handle);
        return;
    }
    RemoveNow(handle);
}

void RendererScene::RemoveNow(int handle)
{
    const int last = int(m_Nodes.size()) - 1;
    if (handle != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_BoundingBoxes[size_t(handle)] = m_BoundingBoxes[size_t(last)];
    }
    m_Nodes.pop_back();
    m_BoundingBoxes.pop_back();
    // The dirty list names nodes by index: drop the removed one, follow the moved one.
    if (!m_DirtyNodes.empty())
    {
        m_DirtyNodes.erase(std::remove(m_DirtyNodes.begin(), m_DirtyNodes.end(), handle), m_DirtyNodes.end());
        std::replace(m_DirtyNodes.begin(), m_DirtyNodes.end(), last, handle);
    }
    if (handle != last && m_Nodes[size_t(handle)].renderer)
        m_Nodes[size_t(handle)].renderer->NotifySceneHandleChange(handle);
}

void RendererScene::EndPreventAddRemove()
{
    if (m_PreventAddRemove == 0 || --m_PreventAddRemove > 0)
        return;
    // Highest first: a removal only moves the last node, which is never a pending one still to go.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end(), [](int a, int b) { return a > b; });
    for (int handle : m_PendingRemovals)
        RemoveNow(handle);
    m_PendingRemovals.clear();
}

void RendererScene::SetDirtyAABB(int handle)
{
    SceneNode& node = m_Nodes[size_t(handle)];
    if (node.dirtyAABB)
        return;
    node.dirtyAABB = true;
    m_DirtyNodes.push_back(handle);
}

void RendererScene::RecalculateDirtyBounds()
{
    for (int handle : m_DirtyNodes)
    {
        SceneNode& node = m_Nodes[size_t(handle)];
        node.dirtyAABB = false;
        if (node.renderer)
            node.renderer->GetWorldAABB(m_BoundingBoxes[size_t(handle)]);
    }
    m_DirtyNodes.clear();
}

void RendererScene::Clear()
{
    m_Nodes.clear();
    m_BoundingBoxes.clear();
    m_DirtyNodes.clear();
    m_PendingRemovals.clear();
    m_PreventAddRemove = 0;
}

namespace Korvo
{
RendererScene& GetRendererScene()
{
    static RendererScene s_Scene;
    return s_Scene;
}
}
