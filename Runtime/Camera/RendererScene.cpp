#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <algorithm>
#include <new>

void InitIndexList(IndexList& list, int n)
{
    list.indices = n > 0 ? static_cast<int32_t*>(KORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(int32_t) * size_t(n), 16))
                         : nullptr;
    list.size = 0;
    list.reservedSize = n > 0 ? n : 0;
}

void DestroyIndexList(IndexList& list)
{
    if (list.indices)
        KORVO_FREE(kMemTempAlloc, list.indices);
    list = IndexList();
}

RendererScene::RendererScene()
    : m_PendingRemoval(kMemDynamicArray), m_RendererNodes(kMemDynamicArray), m_BoundingBoxes(kMemDynamicArray),
      m_VisibilityBits(kMemDynamicArray), m_DirtyRenderers(kMemDynamicArray), m_RemovedRenderers(kMemDynamicArray),
      m_IntermediateRenderers(new (m_IntermediateStorage) IntermediateRenderers())
{
    static_assert(sizeof(IntermediateRenderers) <= sizeof(m_IntermediateStorage) &&
                  alignof(IntermediateRenderers) <= 16);
    GlobalCallbacks::Get().cullingOutputReady.Register(&RendererScene::SceneAfterCullingOutputReady);
}

RendererScene::~RendererScene()
{
    CleanupUmbra();
    GlobalCallbacks::Get().cullingOutputReady.Unregister(&RendererScene::SceneAfterCullingOutputReady);
    m_IntermediateRenderers->~IntermediateRenderers();
}

void RendererScene::ClearIntermediateRenderers() { m_IntermediateRenderers->Clear(0, -1); }

int RendererScene::AddRenderer(BaseRenderer& renderer)
{
    if (m_PreventAddRemoveRenderer != 0)
        return -1;
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    return AddRendererInternal(&renderer, renderer.GetLayer(), bounds);
}

int RendererScene::AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(layer);
    m_RendererNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    m_VisibilityBits.push_back(0);
    return int(m_RendererNodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_RendererNodes[size_t(handle)];
    BaseRenderer* renderer = node.renderer;
    if (m_RemovalRecorders > 0 && renderer != nullptr)
        m_RemovedRenderers.push_back(renderer);
    if (m_PreventAddRemoveRenderer != 0)
    {
        if (!node.disable)
            m_PendingRemoval.push_back(handle);
        node.disable = true;
        return renderer;
    }
    RemoveNow(handle);
    return renderer;
}

void RendererScene::RemoveNow(int handle)
{
    if (handle < GetStaticObjectCount())
    {
        SceneNode& hole = m_RendererNodes[size_t(handle)];
        hole.renderer = nullptr;
        hole.dirtyAABB = false;
        hole.disable = false;
        m_VisibilityBits[size_t(handle)] = 0;
        return;
    }
    const int last = GetNodeCount() - 1;
    if (handle != last)
    {
        const SceneNode& moved = m_RendererNodes[size_t(last)];
        m_RendererNodes[size_t(handle)] = moved;
        m_BoundingBoxes[size_t(handle)] = m_BoundingBoxes[size_t(last)];
        // The moved node keeps its visibility history, so it is neither told again that it became
        // visible nor left without its became-invisible.
        m_VisibilityBits[size_t(handle)] = m_VisibilityBits[size_t(last)];
        if (moved.dirtyAABB)
            m_DirtyRenderers.push_back(handle);
        if (moved.disable)
        {
            // Its removal is waiting: follow it in the pending list and leave its renderer alone.
            std::replace(m_PendingRemoval.begin(), m_PendingRemoval.end(), last, handle);
        }
        else if (moved.renderer)
            moved.renderer->NotifySceneHandleChange(handle);
    }
    m_RendererNodes.pop_back();
    m_BoundingBoxes.pop_back();
    m_VisibilityBits.pop_back();
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    if (prevent)
        ++m_PreventAddRemoveRenderer;
    else if (m_PreventAddRemoveRenderer > 0)
        --m_PreventAddRemoveRenderer;
}

void RendererScene::EndRemovalRecord()
{
    if (m_RemovalRecorders > 0 && --m_RemovalRecorders == 0)
        m_RemovedRenderers.clear();
}

void RendererScene::EndCameraRender()
{
    if (m_PreventAddRemoveRenderer != 0 || m_PendingRemoval.empty())
        return;
    std::sort(m_PendingRemoval.begin(), m_PendingRemoval.end());
    m_PendingRemoval.erase(std::unique(m_PendingRemoval.begin(), m_PendingRemoval.end()), m_PendingRemoval.end());
    // Highest first: moving the last node never moves one that is still waiting.
    dynamic_array<int> pending(kMemTempAlloc);
    pending.swap(m_PendingRemoval);
    for (size_t i = pending.size(); i-- > 0;)
        if (pending[i] < GetNodeCount())
            RemoveNow(pending[i]);
}

