#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

// [SECTION] Usage mappers
DataBufferGLES::BufferUsage VertexBufferUsageMapperGLES::Map(GfxBufferMode mode)
{
    switch (mode)
    {
    case kGfxBufferModeImmutable: return DataBufferGLES::kVertexImmutable;
    case kGfxBufferModeDynamic: return DataBufferGLES::kVertexDynamic;
    case kGfxBufferModeCircular: return DataBufferGLES::kVertexCircular;
    case kGfxBufferModeStreamOut: return DataBufferGLES::kVertexStreamOut;
    default: return DataBufferGLES::kVertexDynamic;
    }
}

DataBufferGLES::BufferUsage IndexBufferUsageMapperGLES::Map(GfxBufferMode mode)
{
    switch (mode)
    {
    case kGfxBufferModeImmutable: return DataBufferGLES::kIndexImmutable;
    case kGfxBufferModeCircular: return DataBufferGLES::kIndexCircular;
    default: return DataBufferGLES::kIndexDynamic;
    }
}

// [SECTION] Buffers
template <typename Mapper>
DrawBufferGLES<Mapper>::~DrawBufferGLES()
{
    ReleaseBuffer();
}

template <typename Mapper>
void DrawBufferGLES<Mapper>::ReleaseBuffer()
{
    if (m_Buffer)
        m_Buffer->Release();
    m_Buffer = nullptr;
}

template <typename Mapper>
void DrawBufferGLES<Mapper>::EnsureBuffer(size_t size)
{
    if (m_Buffer && (size_t)m_Buffer->GetSize() >= size && !BufferUpdateCausesStallGLES(*m_Buffer))
        return;
    ReleaseBuffer();
    m_Buffer = GetBufferManagerGLES().AcquireBuffer((int)size, m_Usage, false);
    if (m_Usage == DataBufferGLES::kVertexStreamOut)
        m_Buffer->EnsureStorage((int)size);
}

template <typename Mapper>
void DrawBufferGLES<Mapper>::Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
{
    if (mode != GetMode())
    {
        m_Usage = Mapper::Map(mode);
        ReleaseBuffer();
    }
    SetContents(mode, label, size);
    EnsureBuffer(size);
    m_Buffer->Upload(0, (int)size, data);
}

template <typename Mapper>
void* DrawBufferGLES<Mapper>::BeginWrite(size_t offset, size_t size)
{
    const size_t total = GetSize();
    if (offset > total)
        return nullptr;
    if (size == 0 || size > total - offset)
        size = total - offset;
    m_WriteOffset = (uint32_t)offset;
    m_Mapped = false;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        if (GetMode() == kGfxBufferModeDynamic)
        {
            EnsureBuffer(offset + size);
            access |= GL_MAP_INVALIDATE_BUFFER_BIT;
        }
        else if (GetMode() == kGfxBufferModeCircular)
        {
            if (offset == 0 || !m_Buffer)
                EnsureBuffer(total);
        }
        else
            return nullptr;
        void* pointer = m_Buffer->Map((int)offset, (int)size, access);
        m_Mapped = pointer != nullptr;
        return pointer;
    }
    if (m_Staging.size() < total)
        m_Staging.resize_uninitialized(total);
    return m_Staging.data() + offset;
}

template <typename Mapper>
void DrawBufferGLES<Mapper>::EndWrite(size_t bytesWritten)
{
    if (m_Mapped)
    {
        m_Buffer->FlushMappedRange(0, (int)bytesWritten);
        m_Buffer->Unmap();
        m_Mapped = false;
        return;
    }
    // Only what BeginWrite handed out can have been written.
    const size_t available = m_Staging.size() > m_WriteOffset ? m_Staging.size() - m_WriteOffset : 0;
    bytesWritten = std::min(bytesWritten, available);
    EnsureBuffer(m_WriteOffset + bytesWritten);
    if (bytesWritten > 0)
        m_Buffer->Upload((int)m_WriteOffset, (int)bytesWritten, m_Staging.data() + m_WriteOffset);
    if (GetMode() == kGfxBufferModeImmutable)
        m_Staging.clear();
}

template class DrawBufferGLES<VertexBufferUsageMapperGLES>;
template class DrawBufferGLES<IndexBufferUsageMapperGLES>;

// [SECTION] Declarations
VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return KORVO_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    VertexDeclarationGLES* d = static_cast<VertexDeclarationGLES*>(declaration);
    KORVO_DELETE(d, kMemGfxDevice);
}

// [SECTION] Vertex state
void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& declaration,
                        const VertexStreamSource* streams, int baseVertex, int streamCount, int defaultVertexCount)
{
    ApiGLES& api = *gGL;
    const int maxAttribs = std::min<int>(GetGraphicsCaps().gles.maxVertexAttribs, ApiGLES::kMaxVertexAttribs);
    uint32_t enabled = 0;
    const uint32_t targets = channels.GetTargetMap();
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (!(targets & (1u << component)))
            continue;
        const ShaderChannel source = channels.GetSourceForTarget(VertexComponent(component));
        if (source < 0 || (int)source >= (int)kShaderChannelCount)
            continue;
        const ChannelInfo& info = declaration.channels.channels[source];
        if (info.dimension == 0 || info.stream > streamCount ||
            (info.stream == streamCount && defaultVertexCount == 0))
            continue;
        VertexStreamSource stream;
        if (info.stream == streamCount)
        {
            GfxDevice* device = GetUncheckedRealGfxDevice();
            if (!device)
                continue;
            const bool redBlue = source == kShaderChannelNormal || source == kShaderChannelTangent;
            stream = device->GetDefaultVertexBuffer(redBlue ? kDefaultVertexBufferRedBlue
                                                            : kDefaultVertexBufferBlackNoAlpha,
                                                    (unsigned long)defaultVertexCount);
        }
        else
            stream = streams[info.stream];
        const VertexBufferGLES* buffer = static_cast<const VertexBufferGLES*>(stream.buffer);
        if (!buffer || !buffer->GetBuffer())
            continue;

        int attribute;
        gl::VertexArrayAttribKind kind = gl::kVertexArrayAttribSNorm;
        if (component == kVertexCompVertex)
            attribute = 0;
        else if (component == kVertexCompColor)
        {
            attribute = 1;
            kind = gl::kVertexArrayAttribNormalized;
        }
        else if (component == kVertexCompNormal)
            attribute = 2;
        else if (component == 3)
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (component < kVertexCompAttrib0)
            attribute = component - 1;
        else
        {
            attribute = component - kVertexCompAttrib0;
            kind = gl::kVertexArrayAttribNormalized;
        }
        if (info.format == gl::kVertexFormatUInt32)
            kind = gl::kVertexArrayAttribInteger;
        const int size = info.format == kChannelFormatColor ? 4 : info.dimension;

        if (attribute < maxAttribs)
        {
            const uintptr_t offset = info.offset + (uintptr_t)baseVertex * stream.stride;
            api.EnableVertexArrayAttrib((GLuint)attribute, buffer->GetBuffer()->GetBuffer(), kind, size, info.format,
                                        (GLsizei)stream.stride, (const void*)offset);
            enabled |= 1u << attribute;
        }
        else
            printf_console("Warning: Exceeds maximum vertex attributes.\n");
    }
    for (int attribute = 1; attribute < maxAttribs; ++attribute)
        if (!(enabled & (1u << attribute)))
            api.DisableVertexArrayAttrib((GLuint)attribute);
}

int PrimitiveCountGLES(GfxPrimitiveType topology, int count)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return std::max(count - 2, 0);
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return std::max(count - 1, 0);
    case kPrimitivePoints: return count;
    default: return 0;
    }
}
