#include "Runtime/Graphics/LineRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

KORVO_IMPLEMENT_CLASS_INIT(LineRenderer, false, &LineRenderer::InitializeClass, nullptr, &LineRenderer::CleanupClass)

namespace
{
// What one geometry job reads: the device fills the geometry record; the points follow the header.
struct LineJobData
{
    GeometryJobData geometry;
    LineParameters parameters;
    Matrix4x4f worldMatrix;
    int32_t pointCount;
    bool worldSpace;

    Vector3f* Points() { return reinterpret_cast<Vector3f*>(reinterpret_cast<uint8_t*>(this) + LineRenderer::kJobDataHeaderBytes); }
};
// 64-bit pointers make the record larger than on the 32-bit device; it still fits the header.
static_assert(sizeof(LineJobData) <= LineRenderer::kJobDataHeaderBytes, "the job record fits its header");

// Per-renderer instructions and the renderers to fill live on the stack below this size.
const size_t kStackBytes = 2000;

// A per-channel blend of two colours on values / 255, back to bytes.
ColorRGBA32 LerpColor(ColorRGBA32 a, ColorRGBA32 b, float t)
{
    ColorRGBA32 out;
    for (int c = 0; c < 4; ++c)
    {
        const float value = (float(a[c]) / 255.0f) * (1.0f - t) + (float(b[c]) / 255.0f) * t;
        const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        out[c] = uint8_t(clamped * 255.0f + 0.5f);
    }
    return out;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.GetPtr()[i] != b.GetPtr()[i])
            return false;
    return true;
}

VertexDeclaration* LineDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(LineRenderer::kVertexChannels) : nullptr;
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

void DrawRanges(const DynamicVBOChunkHandle& chunk, const ChannelAssigns& channels, const DynamicVBO::DrawParams* ranges,
                int count)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    if (count == 0 || !vbo.IsHandleValid(chunk))
        return;
    vbo.DrawChunk(chunk, channels, LineRenderer::kVertexChannels, LineDeclaration(channels), ranges, count);
}
} // namespace

// [SECTION] Ribbon

void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    LineVertex* out = static_cast<LineVertex*>(parameters.output);
    const float last = float(count - 1);
    Vector3f segment(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / last;
        const Vector3f v = parameters.worldToCamera.MultiplyPoint3(points[i]);
        if (i + 1 < count)
            segment = v - parameters.worldToCamera.MultiplyPoint3(points[i + 1]);
        const Vector3f c = Cross(v, segment);
        const float halfWidth = (parameters.startWidth * (1.0f - t) + parameters.endWidth * t) * 0.5f;
        Vector3f side(0, 0, 0);
        const float length = std::sqrt(c.x * c.x + c.y * c.y);
        if (length > 0.0f)
            side = Vector3f(c.x, c.y, 0.0f) * (halfWidth / length);
        const ColorRGBA32 color = LerpColor(parameters.startColor, parameters.endColor, t);
        out[0].position = parameters.cameraToWorld.MultiplyPoint3(v - side);
        out[0].color = color;
        out[0].u = t;
        out[0].v = 1.0f;
        out[1].position = parameters.cameraToWorld.MultiplyPoint3(v + side);
        out[1].color = color;
        out[1].u = t;
        out[1].v = 0.0f;
        out += 2;
    }
}

// [SECTION] Class callbacks

void LineRenderer::InitializeClass()
{
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Register(&RendererCullingOutputReady);
}

void LineRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Unregister(&RendererCullingOutputReady);
}

// [SECTION] Life cycle

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererLine, label, mode) {}

LineRenderer::~LineRenderer() {}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    m_Positions.push_back(Vector3f(0, 0, 0));
    m_Positions.push_back(Vector3f(0, 0, 1));
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetVisible(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        BoundsChanged();
}

// [SECTION] Points and settings

