#include "Runtime/UI/UIJobs.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

namespace UI
{
namespace
{
// Room for n records that the jobs write in full before reading them (no construction: the
// renderable buffer has room for 8 per instruction and most of it stays unused).
template <class T>
T* NewJobArray(size_t n)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "plain job records");
    if (n == 0)
        return nullptr;
    return static_cast<T*>(KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, n * sizeof(T), alignof(T)));
}

template <class T>
void FreeJobArray(T*& p)
{
    if (p != nullptr)
        KORVO_FREE(kMemTempJobAlloc, p); // the records are trivially destructible
    p = nullptr;
}

template <class T>
void DeleteJobRecord(T* p)
{
    if (p != nullptr)
        KORVO_DELETE(p, kMemTempJobAlloc);
}

void FreeOutput(UIRenderableOutput* output)
{
    FreeJobArray(output->unsorted);
    FreeJobArray(output->sorted);
    FreeJobArray(output->geometry);
    DeleteJobRecord(output);
}

void GenerateJobThunk(void* data, unsigned index)
{
    GenerateRenderableUIInstruction(static_cast<PreprocessUIInstructionsData*>(data), index);
}
void CombineJobThunk(void* data) { GenerateRenderableUIInstructionCombineJob(static_cast<PreprocessUIInstructionsData*>(data)); }
void SortJobThunk(void* data) { SortForBatchingJob(static_cast<SortingJobData*>(data)); }
void BatchJobThunk(void* data) { PrepareBatchesJob(static_cast<PrepareBatchesJobData*>(data)); }
void GeometryJobThunk(GeometryJobData* data) { UIGeometryJob(reinterpret_cast<UIGeometryJobData*>(data)); }
void GeometryJobWithoutDevice(void* data) { UIGeometryJob(static_cast<UIGeometryJobData*>(data)); }

void EncapsulateUIBounds(MinMaxAABB& into, const MinMaxAABB& box)
{
    if (!box.IsValid())
        return;
    into.Encapsulate(box.m_Min);
    into.Encapsulate(box.m_Max);
}

const Vector3f kDefaultNormal(0.0f, 0.0f, -1.0f);
} // namespace

// [SECTION] Scheduling

void PrepareOutput(Batches& batches, uint32_t vertexCapacity, uint32_t indexCapacity)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (batches.vertexDeclaration == nullptr)
    {
        VertexChannelsInfo layout = {};
        const struct
        {
            int channel, offset, format, dimension;
        } channels[] = {{kShaderChannelVertex, 0, kChannelFormatFloat, 3},    {kShaderChannelNormal, 12, kChannelFormatFloat, 3},
                        {kShaderChannelColor, 24, kChannelFormatColor, 4},    {kShaderChannelTexCoord0, 28, kChannelFormatFloat, 2},
                        {kShaderChannelTexCoord1, 36, kChannelFormatFloat, 2}, {kShaderChannelTangent, 44, kChannelFormatFloat, 4}};
        for (const auto& c : channels)
        {
            ChannelInfo& info = layout.channels[c.channel];
            info.stream = 0;
            info.offset = uint8_t(c.offset);
            info.format = uint8_t(c.format);
            info.dimension = uint8_t(c.dimension);
        }
        batches.vertexDeclaration = device.GetVertexDeclaration(layout);
        batches.vertexStride = kUIVertexStride;
    }
    if (batches.vertexBuffer == nullptr)
        batches.vertexBuffer = device.CreateVertexBuffer();
    if (batches.indexBuffer == nullptr)
        batches.indexBuffer = device.CreateIndexBuffer();
    const unsigned long vertexBytes = (unsigned long)vertexCapacity * kUIVertexStride;
    const unsigned long indexBytes = (unsigned long)indexCapacity * 2u;
    if (batches.vertexBuffer != nullptr && batches.vertexBuffer->GetSize() < vertexBytes)
        device.UpdateBuffer(batches.vertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, vertexBytes, nullptr, 0);
    if (batches.indexBuffer != nullptr && batches.indexBuffer->GetSize() < indexBytes)
        device.UpdateBuffer(batches.indexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, indexBytes, nullptr, 0);
}

