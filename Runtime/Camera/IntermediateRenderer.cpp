#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <utility>
#include <vector>

// [SECTION] Renderer

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate), IntermediateUser(),
      m_Properties(KORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer))
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_IsVisibleInScene = 0;
    if (m_Properties != nullptr)
        m_Properties->Release(kMemRenderer);
    m_Properties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      PPtr<Korvo::Material> material, int layer, int shadowCastingMode,
                                      bool receiveShadows, int tag)
{
    m_Material = material;
    m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
    m_ClearTag = tag;
    SetCastShadows(shadowCastingMode);
    SetReceiveShadows(receiveShadows);
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, Vector3f::epsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

// [SECTION] List

namespace
{
// Every live list, so that the pool clean-up can empty them all. Never freed: lists may be
// destroyed during static destruction.
std::vector<IntermediateRenderers*>& LiveIntermediateRendererLists()
{
    static std::vector<IntermediateRenderers*>* s_Lists = new std::vector<IntermediateRenderers*>();
    return *s_Lists;
}
} // namespace

IntermediateRenderers::IntermediateRenderers() : m_SceneNodes(kMemRenderer), m_BoundingBoxes(kMemRenderer)
{
    LiveIntermediateRendererLists().push_back(this);
}

IntermediateRenderers::~IntermediateRenderers()
{
    std::vector<IntermediateRenderers*>& lists = LiveIntermediateRendererLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    DestroyAll();
}

void IntermediateRenderers::DestroyAll()
{
    for (SceneNode& node : m_SceneNodes)
        delete static_cast<IntermediateRenderer*>(node.renderer);
    m_SceneNodes.resize_uninitialized(0);
    m_BoundingBoxes.resize_uninitialized(0);
}

void DestroyAllIntermediateRenderers()
{
    for (IntermediateRenderers* list : LiveIntermediateRendererLists())
        list->DestroyAll();
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(renderer->GetLayer());
    node.pvsHandle = -1;
    m_SceneNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
}

void IntermediateRenderers::Clear(int first, int tag)
{
    const size_t count = m_SceneNodes.size();
    size_t kept = first > 0 ? std::min(size_t(first), count) : 0;
    for (size_t i = kept; i < count; ++i)
    {
        IntermediateRenderer* renderer = static_cast<IntermediateRenderer*>(m_SceneNodes[i].renderer);
        if (renderer != nullptr && renderer->GetClearTag() == tag)
        {
            delete renderer;
            continue;
        }
        if (i != kept)
        {
            m_SceneNodes[kept] = m_SceneNodes[i];
            m_BoundingBoxes[kept] = m_BoundingBoxes[i];
        }
        ++kept;
    }
    m_SceneNodes.resize_uninitialized(kept);
    m_BoundingBoxes.resize_uninitialized(kept);
}

void IntermediateRenderers::FillCullData(RendererCullData& data) const
{
    data.nodes = m_SceneNodes.data();
    data.bounds = m_BoundingBoxes.data();
    data.rendererCount = uint32_t(m_SceneNodes.size());
}

// [SECTION] The camera's list

namespace
{
void ReleaseCameraIntermediateRenderers(IntermediateRenderers* list) { KORVO_DELETE(list, kMemRenderer); }
} // namespace

IntermediateRenderers& GetCameraIntermediateRenderers(Camera& camera)
{
    if (IntermediateRenderers* list = camera.GetIntermediateRenderersPtr())
        return *list;
    Camera::SetIntermediateRenderersRelease(&ReleaseCameraIntermediateRenderers);
    IntermediateRenderers* list = KORVO_NEW(IntermediateRenderers, kMemRenderer)();
    camera.SetIntermediateRenderers(list);
    return *list;
}
