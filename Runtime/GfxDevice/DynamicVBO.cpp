#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
std::thread::id s_MainThread = std::this_thread::get_id();
std::atomic<uint32_t> s_FrameIndex{0};
std::atomic<uint32_t> s_CurrentChunkId{0};
uint32_t s_CurrentRenderThreadChunkId = 0;

const uint32_t kFrameTagMask = 0x7FFFFFFFu;
const size_t kChunkTableReserve = 64;

// The chunk tables: two by frame parity and one for buffers made off the main thread. Made on
// first use and never destroyed, so no exit-time order can free them under a late user.
struct DynamicVBOChunkTables
{
    dynamic_array<GenericDynamicVBOChunk> frames[2] = {dynamic_array<GenericDynamicVBOChunk>(kMemRenderer),
                                                        dynamic_array<GenericDynamicVBOChunk>(kMemRenderer)};
    dynamic_array<GenericDynamicVBOChunk> renderThread{kMemRenderer};
};
DynamicVBOChunkTables& ChunkTables()
{
    static DynamicVBOChunkTables* s_Tables = new DynamicVBOChunkTables();
    return *s_Tables;
}

bool OnMainThread() { return std::this_thread::get_id() == s_MainThread; }
uint32_t CurrentFrameTag() { return s_FrameIndex.load(std::memory_order_relaxed) & kFrameTagMask; }

uint32_t CeilDiv(uint64_t value, uint32_t divisor) { return uint32_t((value + divisor - 1) / divisor); }
} // namespace

// [SECTION] Frames and handles
void DynamicVBO::SetMainThread() { s_MainThread = std::this_thread::get_id(); }

void DynamicVBO::ResetChunkIds()
{
    s_FrameIndex = 0;
    s_CurrentChunkId = 0;
    s_CurrentRenderThreadChunkId = 0;
    DynamicVBOChunkTables& tables = ChunkTables();
    tables.frames[0].clear();
    tables.frames[1].clear();
    tables.renderThread.clear();
}

unsigned DynamicVBO::NextFrame()
{
    s_CurrentChunkId.store(0, std::memory_order_relaxed);
    return s_FrameIndex.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t DynamicVBO::GetFrame() { return CurrentFrameTag(); }

DynamicVBO::DynamicVBO() : m_CreatedOffMainThread(!OnMainThread()) {}

DynamicVBO::~DynamicVBO()
{
    DynamicVBOChunkTables& tables = ChunkTables();
    tables.frames[0].clear();
    tables.frames[1].clear();
    tables.renderThread.clear();
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == kInvalidChunk)
        return false;
    if (m_CreatedOffMainThread)
        return true;
    return (handle.frame & kOffMainThreadFrame) != 0 || handle.frame == CurrentFrameTag();
}

DynamicVBOChunkHandle DynamicVBO::AllocateHandle()
{
    DynamicVBOChunkHandle handle;
    if (m_CreatedOffMainThread)
    {
        handle.id = s_CurrentRenderThreadChunkId++;
        handle.frame = kOffMainThreadFrame;
    }
    else
    {
        handle.id = s_CurrentChunkId.fetch_add(1, std::memory_order_relaxed);
        handle.frame = CurrentFrameTag();
    }
    return handle;
}

GenericDynamicVBOChunk* DynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.id == kInvalidChunk)
        return nullptr;
    DynamicVBOChunkTables& tables = ChunkTables();
    dynamic_array<GenericDynamicVBOChunk>& table =
        (handle.frame & kOffMainThreadFrame) ? tables.renderThread : tables.frames[handle.frame & 1];
    if (handle.id >= table.size())
    {
        if (!create)
            return nullptr;
        if (table.capacity() == 0)
            table.reserve(kChunkTableReserve);
        table.resize_initialized(size_t(handle.id) + 1, GenericDynamicVBOChunk(), true);
    }
    return &table[handle.id];
}

