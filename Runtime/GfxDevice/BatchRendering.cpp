#include "Runtime/GfxDevice/BatchRendering.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace
{
MeshRendererBatchQuery s_MeshRendererBatchQuery = nullptr;
const unsigned kBatchRangeChannels = 0x7C; // colour and texture coordinates 0-3
// Draw ranges of one static batch kept on the stack (1,984 bytes); more come from temporary memory.
const unsigned kStaticBatchRangesOnStack = 1984 / sizeof(DrawBuffersRange);

// What the walk over a run needs of one instance.
struct BatchMeshSource
{
    bool valid = false; // a mesh with buffers
    Mesh* mesh = nullptr; // renderer path
    const SharedMeshData* data = nullptr;
    MeshBuffers buffers;
    SubMesh subMesh;
    int staticBatchIndex = 0;
    bool additionalStreams = false;
    uint32_t channels = 0; // of the mesh's vertex data
};

bool IsBatchStrip(GfxPrimitiveType topology) { return topology == kPrimitiveTriangleStrip; }

// The channel mask with the run of colour and texture-coordinate channels from the lowest to the
// highest one read filled in.
uint32_t FillBatchChannelGaps(uint32_t channels)
{
    const uint32_t range = channels & kBatchRangeChannels;
    if (range == 0)
        return channels;
    const int low = std::countr_zero(range);
    const int high = 31 - std::countl_zero(range);
    return channels | (((2u << high) - 1) & ~((1u << low) - 1));
}

void FillBatchVertexBufferData(const VertexDataInfo& v, VertexBufferData& out)
{
    std::memcpy(out.channels, v.GetChannels(), sizeof out.channels);
    std::memcpy(out.streams, v.GetStreams(), sizeof out.streams);
    out.buffer = v.GetDataPtr();
    out.bufferSize = v.GetDataSize();
    out.vertexCount = v.GetVertexCount();
}

// The sub-mesh's vertices and indices lie inside the CPU data.
bool BatchRangesInside(const SharedMeshData& data, const SubMesh& sm)
{
    const uint64_t vertexEnd = uint64_t(sm.firstVertex) + sm.vertexCount;
    const uint64_t indexEnd = uint64_t(sm.firstByte) + uint64_t(sm.indexCount) * 2;
    return vertexEnd <= data.m_VertexData.GetVertexCount() && indexEnd <= data.m_IndexBuffer.size() &&
           sm.firstByte % 2 == 0;
}

// The transform flags of a run: the required channels the shader reads that the first mesh lacks.
GfxTransformVerticesFlags BatchTransformFlags(uint32_t shaderChannels, uint32_t meshChannels)
{
    const uint32_t missing = shaderChannels & ~meshChannels & GetGraphicsCaps().requiredShaderChannels;
    GfxTransformVerticesFlags flags = 0;
    if (missing & (1u << kShaderChannelNormal))
        flags |= kTransformVerticesGenerateNormal;
    if (missing & (1u << kShaderChannelColor))
        flags |= kTransformVerticesWhiteColor;
    if (missing & (1u << kShaderChannelTexCoord0))
        flags |= kTransformVerticesZeroTexCoord;
    if (missing & (1u << kShaderChannelTangent))
        flags |= kTransformVerticesGenerateTangent;
    return flags;
}

// The formats of the channels TransformVertices fills itself.
VertexChannelsLayout GeneratedBatchChannelsLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelNormal] = {kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTangent] = {kChannelFormatFloat, 4};
    return layout;
}

bool SameBatchChannelFormats(const SharedMeshData& a, const SharedMeshData& b, uint32_t channels)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& x = a.m_VertexData.GetChannel(c);
        const ChannelInfo& y = b.m_VertexData.GetChannel(c);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

void SetBatchProperties(GfxDevice& device, const RenderMultipleMeshData& run, bool shared)
{
    if (!run.properties)
        return;
    if (shared)
        device.SetShaderPropertiesShared(*run.properties);
    else
        device.SetShaderPropertiesCopied(*run.properties);
}