void ScheduleUIJobsForInstructions(Batches& batches, int count, const UIInstruction* instructions, float alpha,
                                   uint32_t vertexCapacity, uint32_t indexCapacity, const CanvasJobData& jobData)
{
    batches.WaitForBatchJob();
    if (IsGfxDevice() && batches.geometryJobFence != 0)
        GetGfxDevice().PutGeometryJobFence(batches.geometryJobFence);
    batches.geometryJobFence = 0;
    batches.batches.clear();
    batches.subBatchesInUse = 0;
    batches.bounds = MinMaxAABB();

    PrepareOutput(batches, vertexCapacity, indexCapacity);
    if (count <= 0 || instructions == nullptr || vertexCapacity == 0 || indexCapacity == 0)
        return;
    if (!JobQueueCreated())
    {
        ErrorString("Canvas geometry needs the job system; nothing is drawn.");
        return;
    }

    UIRenderableOutput* output = KORVO_NEW(UIRenderableOutput, kMemTempJobAlloc)();
    output->unsorted = NewJobArray<RenderableUIInstruction>(size_t(count) * kMaxUISubMeshes);

    PreprocessUIInstructionsData* pre = KORVO_NEW(PreprocessUIInstructionsData, kMemTempJobAlloc)();
    pre->jobCount = ConfigureBlockRangesWithMinIndicesPerJob(pre->ranges, count, kUIMinInstructionsPerJob);
    pre->screenSpace = jobData.screenSpace;
    pre->output = output;
    pre->instructions = instructions;

    JobFence expanded, sorted;
    ScheduleJobForEachInternal(expanded, &GenerateJobThunk, pre, pre->jobCount, &CombineJobThunk);

    SortingJobData* sort = KORVO_NEW(SortingJobData, kMemTempJobAlloc)();
    sort->output = output;
    sort->normalizedBucketSize = jobData.normalizedBucketSize;
    sort->minBucketSize = jobData.minBucketSize;
    ScheduleJobDependsInternal(sorted, &SortJobThunk, sort, expanded);

    PrepareBatchesJobData* batch = KORVO_NEW(PrepareBatchesJobData, kMemTempJobAlloc)();
    batch->alpha = ColorRGBA32(255, 255, 255, uint8_t(std::floor(std::min(1.0f, std::max(0.0f, alpha)) * 255.0f + 0.5f)));
    batch->linear = GetActiveColorSpace() == kLinearColorSpace;
    batch->output = output;
    batch->batches = &batches;
    ScheduleJobDependsInternal(batches.batchJobFence, &BatchJobThunk, batch, sorted);

    UIGeometryJobData* geometry = KORVO_NEW(UIGeometryJobData, kMemTempJobAlloc)();
    geometry->output = output;
    geometry->linear = GetActiveColorSpace() == kLinearColorSpace;
    geometry->vertexCapacity = vertexCapacity;
    geometry->indexCapacity = indexCapacity;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        batches.geometryJobFence = device.CreateGeometryJobFence();
        GeometryJobInstruction instruction = {};
        instruction.fence = batches.geometryJobFence;
        instruction.data = &geometry->destinations;
        instruction.dependsOn = batches.batchJobFence;
        instruction.vertexBuffer = batches.vertexBuffer;
        instruction.vertexOffset = 0;
        instruction.vertexSize = vertexCapacity * kUIVertexStride;
        instruction.indexBuffer = batches.indexBuffer;
        instruction.indexOffset = 0;
        instruction.indexSize = indexCapacity * 2u;
        device.ScheduleGeometryJobsInternal(&GeometryJobThunk, &instruction, 1);
    }
    else
    {
        // Nothing to write into: the job only releases the chain's records.
        JobFence released;
        ScheduleJobDependsInternal(released, &GeometryJobWithoutDevice, geometry, batches.batchJobFence);
        ClearFenceWithoutSync(released);
    }
    ClearFenceWithoutSync(expanded);
    ClearFenceWithoutSync(sorted);
}

// [SECTION] Expansion

