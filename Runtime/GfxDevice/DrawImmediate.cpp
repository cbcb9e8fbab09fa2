#include "Runtime/GfxDevice/DrawImmediate.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
const uint32_t kImmediateChannels = 0x7F; // position, normal, colour, texture coordinates 0-3

void ResetImmediateVertex(DrawImmediate::ImmediateVertex& v)
{
    std::memset(&v, 0, sizeof v);
    for (float& c : v.color)
        c = 1.0f;
}
} // namespace

DrawImmediate::DrawImmediate(GfxDevice& device)
    : m_Device(device), m_FormatChannels(kImmediateChannels),
      m_UseDynamicVBO(GetGraphicsCaps().immediateUsesDynamicVBO)
{
    m_Format = VertexChannelsInfo();
    const uint8_t dimensions[7] = {3, 3, 4, 3, 3, 3, 3};
    uint8_t offset = 0;
    for (int c = 0; c < 7; ++c)
    {
        ChannelInfo& info = m_Format.channels[c];
        info.stream = 0;
        info.offset = offset;
        info.format = kChannelFormatFloat;
        info.dimension = dimensions[c];
        offset = uint8_t(offset + 4 * dimensions[c]);
    }
    if (GetGraphicsCaps().immediateUsesAttributeComponents)
    {
        m_DefaultChannels.Bind(kShaderChannelVertex, VertexComponent(kVertexCompAttrib0 + 0));
        m_DefaultChannels.Bind(kShaderChannelNormal, VertexComponent(kVertexCompAttrib0 + 1));
        m_DefaultChannels.Bind(kShaderChannelColor, VertexComponent(kVertexCompAttrib0 + 2));
        for (int i = 0; i < 4; ++i)
            m_DefaultChannels.Bind(ShaderChannel(kShaderChannelTexCoord0 + i), VertexComponent(kVertexCompAttrib0 + 3 + i));
    }
    else
    {
        m_DefaultChannels.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_DefaultChannels.Bind(kShaderChannelColor, kVertexCompColor);
        m_DefaultChannels.Bind(kShaderChannelNormal, kVertexCompNormal);
        for (int i = 0; i < 4; ++i)
            m_DefaultChannels.Bind(ShaderChannel(kShaderChannelTexCoord0 + i), VertexComponent(kVertexCompTexCoord0 + i));
    }
    ResetImmediateVertex(m_Current);
    ResetImmediateVertex(m_SavedStripVertex);
}

DrawImmediate::~DrawImmediate()
{
    if (m_WritePointer && !m_UseDynamicVBO && m_VertexBuffer)
        m_Device.EndBufferWrite(m_VertexBuffer, 0);
    else if (m_WritePointer && m_Device.HasDynamicVBO())
        m_Device.GetDynamicVBO().ReleaseChunk(m_Chunk, 0, 0);
    if (m_VertexBuffer)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer)
        m_Device.DeleteBuffer(m_QuadIndexBuffer);
}

void DrawImmediate::Invalidate() { ResetImmediateVertex(m_Current); }

void DrawImmediate::Begin(GfxPrimitiveType primitive, const ChannelAssigns* channels)
{
    if (m_WritePointer)
        return;
    if (!m_UseDynamicVBO)
    {
        if (!m_VertexBuffer)
            m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer)
            m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, kVertexBufferBytes,
                                  nullptr, 0);
    }
    m_Channels = channels ? *channels : m_DefaultChannels;
    m_Primitive = primitive;
    OpenBuffer();
    ResetImmediateVertex(m_Current);
}

void DrawImmediate::OpenBuffer()
{
    m_VertexCount = 0;
    m_WritePointer = nullptr;
    if (m_UseDynamicVBO)
    {
        if (m_Device.GetDynamicVBO().GetChunk(kVertexStride, kMaxVertices, 0, m_Primitive, &m_Chunk))
            m_WritePointer = static_cast<uint8_t*>(m_Chunk.vbPtr);
    }
    else if (m_VertexBuffer)
        m_WritePointer = static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, 0));
}

