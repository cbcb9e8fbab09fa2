#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace metal
{
// [SECTION] Buffer helpers
MTLBuffer* CreateBuffer(const void* bytes, unsigned long length)
{
    if (!g_Device)
        return nullptr;
    return bytes ? g_Device->newBufferWithBytes(bytes, length, 0) : g_Device->newBufferWithLength(length, 0);
}

void* BeginWriteBuffer(BufferDescriptor& d, unsigned long offset, unsigned long size)
{
    if (!d.buffer || offset > d.buffer->length() || size > d.buffer->length() - offset)
        return nullptr;
    d.writeOffset = int32_t(offset);
    d.writeSize = int32_t(size);
    return static_cast<uint8_t*>(d.buffer->contents()) + offset;
}

void EndWriteBuffer(BufferDescriptor& d)
{
    d.writeOffset = -1;
    d.writeSize = -1;
}

void UpdateBuffer(BufferDescriptor& d, bool forceNew, const void* data, unsigned long size, unsigned long& outLength)
{
    if (!d.buffer || d.buffer->length() != size || forceNew)
    {
        ReleaseObject(d.buffer);
        d.buffer = CreateBuffer(data, size);
    }
    else if (data)
        std::memcpy(d.buffer->contents(), data, size);
    outLength = mtl::Length(d.buffer);
}

} // namespace metal

// [SECTION] The constant ring
using metal::g_Device;
using metal::g_FrameCounter;
using metal::g_SafeFrame;

void ConstantBuffersMetal::NewFrame()
{
    m_RingIndex = (m_RingIndex + 1) % kRingSize;
    PrepareNewBuffer();
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
    m_BlockSize = 0;
}

void ConstantBuffersMetal::PrepareNewBuffer()
{
    const int32_t frame = g_FrameCounter.load();
    MTLBuffer*& slot = m_Buffers[m_RingIndex];
    if (!slot || m_FrameStamps[m_RingIndex] > g_SafeFrame.load())
    {
        ReleaseObject(slot);
        slot = g_Device ? g_Device->newBufferWithLength(kBufferSize, 0) : nullptr;
        mtl::SetLabel(slot, Format("ConstBuffer_%i", int(frame)));
    }
    m_FrameStamps[m_RingIndex] = frame;
    m_Contents = static_cast<uint8_t*>(mtl::Contents(slot));
    m_BlockStart = 0;
}

void ConstantBuffersMetal::BeginAllocConstants()
{
    m_BlockStart += m_BlockSize;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
    m_BlockSize = 0;
}

namespace
{
int32_t RoundUp256(int64_t v) { return int32_t(std::min<int64_t>((v + 255) / 256 * 256, INT32_MAX)); }
}

void ConstantBuffersMetal::AllocConstantSpace(ShaderType stage, int bytes)
{
    if (stage < 0 || stage >= kShaderTypeCount)
        return;
    bytes = std::clamp(bytes, 0, int(kBufferSize));
    m_StageOffsets[stage] = m_BlockSize;
    m_StageSizes[stage] = bytes;
    m_BlockSize = RoundUp256(int64_t(m_BlockSize) + bytes);
}

void ConstantBuffersMetal::EndAllocConstants()
{
    m_BlockSize = std::min(RoundUp256(m_BlockSize), int32_t(kBufferSize));
    if (int64_t(m_BlockStart) + m_BlockSize > kBufferSize)
        PrepareNewBuffer();
}

void ConstantBuffersMetal::CopyPreviousBlockForNewDrawCall()
{
    if (m_BlockSize <= 0)
        return;
    MTLBuffer* previous = RetainObject(m_Buffers[m_RingIndex]);
    const uint8_t* source = m_Contents ? m_Contents + m_BlockStart : nullptr;
    m_BlockStart += m_BlockSize;
    if (int64_t(m_BlockStart) + m_BlockSize > kBufferSize)
        PrepareNewBuffer();
    if (source && m_Contents)
        std::memmove(m_Contents + m_BlockStart, source, size_t(m_BlockSize));
    ReleaseObject(previous);
}

