#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

CallbackArrayBase<void (*)()> GfxDevice::InitializeGfxDeviceResourcesCallbacks;
CallbackArrayBase<void (*)()> GfxDevice::CleanupGfxDeviceResourcesCallbacks;
CallbackArrayBase<void (*)()> GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks;

std::atomic<int32_t> g_TextureIDCounter{0};
std::atomic<int32_t> g_ComputeBufferIDCounter{0};

// [SECTION] Buffer lists
GfxBufferList::GfxBufferList()
{
    m_Head.m_Prev = &m_Head;
    m_Head.m_Next = &m_Head;
}

void GfxBufferList::PushFront(GfxBuffer* buffer)
{
    Remove(buffer);
    buffer->m_Prev = &m_Head;
    buffer->m_Next = m_Head.m_Next;
    m_Head.m_Next->m_Prev = buffer;
    m_Head.m_Next = buffer;
}

void GfxBufferList::Remove(GfxBuffer* buffer)
{
    if (buffer->m_Prev == nullptr)
        return;
    buffer->m_Prev->m_Next = buffer->m_Next;
    buffer->m_Next->m_Prev = buffer->m_Prev;
    buffer->m_Prev = nullptr;
    buffer->m_Next = nullptr;
}

size_t GfxBufferList::Count() const
{
    size_t n = 0;
    for (GfxBuffer* b = First(); b; b = Next(b))
        ++n;
    return n;
}

// [SECTION] Construction and destruction
GfxDevice::GfxDevice()
    : m_InsideFrame(false), m_IsRecording(false), m_IsInitialized(false), m_ClientTargetWord(-1),
      m_GlobalDepthBias(0.0f), m_GlobalSlopeDepthBias(0.0f), m_StencilRefWhenSkipped(0),
      m_InvertProjectionMatrix(false), m_UserBackfaceMode(false), m_ForceCullMode(kCullUnknown),
      m_Renderer(kGfxRendererNone), m_MaxBufferedFrames(1), m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr),
      m_DynamicVBO(nullptr), m_Immediate(nullptr)
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    for (GfxBuffer*& b : m_DefaultVertexBuffers)
        b = nullptr;
    for (const BuiltinShaderParamIndices*& p : m_BuiltinParamIndices)
        p = &m_NullParamIndices;
    // Plain new: the engine never deletes its device, so the device can outlive the engine's
    // allocators, and its parts must not need them to be freed.
    m_Immediate = new DrawImmediate(*this);
}

GfxDevice::~GfxDevice()
{
    EndGeometryJobFrame();
    // A back end normally deleted the collector in CleanupSharedBuffers already.
    delete m_Immediate;
    m_Immediate = nullptr;
    DeleteDynamicVBO();
    // Buffers still in the lists belong to the back end; the lists only forget them.
    for (GfxBufferList& list : m_BufferLists)
        while (GfxBuffer* b = list.First())
            list.Remove(b);
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    if (m_Immediate)
        m_Immediate->Invalidate();
}

void GfxDevice::BeforePluginRender() { InvalidateState(); }
void GfxDevice::AfterPluginRender() { InvalidateState(); }

// [SECTION] Projection, transforms and LOD fade
void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinParamValues.vectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.matrices[kShaderMatProj];
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    SetBackfaceMode((type & kTransformOddNegativeScale) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLConventions, bool invertY) const
{
    if (usesOpenGLConventions)
        return;
    if (invertY)
        for (int c = 0; c < 4; ++c)
            m[4 * c + 1] = -m[4 * c + 1];
    // Clip depth from [-w, w] to [0, w].
    for (int c = 0; c < 4; ++c)
        m[4 * c + 2] = 0.5f * m[4 * c + 2] + 0.5f * m[4 * c + 3];
}

void GfxDevice::SetLODFade(float value)
{
    const float q = std::floor(16.0f * value);
    m_BuiltinParamValues.vectors[kShaderVecLODFade] = Vector4f(value, q > 15.0f ? 0.9375f : q * 0.0625f, 0.0f, 0.0f);
}

// [SECTION] Properties and programs
void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                        CreateGpuProgramOutput& output)
{
    return ::CreateGpuProgram(type, source, output);
}

void GfxDevice::DestroyGpuProgram(const GpuProgram* program) { delete program; }