// The walk over a run, for either kind of instance source.
template <class Source>
void RenderMultipleMeshesImpl(Source& source, const RenderMultipleMeshData& run, const ChannelAssigns& channels,
                              bool shareProperties)
{
    GfxDevice& device = GetGfxDevice();
    SetBatchProperties(device, run, shareProperties);
    const uint32_t shaderChannels = channels.GetSourceMap();
    const uint32_t batchChannels = FillBatchChannelGaps(shaderChannels);
    const uint32_t comparedChannels = batchChannels & kBatchRangeChannels;
    const BatchInstanceData* instances = run.instances;
    const int count = instances ? run.count : 0;

    // The members after the first one of the current dynamic run, as gathered when it was built.
    std::vector<BatchMeshSource> rest;
    int i = 0;
    while (i < count)
    {
        BatchMeshSource first;
        source.Gather(instances[i], shaderChannels, first);
        if (!first.valid)
        {
            ++i;
            continue;
        }
        const GfxPrimitiveType topology = first.subMesh.topology;
        const bool strip = IsBatchStrip(topology);

        // A static batch: one draw over the ranges of consecutive members.
        if (first.staticBatchIndex != 0)
        {
            unsigned long indexTotal = first.subMesh.indexCount + (strip ? 3 : 0);
            int end = i + 1;
            for (; end < count; ++end)
            {
                BatchMeshSource next;
                source.Gather(instances[end], shaderChannels, next);
                if (!next.valid || next.staticBatchIndex != first.staticBatchIndex ||
                    next.subMesh.topology != topology ||
                    next.buffers.vertexStreams[0].buffer != first.buffers.vertexStreams[0].buffer ||
                    (next.channels & shaderChannels) != (first.channels & shaderChannels))
                    break;
                const unsigned long total = indexTotal + next.subMesh.indexCount + (strip ? 3 : 0);
                if (total > kStaticBatchMaxIndices)
                    break;
                indexTotal = total;
            }
            source.DrawStatic(first, &instances[i], end - i, channels);
            i = end;
            continue;
        }

        // A dynamic batch of consecutive small meshes.
        VertexBufferData firstVertices;
        bool batchable = run.mayBatch && !first.additionalStreams && topology != kPrimitiveLineStrip &&
                         (instances[i].transformType & kTransformOddNegativeScale) == 0 &&
                         first.subMesh.indexCount + (strip ? 1u : 0u) < kDynamicBatchingMaxBatchIndices &&
                         CanUseDynamicBatching(*first.data, batchChannels, int(first.subMesh.vertexCount)) &&
                         BatchRangesInside(*first.data, first.subMesh);
        if (batchable)
        {
            FillBatchVertexBufferData(first.data->m_VertexData, firstVertices);
            batchable = CanTransformVertices(firstVertices, batchChannels);
        }
        int end = i + 1;
        unsigned long vertexTotal = first.subMesh.vertexCount;
        unsigned long indexTotal = first.subMesh.indexCount + (strip ? 1 : 0);
        unsigned long indexSum = first.subMesh.indexCount;
        const uint32_t firstSubset = first.channels & batchChannels;
        rest.clear();
        if (batchable)
        {
            for (; end < count; ++end)
            {
                const BatchInstanceData& instance = instances[end];
                if (instance.transformType & kTransformOddNegativeScale)
                    break;
                BatchMeshSource next;
                source.Gather(instance, shaderChannels, next);
                if (!next.valid || next.staticBatchIndex != 0 || next.additionalStreams ||
                    next.subMesh.topology != topology ||
                    !CanUseDynamicBatching(*next.data, batchChannels, int(next.subMesh.vertexCount)))
                    break;
                const unsigned long vertices = vertexTotal + next.subMesh.vertexCount;
                const unsigned long indices = indexTotal + next.subMesh.indexCount + (strip ? 3 : 0);
                if (vertices >= kDynamicBatchingMaxBatchVertices + 1ul || indices > kDynamicBatchingMaxBatchIndices)
                    break;
                if (!SameBatchChannelFormats(*first.data, *next.data, comparedChannels) ||
                    (next.channels & batchChannels) != firstSubset || !BatchRangesInside(*next.data, next.subMesh))
                    break;
                VertexBufferData nextVertices;
                FillBatchVertexBufferData(next.data->m_VertexData, nextVertices);
                if (!CanTransformVertices(nextVertices, batchChannels))
                    break;
                vertexTotal = vertices;
                indexTotal = indices;
                indexSum += next.subMesh.indexCount;
                rest.push_back(next);
            }
        }
        if (batchable && end - i >= 2 && vertexTotal != 0 && indexSum != 0)
        {
            const GfxTransformVerticesFlags runFlags = BatchTransformFlags(shaderChannels, first.channels);
            const uint32_t written = GetTransformedChannels(firstVertices, batchChannels, runFlags);
            ChannelInfo layout[kShaderChannelCount] = {};
            const unsigned stride = BuildSingleStreamChannelInfo(
                written & first.channels, first.data->m_VertexData.GetChannelsLayout(), written & ~first.channels,
                GeneratedBatchChannelsLayout(), layout);
            VertexChannelsInfo info;
            std::memcpy(info.channels, layout, sizeof layout);
            VertexDeclaration* declaration = nullptr;
            if (MeshVertexFormatManager* formats = GetMeshVertexFormatManager())
                declaration = formats->GetMeshVertexFormat(info)->GetVertexDeclaration(written, nullptr);
            else
                declaration = device.GetVertexDeclaration(info);

            bool begun = false;
            for (int k = i; k < end; ++k)
            {
                const BatchMeshSource& member = k == i ? first : rest[size_t(k - i - 1)];
                if (member.subMesh.indexCount == 0)
                    continue;
                if (!begun)
                {
                    device.BeginDynamicBatching(channels, written, stride, declaration, vertexTotal, indexTotal,
                                                topology);
                    begun = true;
                }
                GfxTransformVerticesFlags flags = runFlags;
                if ((shaderChannels & (1u << kShaderChannelNormal)) &&
                    (instances[k].transformType & kTransformNonUniformScale))
                    flags |= kTransformVerticesInverseTranspose;
                VertexBufferData vertices;
                FillBatchVertexBufferData(member.data->m_VertexData, vertices);
                const uint16_t* indices =
                    reinterpret_cast<const uint16_t*>(member.data->m_IndexBuffer.data() + member.subMesh.firstByte);
                device.DynamicBatchMesh(instances[k].xform, vertices, member.subMesh.firstVertex,
                                        member.subMesh.vertexCount, indices, member.subMesh.indexCount, flags);
                // The device holds the mesh data until the batch is drawn (a recording client
                // keeps it alive), then gives the reference back.
                member.data->AddRef();
                device.ReleaseSharedMeshData(const_cast<SharedMeshData*>(member.data));
            }
            if (begun)
                device.EndDynamicBatching(0);
            i = end;
            continue;
        }

        // One by one.
        for (int k = i; k < end; ++k)
        {
            const BatchMeshSource& member = k == i ? first : rest[size_t(k - i - 1)];
            if (!member.valid)
                continue;
            if (run.properties)
                device.SetShaderPropertiesCopied(*run.properties);
            source.DrawOne(instances[k], member, channels);
        }
        i = end;
    }
}