int32_t ConstantBuffersMetal::GetStageSize(ShaderType stage) const
{
    if (stage < 0 || stage >= kShaderTypeCount)
        return 0;
    const int64_t room = int64_t(kBufferSize) - m_BlockStart - m_StageOffsets[stage];
    return int32_t(std::clamp<int64_t>(std::min<int64_t>(m_StageSizes[stage], room), 0, kBufferSize));
}

uint8_t* ConstantBuffersMetal::StageBlock(ShaderType stage) const
{
    if (!m_Contents || stage < 0 || stage >= kShaderTypeCount)
        return nullptr;
    return m_Contents + m_BlockStart + m_StageOffsets[stage];
}

void ConstantBuffersMetal::BindBuffer(ShaderType stage, MTLRenderCommandEncoder* encoder)
{
    MTLBuffer* buffer = m_Buffers[m_RingIndex];
    if (stage == kShaderVertex)
        mtl::SetVertexBuffer(encoder, buffer, (unsigned long)(m_BlockStart + m_StageOffsets[kShaderVertex]), 0);
    else
        mtl::SetFragmentBuffer(encoder, buffer, (unsigned long)(m_BlockStart + m_StageOffsets[kShaderFragment]), 0);
}

void ConstantBuffersMetal::Clear()
{
    for (MTLBuffer*& b : m_Buffers)
        ReleaseObject(b);
    std::fill(std::begin(m_FrameStamps), std::end(m_FrameStamps), 0);
    m_Contents = nullptr;
    m_RingIndex = m_BlockStart = m_BlockSize = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
}

// [SECTION] Buffers
BufferMetalImpl::BufferMetalImpl(GfxBufferTarget target) : GfxBuffer(target) { CleanupBuffers(); }
BufferMetalImpl::~BufferMetalImpl() { CleanupBuffers(); }

void BufferMetalImpl::CleanupBuffers()
{
    for (metal::BufferDescriptor& copy : m_Copies)
    {
        ReleaseObject(copy.buffer);
        copy = metal::BufferDescriptor();
    }
    m_RingIndex = 0;
    m_WriteFrame = 0;
}

void BufferMetalImpl::Update(GfxBufferMode mode, GfxBufferLabel label, const void* data, unsigned long size)
{
    const int n = mode != kGfxBufferModeImmutable ? kCopies : 1;
    const bool modeChanged = !m_HasMode || mode != GetMode();
    const bool inPlace = mode == kGfxBufferModeDynamic || mode == kGfxBufferModeCircular;
    unsigned long length = 0;
    for (int i = 0; i < n; ++i)
    {
        metal::BufferDescriptor& copy = m_Copies[i];
        // A copy the GPU may still read is replaced, never written.
        const bool inFlight = copy.frameStamp > metal::g_SafeFrame.load();
        metal::UpdateBuffer(copy, modeChanged || !inPlace || inFlight, data, size, length);
        copy.frameStamp = metal::g_FrameCounter.load();
    }
    for (int i = n; i < kCopies; ++i)
    {
        ReleaseObject(m_Copies[i].buffer);
        m_Copies[i] = metal::BufferDescriptor();
    }
    m_Dynamic = mode != kGfxBufferModeImmutable;
    if (!m_Dynamic)
        m_RingIndex = 0;
    m_HasMode = true;
    SetContents(mode, label, length);
}

