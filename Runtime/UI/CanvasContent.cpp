// The per-canvas content operations: collecting renderers and nested canvases into the instruction
// list, the per-frame batch update, event numbering and drawing (overlays and camera batches).
#include "Runtime/UI/Canvas.h"

#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIJobs.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
CanvasRenderer* RendererOn(const Korvo::GameObject& go)
{
    return static_cast<CanvasRenderer*>(go.QueryComponentExactTypeImplementation(CanvasRenderer::GetClassIDStatic()));
}

::Transform* CanvasTransformOf(const Canvas& canvas)
{
    Korvo::GameObject* go = canvas.GetGameObjectPtr();
    return go != nullptr ? static_cast<::Transform*>(go->QueryComponentTransform()) : nullptr;
}

bool IsListedIn(const Canvas& nested, const Canvas& parent)
{
    const std::vector<Canvas*>& list = parent.GetNestedCanvases();
    return std::find(list.begin(), list.end(), &nested) != list.end();
}

// The placeholder standing for nested in parent's list.
void AppendPlaceholder(Canvas& parent, Canvas& nested)
{
    CanvasData& data = parent.GetCanvasData();
    UIInstruction in;
    in.placeholder = true;
    in.index = int(data.instructions.size());
    Matrix4x4f local;
    local.SetIdentity();
    if (::Transform* t = CanvasTransformOf(nested))
        t->CalculateTransformMatrix(local);
    MultiplyMatrices4x4(&data.matrix, &local, &in.matrix);
    Rectf r(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* rt = nested.GetRectTransform())
        r = rt->GetRect();
    const Vector3f a(r.x, r.y, 0.0f), b(r.x + r.width, r.y + r.height, 0.0f);
    in.localBounds = MinMaxAABB(Min(a, b), Max(a, b));
    TransformAABBSlow(in.localBounds, in.matrix, in.canvasBounds);
    in.rect = VectorizedBox::FromBounds(in.canvasBounds);
    data.instructions.push_back(in);
}

// Numbers the handles of canvas and, where their placeholders stand, its nested canvases.
void NumberEvents(const Canvas& canvas, int& counter)
{
    const CanvasData& data = canvas.GetCanvasData();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t i = 0;
    int j = 0;
    for (CanvasHandle* handle : data.handles)
    {
        if (handle != nullptr)
        {
            while (j < handle->instructionIndex && i < nested.size())
            {
                NumberEvents(*nested[i++], counter);
                ++j;
            }
            handle->eventIndex = counter++;
        }
        ++j;
    }
    while (i < nested.size())
        NumberEvents(*nested[i++], counter);
}

bool IsCameraActiveAndEnabled(const Camera& camera)
{
    return camera.GetEnabled() && camera.GetGameObjectPtr() != nullptr && camera.GetGameObjectPtr()->IsActive();
}
} // namespace

void AddRenderersToCanvas(JobFence& fence, ::Transform* t, Canvas& canvas, int& counter)
{
    if (t == nullptr)
        return;
    Korvo::GameObject* go = t->GetGameObjectPtr();
    CanvasRenderer* attached = nullptr;
    if (go != nullptr)
        if (CanvasRenderer* renderer = RendererOn(*go))
            if (go->IsActive())
            {
                Canvas* owner = FindOwningCanvas(t);
                if (owner == &canvas)
                {
                    renderer->AttachToCanvas(fence, &canvas, CanvasRenderer::kMainInstruction);
                    attached = renderer;
                }
                else if (owner != nullptr)
                {
                    Canvas* c = owner;
                    while (c->GetParentCanvas() != nullptr && c->GetParentCanvas() != &canvas)
                        c = c->GetParentCanvas();
                    // Only a canvas listed as nested here stands in this list; one drawn on its own
                    // (sorting override) or outside this canvas collects its content alone.
                    if (c->GetNestedDepth() == -1.0f && IsListedIn(*c, canvas))
                    {
                        AppendPlaceholder(canvas, *c);
                        c->SetNestedDepth(float(counter));
                        ++counter;
                    }
                    return;
                }
            }
    for (int k = 0; k < t->GetChildrenCount(); ++k)
        AddRenderersToCanvas(fence, &t->GetChild(k), canvas, counter);
    if (attached != nullptr && attached->GetHasPopInstruction() && go->IsActive())
        attached->AttachToCanvas(fence, &canvas, CanvasRenderer::kPopInstruction);
}

