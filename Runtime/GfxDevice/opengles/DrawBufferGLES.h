#pragma once
// The vertex and index buffers of the OpenGL ES device, its vertex declarations and the binding
// of vertex attributes for a draw. A buffer takes a pooled GL buffer on its first write and swaps
// it for another when a write would wait for the GPU; without buffer mapping, writes go through a
// CPU staging copy.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

class GfxDevice;

struct VertexBufferUsageMapperGLES
{
    static DataBufferGLES::BufferUsage Map(GfxBufferMode mode);
    static constexpr GfxBufferTarget kTarget = kGfxBufferTargetVertex;
};
struct IndexBufferUsageMapperGLES
{
    static DataBufferGLES::BufferUsage Map(GfxBufferMode mode);
    static constexpr GfxBufferTarget kTarget = kGfxBufferTargetIndex;
};

template <typename Mapper>
class DrawBufferGLES : public GfxBuffer
{
public:
    DrawBufferGLES() : GfxBuffer(Mapper::kTarget), m_Usage(Mapper::Map(kGfxBufferModeImmutable)) {}
    ~DrawBufferGLES() override;

    void Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data);
    // Null when the buffer cannot be written this way (an immutable buffer with mapping).
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    // A GL buffer of at least size bytes that can be written without waiting for the GPU.
    void EnsureBuffer(size_t size);

    DataBufferGLES* GetBuffer() const { return m_Buffer; }
    DataBufferGLES::BufferUsage GetUsage() const { return m_Usage; }
    bool IsMapped() const { return m_Mapped; }
    size_t GetStagingSize() const { return m_Staging.size(); }

private:
    void ReleaseBuffer();

    DataBufferGLES* m_Buffer = nullptr;
    DataBufferGLES::BufferUsage m_Usage;
    dynamic_array<unsigned char> m_Staging{kMemDynamicArray};
    bool m_Mapped = false;
    uint32_t m_WriteOffset = 0;
};

typedef DrawBufferGLES<VertexBufferUsageMapperGLES> VertexBufferGLES;
typedef DrawBufferGLES<IndexBufferUsageMapperGLES> IndexBufferGLES;

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& layout) : channels(layout) {}
    VertexChannelsInfo channels;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Binds the attributes the channel assignment asks for from the streams (stream streamCount is the
// device's default buffer of defaultVertexCount vertices) and disables the others; baseVertex moves
// every attribute that many vertices on.
void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& declaration,
                        const VertexStreamSource* streams, int baseVertex, int streamCount, int defaultVertexCount);

// Primitives a range of count vertices or indices draws.
int PrimitiveCountGLES(GfxPrimitiveType topology, int count);