void RendererScene::BeginCameraRender()
{
    if (!m_RequestStaticPVSRebuild)
        return;
    m_RequestStaticPVSRebuild = false;
    InitializeUmbra();
}

void RendererScene::SetDirtyAABB(int handle)
{
    SceneNode& node = m_RendererNodes[size_t(handle)];
    if (node.dirtyAABB)
        return;
    node.dirtyAABB = true;
    m_DirtyRenderers.push_back(handle);
}

void RendererScene::RecalculateDirtyBounds()
{
    for (int handle : m_DirtyRenderers)
    {
        if (handle < 0 || handle >= GetNodeCount())
            continue;
        SceneNode& node = m_RendererNodes[size_t(handle)];
        if (!node.dirtyAABB)
            continue;
        node.dirtyAABB = false;
        if (node.renderer && !node.disable)
            node.renderer->GetWorldAABB(m_BoundingBoxes[size_t(handle)]);
    }
    m_DirtyRenderers.clear();
}

int RendererScene::GetStaticObjectCount() const
{
    // The occlusion module's object count for the tome: no module is installed yet.
    return 0;
}

void RendererScene::InitializeUmbra()
{
    RecalculateDirtyBounds();
    CleanupUmbra();
    // Without an occlusion module no scene carries occlusion data, so there is no static part.
}

void RendererScene::CleanupUmbra()
{
    m_UmbraTome = nullptr;
    m_UmbraQuery = nullptr;
    for (SceneNode& node : m_RendererNodes)
        node.pvsHandle = -1;
    // Placeholders (null renderers) go; removal moves the last node in, so look at i again.
    for (int i = 0; i < GetNodeCount();)
    {
        if (m_RendererNodes[size_t(i)].renderer == nullptr)
            RemoveNow(i);
        else
            ++i;
    }
}

void RendererScene::SceneAfterCullingOutputReady(const IndexList* visibleLists, const RendererCullData*)
{
    Korvo::GetRendererScene().OnCullingOutputReady(visibleLists);
}

void RendererScene::OnCullingOutputReady(const IndexList* visibleLists)
{
    const int staticCount = GetStaticObjectCount();
    const int count = GetNodeCount();
    const IndexList& statics = visibleLists[kStaticRenderers];
    for (int i = 0; i < statics.size; ++i)
        if (statics[i] >= 0 && statics[i] < count)
            m_VisibilityBits[size_t(statics[i])] |= kVisibleThisFrame;
    const IndexList& dynamics = visibleLists[kDynamicRenderers];
    for (int i = 0; i < dynamics.size; ++i)
    {
        const int handle = staticCount + dynamics[i];
        if (handle >= 0 && handle < count)
            m_VisibilityBits[size_t(handle)] |= kVisibleThisFrame;
    }
    SetPreventAddRemoveRenderer(true);
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_VisibilityBits[size_t(i)] != kVisibleThisFrame)
            continue;
        const SceneNode& node = m_RendererNodes[size_t(i)];
        if (node.renderer == nullptr || node.disable)
            continue;
        m_VisibilityBits[size_t(i)] |= kBecameVisibleSent;
        node.renderer->RendererBecameVisible();
    }
    SetPreventAddRemoveRenderer(false);
}

void RendererScene::NotifyInvisible()
{
    SetPreventAddRemoveRenderer(true);
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_VisibilityBits[size_t(i)] != kVisiblePreviousFrame)
            continue;
        const SceneNode& node = m_RendererNodes[size_t(i)];
        if (node.renderer != nullptr && !node.disable)
            node.renderer->RendererBecameInvisible();
    }
    SetPreventAddRemoveRenderer(false);
    for (uint8_t& bits : m_VisibilityBits)
        bits = uint8_t((bits & kVisibleThisFrame) << 1);
    // No cull is in flight at the start of a frame: removals the handlers asked for happen now.
    EndCameraRender();
}

void RendererScene::Clear()
{
    m_RendererNodes.clear();
    m_BoundingBoxes.clear();
    m_VisibilityBits.clear();
    m_DirtyRenderers.clear();
    m_PendingRemoval.clear();
    m_PreventAddRemoveRenderer = 0;
    m_RequestStaticPVSRebuild = false;
}

namespace Korvo
{
RendererScene& GetRendererScene()
{
    static RendererScene s_Scene;
    return s_Scene;
}
}
