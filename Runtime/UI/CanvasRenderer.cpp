#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace UI
{
KORVO_IMPLEMENT_CLASS_INIT(CanvasRenderer, false, &CanvasRenderer::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(CanvasRenderer)

namespace
{
const int kAlphaOnlyTextureFormat = 1;

void RendererTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(int(data.data));
}
void RendererHierarchyChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}
void RendererGroupChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

Canvas* CanvasOnObject(const Korvo::GameObject& go)
{
    return static_cast<Canvas*>(go.QueryComponentExactTypeImplementation(Canvas::GetClassIDStatic()));
}

Transform* CanvasTransform(const Canvas& canvas)
{
    Korvo::GameObject* go = canvas.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

// Sets order dirty on `canvas`, then on its parents while the canvas just marked has no instructions.
void MarkOrderDirtyUpwards(Canvas* canvas)
{
    while (canvas != nullptr)
    {
        canvas->SetDirty(Canvas::kOrderDirty);
        if (!canvas->GetCanvasData().instructions.empty())
            return;
        canvas = canvas->GetParentCanvas();
    }
}

int MaterialIDs(const std::vector<PPtr<Korvo::Material>>& materials, int* out)
{
    const int n = std::min(int(materials.size()), int(kMaxUISubMeshes));
    for (int i = 0; i < n; ++i)
        out[i] = materials[size_t(i)].GetInstanceID();
    return int(materials.size());
}
} // namespace

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

CanvasRenderer::~CanvasRenderer() { ReleaseUIMeshData(m_MeshData); }

void CanvasRenderer::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &RendererTransformChangedMessage,
                                              kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &RendererHierarchyChangedMessage, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kCanvasGroupChanged, &RendererGroupChangedMessage, 0);
}

Transform* CanvasRenderer::GetTransformPtr() const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

void CanvasRenderer::Queue()
{
    if (m_Canvas == nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

// [SECTION] Life cycle

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive() || (mode & 1) != 0 || IsAttached())
        return;
    m_Canvas = FindOwningCanvas(GetTransformPtr());
    MarkOrderDirtyUpwards(m_Canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Main.data != nullptr)
        m_Main.data->dirtyBits |= CanvasData::kOrderDirty;
}

void CanvasRenderer::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::DetachHandle(JobFence& fence, CanvasHandle& handle)
{
    if (handle.data != nullptr)
        RemoveCanvasRendererFromCanvas(fence, handle, *handle.data);
}

void CanvasRenderer::MainThreadCleanup()
{
    Canvas* canvas = m_Canvas;
    if (IsAttached() && canvas != nullptr)
        canvas->GetBatches().WaitForBatchJob();
    JobFence none;
    DetachHandle(canvas != nullptr ? canvas->GetBatches().batchJobFence : none, m_Main);
    DetachHandle(canvas != nullptr ? canvas->GetBatches().batchJobFence : none, m_Pop);
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(canvas, this);
    Super::MainThreadCleanup();
}

// [SECTION] Setters

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseUIMeshData(m_MeshData);
    m_SubMeshes.clear();
    m_LocalBounds = MinMaxAABB();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& aabb = mesh->GetLocalAABB();
        m_LocalBounds = MinMaxAABB(aabb.GetCenter() - aabb.GetExtent(), aabb.GetCenter() + aabb.GetExtent());
        const int count = mesh->GetSubMeshCount();
        if (count > kMaxUISubMeshes)
            WarningString(Format("Mesh has more than the %d submeshes. Extra submeshes will be ignored.",
                                 int(kMaxUISubMeshes)));
        m_SubMeshes.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            m_SubMeshes.push_back(mesh->GetSubMeshFast(mesh->GetSubMeshIndex(i)));
    }
    MarkDirty(kDirtyRebuild | kDirtyVertices | kDirtyBounds | kDirtyWorldRect);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == int(m_Materials.size()))
        return;
    m_Materials.resize(size_t(count));
    MarkDirty(kDirtyRebuild | kDirtyMaterial);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == int(m_PopMaterials.size()))
        return;
    m_PopMaterials.resize(size_t(count));
    MarkDirty(kDirtyRebuild | kDirtyMaterial);
}