// [SECTION] Chunks
bool DynamicVBO::GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle)
{
    const bool otherFrame = !m_CreatedOffMainThread && (handle->frame & kOffMainThreadFrame) == 0 &&
                            handle->frame != CurrentFrameTag();
    if (handle->id == kInvalidChunk || otherFrame)
        *handle = AllocateHandle();
    handle->vbPtr = nullptr;
    handle->ibPtr = nullptr;

    GenericDynamicVBOChunk* chunk = HandleToChunk(*handle, true);
    *chunk = GenericDynamicVBOChunk();
    chunk->stride = stride;
    chunk->vertexCount = vertexCount;
    chunk->indexCount = indexCount;
    chunk->primitive = primitive;
    chunk->indexed = indexCount != 0;

    bool ok = true;
    uint64_t indexBytes = uint64_t(indexCount) * 2;
    if (primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        chunk->expandQuads = 1;
        // The quads are collected here and expanded into device memory at the release.
        m_QuadIndices.resize_uninitialized(indexCount);
        if (indexCount != 0)
        {
            ok = m_QuadIndices.data() != nullptr;
            handle->ibPtr = m_QuadIndices.data();
        }
        indexBytes = 0;
    }
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    if (ok && vertexBytes != 0)
    {
        handle->vbPtr = vertexBytes <= UINT32_MAX ? AllocateVB(uint32_t(vertexBytes), *handle) : nullptr;
        ok = handle->vbPtr != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        handle->ibPtr = indexBytes <= UINT32_MAX ? AllocateIB(uint32_t(indexBytes), *handle) : nullptr;
        ok = handle->ibPtr != nullptr;
    }
    chunk = HandleToChunk(*handle); // allocations may not move the table, but stay safe
    chunk->open = 1;
    if (!ok)
    {
        ReleaseChunkInternal(*handle, 0, 0);
        chunk->open = 0;
        chunk->vertexCount = 0;
        chunk->indexCount = 0;
        handle->vbPtr = nullptr;
        handle->ibPtr = nullptr;
        m_QuadIndices.clear_dealloc_none();
    }
    m_LastChunkSucceeded = ok;
    return ok;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    if (!IsHandleValid(handle))
        return;
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    if (!chunk || !chunk->open)
        return;
    // Never more than was reserved: the memory past it belongs to the next chunk.
    chunk->vertexCount = std::min(vertexCount, chunk->vertexCount);
    chunk->indexCount = std::min(indexCount, chunk->indexCount);
    if (chunk->expandQuads)
    {
        FillQuadIndexBuffer(handle, *chunk);
        m_QuadIndices.clear_dealloc_none();
        chunk = HandleToChunk(handle);
    }
    ReleaseChunkInternal(handle, chunk->vertexCount, chunk->indexCount);
    chunk->open = 0;
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
}

void DynamicVBO::FillQuadIndexBuffer(const DynamicVBOChunkHandle& handle, GenericDynamicVBOChunk& chunk)
{
    // The scratch holds the reserved indices; the released count is at most that.
    const unsigned n = chunk.indexed ? std::min<unsigned>(chunk.indexCount, unsigned(m_QuadIndices.size()))
                                     : chunk.vertexCount;
    if (n == 0)
        return;
    unsigned triangleIndices = 0;
    if (n >= 4)
    {
        void* out = AllocateIB((n / 4) * 12, handle);
        if (out)
        {
            TranslateQuadIndexBufferToTriangleList(static_cast<uint16_t*>(out),
                                                   chunk.indexed ? m_QuadIndices.data() : nullptr, n);
            triangleIndices = (n / 4) * 6;
        }
    }
    GenericDynamicVBOChunk& record = *HandleToChunk(handle);
    record.indexed = 1;
    record.primitive = kPrimitiveTriangles;
    record.indexCount = triangleIndices;
}