bool CompareCanvasDepth(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != Canvas::kScreenSpaceOverlay && a->GetOwnSortingLayerValue() != b->GetOwnSortingLayerValue())
        return a->GetOwnSortingLayerValue() < b->GetOwnSortingLayerValue();
    const int orderA = a->GetSortingOrder(), orderB = b->GetSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    if (a->GetNestedDepth() == -1.0f)
        return false;
    return b->GetNestedDepth() == -1.0f || a->GetNestedDepth() < b->GetNestedDepth();
}

void Canvas::UpdateBatchOrder()
{
    if ((m_Data.dirtyBits & kOrderDirty) == 0)
        return;
    ClearCanvasData(m_Batches.batchJobFence, m_Data);
    for (Canvas* nested : m_NestedCanvases)
        nested->m_NestedDepth = -1.0f;
    int counter = 0;
    AddRenderersToCanvas(m_Batches.batchJobFence, CanvasTransformOf(*this), *this, counter);
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareCanvasDepth);
    UpdateEventIndexes();
    m_Data.dirtyBits = uint16_t((m_Data.dirtyBits & ~kOrderDirty) | kBatchesDirty);
}

void Canvas::UpdateEventIndexes()
{
    int counter = 0;
    NumberEvents(GetSortingRoot(), counter);
}

int Canvas::CalculateMinBucketSize() const
{
    RectTransform* rt = GetRectTransform();
    if (rt == nullptr)
        return 120;
    const Vector2f& size = rt->GetSizeDelta();
    const float scaled = std::max(size.x, size.y) * GetRootCanvas().GetSortingBucketNormalizedSize();
    // NaN and sizes past the int range stay bounded.
    if (!(scaled >= 1.0f))
        return 1;
    return int(std::min(scaled, 1073741824.0f));
}

void Canvas::UpdateBatches(bool force)
{
    m_Batches.WaitForBatchJob();
    bool nestedForce = false;
    if (force || m_RectRefreshPending)
    {
        UpdateCanvasRectTransform(true);
        m_RectRefreshPending = false;
        nestedForce = true;
    }
    const float alpha = CalculateCanvasAlpha();
    UpdateBatchOrder();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UpdateDirtyRenderers(m_Batches.batchJobFence, this);
    if ((m_Data.dirtyBits & kBatchesDirty) != 0)
    {
        CanvasJobData job;
        job.screenSpace = GetRenderMode() != kWorldSpace;
        job.normalizedBucketSize = GetRootCanvas().GetSortingBucketNormalizedSize();
        job.minBucketSize = CalculateMinBucketSize();
        const int count = alpha > 0.0f ? int(m_Data.instructions.size()) : 0;
        ScheduleUIJobsForInstructions(m_Batches, count, m_Data.instructions.data(), alpha, m_Data.potentialVertexCount,
                                      m_Data.potentialIndexCount, job);
        m_Data.dirtyBits = uint16_t(m_Data.dirtyBits & ~kBatchesDirty);
        SetBoundsDirtyUpwards();
    }
    // A nested canvas may leave the list while it updates: walk a copy.
    const std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* c : nested)
        c->UpdateBatches(nestedForce);
}

void Canvas::WaitOnBatchGeneration()
{
    m_Batches.WaitForBatchJob();
    if (m_Batches.geometryJobFence != 0 && IsGfxDevice())
        GetGfxDevice().PutGeometryJobFence(m_Batches.geometryJobFence);
    m_Batches.geometryJobFence = 0;
}

void Canvas::SetBoundsDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = true;
}

const MinMaxAABB& Canvas::EncapsulateChildrenMeshBounds()
{
    if (!m_BoundsDirty)
        return m_ChildrenBounds;
    m_Batches.WaitForBatchJob();
    MinMaxAABB bounds = m_Batches.bounds;
    for (Canvas* nested : m_NestedCanvases)
    {
        const MinMaxAABB& b = nested->EncapsulateChildrenMeshBounds();
        if (b.IsValid())
        {
            bounds.Encapsulate(b.m_Min);
            bounds.Encapsulate(b.m_Max);
        }
    }
    m_ChildrenBounds = bounds;
    m_BoundsDirty = false;
    return m_ChildrenBounds;
}

