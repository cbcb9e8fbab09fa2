#pragma once
// The device's per-frame dynamic geometry buffer. A producer takes a chunk of vertex (and 16-bit
// index) memory, writes it, releases it with the counts it really wrote and draws it; a chunk
// lives for the frame it was taken in.
//
//   DynamicVBOChunkHandle chunk;
//   if (vbo.GetChunk(stride, 4, 6, kPrimitiveTriangles, &chunk)) { ...write...; }
//   vbo.ReleaseChunk(chunk, vertices, indices);
//   vbo.DrawChunk(chunk, channels, availableChannels, declaration, nullptr, 0);
//
// DynamicVBO holds the chunk bookkeeping, quad expansion and draw set-up; GenericDynamicVBO
// places chunks in the device's own vertex and index buffers. Chunk records live in two
// process-wide tables used by frame parity (DynamicVBO::NextFrame advances the frame), plus one
// table for buffers made off the main thread.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class VertexDeclaration;

// What a producer holds. The four fields are the handle's contract; pointers are 8 bytes here.
struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;     // null without vertices or when the allocation failed
    void* ibPtr = nullptr;     // 16-bit indices; null likewise
    uint32_t id = 0xFFFFFFFFu; // index into the chunk table of the handle's frame; all bits: never filled
    uint32_t frame = 0;        // the frame index with bit 31 clear; only bit 31 for an off-main-thread buffer
};

// One chunk's record in its frame's table.
struct GenericDynamicVBOChunk
{
    uint8_t indexed = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType primitive = GfxPrimitiveType(-1);
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    // Bytes reserved at the offsets above, so a release can hand back what was not written.
    uint32_t vertexReservedBytes = 0;
    uint32_t indexReservedBytes = 0;
    uint8_t open = 0;        // taken and not yet released
    uint8_t expandQuads = 0; // quads collected in the scratch indices, expanded at the release
};

class DynamicVBO
{
public:
    enum : uint32_t
    {
        kInvalidChunk = 0xFFFFFFFFu,
        kOffMainThreadFrame = 0x80000000u,
        // Draw ranges built on the stack; more come from temporary memory.
        kMaxRangesOnStack = 70,
    };

    // One sub-draw of a chunk: offsets are bytes into the chunk.
    struct DrawParams
    {
        uint32_t stride, vertexOffset, vertexCount, indexOffset, indexCount;
    };

    DynamicVBO();
    virtual ~DynamicVBO();

    // Reuses a handle of this frame, else allocates one; reserves stride x vertexCount vertex bytes
    // and indexCount indices. False (both pointers null) when memory was not granted. Zero counts
    // succeed with null pointers.
    virtual bool GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle);
    // Ends the writes with the counts actually written, clamped to the reserved ones.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount);
    // Draws a released chunk: whole when params is null, else once per DrawParams.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           unsigned availableChannels, VertexDeclaration* declaration, const DrawParams* params,
                           int paramCount);
    // The device swaps the frame's buffers: the table of this frame's parity and the off-thread
    // table are emptied.
    virtual void SwapBuffers(unsigned short frame);
    // The handle's record; with create, the table grows to hold it.
    virtual GenericDynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create = false);

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    DynamicVBOChunkHandle AllocateHandle();
    bool GetLastChunkSucceeded() const { return m_LastChunkSucceeded; }
    bool IsOffMainThread() const { return m_CreatedOffMainThread; }
    // A buffer made on the main thread and handed to a render thread (or back): off it, handles
    // are taken as the main thread stamped them, whatever frame the main thread is on by then.
    // Only while no other thread uses the buffer.
    void SetOffMainThread(bool off) { m_CreatedOffMainThread = off; }
    // The frame tag of main-side handles made now.
    static uint32_t GetFrame();

    // Once per player-loop frame: chunk ids restart at 0, the frame index advances. Returns it.
    static unsigned NextFrame();
    // Quads (a, b, c, d) as (a, b, c), (a, c, d); quad q is 4q..4q+3 when quads is null. Writes
    // count / 4 x 6 indices.
    static void TranslateQuadIndexBufferToTriangleList(uint16_t* out, const uint16_t* quads, unsigned count);

    // Threads other than this one count as off the main thread.
    static void SetMainThread();
    // Counters, frame index and tables back to their start (device globals reset).
    static void ResetChunkIds();

protected:
    virtual void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIB(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   unsigned availableChannels, VertexDeclaration* declaration,
                                   DrawBuffersRange* ranges, int rangeCount, uint32_t stride) = 0;
    virtual void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount,
                                      unsigned indexCount) = 0;

private:
    void FillQuadIndexBuffer(const DynamicVBOChunkHandle& handle, GenericDynamicVBOChunk& chunk);

    // (Not brace-initialised: {label} would pick the initializer-list constructor, one element.)
    dynamic_array<uint16_t> m_QuadIndices = dynamic_array<uint16_t>(kMemDynamicGeometry);
    bool m_LastChunkSucceeded = false;
    bool m_CreatedOffMainThread;
};

// Chunks in rings of the device's vertex and index buffers.
//  - mode 2: chunks of a frame are packed back to back (each vertex offset a multiple of its
//    stride) into few buffers that only grow, to powers of two, and refill from their start after
//    SwapBuffers;
//  - every other mode: one device buffer per chunk and frame, sized exactly in modes 1 and 4 and
//    to a power of two otherwise.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, unsigned minVertexBufferBytes,
                      unsigned minIndexBufferBytes);
    ~GenericDynamicVBO() override;

    void SwapBuffers(unsigned short frame) override;

    GfxBufferMode GetMode() const { return m_Mode; }
    size_t GetVertexBufferCount() const { return m_Vertices.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_Indices.buffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t i) const { return m_Vertices.buffers[i]; }
    GfxBuffer* GetIndexBuffer(size_t i) const { return m_Indices.buffers[i]; }
    // Mode 2: told when the writer starts again at the start of a buffer it filled before (so a
    // device can keep what it already encoded from that buffer).
    typedef void (*CircularWrapCallback)(GfxDevice& device, GfxBuffer* buffer);
    void SetCircularWrapCallback(CircularWrapCallback callback) { m_WrapCallback = callback; }

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges,
                           int rangeCount, uint32_t stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override;

private:
    struct Ring
    {
        dynamic_array<GfxBuffer*> buffers{kMemDefault};
        int current = -1; // buffer number; -1 before the first chunk ever
        uint32_t writeOffset = 0;
        uint32_t minimumBytes = 0;
        bool index = false;
    };
    // Maps bytes for a chunk of the stride in the ring; fills the chunk's buffer, offset and
    // reserved bytes on success.
    void* Allocate(Ring& ring, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer, uint32_t& chunkOffset,
                   uint32_t& chunkReserved);
    void Release(Ring& ring, GfxBuffer* buffer, uint32_t offset, uint32_t reserved, uint32_t written);

    GfxDevice& m_Device;
    GfxBufferMode m_Mode;
    CircularWrapCallback m_WrapCallback = nullptr;
    Ring m_Vertices;
    Ring m_Indices;
};
