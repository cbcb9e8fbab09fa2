// The mesh's way to the device: format adaptation, buffer upload, dropping the CPU copy of meshes
// scripts may not read, and the buffers of one draw.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"

#include <cstring>

VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    if (!m_SharedMeshData->m_Skin.empty() || !m_Shapes.channels.empty())
        return VertexLayouts::kVertexStreamsSkinnedHotColdSplit;
    VertexStreamsLayout layout = GetVertexData().GetStreamsLayout();
    layout.channelMasks[0] = 0xFFu & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesDirty)
{
    if (channels != 0)
        m_StateFlags |= kVerticesDirty;
    if (indicesDirty)
        m_StateFlags |= kIndicesDirty;
    if ((channels & (1u << kShaderChannelVertex)) || indicesDirty)
    {
        m_CollisionMesh.VertexDataHasChanged();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::UpdateVertexFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& current = GetVertexData();
    VertexChannelsLayout layout = current.GetChannelsLayout();
    uint32_t changed = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!current.HasChannel(c))
            continue;
        ChannelFormatDimension& channel = layout.channels[c];
        const bool toFloat = (channel.format == kChannelFormatFloat16 && !caps.has16BitFloatVertex) ||
                             (channel.format == kChannelFormatByte && !caps.hasSignedByteVertex);
        if (!toFloat)
            continue;
        channel.format = kChannelFormatFloat;
        if (c == kShaderChannelNormal)
            channel.dimension = 3;
        changed |= 1u << c;
    }
    const VertexStreamsLayout streams = CalculateStreamsLayout();

    // Lay out a copy of the description first: the data is rewritten only when it would change.
    VertexDataInfo adapted = current;
    adapted.UpdateStreams(current.GetVertexCount(), changed, 0, streams, layout);
    const bool same =
        std::memcmp(adapted.GetChannels(), current.GetChannels(), sizeof(ChannelInfo) * kShaderChannelCount) == 0 &&
        std::equal(adapted.GetStreams(), adapted.GetStreams() + kMaxVertexStreams, current.GetStreams());
    if (!same)
    {
        UnshareMeshData();
        m_SharedMeshData->m_VertexData.Resize(current.GetVertexCount(), changed, 0, streams, layout);
    }
    SwizzleVertexColorsIfNeeded(true);
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    UpdateVertexFormat();
    if (GetVerticesDirty() || GetIndicesDirty())
        CreateMesh();
    if (!m_IsReadable && m_SharedMeshData->m_Skin.empty())
    {
        // Skinned meshes keep their CPU data: skinning reads it.
        UnshareMeshData();
        if (!m_KeepVertices)
            m_SharedMeshData->m_VertexData.Deallocate();
        if (!m_KeepIndices)
            m_SharedMeshData->m_IndexBuffer.clear();
    }
}

void Mesh::CreateMesh()
{
    // The device drops this reference once it consumed the upload, so a recording device may
    // read the payload after the call returns.
    SharedMeshData* payload = m_SharedMeshData;
    payload->AddRef();
    GfxDevice& device = GetGfxDevice();
    UnshareMeshRenderingData();
    const GfxBufferMode mode = GetIsDynamic() ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    const GfxBufferLabel label = (m_StateFlags & kBufferLabel) ? kGfxBufferLabelInternal : kGfxBufferLabelDefault;
    SharedMeshRenderingData& rendering = *m_SharedMeshRenderingData;

    if (GetVerticesDirty())
    {
        VertexBufferData vertices;
        GetVertexBufferData(vertices);
        InvalidateGpuSkinSourceBuffers();
        const uint8_t* memory = static_cast<const uint8_t*>(vertices.buffer);
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertices.streams[s];
            if (stream.channelMask == 0 || vertices.vertexCount == 0)
            {
                rendering.UnloadVertexStream(s);
                continue;
            }
            VertexStreamSource& slot = rendering.GetVertexStream(s);
            if (slot.buffer == nullptr)
                slot.buffer = device.CreateVertexBuffer();
            if (slot.buffer != nullptr)
            {
                device.UpdateBuffer(slot.buffer, mode, label, (unsigned long)vertices.vertexCount * stream.stride,
                                    memory ? memory + stream.offset : nullptr, 1);
                device.SetBufferName(slot.buffer, GetName());
            }
            slot.stride = stream.stride;
        }
        MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
        rendering.SetVertexFormat(formats ? formats->GetMeshVertexFormat(GetVertexData().GetChannelsInfo()) : nullptr);
    }

    if (GetIndicesDirty())
    {
        SharedMeshData& data = *m_SharedMeshData;
        const size_t indexCount = data.m_IndexBuffer.size() / 2;
        if (indexCount == 0)
            rendering.UnloadIndexBuffer();
        else
        {
            if (rendering.GetIndexBuffer() == nullptr)
                rendering.CreateIndexBuffer();
            GfxBuffer* buffer = rendering.GetIndexBuffer();
            bool needsTriangles = false;
            for (const SubMesh& subMesh : data.m_SubMeshes)
                needsTriangles |= subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
            if (buffer != nullptr && needsTriangles)
            {
                // The triangle lists go after the indices in a copy; their ranges are written
                // into the sub-meshes, which are read only together with this buffer.
                dynamic_array<uint16_t> indices(indexCount, kMemTempAlloc);
                std::memcpy(indices.data(), data.m_IndexBuffer.data(), indexCount * 2);
                ConvertSubMeshesToTriangles(data.m_SubMeshes, indices);
                device.UpdateBuffer(buffer, mode, label, (unsigned long)indices.size() * 2, indices.data(), 0);
            }
            else if (buffer != nullptr)
                device.UpdateBuffer(buffer, mode, label, (unsigned long)indexCount * 2, data.m_IndexBuffer.data(), 1);
            if (buffer != nullptr)
                device.SetBufferName(buffer, GetName());
        }
    }

    device.ReleaseSharedMeshData(payload);
    m_StateFlags &= uint8_t(~(kVerticesDirty | kIndicesDirty));
    InvalidateGpuSkinSourceBuffers();
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, uint32_t requiredChannels, const Mesh* additionalStreamsMesh,
                          bool streamsOnly)
{
    if ((m_IsReadable || m_KeepVertices) && (GetVerticesDirty() || GetIndicesDirty()))
        CreateMesh();
    const SharedMeshRenderingData& rendering = *m_SharedMeshRenderingData;
    if (rendering.GetVertexFormat() == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    if (!streamsOnly)
    {
        buffers.indexBuffer = rendering.GetIndexBuffer();
        buffers.vertexStreamCount = 0;
    }
    rendering.AppendVertexStreams(buffers);

    uint32_t available = GetAvailableChannels();
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalStreamsMesh != nullptr && additionalStreamsMesh->m_SharedMeshRenderingData != nullptr &&
        additionalStreamsMesh->m_SharedMeshRenderingData->AppendVertexStreams(buffers) > 0)
    {
        available |= additionalStreamsMesh->GetAvailableChannels();
        additionalFormat = additionalStreamsMesh->m_SharedMeshRenderingData->GetVertexFormat();
    }
    if (!streamsOnly)
    {
        AddDefaultStreamsToMeshBuffers(GetGfxDevice(), buffers, GetVertexCount(), requiredChannels, available);
        buffers.vertexDecl = rendering.GetVertexFormat()->GetVertexDeclaration(requiredChannels, additionalFormat);
    }
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount > 0;
}