// Instances that name their renderers.
struct RendererBatchSource
{
    void Gather(const BatchInstanceData& instance, uint32_t shaderChannels, BatchMeshSource& out)
    {
        out = BatchMeshSource();
        Mesh* mesh = nullptr;
        Mesh* additional = nullptr;
        int staticBatchOffset = 0;
        GetMeshFromRenderer(instance.renderer, mesh, out.staticBatchIndex, staticBatchOffset, additional);
        if (!mesh || mesh->GetSubMeshCount() == 0)
            return;
        if (!mesh->GetMeshBuffers(out.buffers, shaderChannels, additional))
            return;
        out.mesh = mesh;
        out.data = &mesh->GetSharedMeshData();
        out.additionalStreams = additional != nullptr;
        out.subMesh = mesh->GetSubMeshFast(mesh->GetSubMeshIndex(instance.subsetIndex));
        out.channels = mesh->GetAvailableChannels();
        out.valid = true;
    }
    void DrawOne(const BatchInstanceData& instance, const BatchMeshSource& member, const ChannelAssigns& channels)
    {
        SetupObjectMatrix(instance.xform, instance.transformType);
        DrawUtil::DrawMeshBuffersRaw(member.buffers, *member.mesh, channels, instance.subsetIndex);
    }
    void DrawStatic(const BatchMeshSource& first, const BatchInstanceData* instances, int count,
                    const ChannelAssigns& channels)
    {
        RenderStaticBatchDrawRanges(*first.mesh, first.buffers, instances, (unsigned long)count, channels);
    }
};

const MeshRenderingData* NodeMeshRenderingData(const RenderNodeQueue& queue, int nodeIndex)
{
    if (nodeIndex < 0 || nodeIndex >= queue.GetNodeCount())
        return nullptr;
    const RenderNode& node = queue.GetNode(nodeIndex);
    if (node.extraDataSize < sizeof(MeshRenderingData))
        return nullptr;
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.GetExtraData(node));
    return data && data->sharedMeshData ? data : nullptr;
}