void CanvasRenderer::SetMaterial(Korvo::Material* material, int index)
{
    if (index < 0 || index >= int(m_Materials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    const PPtr<Korvo::Material> value(material);
    if (m_Materials[size_t(index)].GetInstanceID() == value.GetInstanceID())
        return;
    m_Materials[size_t(index)] = value;
    MarkDirty(kDirtyRebuild | kDirtyMaterial);
}

void CanvasRenderer::SetPopMaterial(Korvo::Material* material, int index)
{
    if (index < 0 || index >= int(m_PopMaterials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    const PPtr<Korvo::Material> value(material);
    if (m_PopMaterials[size_t(index)].GetInstanceID() == value.GetInstanceID())
        return;
    m_PopMaterials[size_t(index)] = value;
    MarkDirty(kDirtyRebuild | kDirtyMaterial);
}

Korvo::Material* CanvasRenderer::GetMaterial(int index) const
{
    if (index < 0 || index >= int(m_Materials.size()))
        return nullptr;
    return m_Materials[size_t(index)].Resolve();
}

Korvo::Material* CanvasRenderer::GetPopMaterial(int index) const
{
    if (index < 0 || index >= int(m_PopMaterials.size()))
        return nullptr;
    return m_PopMaterials[size_t(index)].Resolve();
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    TextureID id = 0;
    UITextureParameters parameters;
    bool alphaOnly = false;
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        parameters.texelSizeX = texture->GetTexelSizeX();
        parameters.texelSizeY = texture->GetTexelSizeY();
        parameters.width = float(texture->GetDataWidth());
        parameters.height = float(texture->GetDataHeight());
        if (texture->GetClassID() == Texture2D::GetClassIDStatic() && texture->GetDimension() == kTexDim2D)
            alphaOnly = static_cast<Texture2D*>(texture)->GetDataFormat() == kAlphaOnlyTextureFormat;
    }
    const bool changed = id != m_Texture || alphaOnly != m_AlphaOnly;
    m_Texture = id;
    m_TextureParameters = parameters;
    m_AlphaOnly = alphaOnly;
    if (changed)
        MarkDirty(kDirtyRebuild | kDirtyMaterial);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    MarkDirty(kDirtyRebuild | kDirtyColor);
}

void CanvasRenderer::SetAlpha(float alpha)
{
    ColorRGBAf c = m_Color;
    c.a = alpha;
    SetColor(c);
}

void CanvasRenderer::SetShouldCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kDirtyRebuild | kDirtyCulling);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_ClipEnabled && m_ClipRect == rect)
        return;
    m_ClipEnabled = true;
    m_ClipRect = rect;
    MarkDirty(kDirtyRebuild | kDirtyClipRect);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClipEnabled)
        return;
    m_ClipEnabled = false;
    MarkDirty(kDirtyRebuild | kDirtyClipRect);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    m_HasPopInstruction = value;
    if (m_Canvas != nullptr)
        m_Canvas->SetDirty(Canvas::kOrderDirty);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialCount(0);
    SetTexture(nullptr);
    MarkDirty(kDirtySyncInactive | kDirtyRebuild | kDirtyColor | kDirtyVertices | kDirtyMaterial | kDirtyBounds |
              kDirtyWorldRect);
}

// [SECTION] Canvas links

void CanvasRenderer::AttachToCanvas(JobFence& fence, Canvas* canvas, InstructionType type)
{
    if (canvas == nullptr)
        return;
    m_Canvas = canvas;
    CanvasHandle& handle = GetHandle(type);
    if (handle.data != nullptr)
        RemoveCanvasRendererFromCanvas(fence, handle, *handle.data);
    AddCanvasRendererToCanvas(fence, handle, canvas->GetCanvasData());
    m_ContributedVertices = 0;
    m_ContributedIndices = 0;
    MarkDirty(kDirtyAttach);
}

void CanvasRenderer::SetParentCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = canvas;
}

void SendIgnoreNextTransformChangedRecursive(Transform* transform, const Canvas* canvas)
{
    if (transform == nullptr)
        return;
    Korvo::GameObject* go = transform->GetGameObjectPtr();
    if (go != nullptr)
    {
        const Canvas* here = CanvasOnObject(*go);
        if (here != nullptr && here != canvas)
            return;
        if (auto* renderer = static_cast<CanvasRenderer*>(
                go->QueryComponentExactTypeImplementation(CanvasRenderer::GetClassIDStatic())))
            renderer->SetNextTransformChangedTriggeredByCanvas();
    }
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        SendIgnoreNextTransformChangedRecursive(&transform->GetChild(i), canvas);
}