void DynamicVBO::TranslateQuadIndexBufferToTriangleList(uint16_t* out, const uint16_t* quads, unsigned count)
{
    for (unsigned q = 0; q < count / 4; ++q)
    {
        uint16_t a, b, c, d;
        if (quads)
            a = quads[4 * q], b = quads[4 * q + 1], c = quads[4 * q + 2], d = quads[4 * q + 3];
        else
            a = uint16_t(4 * q), b = uint16_t(4 * q + 1), c = uint16_t(4 * q + 2), d = uint16_t(4 * q + 3);
        out[0] = a, out[1] = b, out[2] = c;
        out[3] = a, out[4] = c, out[5] = d;
        out += 6;
    }
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           unsigned availableChannels, VertexDeclaration* declaration, const DrawParams* params,
                           int paramCount)
{
    if (!IsHandleValid(handle))
        return;
    const GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    if (!chunk || chunk->open || (chunk->indexed && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    const DrawParams whole = {chunk->stride, 0, chunk->vertexCount, 0, chunk->indexCount};
    if (!params || paramCount <= 0)
    {
        params = &whole;
        paramCount = 1;
    }

    DrawBuffersRange onStack[kMaxRangesOnStack];
    DrawBuffersRange* ranges = onStack;
    if (paramCount > int(kMaxRangesOnStack))
        ranges = static_cast<DrawBuffersRange*>(malloc_internal(sizeof(DrawBuffersRange) * size_t(paramCount),
                                                                alignof(DrawBuffersRange), kMemTempAlloc, 0,
                                                                __FILE__, __LINE__));
    for (int i = 0; i < paramCount; ++i)
    {
        DrawBuffersRange& r = ranges[i];
        r = DrawBuffersRange();
        r.topology = chunk->primitive;
        r.vertexCount = params[i].vertexCount;
        if (chunk->indexed)
        {
            r.firstIndexByte = params[i].indexOffset;
            r.indexCount = params[i].indexCount;
            r.baseVertex = params[i].vertexOffset;
        }
        else
            r.firstVertex = params[i].vertexOffset;
    }
    DrawChunkInternal(handle, channels, availableChannels, declaration, ranges, paramCount, params[0].stride);
    if (ranges != onStack)
        free_alloc_internal(ranges, kMemTempAlloc);
}

void DynamicVBO::SwapBuffers(unsigned short frame)
{
    DynamicVBOChunkTables& tables = ChunkTables();
    s_CurrentRenderThreadChunkId = 0;
    tables.renderThread.clear_dealloc_none();
    tables.frames[frame & 1].clear_dealloc_none();
}

// [SECTION] Generic dynamic buffer
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, unsigned minVertexBufferBytes,
                                     unsigned minIndexBufferBytes)
    : m_Device(device), m_Mode(mode)
{
    m_Vertices.minimumBytes = minVertexBufferBytes;
    m_Indices.minimumBytes = minIndexBufferBytes;
    m_Indices.index = true;
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (Ring* ring : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : ring->buffers)
            if (buffer)
                m_Device.DeleteBuffer(buffer);
}

void GenericDynamicVBO::SwapBuffers(unsigned short frame)
{
    DynamicVBO::SwapBuffers(frame);
    for (Ring* ring : {&m_Vertices, &m_Indices})
    {
        // Packed buffers refill from buffer 0; one-buffer-per-chunk modes start the frame again
        // with buffer 0 as their next number.
        if (ring->current != -1)
            ring->current = m_Mode == kGfxBufferModeCircular ? 0 : -1;
        ring->writeOffset = 0;
    }
}

void* GenericDynamicVBO::Allocate(Ring& ring, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer,
                                  uint32_t& chunkOffset, uint32_t& chunkReserved)
{
    uint64_t offset = 0;
    if (m_Mode != kGfxBufferModeCircular || ring.current < 0)
        ring.current = m_Mode == kGfxBufferModeCircular ? 0 : ring.current + 1;
    else
    {
        offset = ring.writeOffset;
        if (stride != 0)
            offset = (offset + stride - 1) / stride * stride;
        if (ring.index)
            offset = (offset + 1) & ~uint64_t(1); // 16-bit indices stay aligned whatever the stride
        const GfxBuffer* current = size_t(ring.current) < ring.buffers.size() ? ring.buffers[ring.current] : nullptr;
        if (!current || offset + bytes >= current->GetSize())
        {
            ++ring.current;
            offset = 0;
        }
    }
    if (size_t(ring.current) > ring.buffers.size())
        ring.current = int(ring.buffers.size());
    if (size_t(ring.current) == ring.buffers.size())
    {
        GfxBuffer* created = ring.index ? m_Device.CreateIndexBuffer() : m_Device.CreateVertexBuffer();
        if (!created)
            return nullptr;
        ring.buffers.push_back(created);
    }
    GfxBuffer* buffer = ring.buffers[ring.current];
    if (m_WrapCallback && m_Mode == kGfxBufferModeCircular && offset == 0 && buffer->GetSize() != 0)
        m_WrapCallback(m_Device, buffer);

    const uint64_t reserve = std::max(bytes, ring.minimumBytes);
    uint64_t allocate = 0;
    if (m_Mode == kGfxBufferModeDynamic || m_Mode == GfxBufferMode(4))
        allocate = reserve != buffer->GetSize() ? reserve : 0;
    else if (buffer->GetSize() < reserve)
    {
        allocate = 1;
        while (allocate < reserve)
            allocate <<= 1;
        if (allocate > UINT32_MAX)
            return nullptr; // the power of two does not fit 32 bits
    }
    if (allocate != 0)
        m_Device.UpdateBuffer(buffer, m_Mode, kGfxBufferLabelInternal, (unsigned long)allocate, nullptr, 0);
    if (buffer->GetSize() < offset + bytes)
        return nullptr;
    void* memory = m_Device.BeginBufferWrite(buffer, (unsigned long)offset, bytes);
    if (!memory)
        return nullptr;
    // Reserved until the release gives back what was not written.
    ring.writeOffset = uint32_t(offset + bytes);
    chunkBuffer = buffer;
    chunkOffset = uint32_t(offset);
    chunkReserved = bytes;
    return memory;
}

void* GenericDynamicVBO::AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    return chunk ? Allocate(m_Vertices, bytes, chunk->stride, chunk->vertexBuffer, chunk->vertexByteOffset,
                            chunk->vertexReservedBytes)
                 : nullptr;
}

