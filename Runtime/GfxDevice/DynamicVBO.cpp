#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
std::thread::id s_MainThread = std::this_thread::get_id();
std::atomic<uint32_t> s_MainThreadChunkIds{0};
thread_local uint32_t t_RenderThreadChunkIds = 0;

bool OnMainThread() { return std::this_thread::get_id() == s_MainThread; }
} // namespace

void DynamicVBO::SetMainThread() { s_MainThread = std::this_thread::get_id(); }
void DynamicVBO::ResetChunkIds() { s_MainThreadChunkIds = 0; }

DynamicVBO::DynamicVBO() : m_CreatedOffMainThread(!OnMainThread()) {}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == kInvalidChunk)
        return false;
    if (m_CreatedOffMainThread)
        return true;
    return handle.frame == kOffMainThreadFrame || handle.frame == m_Frame;
}

DynamicVBOChunkHandle DynamicVBO::AllocateHandle()
{
    DynamicVBOChunkHandle handle;
    if (!OnMainThread())
    {
        handle.id = t_RenderThreadChunkIds++;
        handle.frame = kOffMainThreadFrame;
    }
    else
    {
        handle.id = s_MainThreadChunkIds.fetch_add(1) + 1;
        handle.frame = m_Frame;
    }
    return handle;
}

DynamicVBO::Chunk* DynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    for (Chunk& chunk : m_Chunks)
        if (chunk.id == handle.id)
            return &chunk;
    if (!create)
        return nullptr;
    m_Chunks.push_back(Chunk{handle.id, 0, 0, 0, kPrimitiveTriangles, {}, {}, false});
    return &m_Chunks.back();
}

bool DynamicVBO::GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle)
{
    if (!IsHandleValid(*handle))
        *handle = AllocateHandle();
    Chunk* chunk = HandleToChunk(*handle, true);
    chunk->stride = stride;
    chunk->vertexCount = vertexCount;
    chunk->indexCount = indexCount;
    chunk->primitive = primitive;
    chunk->released = false;
    chunk->vertices.assign(size_t(stride) * vertexCount, 0);
    chunk->indices.assign(indexCount, 0);
    handle->vbPtr = chunk->vertices.empty() ? nullptr : chunk->vertices.data();
    handle->ibPtr = chunk->indices.empty() ? nullptr : chunk->indices.data();
    return vertexCount == 0 || handle->vbPtr != nullptr;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (!chunk)
        return;
    chunk->vertexCount = std::min<unsigned>(vertexCount, chunk->vertexCount);
    chunk->indexCount = std::min<unsigned>(indexCount, chunk->indexCount);
    chunk->released = true;
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned channelMask,
                           VertexDeclaration* declaration, const DrawParams* params, int paramCount)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (!chunk || !chunk->released)
        return;
    DrawChunkInternal(*chunk, channels, channelMask, declaration, params, paramCount);
}

void DynamicVBO::SwapBuffers(unsigned short frame)
{
    m_Frame = frame;
    m_Chunks.clear();
}

// [SECTION] Generic dynamic buffer
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, unsigned, unsigned)
    : m_Device(device), m_Mode(mode)
{
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    if (m_VB)
        m_Device.DeleteBuffer(m_VB);
    if (m_IB)
        m_Device.DeleteBuffer(m_IB);
}

void GenericDynamicVBO::DrawChunkInternal(const Chunk& chunk, const ChannelAssigns& channels, unsigned,
                                          VertexDeclaration* declaration, const DrawParams* params, int paramCount)
{
    if (chunk.vertexCount == 0)
        return;
    if (!m_VB)
        m_VB = m_Device.CreateVertexBuffer();
    if (chunk.indexCount > 0 && !m_IB)
        m_IB = m_Device.CreateIndexBuffer();
    if (!m_VB || (chunk.indexCount > 0 && !m_IB))
        return;
    m_Device.UpdateBuffer(m_VB, m_Mode, kGfxBufferLabelInternal, size_t(chunk.stride) * chunk.vertexCount,
                          chunk.vertices.data(), 0);
    if (chunk.indexCount > 0)
        m_Device.UpdateBuffer(m_IB, m_Mode, kGfxBufferLabelInternal, chunk.indexCount * sizeof(uint16_t),
                              chunk.indices.data(), 0);
    VertexStreamSource stream;
    stream.buffer = m_VB;
    stream.stride = chunk.stride;
    DrawBuffersRange whole;
    whole.topology = chunk.primitive;
    whole.indexCount = chunk.indexCount;
    whole.vertexCount = chunk.vertexCount;
    if (!params)
    {
        m_Device.DrawBuffers(chunk.indexCount ? m_IB : nullptr, &stream, 1, &whole, 1, declaration, channels);
        return;
    }
    for (int i = 0; i < paramCount; ++i)
    {
        DrawBuffersRange range = whole;
        range.firstVertex = params[i].firstVertex;
        range.vertexCount = params[i].vertexCount;
        range.firstIndexByte = params[i].firstIndex * sizeof(uint16_t);
        range.indexCount = params[i].indexCount;
        stream.stride = params[i].stride;
        m_Device.DrawBuffers(range.indexCount ? m_IB : nullptr, &stream, 1, &range, 1, declaration, channels);
    }
}