Canvas* FindOwningCanvas(const Transform* transform)
{
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        Korvo::GameObject* go = t->GetGameObjectPtr();
        Canvas* canvas = go != nullptr ? CanvasOnObject(*go) : nullptr;
        if (canvas != nullptr && canvas->GetEnabled() && go->IsActive())
            return canvas;
    }
    return nullptr;
}

// [SECTION] Sync

void DoSyncVertexPtr(UIInstruction& instruction, const SubMesh* submeshes, int submeshCount, SharedMeshData* meshData,
                     int materialCount)
{
    ReleaseUIMeshData(instruction.meshData);
    if (meshData != nullptr)
        meshData->AddRef();
    instruction.meshData = meshData;
    const int n = std::min(submeshCount, int(kMaxUISubMeshes));
    for (int i = 0; i < kMaxUISubMeshes; ++i)
        instruction.submeshes[i] = i < n ? submeshes[i] : SubMesh();
    instruction.submeshCount = std::max(0, std::min(n, materialCount));
}

void DoSyncMaterials(UIInstruction& instruction, const int* materials, int materialCount, int submeshCount,
                     TextureID texture, const UITextureParameters& parameters, bool alphaOnly)
{
    const int n = std::min(materialCount, int(kMaxUISubMeshes));
    for (int i = 0; i < kMaxUISubMeshes; ++i)
        instruction.materials[i] = i < n ? materials[i] : 0;
    instruction.submeshCount = std::max(0, std::min(std::min(submeshCount, int(kMaxUISubMeshes)), materialCount));
    instruction.texture = texture;
    instruction.textureParameters = parameters;
    instruction.alphaOnly = alphaOnly;
}

void DoSyncWorldRect(UIInstruction& instruction)
{
    MinMaxAABB bounds;
    if (instruction.localBounds.IsValid())
        TransformAABBSlow(instruction.localBounds, instruction.matrix, bounds);
    instruction.canvasBounds = bounds;
    instruction.rect = VectorizedBox::FromBounds(bounds);
    instruction.flat = std::fabs(bounds.m_Min.z) <= 0.001f && std::fabs(bounds.m_Max.z) <= 0.001f;
}

void CanvasRenderer::UpdatePotentialMeshCounts()
{
    if (m_Canvas == nullptr || m_Main.data == nullptr)
        return;
    uint32_t v = 0, i = 0;
    if (!m_Cull)
    {
        const size_t n = std::min(m_SubMeshes.size(), size_t(kMaxUISubMeshes));
        for (size_t s = 0; s < n; ++s)
        {
            v += m_SubMeshes[s].vertexCount;
            i += m_SubMeshes[s].indexCount;
        }
        if (m_HasPopInstruction)
        {
            v *= 2;
            i *= 2;
        }
    }
    CanvasData& data = *m_Main.data;
    data.potentialVertexCount = data.potentialVertexCount - m_ContributedVertices + v;
    data.potentialIndexCount = data.potentialIndexCount - m_ContributedIndices + i;
    m_ContributedVertices = v;
    m_ContributedIndices = i;
}

