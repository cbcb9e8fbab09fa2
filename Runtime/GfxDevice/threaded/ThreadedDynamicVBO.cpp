#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>

namespace
{
const uint32_t kChunkStreamPiece = 4096;
}

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

void ThreadedDynamicVBO::FreeStaging()
{
    m_VertexStaging.clear();
    m_IndexStaging.clear();
}

bool ThreadedDynamicVBO::GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount,
                                  GfxPrimitiveType primitive, DynamicVBOChunkHandle* handle)
{
    if (!m_Client.IsSerializing())
    {
        GfxThreadableDevice* real = m_Client.GetRealDevice();
        return real && handle && real->GetDynamicVBO().GetChunk(stride, vertexCount, indexCount, primitive, handle);
    }
    if (!handle)
        return false;
    m_VertexStride = stride;
    m_Primitive = primitive;
    *handle = AllocateHandle();
    bool ok = true;
    if (vertexCount > 0)
    {
        const uint64_t bytes = uint64_t(stride) * vertexCount;
        if (bytes <= UINT32_MAX)
            m_VertexStaging.resize_uninitialized(size_t(bytes));
        ok = bytes <= UINT32_MAX && m_VertexStaging.size() == bytes;
        handle->vbPtr = ok ? m_VertexStaging.data() : nullptr;
    }
    if (indexCount > 0)
    {
        m_IndexStaging.resize_uninitialized(indexCount);
        const bool indices = m_IndexStaging.size() == indexCount;
        handle->ibPtr = indices ? m_IndexStaging.data() : nullptr;
        ok = ok && indices;
    }
    m_ChunkValid = ok;
    // Until its release the chunk draws nothing.
    m_StagedHandle = *handle;
    RememberRelease(m_StagedHandle, DrawParams());
    return ok;
}

ThreadedDynamicVBO::DrawParams* ThreadedDynamicVBO::ReleasedParams(const DynamicVBOChunkHandle& handle, bool create)
{
    const int parity = int(handle.frame & 1);
    dynamic_array<DrawParams>& table = m_Released[parity];
    if (m_ReleasedFrame[parity] != handle.frame)
    {
        if (!create)
            return nullptr;
        // Ids count from 0 again in every frame: the table holds one frame at a time.
        table.clear_dealloc_none();
        m_ReleasedFrame[parity] = handle.frame;
    }
    if (handle.id >= table.size())
    {
        if (!create)
            return nullptr;
        table.resize_initialized(size_t(handle.id) + 1, DrawParams(), true);
    }
    return &table[handle.id];
}

void ThreadedDynamicVBO::RememberRelease(const DynamicVBOChunkHandle& handle, const DrawParams& params)
{
    if (handle.id == kInvalidChunk)
        return;
    if (DrawParams* slot = ReleasedParams(handle, true))
        *slot = params;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    if (!m_Client.IsSerializing())
    {
        if (GfxThreadableDevice* real = m_Client.GetRealDevice())
            real->GetDynamicVBO().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    const bool wasValid = m_ChunkValid;
    m_ChunkValid = false;
    // Never more than was staged, as the real buffer clamps to what it reserved.
    if (m_VertexStride > 0)
        vertexCount = unsigned(std::min<uint64_t>(vertexCount, m_VertexStaging.size() / m_VertexStride));
    else
        vertexCount = 0;
    indexCount = std::min<unsigned>(indexCount, unsigned(m_IndexStaging.size()));
    if (!wasValid)
        vertexCount = indexCount = 0;
    const uint64_t vertexBytes = uint64_t(m_VertexStride) * vertexCount;
    if (vertexCount == 0 || (indexCount == 0 && !m_IndexStaging.empty()))
    {
        // Dropped: a draw of it with the default parameters sends nothing either.
        RememberRelease(m_StagedHandle, DrawParams());
        FreeStaging();
        return;
    }
    // What a draw of this chunk without parameters covers, as the real buffer records it: quads
    // it expands into indexed triangles are drawn with the triangles' index count.
    DrawParams whole = {m_VertexStride, 0, vertexCount, 0, indexCount};
    if (m_Primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
        whole.indexCount = ((indexCount != 0 ? indexCount : vertexCount) / 4) * 6;
    RememberRelease(m_StagedHandle, whole);
    ThreadedStreamBuffer& queue = *m_Client.m_CurrentCommandQueue;
    m_Client.Put(uint32_t(kGfxCmd_DynamicVBOReleaseChunk));
    m_Client.Put(uint32_t(m_VertexStride));
    m_Client.Put(uint32_t(vertexCount));
    m_Client.Put(uint32_t(indexCount));
    m_Client.Put(m_Primitive);
    m_Client.Put(handle);
    queue.WriteStreamingData(m_VertexStaging.data(), uint32_t(vertexBytes), 4, kChunkStreamPiece);
    if (indexCount > 0)
        queue.WriteStreamingData(m_IndexStaging.data(), indexCount * 2u, 4, kChunkStreamPiece);
    m_Client.EndCommand(kGfxCmd_DynamicVBOReleaseChunk);
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   unsigned availableChannels, VertexDeclaration* declaration,
                                   const DrawParams* params, int paramCount)
{
    if (!m_Client.IsSerializing())
    {
        if (GfxThreadableDevice* real = m_Client.GetRealDevice())
            real->GetDynamicVBO().DrawChunk(handle, channels, availableChannels, RealDeclaration(declaration), params,
                                            paramCount);
        return;
    }
    m_Client.BeforeDrawCall();
    if (!params || paramCount <= 0)
    {
        // The whole of the chunk drawn, as its own release left it.
        params = ReleasedParams(handle, false);
        paramCount = 1;
    }
    if (!params || params[0].vertexCount == 0)
        return;
    m_Client.Put(uint32_t(kGfxCmd_DynamicVBODrawChunk));
    m_Client.Put(channels);
    m_Client.Put(uint32_t(availableChannels));
    m_Client.Put(declaration);
    m_Client.Put(handle);
    m_Client.Put(int32_t(paramCount));
    for (int i = 0; i < paramCount; ++i)
        m_Client.Put(params[i]);
    m_Client.EndCommand(kGfxCmd_DynamicVBODrawChunk);
}