void DrawImmediate::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x, m_Current.normal[1] = y, m_Current.normal[2] = z;
}

void DrawImmediate::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r, m_Current.color[1] = g, m_Current.color[2] = b, m_Current.color[3] = a;
}

void DrawImmediate::TexCoordAll(float x, float y, float z)
{
    for (float* t : m_Current.texCoords)
        t[0] = x, t[1] = y, t[2] = z;
}

void DrawImmediate::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    float* t = m_Current.texCoords[unit];
    t[0] = x, t[1] = y, t[2] = z;
}

void DrawImmediate::Vertex(float x, float y, float z)
{
    if (!m_WritePointer)
        return;
    m_Current.position[0] = x, m_Current.position[1] = y, m_Current.position[2] = z;
    std::memcpy(m_WritePointer + size_t(m_VertexCount) * kVertexStride, &m_Current, kVertexStride);
    ++m_VertexCount;
    const bool strip = m_Primitive == kPrimitiveTriangleStrip;
    if (m_VertexCount == kMaxVertices - 1 && strip)
        m_SavedStripVertex = m_Current;
    if (m_VertexCount < kMaxVertices)
        return;
    Flush();
    OpenBuffer();
    if (strip && m_WritePointer)
    {
        // The strip goes on from its last two vertices.
        std::memcpy(m_WritePointer, &m_SavedStripVertex, kVertexStride);
        std::memcpy(m_WritePointer + kVertexStride, &m_Current, kVertexStride);
        m_VertexCount = 2;
    }
}

void DrawImmediate::End()
{
    if (m_WritePointer)
        Flush();
}

VertexDeclaration* DrawImmediate::DeclarationFor(uint32_t readChannels) const
{
    // The layout restricted to the channels read; a required channel the layout lacks (the tangent)
    // reads the device's default stream after ours.
    VertexChannelsInfo layout; // every channel empty
    const uint32_t required = GetGraphicsCaps().requiredShaderChannels;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((readChannels & (1u << c)) == 0)
            continue;
        if (m_FormatChannels & (1u << c))
            layout.channels[c] = m_Format.channels[c];
        else if (required & (1u << c))
        {
            ChannelInfo& d = layout.channels[c];
            d.stream = 1;
            d.offset = (c == kShaderChannelNormal || c == kShaderChannelColor) ? 0 : 4;
            d.format = kChannelFormatColor;
            d.dimension = 4;
        }
    }
    return m_Device.GetVertexDeclaration(layout);
}

void DrawImmediate::Flush()
{
    const unsigned count = m_VertexCount;
    const unsigned primitives = GetBatchPrimitiveCount(m_Primitive, count);
    VertexDeclaration* declaration = DeclarationFor(m_Channels.GetSourceMap());
    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        vbo.ReleaseChunk(m_Chunk, count, 0);
        if (primitives > 0)
            vbo.DrawChunk(m_Chunk, m_Channels, m_FormatChannels, declaration, nullptr, 0);
        m_Chunk = DynamicVBOChunkHandle();
    }
    else
    {
        m_Device.EndBufferWrite(m_VertexBuffer, size_t(count) * kVertexStride);
        if (primitives > 0)
        {
            VertexStreamSource streams[kMaxVertexStreams];
            streams[0].buffer = m_VertexBuffer;
            streams[0].stride = kVertexStride;
            const int streamCount = AddDefaultVertexStreams(m_Device, streams, 1, count, m_Channels.GetSourceMap(),
                                                            m_FormatChannels);
            DrawBuffersRange range;
            range.topology = m_Primitive;
            range.vertexCount = count;
            GfxBuffer* indices = nullptr;
            const bool quadsAsTriangles = m_Primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads;
            if (quadsAsTriangles)
            {
                if (!m_QuadIndexBuffer)
                {
                    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
                    if (m_QuadIndexBuffer)
                    {
                        uint16_t quads[kQuadIndexCount];
                        for (unsigned q = 0; q < kMaxQuads; ++q)
                        {
                            const uint16_t c = uint16_t(4 * q);
                            const uint16_t six[6] = {uint16_t(c + 1), uint16_t(c + 2), c,
                                                     uint16_t(c + 2), uint16_t(c + 3), c};
                            std::memcpy(&quads[6 * q], six, sizeof six);
                        }
                        m_Device.UpdateBuffer(m_QuadIndexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal,
                                              sizeof quads, quads, 0);
                    }
                }
                indices = m_QuadIndexBuffer;
                range.topology = kPrimitiveTriangles;
                range.indexCount = count / 4 * 6;
            }
            if (!quadsAsTriangles || indices)
                m_Device.DrawBuffers(indices, streams, streamCount, &range, 1, declaration, m_Channels);
        }
    }
    m_WritePointer = nullptr;
    m_VertexCount = 0;
}