bool Populate(RenderableUIInstruction& out, const UIInstruction& in, int s, bool screenSpace)
{
    const bool hasSubmesh = s >= 0 && s < in.submeshCount && s < kMaxUISubMeshes;
    out.material = hasSubmesh ? in.materials[s] : 0;
    out.texture = in.texture;
    out.textureParameters = in.textureParameters;
    out.meshData = nullptr;
    out.submesh = hasSubmesh ? in.submeshes[s] : SubMesh();
    out.index = in.index;
    out.matrix = in.matrix;
    out.rect = in.rect;
    out.canvasBounds = in.canvasBounds;
    out.color = in.color;
    out.inheritedAlpha = in.inheritedAlpha;
    out.clipRect = in.clipRect;
    out.alphaOnly = in.alphaOnly;
    out.clipEnabled = in.clipEnabled;
    out.placeholder = in.placeholder;
    out.flat = in.flat;
    out.culled = in.culled;
    if (in.placeholder)
    {
        out.visible = true;
        return true;
    }
    bool visible = in.meshData != nullptr && out.submesh.vertexCount != 0 && out.submesh.indexCount != 0 &&
                   !in.culled && in.inheritedAlpha > 0.0f && in.color.a > 0.0f;
    if (visible && screenSpace)
        visible = in.rect.first.x < in.rect.second.x && in.rect.first.y < in.rect.second.y;
    if (visible)
        visible = out.material != 0 && Object::IDToPointer(out.material) != nullptr;
    out.visible = visible;
    if (visible)
    {
        in.meshData->AddRef();
        out.meshData = in.meshData;
    }
    return visible;
}

void GenerateRenderableUIInstruction(PreprocessUIInstructionsData* data, unsigned jobIndex)
{
    const BlockRange& range = data->ranges[jobIndex];
    RenderableUIInstruction* area = data->output->unsorted + size_t(range.first) * kMaxUISubMeshes;
    int retained = 0, vertices = 0, indices = 0;
    MinMaxAABB bounds;
    for (int i = range.first; i < range.first + range.size; ++i)
    {
        const UIInstruction& in = data->instructions[i];
        const int submeshes = std::max(std::min(in.submeshCount, int(kMaxUISubMeshes)), 1);
        for (int s = 0; s < submeshes; ++s)
        {
            RenderableUIInstruction& out = area[retained];
            if (!Populate(out, in, s, data->screenSpace))
                continue;
            out.index = retained++;
            vertices += int(out.submesh.vertexCount);
            indices += int(out.submesh.indexCount);
            EncapsulateUIBounds(bounds, out.canvasBounds);
        }
    }
    data->renderables[jobIndex] = retained;
    data->vertices[jobIndex] = vertices;
    data->indices[jobIndex] = indices;
    data->bounds[jobIndex] = bounds;
}

void GenerateRenderableUIInstructionCombineJob(PreprocessUIInstructionsData* data)
{
    UIRenderableOutput& output = *data->output;
    RenderableUIInstruction* all = output.unsorted;
    int next = 0;
    for (int j = 0; j < data->jobCount; ++j)
    {
        const RenderableUIInstruction* area = all + size_t(data->ranges[j].first) * kMaxUISubMeshes;
        if (area != all + next)
            std::copy(area, area + data->renderables[j], all + next); // never copies onto a later area
        next += data->renderables[j];
        output.vertexCount += data->vertices[j];
        output.indexCount += data->indices[j];
        EncapsulateUIBounds(output.bounds, data->bounds[j]);
    }
    output.renderableCount = next;
    for (int k = 0; k < next; ++k)
        all[k].index = k;
    DeleteJobRecord(data);
}

// [SECTION] Sorting and batching

void SortForBatchingJob(SortingJobData* data)
{
    UIRenderableOutput& output = *data->output;
    output.sorted = NewJobArray<RenderableUIInstruction>(size_t(output.renderableCount));
    const Vector3f size = output.bounds.IsValid() ? output.bounds.m_Max - output.bounds.m_Min : Vector3f(0, 0, 0);
    // Far-away or broken bounds must not overflow the cell size.
    const float scaled = data->normalizedBucketSize * std::max(size.x, size.y);
    const int fromBounds = scaled > 0.0f ? int(std::min(scaled, 1073741824.0f)) : 0;
    // A stored bucket size near 0 must not split the canvas into millions of cells.
    const float largest = std::max(size.x, size.y);
    const float perCell = std::ceil(largest / float(kMaxUISortCellsPerAxis));
    const int fromCellLimit = perCell > 0.0f ? int(std::min(perCell, 1073741824.0f)) : 0;
    const int cell = std::max({data->minBucketSize, fromBounds, fromCellLimit});
    if (output.renderableCount > 0)
        SortForBatching(output.unsorted, output.renderableCount, output.sorted, cell);
    FreeJobArray(output.unsorted);
    DeleteJobRecord(data);
}