// Instances that name render nodes whose extra data is their mesh rendering data.
struct NodeBatchSource
{
    const RenderNodeQueue& queue;

    void Gather(const BatchInstanceData& instance, uint32_t shaderChannels, BatchMeshSource& out)
    {
        out = BatchMeshSource();
        const MeshRenderingData* data = NodeMeshRenderingData(queue, instance.nodeIndex);
        if (!data || data->sharedMeshData->m_SubMeshes.empty() || !data->ExtractMeshBuffers(shaderChannels, out.buffers))
            return;
        const SharedMeshData& shared = *data->sharedMeshData;
        out.data = &shared;
        out.staticBatchIndex = queue.GetNode(instance.nodeIndex).staticBatchIndex;
        out.additionalStreams = data->additionalSharedMeshData != nullptr;
        const int last = int(shared.m_SubMeshes.size()) - 1;
        out.subMesh = shared.m_SubMeshes[size_t(std::clamp(instance.subsetIndex, 0, last))];
        out.channels = shared.m_VertexData.GetChannelMask();
        out.valid = true;
    }
    void DrawOne(const BatchInstanceData& instance, const BatchMeshSource& member, const ChannelAssigns& channels)
    {
        const RenderNode& node = queue.GetNode(instance.nodeIndex);
        if (node.drawCallback)
            node.drawCallback(queue, instance.nodeIndex, channels, instance.subsetIndex);
    }
    void DrawStatic(const BatchMeshSource& first, const BatchInstanceData* instances, int count,
                    const ChannelAssigns& channels)
    {
        RenderStaticBatchCmdDrawRanges(queue, first.buffers, instances, (unsigned long)count, channels);
    }
};

bool BatchTessellationActive(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
}

// One draw over the ranges the sub-mesh callback gives for each instance.
template <class SubMeshOf>
void DrawStaticBatchRanges(const MeshBuffers& buffers, const BatchInstanceData* instances, unsigned long count,
                           const ChannelAssigns& channels, SubMeshOf subMeshOf)
{
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(instances[0].xform, 0);
    const bool tessellated = BatchTessellationActive(device);
    DrawBuffersRange onStack[kStaticBatchRangesOnStack];
    DrawBuffersRange* ranges = onStack;
    if (count > kStaticBatchRangesOnStack)
        ranges = static_cast<DrawBuffersRange*>(malloc_internal(sizeof(DrawBuffersRange) * count,
                                                                alignof(DrawBuffersRange), kMemTempAlloc, 0,
                                                                __FILE__, __LINE__));
    unsigned primitives = 0, vertices = 0;
    unsigned long drawn = 0;
    for (unsigned long i = 0; i < count; ++i)
    {
        const SubMesh* sm = subMeshOf(instances[i]);
        if (!sm)
            continue;
        const DrawBuffersRange range = GetSubMeshDrawBuffersRange(*sm, tessellated);
        ranges[drawn++] = range;
        primitives += GetBatchPrimitiveCount(range.topology, range.indexCount);
        vertices += range.vertexCount;
    }
    if (drawn != 0)
    {
        device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, ranges, int(drawn),
                           buffers.vertexDecl, channels);
        device.AddStaticBatchStats(primitives, vertices, unsigned(drawn));
    }
    if (ranges != onStack)
        free_alloc_internal(ranges, kMemTempAlloc);
}
} // namespace

// [SECTION] Batch choice
bool CanUseDynamicBatching(const SharedMeshData& mesh, unsigned channelMask, int vertexCount)
{
    if (vertexCount < 0 || unsigned(vertexCount) > kDynamicBatchingMaxVertices || mesh.m_IndexBuffer.empty())
        return false;
    return unsigned(std::popcount(channelMask)) * unsigned(vertexCount) <= kDynamicBatchingMaxAttributes;
}

bool CanUseDynamicBatching(const Mesh& mesh, unsigned channelMask, int vertexCount)
{
    return CanUseDynamicBatching(mesh.GetSharedMeshData(), channelMask, vertexCount);
}

void SetMeshRendererBatchQuery(MeshRendererBatchQuery query) { s_MeshRendererBatchQuery = query; }