// [SECTION] Geometry jobs
void GfxDevice::ScheduleGeometryJobsInternal(void (*job)(GeometryJobData*), const GeometryJobInstruction* instructions,
                                             unsigned count)
{
    m_GeometryJobs.ScheduleGeometryJobs(*this, job, instructions, count, false);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*),
                                                       GeometryJobInstruction* instructions, unsigned count,
                                                       GfxPrimitiveType primitive, DynamicVBOChunkHandle* chunk)
{
    m_GeometryJobs.ScheduleDynamicVBOGeometryJobs(*this, job, instructions, count, primitive, chunk);
}

void GfxDevice::PutGeometryJobFence(UniqueSmallID fence)
{
    if (!m_GeometryJobFenceIds.Exists(fence))
        return;
    m_GeometryJobFenceIds.DestroyID(fence);
    m_GeometryJobs.PutGeometryJobFence(*this, fence & UniqueIDGenerator::kIndexMask);
}

void GfxDevice::EndGeometryJobFrame()
{
    m_GeometryJobs.EndGeometryJobFrame(*this);
    m_GeometryJobFenceIds.DestroyAllIndices();
}

// [SECTION] Statistics
void GfxDevice::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects)
{
    m_Stats.AddStaticBatchStats(primitives, vertices, objects);
}
void GfxDevice::AddBatchingStats(int primitives, int vertices, int objects)
{
    m_Stats.AddBatchingStats(primitives, vertices, objects);
}
void GfxDevice::AddSetPassStat() { m_Stats.AddSetPassStat(); }
void GfxDevice::ResetFrameStats() { m_Stats.ResetFrame(); }
void GfxDevice::BeginFrameStats() { m_Stats.BeginFrameStats(); }
void GfxDevice::EndFrameStats() { m_Stats.EndClientFrameStats(); }
void GfxDevice::SaveDrawStats()
{
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
}
void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
}

// [SECTION] Shared data release
void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (const auto release = GetGfxDeviceResourceHooks().releaseSharedMeshData; data && release)
        release(data);
}
void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (const auto release = GetGfxDeviceResourceHooks().releaseSharedTextureData; data && release)
        release(data);
}
void GfxDevice::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg)
{
    if (arg)
        arg->Release(kMemTempJobAlloc);
}

// [SECTION] Render surfaces
RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = std::max(RenderSurfaceStructMemorySize(colorSurface), sizeof(RenderSurfaceBase));
    void* memory = malloc_internal(size, 16, kMemGfxDevice, 0, __FILE__, __LINE__);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface) { free_alloc_internal(surface, kMemGfxDevice); }

namespace
{
void FillSurface(RenderSurfaceBase* surface, TextureID texture, int width, int height, int samples, int depth,
                 TextureDimension dim, unsigned flags)
{
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = flags;
    surface->dim = dim;
    surface->backBuffer = false;
}
} // namespace

RenderSurfaceBase* GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                       TextureDimension dim, RenderTextureFormat format, unsigned flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    FillSurface(surface, texture, width, height, samples, depth, dim, flags);
    if (!CreateColorRenderSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                       TextureDimension dim, DepthBufferFormat format, unsigned flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    FillSurface(surface, texture, width, height, samples, 1, dim, flags);
    if (!CreateDepthRenderSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr || surface->backBuffer)
        return;
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    handle.Reset();
}

int GfxDevice::GetActiveRenderSurfaceWidth() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->height : 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface() { return RenderSurfaceHandle(m_BackBufferColor); }
RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface() { return RenderSurfaceHandle(m_BackBufferDepth); }

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color && m_BackBufferColor)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        m_BackBufferColor->backBuffer = true;
    }
    if (depth && m_BackBufferDepth)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = true;
    }
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    std::memcpy(destination, source, RenderSurfaceStructMemorySize(source->colorSurface));
}

bool GfxDevice::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat, DepthBufferFormat)
{
    const unsigned maxSize = unsigned(GetGraphicsCaps().maxRenderTextureSize);
    return width <= maxSize && height <= maxSize;
}

// [SECTION] Texture and compute-buffer ids
TextureID GfxDevice::CreateTextureID() { return g_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1; }

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension)
{
    if (!TextureIdMap::Get().Insert(texture, native))
        ErrorString("RegisterNativeTexture: texture id " + std::to_string(texture) + " is reserved and was not registered");
}

void GfxDevice::UnregisterNativeTexture(TextureID texture) { TextureIdMap::Get().Erase(texture); }

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return g_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

// [SECTION] Frames, depth bias, plugin markers, async work
void GfxDevice::SwapDynamicVBOBuffers(unsigned frame)
{
    GetDynamicVBO().SwapBuffers(static_cast<unsigned short>(frame)); // its low 16 bits
}