void LineRenderer::SetPosition(int index, const Vector3f& point)
{
    UpdateManagerState(true);
    if (index < 0 || index >= GetPositionCount())
        ErrorStringObjectID("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[index] = point;
    BoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    BoundsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

// [SECTION] Bounds

void LineRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        if (Transform* transform = GetTransformPtr())
            info.transformType = int(transform->CalculateTransformMatrix(info.worldMatrix));
        else
        {
            info.worldMatrix = Matrix4x4f::identity;
            info.transformType = 0;
        }
    }
    if (!m_BoundsDirty)
        return;
    MinMaxAABB box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    const AABB points = box.IsValid() ? AABB(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (m_UseWorldSpace)
    {
        info.worldAABB = points;
        Matrix4x4f worldToLocal;
        InvertMatrix4x4_Full(info.worldMatrix.GetPtr(), worldToLocal.GetPtr());
        TransformAABB(points, worldToLocal, info.localAABB);
    }
    else
    {
        info.localAABB = points;
        TransformAABB(points, info.worldMatrix, info.worldAABB);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        BoundsChanged();
}

// [SECTION] Geometry

void LineRenderer::RendererCullingOutputReady(BaseRenderer** renderers, int count, Camera* camera)
{
    if (camera == nullptr || count <= 0)
        return;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Matrix4x4f& worldToClip = camera->GetWorldToClipMatrix();
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    GfxDevice& device = GetGfxDevice();
    UniqueSmallID fence = 0;

    const size_t bytes = size_t(count) * (sizeof(GeometryJobInstruction) + sizeof(LineRenderer*));
    alignas(16) uint8_t stack[kStackBytes];
    void* memory = bytes < kStackBytes ? stack
                                       : malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    GeometryJobInstruction* instructions = static_cast<GeometryJobInstruction*>(memory);
    LineRenderer** filled = reinterpret_cast<LineRenderer**>(instructions + count);

    int jobs = 0;
    uint64_t vertexBytes = 0;
    for (int i = 0; i < count; ++i)
    {
        LineRenderer& line = *static_cast<LineRenderer*>(renderers[i]);
        if (device.GetDynamicVBO().IsHandleValid(line.m_Chunk) && line.m_CachedCullingMask == cullingMask &&
            SameMatrix(line.m_CachedWorldToClip, worldToClip))
            continue;
        const size_t points = line.m_Positions.size();
        // A ribbon's vertices (and the running offset) stay within 32 bits.
        if (points < 2 || vertexBytes + uint64_t(points) * 2 * kVertexStride > std::numeric_limits<int32_t>::max())
            continue;
        void* block = malloc_internal(JobDataSize(points), 16, kMemTempJobAlloc,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (block == nullptr)
            continue;
        LineJobData* data = new (block) LineJobData();
        data->worldSpace = line.m_UseWorldSpace;
        data->pointCount = int32_t(points);
        std::memcpy(data->Points(), line.m_Positions.data(), points * sizeof(Vector3f));
        if (!line.m_UseWorldSpace)
        {
            line.UpdateTransformInfoIfDirty();
            data->worldMatrix = line.m_TransformInfo.worldMatrix;
        }
        data->parameters = line.m_Parameters;
        data->parameters.worldToCamera = worldToCamera;
        data->parameters.cameraToWorld = cameraToWorld;

        if (jobs == 0)
            fence = device.CreateGeometryJobFence();
        GeometryJobInstruction& instruction = instructions[jobs];
        instruction = GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &data->geometry;
        instruction.vertexStride = kVertexStride;
        instruction.vertexCount = uint32_t(points * 2);
        filled[jobs++] = &line;

        line.m_VertexOffset = uint32_t(vertexBytes);
        vertexBytes += uint64_t(points) * 2 * kVertexStride;
        line.m_CachedWorldToClip = worldToClip;
        line.m_CachedCullingMask = cullingMask;
    }

    if (jobs != 0)
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobsInternal(&RenderGeometryJob, instructions, unsigned(jobs),
                                                      kPrimitiveTriangleStrip, &chunk);
        for (int i = 0; i < jobs; ++i)
            filled[i]->m_Chunk = chunk;
        device.PutGeometryJobFence(fence);
    }
    if (memory != stack)
        free_alloc_internal(memory, kMemTempAlloc);
}

void LineRenderer::RenderGeometryJob(GeometryJobData* job)
{
    LineJobData* data = reinterpret_cast<LineJobData*>(job);
    if (data->geometry.vertexData != nullptr)
    {
        Vector3f* points = data->Points();
        if (!data->worldSpace)
            for (int i = 0; i < data->pointCount; ++i)
                points[i] = data->worldMatrix.MultiplyPoint3(points[i]);
        data->parameters.output = data->geometry.vertexData;
        Build3DLine(data->parameters, points, data->pointCount);
    }
    data->~LineJobData();
    free_alloc_internal(data, kMemTempJobAlloc);
}

// [SECTION] Drawing

bool LineRenderer::AddRange(DynamicVBO::DrawParams& range) const
{
    if (m_Positions.size() < 2 || m_Chunk.vbPtr == nullptr)
        return false;
    range.stride = kVertexStride;
    range.vertexOffset = m_VertexOffset;
    range.vertexCount = uint32_t(m_Positions.size() * 2);
    range.indexOffset = 0;
    range.indexCount = 0;
    return true;
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Positions.size() < 2)
        return;
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Invoke(&self, 1, GetCurrentCamera());
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*m_CustomProperties);
    DynamicVBO::DrawParams range;
    if (AddRange(range))
        DrawRanges(m_Chunk, channels, &range, 1);
}

