#pragma once
// The device's per-frame dynamic geometry buffer. Stand-in: the mesh code grows it with what
// batching and immediate drawing need; GenericDynamicVBO writes into the device's own buffers.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class ChannelAssigns;
class GfxDevice;
class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    uint32_t id = 0xFFFFFFFFu; // none
    uint32_t frame = 0;        // the frame of a main-thread handle; kOffMainThreadFrame off it
};

class DynamicVBO
{
public:
    enum : uint32_t
    {
        kInvalidChunk = 0xFFFFFFFFu,
        kOffMainThreadFrame = 0x80000000u,
    };

    // Five words per draw: vertex stride, first vertex, vertex count, first index, index count.
    struct DrawParams
    {
        uint32_t stride, firstVertex, vertexCount, firstIndex, indexCount;
    };

    DynamicVBO();
    virtual ~DynamicVBO() {}

    // Keeps a valid handle, else allocates one; records the chunk and fills the handle's writable
    // vertex and 16-bit index memory. False when no memory is granted.
    virtual bool GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle);
    // Ends the writing with the counts actually written.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount);
    // Draws a released chunk; null params draw it whole.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned channelMask,
                           VertexDeclaration* declaration, const DrawParams* params, int paramCount);
    // Starts a new frame of chunks.
    virtual void SwapBuffers(unsigned short frame);

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    DynamicVBOChunkHandle AllocateHandle();
    unsigned short GetFrame() const { return m_Frame; }
    bool IsOffMainThread() const { return m_CreatedOffMainThread; }

    // Threads other than this one are treated as off the main thread.
    static void SetMainThread();
    static void ResetChunkIds();

protected:
    struct Chunk
    {
        uint32_t id;
        uint32_t stride, vertexCount, indexCount;
        GfxPrimitiveType primitive;
        std::vector<unsigned char> vertices;
        std::vector<uint16_t> indices;
        bool released;
    };
    Chunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create);
    virtual void DrawChunkInternal(const Chunk& chunk, const ChannelAssigns& channels, unsigned channelMask,
                                   VertexDeclaration* declaration, const DrawParams* params, int paramCount) = 0;

    std::vector<Chunk> m_Chunks;
    unsigned short m_Frame = 0;
    bool m_CreatedOffMainThread;
};

// The dynamic buffer over a device's own vertex and index buffers.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, unsigned vertexRingBytes, unsigned indexRingBytes);
    ~GenericDynamicVBO() override;

protected:
    void DrawChunkInternal(const Chunk& chunk, const ChannelAssigns& channels, unsigned channelMask,
                           VertexDeclaration* declaration, const DrawParams* params, int paramCount) override;

private:
    GfxDevice& m_Device;
    GfxBufferMode m_Mode;
    GfxBuffer* m_VB = nullptr;
    GfxBuffer* m_IB = nullptr;
};