void* BufferMetalImpl::BeginWrite(unsigned long offset, unsigned long size)
{
    const int32_t frame = metal::g_FrameCounter.load();
    if (m_Dynamic && m_WriteFrame != frame)
    {
        m_WriteFrame = frame;
        m_RingIndex = (m_RingIndex + 1) % kCopies;
        metal::BufferDescriptor& copy = m_Copies[m_RingIndex];
        if (copy.frameStamp > metal::g_SafeFrame.load())
        {
            MTLBuffer* old = copy.buffer;
            copy.buffer = old ? metal::CreateBuffer(old->contents(), old->length()) : nullptr;
            ReleaseObject(old);
        }
        copy.frameStamp = frame;
    }
    return metal::BeginWriteBuffer(m_Copies[m_RingIndex], offset, size);
}

void BufferMetalImpl::NotifyCircularBufferWrap()
{
    metal::BufferDescriptor& copy = m_Copies[m_RingIndex];
    ReleaseObject(copy.buffer);
    copy.buffer = metal::CreateBuffer(nullptr, GetSize());
}

// [SECTION] Vertex declarations
namespace
{
uint32_t s_DeclarationSerial = 0;
}

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    VertexDeclarationMetal* declaration = new VertexDeclarationMetal(layout);
    declaration->serial = ++s_DeclarationSerial;
    return declaration;
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration) { delete declaration; }

// [SECTION] Device buffer slots
GfxBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    BufferMetalImpl* buffer = new BufferMetalImpl(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    BufferMetalImpl* buffer = new BufferMetalImpl(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    return buffer;
}

namespace
{
void CountUpload(GfxDeviceStats& stats, const GfxBuffer& buffer, unsigned long bytes)
{
    GfxDeviceStats::StateCounters& counters = stats.GetStateCounters();
    if (buffer.GetTarget() == kGfxBufferTargetIndex)
    {
        ++counters.ibUploads;
        counters.ibUploadBytes += uint32_t(bytes);
    }
    else
    {
        ++counters.vbUploads;
        counters.vbUploadBytes += uint32_t(bytes);
    }
}
} // namespace

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                                  const void* data, unsigned)
{
    if (!buffer)
        return;
    static_cast<BufferMetalImpl*>(buffer)->Update(mode, label, data, size);
    if (data)
        CountUpload(m_Stats, *buffer, size);
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size)
{
    if (!buffer)
        return nullptr;
    CountUpload(m_Stats, *buffer, buffer->GetSize());
    return static_cast<BufferMetalImpl*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, unsigned long)
{
    if (buffer)
        static_cast<BufferMetalImpl*>(buffer)->EndWrite();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    OnDeleteBuffer(buffer);
    delete static_cast<BufferMetalImpl*>(buffer);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

void GfxDeviceMetal::NotifyCircularBufferWrap(GfxBuffer* buffer)
{
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(buffer);
    // Only a copy written in this frame holds data already encoded; an older copy is left
    // behind by the next write's step to another copy anyway.
    if (b && b->GetWriteFrame() == metal::g_FrameCounter.load())
        b->NotifyCircularBufferWrap();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    GenericDynamicVBO* vbo = new GenericDynamicVBO(*this, kGfxBufferModeCircular, 4194304, 65536);
    vbo->SetCircularWrapCallback([](GfxDevice& device, GfxBuffer* buffer) {
        static_cast<GfxDeviceMetal&>(device).NotifyCircularBufferWrap(buffer);
    });
    return vbo;
}

// [SECTION] Drawing
namespace
{
const unsigned kTopologyMetal[8] = {3, 4, 3, 1, 2, 0, 0, 0};
} // namespace

void GfxDeviceMetal::WriteInstanceMatrices(ShaderType stage, const BuiltinShaderParamIndices& indices)
{
    uint8_t* block = m_ConstantBuffers.StageBlock(stage);
    if (!block)
        return;
    const int32_t size = m_ConstantBuffers.GetStageSize(stage);
    const Matrix4x4f& worldView = m_WorldViewMatrix;
    for (int i = 0; i < kShaderInstanceMatrixCount; ++i)
    {
        const int32_t at = indices.mat[i].gpuIndex;
        if (at < 0 || int64_t(at) + 64 > size)
            continue;
        Matrix4x4f m;
        switch (i)
        {
        case 0: MultiplyMatrices4x4(&GetDeviceProjectionMatrix(), &worldView, &m); break;
        case 1: m = worldView; break;
        case 2: m = m_WorldMatrix; break;
        case 3: InvertMatrix4x4_General3D(m_WorldMatrix.m_Data, m.m_Data); break;
        case 4: m = worldView; m.Transpose(); break;
        default: InvertMatrix4x4_General3D(worldView.m_Data, m.m_Data); m.Transpose(); break;
        }
        std::memcpy(block + at, m.m_Data, 64);
    }
}

void GfxDeviceMetal::BeforeDrawCall()
{
    UpdateWorldViewMatrix();
    metal::PrepareRenderTargetIfNeeded();
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        if (!m_CurrentPrograms[s] || !m_CurrentParams[s])
            continue;
        m_BuiltinParamIndices[s] = &m_CurrentParams[s]->GetBuiltinParams();
        WriteInstanceMatrices(ShaderType(s), *m_BuiltinParamIndices[s]);
        m_ConstantBuffers.BindBuffer(ShaderType(s), metal::g_CurrentEncoder);
    }
    m_ConstantBuffers.CopyPreviousBlockForNewDrawCall();
}