void GfxDevice::SetGlobalDepthBias(float factor, float units)
{
    m_GlobalDepthBias = factor;
    m_GlobalSlopeDepthBias = units;
}

void GfxDevice::InsertCustomMarker(int eventId) { PluginsRenderMarker(eventId); }

void GfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    BeforePluginRender();
    callback(eventId);
    AfterPluginRender();
}

// Streamed texture uploads belong to the upload manager; without one nothing is queued.
void GfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (const auto upload = GetGfxDeviceResourceHooks().asyncResourceUpload)
        upload(*this, timeSliceMs, bufferSizeMB);
}

void GfxDevice::SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB)
{
    if (const auto sync = GetGfxDeviceResourceHooks().syncAsyncResourceUpload)
        sync(*this, fence, bufferSizeMB);
}

void GfxDevice::CopyContextDataFrom(const GfxDevice* other) { m_BuiltinParamValues = other->m_BuiltinParamValues; }

void GfxDevice::ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* arg, JobFence& fence)
{
    if (!IsFenceDone(fence))
        CompleteFenceInternal(fence);
    function(arg);
}

// [SECTION] Dynamic buffer, default vertex buffers, buffer lists
DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::DeleteDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

VertexStreamSource GfxDevice::GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, unsigned long vertexCount)
{
    VertexStreamSource result;
    if (type < 0 || type >= kDefaultVertexBufferTypeCount)
        return result;
    GfxBuffer*& buffer = m_DefaultVertexBuffers[type];
    if (!buffer)
        buffer = CreateVertexBuffer();
    if (!buffer)
        return result;
    unsigned long n = std::max(vertexCount, 1ul);
    if (buffer->GetSize() < 8 * n)
    {
        unsigned long rounded = 1;
        while (rounded < n)
            rounded <<= 1;
        static const uint8_t kVertex[kDefaultVertexBufferTypeCount][8] = {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
                                                                          {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}};
        std::vector<uint8_t> data(8 * rounded);
        for (unsigned long i = 0; i < rounded; ++i)
            std::memcpy(&data[8 * i], kVertex[type], 8);
        UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, data.size(), data.data(), 0);
    }
    result.buffer = buffer;
    result.stride = 8;
    return result;
}

int AddDefaultVertexStreams(GfxDevice& device, VertexStreamSource* streams, int streamCount, unsigned long vertexCount,
                            uint32_t requiredChannels, uint32_t availableChannels)
{
    const uint32_t missing = requiredChannels & ~availableChannels & GetGraphicsCaps().requiredShaderChannels;
    bool added[kDefaultVertexBufferTypeCount] = {false, false};
    for (int c = 0; c < kShaderChannelCount && missing >> c; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        if (added[kind] || streamCount >= kMaxVertexStreams)
            continue;
        added[kind] = true;
        streams[streamCount++] = device.GetDefaultVertexBuffer(GfxDefaultVertexBufferType(kind), vertexCount);
    }
    return streamCount;
}

void GfxDevice::OnCreateBuffer(GfxBuffer* buffer)
{
    if (buffer)
        m_BufferLists[buffer->GetTarget() == kGfxBufferTargetIndex ? 1 : 0].PushFront(buffer);
}

void GfxDevice::OnDeleteBuffer(GfxBuffer* buffer)
{
    if (buffer)
        m_BufferLists[buffer->GetTarget() == kGfxBufferTargetIndex ? 1 : 0].Remove(buffer);
}

void GfxDevice::CleanupSharedBuffers()
{
    delete m_Immediate;
    m_Immediate = nullptr;
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::CommonReloadResources(unsigned flags)
{
    const GfxDeviceResourceHooks& hooks = GetGfxDeviceResourceHooks();
    if ((flags & 4) && hooks.reloadTextures)
        hooks.reloadTextures();
    if (flags & 2)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) && hooks.releaseRenderTextures)
        hooks.releaseRenderTextures();
}

void GfxDevice::FlipRectForViewport(RectInt& rect, int targetHeight)
{
    const int top = targetHeight - rect.y;
    const int bottom = top - rect.height;
    rect.y = std::max(std::min(bottom, top), 0);
    rect.height = std::max(std::max(bottom, top) - rect.y, 0);
}

// [SECTION] Threadable device
void GfxThreadableDevice::SetShadersMainThread(Vistrel::SubProgram**, const ShaderPropertySheet*,
                                               const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