void LineRenderer::RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                                  bool)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Matrix4x4f::identity);
    DynamicVBO::DrawParams onStack[DynamicVBO::kMaxRangesOnStack];
    DynamicVBO::DrawParams* ranges =
        count <= int(DynamicVBO::kMaxRangesOnStack)
            ? onStack
            : static_cast<DynamicVBO::DrawParams*>(malloc_internal(sizeof(DynamicVBO::DrawParams) * size_t(count),
                                                                   alignof(DynamicVBO::DrawParams), kMemTempAlloc, 0,
                                                                   __FILE__, __LINE__));
    // Lines culled together share one chunk and draw in one call. A line whose geometry was made
    // for another view since lies in another chunk: its range is drawn from that chunk, never
    // from the first one's.
    const LineRenderer* group = nullptr;
    int used = 0;
    for (int i = 0; i < count; ++i)
    {
        const LineRenderer* line = static_cast<const LineRenderer*>(entries[i].renderer);
        if (line == nullptr || line->m_Positions.size() < 2)
            continue;
        if (line->m_CustomProperties != nullptr)
            device.SetShaderPropertiesShared(*line->m_CustomProperties);
        DynamicVBO::DrawParams range;
        if (!line->AddRange(range))
            continue;
        if (group != nullptr && (group->m_Chunk.id != line->m_Chunk.id || group->m_Chunk.frame != line->m_Chunk.frame))
        {
            DrawRanges(group->m_Chunk, channels, ranges, used);
            used = 0;
        }
        if (used == 0)
            group = line;
        ranges[used++] = range;
    }
    if (group != nullptr)
        DrawRanges(group->m_Chunk, channels, ranges, used);
    if (ranges != onStack)
        free_alloc_internal(ranges, kMemTempAlloc);
}

// [SECTION] Serialization

template <class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(startWidth, "startWidth", 2048);
    transfer.Transfer(endWidth, "endWidth", 2048);
    transfer.Transfer(startColor, "m_StartColor", 2048);
    transfer.Transfer(endColor, "m_EndColor", 2048);
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 2048);
    transfer.Transfer(m_Parameters, "m_Parameters", 2048);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

template void LineRenderer::Transfer(StreamedBinaryWrite<false>&);
template void LineRenderer::Transfer(StreamedBinaryWrite<true>&);
template void LineRenderer::Transfer(StreamedBinaryRead<false>&);
template void LineRenderer::Transfer(StreamedBinaryRead<true>&);
template void LineRenderer::Transfer(RemapPPtrTransfer&);
template void LineRenderer::Transfer(ProxyTransfer&);
template void LineRenderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(LineRenderer)