void GetMeshFromRenderer(BaseRenderer* renderer, Mesh*& mesh, int& staticBatchIndex, int& staticBatchOffset,
                         Mesh*& additionalStreams)
{
    mesh = nullptr;
    additionalStreams = nullptr;
    staticBatchIndex = 0;
    staticBatchOffset = 0;
    if (!renderer)
        return;
    const RendererType type = renderer->GetRendererType();
    if (type == kRendererMesh)
    {
        if (s_MeshRendererBatchQuery)
            s_MeshRendererBatchQuery(renderer, mesh, additionalStreams, staticBatchIndex);
    }
    else if (type >= 10)
        mesh = renderer->GetMesh();
}

// [SECTION] Drawing a run
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shareProperties)
{
    RendererBatchSource source;
    RenderMultipleMeshesImpl(source, data, channels, shareProperties);
}

void RenderMultipleMeshes(const RenderNodeQueue& queue, const RenderMultipleMeshData& data,
                          const ChannelAssigns& channels, bool shareProperties)
{
    NodeBatchSource source{queue};
    RenderMultipleMeshesImpl(source, data, channels, shareProperties);
}

void RenderStaticBatchDrawRanges(Mesh& mesh, const MeshBuffers& buffers, const BatchInstanceData* instances,
                                 unsigned long count, const ChannelAssigns& channels)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    DrawStaticBatchRanges(buffers, instances, count, channels, [&mesh](const BatchInstanceData& instance) {
        return &mesh.GetSubMeshFast(mesh.GetSubMeshIndex(instance.subsetIndex));
    });
}

void RenderStaticBatchCmdDrawRanges(const RenderNodeQueue& queue, const MeshBuffers& buffers,
                                    const BatchInstanceData* instances, unsigned long count,
                                    const ChannelAssigns& channels)
{
    DrawStaticBatchRanges(buffers, instances, count, channels, [&queue](const BatchInstanceData& instance) {
        const MeshRenderingData* data = NodeMeshRenderingData(queue, instance.nodeIndex);
        const dynamic_array<SubMesh>* subMeshes = data ? &data->sharedMeshData->m_SubMeshes : nullptr;
        if (!subMeshes || subMeshes->empty())
            return static_cast<const SubMesh*>(nullptr);
        return &(*subMeshes)[size_t(std::clamp(instance.subsetIndex, 0, int(subMeshes->size()) - 1))];
    });
}

void RenderMultipleMeshesFromNodeQueue(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int count,
                                       const ChannelAssigns& channels, bool mayBatch)
{
    if (count <= 0 || !entries)
        return;
    dynamic_array<BatchInstanceData> instances(kMemTempAlloc);
    instances.resize_initialized(size_t(count), BatchInstanceData());
    RenderMultipleMeshData run;
    run.instances = instances.data();
    run.count = count;
    run.mayBatch = mayBatch;
    for (int i = 0; i < count; ++i)
    {
        BatchInstanceData& instance = instances[size_t(i)];
        instance.nodeIndex = entries[i].nodeIndex;
        instance.subsetIndex = entries[i].subsetIndex;
        if (instance.nodeIndex < 0 || instance.nodeIndex >= queue.GetNodeCount())
        {
            instance.nodeIndex = -1;
            continue;
        }
        const RenderNode& node = queue.GetNode(instance.nodeIndex);
        instance.xform = node.worldMatrix;
        instance.renderer = node.renderer;
        instance.transformType = uint8_t(node.transformType);
        // Nodes with properties of their own are drawn one by one, each with them.
        if (!(node.flags & kRenderNodeAllowsBatching) || node.customProperties)
            run.mayBatch = false;
    }
    RenderMultipleMeshes(queue, run, channels, false);
}

void RenderMultipleMeshes(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                          bool mayBatch)
{
    if (count <= 0 || !entries)
        return;
    dynamic_array<BatchInstanceData> instances(kMemTempAlloc);
    instances.resize_initialized(size_t(count), BatchInstanceData());
    for (int i = 0; i < count; ++i)
    {
        instances[size_t(i)].xform = entries[i].worldMatrix;
        instances[size_t(i)].renderer = entries[i].renderer;
        instances[size_t(i)].subsetIndex = entries[i].subsetIndex;
        instances[size_t(i)].transformType = uint8_t(entries[i].transformType);
    }
    RenderMultipleMeshData run;
    run.instances = instances.data();
    run.count = count;
    run.mayBatch = mayBatch;
    RenderMultipleMeshes(run, channels, false);
}