// [SECTION] Drawing

void Canvas::RenderOverlays()
{
    WaitOnBatchGeneration();
    if (m_Batches.batches.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->RenderOverlays();
        return;
    }
    size_t next = 0;
    for (const Batch& batch : m_Batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (next < m_NestedCanvases.size())
                m_NestedCanvases[next++]->RenderOverlays();
            continue;
        }
        SetupOverlayMatrices();
        DrawRawMesh(batch, m_Batches.vertexBuffer, m_Batches.indexBuffer);
    }
}

void Canvas::DrawRawMesh(const Batch& batch, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer)
{
    Korvo::Material* material = PPtr<Korvo::Material>::FromInstanceID(batch.material);
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const int passes = material->GetPassCount();
    for (int p = 0; p < passes; ++p)
    {
        const ChannelAssigns* channels = material->SetPassSlow(p, g_SharedPassContext, 0, true);
        if (channels == nullptr)
            continue;
        const int end = std::min(batch.firstSubBatch + batch.subBatchCount, int(m_Batches.subBatches.size()));
        for (int s = std::max(batch.firstSubBatch, 0); s < end; ++s)
        {
            if (vertexBuffer == nullptr || indexBuffer == nullptr)
                continue;
            const SubBatch& sub = m_Batches.subBatches[size_t(s)];
            if (sub.properties != nullptr)
                device.SetShaderPropertiesCopied(*sub.properties);
            VertexStreamSource stream;
            stream.buffer = vertexBuffer;
            stream.stride = m_Batches.vertexStride;
            device.DrawBuffers(indexBuffer, &stream, 1, &sub.range, 1, m_Batches.vertexDeclaration, *channels);
        }
    }
}

void Canvas::EmitWorldGeometry(Camera* camera, int& sequence, bool force)
{
    WaitOnBatchGeneration();
    if (camera != nullptr && !force && !IsCameraActiveAndEnabled(*camera))
        return;
    Korvo::GameObject* go = GetGameObjectPtr();
    const int layer = go != nullptr ? int(go->GetLayer()) : 0;
    const Matrix4x4f matrix = GetRootLocalToWorldMatrix();
    if (m_Batches.batches.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->EmitWorldGeometry(camera, sequence, force);
        return;
    }
    size_t next = 0;
    for (const Batch& batch : m_Batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (next < m_NestedCanvases.size())
                m_NestedCanvases[next++]->EmitWorldGeometry(camera, sequence, force);
            continue;
        }
        sequence = (sequence + 1) & 0xFFFF;
        DrawIntermediateRenderer(batch, matrix, layer, camera, sequence);
    }
}

void Canvas::DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                                      int sequence)
{
    Canvas& root = const_cast<Canvas&>(GetSortingRoot());
    const MinMaxAABB& bounds = root.EncapsulateChildrenMeshBounds();
    const float inf = std::numeric_limits<float>::infinity();
    if ((bounds.m_Min.x == inf && bounds.m_Min.y == inf && bounds.m_Min.z == inf) ||
        (bounds.m_Max.x == -inf && bounds.m_Max.y == -inf && bounds.m_Max.z == -inf))
        return;
    const AABB box((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
    CanvasBatchIntermediateRenderer* renderer = AddCanvasIntermediateRenderer(
        &m_IntermediateUsers, m_Batches.vertexBuffer, m_Batches.vertexDeclaration, m_Batches.vertexStride,
        m_Batches.indexBuffer, matrix, uint16_t(sequence), box, PPtr<Korvo::Material>::FromInstanceID(batch.material), layer, 0, false,
        camera);
    if (renderer == nullptr)
        return;
    renderer->SetSortingKey(BaseRenderer::MakeSortingKey(root.GetSortingLayerValue(), root.GetSortingOrder()));
    const int end = std::min(batch.firstSubBatch + batch.subBatchCount, int(m_Batches.subBatches.size()));
    for (int s = std::max(batch.firstSubBatch, 0); s < end; ++s)
        renderer->AddSubBatch(m_Batches.subBatches[size_t(s)].range, m_Batches.subBatches[size_t(s)].properties);
}
} // namespace UI