// [SECTION] The device's immediate slots
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->Vertex(x, y, z);
}
void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->Normal(x, y, z);
}
void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (m_Immediate)
        m_Immediate->Color(r, g, b, a);
}
void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->TexCoordAll(x, y, z);
}
void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->TexCoord(unit, x, y, z);
}
void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (m_Immediate)
        m_Immediate->Begin(type, channels);
}
void GfxDevice::ImmediateEnd()
{
    if (m_Immediate)
        m_Immediate->End();
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape)
{
    if (shape == kShapeCube)
    {
        ImmediateBegin(kPrimitiveQuads, nullptr);
        ImmediateNormal(0, 0, 0);
        // Each face's four corners, as bits of (x, y, z): set means +size.
        static const uint8_t kCubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& face : kCubeFaces)
            for (uint8_t corner : face)
                ImmediateVertex(x + ((corner & 1) ? size : -size), y + ((corner & 2) ? size : -size),
                                z + ((corner & 4) ? size : -size));
        ImmediateEnd();
        return;
    }
    if (shape == kShapeDodecahedron)
    {
        static const float kCorners[20][3] = {
            {0.607f, 0.0f, 0.795f},     {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},
            {-0.491f, -0.357f, 0.795f}, {0.188f, -0.577f, 0.795f},  {0.982f, 0.0f, 0.188f},
            {0.304f, 0.934f, 0.188f},   {-0.795f, 0.577f, 0.188f},  {-0.795f, -0.577f, 0.188f},
            {0.304f, -0.934f, 0.188f},  {0.795f, 0.577f, -0.188f},  {-0.304f, 0.934f, -0.188f},
            {-0.982f, 0.0f, -0.188f},   {-0.304f, -0.934f, -0.188f}, {0.795f, -0.577f, -0.188f},
            {0.491f, 0.357f, -0.795f},  {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},
            {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
        // The twelve pentagons, each wound the same way seen from outside.
        static const uint8_t kFaces[12][5] = {{0, 1, 2, 3, 4},     {0, 5, 10, 6, 1},    {1, 6, 11, 7, 2},
                                              {2, 7, 12, 8, 3},    {3, 8, 13, 9, 4},    {4, 9, 14, 5, 0},
                                              {15, 10, 5, 14, 19}, {16, 11, 6, 10, 15}, {17, 12, 7, 11, 16},
                                              {18, 13, 8, 12, 17}, {19, 14, 9, 13, 18}, {19, 18, 17, 16, 15}};
        const float r = 1.258408f * size;
        ImmediateBegin(kPrimitiveTriangles, nullptr);
        ImmediateNormal(0, 0, 0);
        for (const auto& face : kFaces)
            for (int t = 0; t < 3; ++t)
                for (int corner : {face[0], face[t + 1], face[t + 2]})
                {
                    const float* p = kCorners[corner];
                    ImmediateVertex(x + r * p[0], y + r * p[1], z + r * p[2]);
                }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