void CanvasRenderer::SyncDirtyElements(JobFence& fence)
{
    if (!m_Main.IsAttached() || m_DirtyBits == 0)
        return;
    if (!IsActive() && (m_DirtyBits & kDirtySyncInactive) == 0)
        return;
    WaitForCanvasFence(fence);
    CanvasHandle* handles[2] = {&m_Main, m_Pop.IsAttached() ? &m_Pop : nullptr};
    const bool rebuild = (m_DirtyBits & kDirtyRebuild) != 0;
    const uint16_t bits = m_DirtyBits;
    Transform* transform = GetTransformPtr();

    // Runs one step over the attached instructions; a step marks that instruction's data batches dirty.
    auto step = [&](uint16_t bit, bool needsRebuild, auto&& write) {
        if ((bits & bit) == 0 || (needsRebuild && !rebuild))
            return;
        for (int h = 0; h < 2; ++h)
        {
            CanvasHandle* handle = handles[h];
            if (handle == nullptr || handle->data == nullptr || handle->instructionIndex < 0 ||
                size_t(handle->instructionIndex) >= handle->data->instructions.size())
                continue;
            write(handle->data->instructions[size_t(handle->instructionIndex)], *handle, h);
            handle->data->dirtyBits |= CanvasData::kBatchesDirty;
        }
    };

    step(kDirtyDepth, false, [](UIInstruction& in, CanvasHandle& handle, int) { in.index = handle.instructionIndex; });
    step(kDirtyTransform, true, [&](UIInstruction& in, CanvasHandle& handle, int) {
        Matrix4x4f local;
        if (transform != nullptr)
            transform->CalculateTransformMatrix(local);
        MultiplyMatrices3x4(handle.data->matrix, local, in.matrix);
    });
    if ((bits & kDirtyCulling) != 0)
        UpdatePotentialMeshCounts();
    step(kDirtyCulling, false, [&](UIInstruction& in, CanvasHandle&, int) { in.culled = m_Cull; });
    if ((bits & kDirtyVertices) != 0)
        UpdatePotentialMeshCounts();
    step(kDirtyVertices, false, [&](UIInstruction& in, CanvasHandle&, int h) {
        const int materialCount = h == 0 ? int(m_Materials.size()) : int(m_PopMaterials.size());
        DoSyncVertexPtr(in, m_SubMeshes.data(), int(m_SubMeshes.size()), m_MeshData, materialCount);
    });
    step(kDirtyBounds, false, [&](UIInstruction& in, CanvasHandle&, int) { in.localBounds = m_LocalBounds; });
    step(kDirtyWorldRect, true, [](UIInstruction& in, CanvasHandle&, int) { DoSyncWorldRect(in); });
    step(kDirtyClipRect, true, [&](UIInstruction& in, CanvasHandle&, int) {
        in.clipEnabled = m_ClipEnabled;
        in.clipRect = m_ClipRect;
    });
    step(kDirtyColor, false, [&](UIInstruction& in, CanvasHandle&, int) { in.color = m_Color; });
    step(kDirtyInheritedAlpha, false, [&](UIInstruction& in, CanvasHandle&, int) {
        in.inheritedAlpha = CalculateNestedAlpha(transform, m_Canvas != nullptr ? CanvasTransform(*m_Canvas) : nullptr, 1.0f);
    });
    step(kDirtyMaterial, false, [&](UIInstruction& in, CanvasHandle&, int h) {
        int ids[kMaxUISubMeshes] = {};
        const int count = MaterialIDs(h == 0 ? m_Materials : m_PopMaterials, ids);
        DoSyncMaterials(in, ids, count, int(m_SubMeshes.size()), m_Texture, m_TextureParameters, m_AlphaOnly);
    });
    m_DirtyBits = 0;
}

// [SECTION] Messages

void CanvasRenderer::OnTransformChanged(int mask)
{
    if (m_TransformChangeByCanvas)
    {
        m_TransformChangeByCanvas = false;
        if ((mask & kChangedByAncestor) != 0 &&
            (m_Canvas == nullptr || !m_Canvas->GetPixelPerfect() || m_Canvas->GetRenderMode() == Canvas::kWorldSpace))
        {
            MarkDirty(kDirtyWorldRect | kDirtyTransform | kDirtyClipRect);
            return;
        }
    }
    bool needsSync = true;
    if ((mask & kChangedParent) != 0)
        needsSync = OnParentingChanged();
    if ((mask & kChangedSiblingOrder) != 0 && m_Main.data != nullptr)
    {
        m_Main.data->dirtyBits |= CanvasData::kOrderDirty;
        needsSync = false;
    }
    if ((mask & kChangedTRS) != 0 && m_Canvas != nullptr && m_Canvas->GetRenderMode() != Canvas::kWorldSpace &&
        m_Canvas->GetPixelPerfect())
    {
        MessageData data;
        SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
    if (needsSync)
        MarkDirty(kDirtyRebuild | kDirtyWorldRect | kDirtyTransform | kDirtyClipRect);
}

bool CanvasRenderer::OnParentingChanged()
{
    Canvas* canvas = FindOwningCanvas(GetTransformPtr());
    if (canvas != nullptr)
    {
        SetParentCanvas(canvas);
        canvas->SetDirty(Canvas::kOrderDirty);
        if (m_Main.data != nullptr && m_Main.data != &canvas->GetCanvasData())
            m_Main.data->dirtyBits |= CanvasData::kOrderDirty;
        MarkOrderDirtyUpwards(canvas);
        return false;
    }
    SetParentCanvas(nullptr);
    if (m_Main.data != nullptr)
    {
        m_Main.data->dirtyBits |= CanvasData::kOrderDirty;
        return false;
    }
    return true;
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (m_Canvas != nullptr)
        MarkOrderDirtyUpwards(m_Canvas->GetParentCanvas());
    SetParentCanvas(nullptr);
}

void CanvasRenderer::OnCanvasGroupChanged() { MarkDirty(kDirtyRebuild | kDirtyInheritedAlpha); }
} // namespace UI
