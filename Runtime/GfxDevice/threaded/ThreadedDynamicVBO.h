#pragma once
// ThreadedDynamicVBO: the dynamic geometry buffer of the device client. While the client forwards,
// every call goes to the real device's own dynamic buffer. While it serialises, a chunk is staged
// in memory of the calling thread, streamed to the worker when it is released and drawn there from
// a chunk of the real buffer under the same handle.
//
//   DynamicVBO& vbo = client.GetDynamicVBO();
//   DynamicVBOChunkHandle chunk;
//   if (vbo.GetChunk(32, 4, 6, kPrimitiveTriangles, &chunk)) { ...write chunk.vbPtr, chunk.ibPtr... }
//   vbo.ReleaseChunk(chunk, 4, 6);           // the filled chunk goes to the render thread
//   vbo.DrawChunk(chunk, channels, mask, declaration, nullptr, 0);

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType primitive,
                  DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned availableChannels,
                   VertexDeclaration* declaration, const DrawParams* params, int paramCount) override;

    // The staged bytes of the chunk being filled (empty outside GetChunk ... ReleaseChunk).
    size_t GetStagedVertexBytes() const { return m_VertexStaging.size(); }
    size_t GetStagedIndexCount() const { return m_IndexStaging.size(); }
    bool IsChunkValid() const { return m_ChunkValid; }

protected:
    // The client-side buffer owns no GPU memory.
    void* AllocateVB(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIB(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, unsigned, VertexDeclaration*,
                           DrawBuffersRange*, int, uint32_t) override
    {
    }
    void ReleaseChunkInternal(const DynamicVBOChunkHandle&, unsigned, unsigned) override {}

private:
    void FreeStaging();
    // The handle's slot of m_Released; create makes it, else null when it was never set.
    DrawParams* ReleasedParams(const DynamicVBOChunkHandle& handle, bool create);
    void RememberRelease(const DynamicVBOChunkHandle& handle, const DrawParams& params);

    GfxDeviceClient& m_Client;
    dynamic_array<unsigned char, 32> m_VertexStaging = dynamic_array<unsigned char, 32>(kMemTempAlloc);
    dynamic_array<uint16_t, 32> m_IndexStaging = dynamic_array<uint16_t, 32>(kMemTempAlloc);
    // By handle, what its release left to draw (stride, counts; offsets 0): one table per frame
    // parity, each holding the frame m_ReleasedFrame names.
    dynamic_array<DrawParams> m_Released[2] = {dynamic_array<DrawParams>(kMemGfxDevice),
                                               dynamic_array<DrawParams>(kMemGfxDevice)};
    uint32_t m_ReleasedFrame[2] = {kInvalidChunk, kInvalidChunk};
    // The handle the last GetChunk stamped: its release is remembered under it (ids stay counters).
    DynamicVBOChunkHandle m_StagedHandle;
    uint32_t m_VertexStride = 0;
    GfxPrimitiveType m_Primitive = GfxPrimitiveType(0);
    bool m_ChunkValid = false;
};
