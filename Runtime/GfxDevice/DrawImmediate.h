#pragma once
// DrawImmediate: the device's collector of begin / vertex / end drawing. Vertices (88 bytes:
// position, normal, float colour and four 3-component texture coordinates) are written into a
// chunk of the dynamic buffer or into a dedicated vertex buffer of 768 vertices, and every full
// buffer and End draws what was collected; a triangle strip continues across a full buffer.
//
//   device.ImmediateBegin(kPrimitiveQuads, &channels);   // forwarded here
//   device.ImmediateTexCoordAll(0, 0, 0);
//   device.ImmediateVertex(0, 0, 0); ...
//   device.ImmediateEnd();

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"

#include <cstdint>

class GfxDevice;

class DrawImmediate
{
public:
    enum : unsigned
    {
        kVertexStride = 88,
        kMaxVertices = 768,
        kVertexBufferBytes = kVertexStride * kMaxVertices, // 67,584
        kMaxQuads = kMaxVertices / 4,
        kQuadIndexCount = kMaxQuads * 6, // 1,152
    };

    struct ImmediateVertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };

    explicit DrawImmediate(GfxDevice& device);
    ~DrawImmediate();
    DrawImmediate(const DrawImmediate&) = delete;
    DrawImmediate& operator=(const DrawImmediate&) = delete;

    // Ignored while a buffer is open; null channels take the default assignment.
    void Begin(GfxPrimitiveType primitive, const ChannelAssigns* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    // Units 0-3; others are ignored.
    void TexCoord(int unit, float x, float y, float z);
    void End();
    // Resets the current vertex (position and normal 0, white, texture coordinates 0).
    void Invalidate();

    bool IsOpen() const { return m_WritePointer != nullptr; }
    bool UsesDynamicVBO() const { return m_UseDynamicVBO; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    const ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    // The 88-byte layout of the collected vertices.
    const VertexChannelsInfo& GetVertexFormat() const { return m_Format; }
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }

private:
    void OpenBuffer();
    void Flush();
    VertexDeclaration* DeclarationFor(uint32_t readChannels) const;

    GfxDevice& m_Device;
    ChannelAssigns m_Channels;
    ChannelAssigns m_DefaultChannels;
    VertexChannelsInfo m_Format;
    uint32_t m_FormatChannels;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_QuadIndexBuffer = nullptr;
    uint8_t* m_WritePointer = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertex m_Current;
    ImmediateVertex m_SavedStripVertex;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    unsigned m_VertexCount = 0;
    bool m_UseDynamicVBO;
};
static_assert(sizeof(DrawImmediate::ImmediateVertex) == DrawImmediate::kVertexStride, "immediate vertices are 88 bytes");