void* GenericDynamicVBO::AllocateIB(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    return chunk ? Allocate(m_Indices, bytes, chunk->stride, chunk->indexBuffer, chunk->indexByteOffset,
                            chunk->indexReservedBytes)
                 : nullptr;
}

void GenericDynamicVBO::Release(Ring& ring, GfxBuffer* buffer, uint32_t offset, uint32_t reserved, uint32_t written)
{
    if (!buffer)
        return;
    written = std::min(written, reserved);
    // The last chunk of its buffer hands back the bytes it did not write.
    if (ring.current >= 0 && size_t(ring.current) < ring.buffers.size() && ring.buffers[ring.current] == buffer &&
        ring.writeOffset == offset + reserved)
        ring.writeOffset = offset + written;
    m_Device.EndBufferWrite(buffer, written);
}

void GenericDynamicVBO::ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount,
                                             unsigned indexCount)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    if (!chunk)
        return;
    const uint64_t vertexBytes = uint64_t(vertexCount) * chunk->stride;
    Release(m_Vertices, chunk->vertexBuffer, chunk->vertexByteOffset, chunk->vertexReservedBytes,
            uint32_t(std::min<uint64_t>(vertexBytes, UINT32_MAX)));
    Release(m_Indices, chunk->indexBuffer, chunk->indexByteOffset, chunk->indexReservedBytes,
            uint32_t(std::min<uint64_t>(uint64_t(indexCount) * 2, UINT32_MAX)));
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                          unsigned availableChannels, VertexDeclaration* declaration,
                                          DrawBuffersRange* ranges, int rangeCount, uint32_t stride)
{
    const GenericDynamicVBOChunk* chunk = HandleToChunk(handle);
    if (!chunk || !chunk->vertexBuffer || stride == 0)
        return;
    VertexStreamSource streams[kMaxVertexStreams];
    streams[0].buffer = chunk->vertexBuffer;
    streams[0].stride = stride;
    uint64_t vertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& r = ranges[i];
        if (chunk->indexBuffer)
        {
            r.firstIndexByte += chunk->indexByteOffset;
            r.baseVertex = CeilDiv(uint64_t(chunk->vertexByteOffset) + r.baseVertex, stride);
        }
        else
            r.firstVertex = CeilDiv(uint64_t(chunk->vertexByteOffset) + r.firstVertex, stride);
        vertexCount = std::max<uint64_t>(vertexCount, uint64_t(r.baseVertex) + r.firstVertex + r.vertexCount);
    }
    const int streamCount = AddDefaultVertexStreams(m_Device, streams, 1, (unsigned long)vertexCount,
                                                    channels.GetSourceMap(), availableChannels);
    m_Device.DrawBuffers(chunk->indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
}