void PrepareBatchesJob(PrepareBatchesJobData* data)
{
    UIRenderableOutput& output = *data->output;
    output.geometry = NewJobArray<TransformGeometryInstruction>(size_t(output.renderableCount));
    const ColorRGBAf tint(1.0f, 1.0f, 1.0f, float(data->alpha.a) / 255.0f);
    PrepareBatchess(*data->batches, output.sorted, output.geometry, output.renderableCount, tint, data->linear);
    FreeJobArray(output.sorted);
    DeleteJobRecord(data);
}

// [SECTION] Geometry

bool WriteUIGeometry(const TransformGeometryInstruction* instructions, int count, bool linear, void* vertices,
                     uint32_t vertexCapacity, void* indices, uint32_t indexCapacity)
{
    UIVertexLayout* outVertices = static_cast<UIVertexLayout*>(vertices);
    uint16_t* outIndices = static_cast<uint16_t*>(indices);
    uint32_t v = 0, i = 0;
    for (int k = 0; k < count; ++k)
    {
        const TransformGeometryInstruction& g = instructions[k];
        if (!g.hasGeometry || g.meshData == nullptr)
            continue;
        // The job reports the refusal.
        if (uint64_t(v) + g.vertexCount > vertexCapacity || uint64_t(i) + g.indexCount > indexCapacity)
            return false;
        const SharedMeshData& mesh = *g.meshData;
        const VertexData& vd = mesh.m_VertexData;
        // Source ranges outside the mesh read as absent data.
        const bool verticesInRange = uint64_t(g.firstVertex) + g.vertexCount <= vd.GetVertexCount();
        auto channel = [&](ShaderChannel c, uint8_t format, uint8_t minDimension) {
            const ChannelInfo& info = vd.GetChannel(c);
            return verticesInRange && info.format == format && info.dimension >= minDimension;
        };
        StrideIterator<Vector3f> position = channel(kShaderChannelVertex, kChannelFormatFloat, 3)
                                                ? vd.MakeStrideIterator<Vector3f>(kShaderChannelVertex, g.firstVertex)
                                                : StrideIterator<Vector3f>();
        StrideIterator<Vector3f> normal = channel(kShaderChannelNormal, kChannelFormatFloat, 3)
                                              ? vd.MakeStrideIterator<Vector3f>(kShaderChannelNormal, g.firstVertex)
                                              : StrideIterator<Vector3f>();
        StrideIterator<ColorRGBA32> color = channel(kShaderChannelColor, kChannelFormatColor, 4)
                                                ? vd.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor, g.firstVertex)
                                                : StrideIterator<ColorRGBA32>();
        StrideIterator<Vector2f> uv0 = channel(kShaderChannelTexCoord0, kChannelFormatFloat, 2)
                                           ? vd.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0, g.firstVertex)
                                           : StrideIterator<Vector2f>();
        StrideIterator<Vector2f> uv1 = channel(kShaderChannelTexCoord1, kChannelFormatFloat, 2)
                                           ? vd.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1, g.firstVertex)
                                           : StrideIterator<Vector2f>();
        StrideIterator<Vector4f> tangent = channel(kShaderChannelTangent, kChannelFormatFloat, 4)
                                               ? vd.MakeStrideIterator<Vector4f>(kShaderChannelTangent, g.firstVertex)
                                               : StrideIterator<Vector4f>();

        const Matrix4x4f& m = g.matrix;
        const float column0 = Magnitude(m.GetAxisX());
        const float normalScale = column0 > 0.000001f ? 1.0f / column0 : 1.0f;
        auto normalMatrix = [&](const Vector3f& n) { return m.MultiplyVector3(n) * normalScale; };
        const Vector3f defaultNormal = normalMatrix(kDefaultNormal);
        const Vector3f defaultTangent = normalMatrix(Vector3f(1.0f, 0.0f, 0.0f));

        for (uint32_t n = 0; n < g.vertexCount; ++n)
        {
            UIVertexLayout& out = outVertices[v + n];
            const Vector3f p = position.IsNull() ? Vector3f(0, 0, 0) : position[n];
            const Vector3f wp = m.MultiplyPoint3(p);
            const Vector3f wn = normal.IsNull() ? defaultNormal : normalMatrix(normal[n]);
            out.position[0] = wp.x, out.position[1] = wp.y, out.position[2] = wp.z;
            out.normal[0] = wn.x, out.normal[1] = wn.y, out.normal[2] = wn.z;
            const ColorRGBA32 src = color.IsNull() ? ColorRGBA32(255, 255, 255, 255) : color[n];
            ColorRGBAf c(src.r / 255.0f, src.g / 255.0f, src.b / 255.0f, src.a / 255.0f);
            if (linear)
                c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
            out.color.Set(ColorRGBAf(c.r * g.color.r, c.g * g.color.g, c.b * g.color.b, c.a * g.color.a));
            const Vector2f t0 = uv0.IsNull() ? Vector2f(0, 0) : uv0[n];
            const Vector2f t1 = uv1.IsNull() ? Vector2f(0, 0) : uv1[n];
            out.uv0[0] = t0.x, out.uv0[1] = t0.y;
            out.uv1[0] = t1.x, out.uv1[1] = t1.y;
            if (tangent.IsNull())
            {
                out.tangent[0] = defaultTangent.x, out.tangent[1] = defaultTangent.y, out.tangent[2] = defaultTangent.z;
                out.tangent[3] = -1.0f;
            }
            else
            {
                const Vector4f st = tangent[n];
                const Vector3f wt = normalMatrix(Vector3f(st.x, st.y, st.z));
                out.tangent[0] = wt.x, out.tangent[1] = wt.y, out.tangent[2] = wt.z, out.tangent[3] = st.w;
            }
        }

        // Indices rebased to the sub-batch; one outside the source range points at the first vertex.
        const uint16_t firstOut = uint16_t(v - g.baseVertex);
        const bool indicesInRange =
            (g.firstIndexByte & 1u) == 0 && uint64_t(g.firstIndexByte) + uint64_t(g.indexCount) * 2 <= mesh.m_IndexBuffer.size();
        const uint8_t* source = mesh.m_IndexBuffer.data() + (indicesInRange ? g.firstIndexByte : 0);
        for (uint32_t n = 0; n < g.indexCount; ++n)
        {
            uint16_t index = 0;
            if (indicesInRange)
                std::memcpy(&index, source + size_t(n) * 2, 2);
            if (!indicesInRange || index < g.firstVertex || index >= uint64_t(g.firstVertex) + g.vertexCount)
                outIndices[i + n] = firstOut;
            else
                outIndices[i + n] = uint16_t(index - g.firstVertex + v - g.baseVertex);
        }
        v += g.vertexCount;
        i += g.indexCount;
    }
    return true;
}

void UIGeometryJob(UIGeometryJobData* data)
{
    UIRenderableOutput* output = data->output;
    GeometryJobData& d = data->destinations;
    if (d.vertexData != nullptr && d.indexData != nullptr && output->geometry != nullptr)
    {
        const uint32_t vertexRoom = std::min(data->vertexCapacity, d.vertexCount / kUIVertexStride);
        const uint32_t indexRoom = std::min(data->indexCapacity, d.indexCount / 2u);
        if (!WriteUIGeometry(output->geometry, output->renderableCount, data->linear, d.vertexData, vertexRoom,
                             d.indexData, indexRoom))
            ErrorString(Format("Canvas geometry needs more room than was mapped (%u vertices, %u indices); the rest "
                               "is not written.",
                               vertexRoom, indexRoom));
    }
    if (output->geometry != nullptr)
        for (int k = 0; k < output->renderableCount; ++k)
            if (output->geometry[k].hasGeometry)
                ReleaseUIMeshData(output->geometry[k].meshData);
    FreeOutput(output);
    DeleteJobRecord(data);
}
} // namespace UI