void GfxDeviceMetal::DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 const ChannelAssigns& channels)
{
    if (!declaration)
        return;
    streamCount = std::clamp(streamCount, 0, 4);
    VertexDeclarationMetal* decl = static_cast<VertexDeclarationMetal*>(declaration);
    RenderSurfaceMetal* depth = metal::ActiveDepthSurface();
    const bool storage = depth && !metal::IsDummySurface(depth);
    const MTLPixelFormat depthFormat = storage ? metal::PixelFormat(depth) : 0;
    const MTLPixelFormat stencilFormat = storage ? metal::StencilPixelFormat(depth) : 0;
    const bool hasDepth = depthFormat != 0, hasStencil = stencilFormat != 0;

    PipeKey key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = static_cast<GpuProgramMetal*>(m_CurrentPrograms[kShaderVertex]);
    key.fragmentProgram = static_cast<GpuProgramMetal*>(m_CurrentPrograms[kShaderFragment]);
    key.vertexSerial = key.vertexProgram ? key.vertexProgram->GetSerial() : 0;
    key.fragmentSerial = key.fragmentProgram ? key.fragmentProgram->GetSerial() : 0;
    key.declaration = decl;
    key.declarationSerial = decl->serial;
    key.blendState = m_BlendState;
    std::memcpy(key.channels, &channels, sizeof(ChannelAssigns));
    for (int s = 0; s < streamCount; ++s)
        key.streamStrides[s] = uint8_t(streams[s].stride);
    const int colorCount = std::clamp(metal::g_KorvoFBO.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
        key.colorFormats[i] = metal::PixelFormat(metal::g_KorvoFBO.color[i].object);
    key.depthFormat = depthFormat;
    key.stencilFormat = stencilFormat;
    RenderSurfaceMetal* color0 = metal::ActiveColorSurface(0);
    key.sampleCount = color0 ? color0->samples : 1;
    key.depthWrite = hasDepth && m_DepthState && m_DepthState->sourceState.writeDepth ? 1 : 0;
    key.hasStencil = hasStencil ? 1 : 0;
    for (int i = 0; i < 16 && !key.needsDefaultStream; ++i)
    {
        const VertexComponent target = VertexComponent(kVertexCompAttrib0 + i);
        if (!(channels.GetTargetMap() & (1u << target)))
            continue;
        const int source = channels.GetSourceForTarget(target);
        if (source < 0 || source >= kShaderChannelCount || decl->channels.channels[source].dimension == 0)
            key.needsDefaultStream = 1;
    }

    MTLRenderPipelineState* pipeline = GetPipeline(key);
    BeforeDrawCall();
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        mtl::SetRenderPipelineState(encoder, pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depthState = m_DepthState;
        dsKey.stencilState = m_StencilState;
        dsKey.mirrored = m_InvertProjectionMatrix ? 1 : 0;
        dsKey.hasDepth = hasDepth ? 1 : 0;
        dsKey.hasStencil = hasStencil ? 1 : 0;
        MTLDepthStencilState* state = GetDepthStencil(dsKey);
        if (hasDepth)
            mtl::SetDepthStencilState(encoder, state);
        mtl::SetStencilReferenceValue(encoder, unsigned(m_StencilRef));
    }
    if (m_RasterDirty && m_RasterState)
    {
        m_RasterDirty = false;
        const GfxRasterState& r = m_RasterState->sourceState;
        const int cull = m_ForceCullMode != kCullUnknown ? m_ForceCullMode : r.cullMode;
        static const unsigned kCullModesMetal[3] = {0, 1, 2};
        mtl::SetCullMode(encoder, cull >= 0 && cull < 3 ? kCullModesMetal[cull] : 0);
        const bool ccw = cull != 0 && ((m_BackfaceMode == m_UserBackfaceMode) == m_InvertProjectionMatrix);
        mtl::SetFrontFacingWinding(encoder, ccw ? 1 : 0);
        mtl::SetDepthBias(encoder, float(r.depthBiasUnits) + m_GlobalDepthBias, r.slopeDepthBias + m_GlobalSlopeDepthBias,
                          0.0f);
        mtl::SetTriangleFillMode(encoder, m_Wireframe ? 1 : 0);
    }
    if (m_TexturesDirty)
    {
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            for (int slot = 0; slot < 32; ++slot)
                if (m_BoundTextures[stage][slot] != 0)
                    m_Textures.SetTexture(ShaderType(stage), slot, slot, m_BoundTextures[stage][slot]);
        m_TexturesDirty = false;
    }

    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    int64_t previousBaseVertex = -1;
    BufferMetalImpl* indexBuffer = static_cast<BufferMetalImpl*>(indices);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (int64_t(range.baseVertex) != previousBaseVertex)
        {
            for (int s = 0; s < streamCount; ++s)
            {
                MTLBuffer* buffer =
                    streams[s].buffer ? static_cast<BufferMetalImpl*>(streams[s].buffer)->GetCurrentBuffer() : nullptr;
                const int32_t offset = int32_t(uint64_t(streams[s].stride) * range.baseVertex);
                if (buffer != m_BoundVertexBuffers[s] || offset != m_BoundVertexBufferOffsets[s])
                {
                    m_BoundVertexBuffers[s] = buffer;
                    m_BoundVertexBufferOffsets[s] = offset;
                    mtl::SetVertexBuffer(encoder, buffer, (unsigned long)(offset), unsigned(s + 1));
                }
            }
            previousBaseVertex = range.baseVertex;
        }
        if (key.needsDefaultStream)
            mtl::SetVertexBuffer(encoder, m_WhiteVertexBuffer, 0, 5);
        const unsigned type = range.topology >= 0 && range.topology < 8 ? kTopologyMetal[range.topology] : 0;
        uint32_t n;
        if (indexBuffer)
        {
            mtl::DrawIndexedPrimitives(encoder, type, range.indexCount, 0, indexBuffer->GetCurrentBuffer(),
                                       range.firstIndexByte);
            n = range.indexCount;
        }
        else
        {
            mtl::DrawPrimitives(encoder, type, range.firstVertex, range.vertexCount);
            n = range.vertexCount;
        }
        ++stats.calls;
        const uint32_t primitives = GetBatchPrimitiveCount(range.topology, n);
        stats.primitives += primitives;
        stats.triangles += primitives;
        stats.vertices += range.vertexCount;
        if (r == 0)
            ++stats.batches;
    }
}
