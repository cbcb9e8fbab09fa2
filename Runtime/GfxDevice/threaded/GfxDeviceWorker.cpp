#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
const uint32_t kStreamChunkSize = 4096;
const uint32_t kMaxComputeConstantBuffers = 16;

template <class Record, class Reader> Record* Rec(Reader& reader) { return reader.template Get<Record*>(); }

// Reads the items of a command that is known to be whole in place, as GfxCommandReader would.
class InPlaceReader
{
public:
    explicit InPlaceReader(const void* payload) : m_At(static_cast<const uint8_t*>(payload)) {}
    bool Ok() const { return true; }
    template <class T> [[gnu::always_inline]] T Get()
    {
        if constexpr (std::is_same_v<T, bool>)
            return Get<uint32_t>() != 0;
        else
        {
            const uint8_t* at = m_At;
            m_At += GfxStreamItemSize<T>();
            return GfxStreamLoad<T>(at);
        }
    }

private:
    const uint8_t* m_At;
};

template <class... Items> constexpr uint32_t CommandSize() { return 4 + (0 + ... + GfxStreamItemSize<Items>()); }

// The bytes (id and payload) of a command PerformFrequent handles; 0 for any other.
constexpr uint32_t FrequentCommandSize(uint32_t id)
{
    switch (id)
    {
    case kGfxCmd_SetBlendState:
    case kGfxCmd_SetDepthState:
    case kGfxCmd_SetRasterState: return CommandSize<const void*>();
    case kGfxCmd_SetStencilState: return CommandSize<const void*, int32_t>();
    case kGfxCmd_SetWorldMatrix:
    case kGfxCmd_SetViewMatrix:
    case kGfxCmd_SetProjectionMatrix: return CommandSize<Matrix4x4f>();
    case kGfxCmd_DrawNullGeometry: return CommandSize<GfxPrimitiveType, int32_t, int32_t>();
    default: return 0;
    }
}

constexpr uint32_t kWorldMatrixCommandSize = FrequentCommandSize(kGfxCmd_SetWorldMatrix);
constexpr uint32_t kNullDrawCommandSize = FrequentCommandSize(kGfxCmd_DrawNullGeometry);

// The bytes of count items of itemSize, read in place; null for none (or when they are missing).
const void* ReadArray(GfxCommandReader& reader, int64_t count, size_t itemSize)
{
    if (count < 0)
    {
        reader.Fail();
        return nullptr;
    }
    if (count == 0)
        return nullptr;
    return reader.Bytes(uint64_t(count) * itemSize);
}

// count records holding pointers, copied out of the stream one by one.
template <class T> std::vector<T> ReadRecords(GfxCommandReader& reader, uint32_t count)
{
    std::vector<T> records;
    if (uint64_t(count) * sizeof(T) > reader.Stream().GetBufferSize())
    {
        reader.Fail();
        return records;
    }
    records.resize(count);
    for (uint32_t i = 0; i < count && reader.Ok(); ++i)
        records[i] = reader.Get<T>();
    return records;
}
} // namespace

GfxDeviceWorker::GfxDeviceWorker(GfxThreadableDevice* device, int nesting)
    : m_Device(device), m_Scratch(kMemGfxThread)
{
    nesting = std::max(nesting, 0);
    m_ListStack.assign(size_t(nesting), nullptr);
    for (int level = 0; level < nesting; ++level)
        m_PlaybackStreams.emplace_back(new ThreadedStreamBuffer());
}

// [SECTION] Display lists
void GfxDeviceWorker::PushList(ThreadedDisplayList* list)
{
    m_ListStack[size_t(m_CallDepth)] = list;
    m_PlaybackStreams[size_t(m_CallDepth)]->CreateReadOnly(list->GetData(), list->GetSize());
    ++m_CallDepth;
    m_InsideDisplayList = true;
}

void GfxDeviceWorker::PopList()
{
    --m_CallDepth;
    ThreadedDisplayList* list = m_ListStack[size_t(m_CallDepth)];
    m_ListStack[size_t(m_CallDepth)] = nullptr;
    m_InsideDisplayList = m_CallDepth > 0;
    m_LeftDisplayList = true;
    list->Release(kMemGfxDevice);
}

void GfxDeviceWorker::ReplayLists(int entryDepth)
{
    while (m_CallDepth > entryDepth)
    {
        if (!RunCommands(*m_PlaybackStreams[size_t(m_CallDepth - 1)]))
        {
            while (m_CallDepth > entryDepth)
                PopList();
            return;
        }
    }
}

void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (!list)
        return;
    if (m_CallDepth >= GetNestingCapacity())
    {
        ErrorString("Display lists nest deeper than the worker allows; the call is skipped");
        return;
    }
    list->AddRef();
    const int entryDepth = m_CallDepth;
    PushList(list);
    ReplayLists(entryDepth);
}

GfxDeviceStats GfxDeviceWorker::GetLastFrameStats() const
{
    std::lock_guard<std::mutex> lock(m_StatsLock);
    return m_LastFrameStats;
}

bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    stream.PrefetchForRead(kPrefetchBytes);
    // A frequent command already readable whole is read in place, without a check per item.
    if (const void* head = stream.PeekForRead(4))
    {
        uint32_t frequentId;
        std::memcpy(&frequentId, head, 4);
        const uint32_t size = FrequentCommandSize(frequentId);
        if (size != 0 && stream.PeekForRead(size))
        {
            stream.ConsumeRead(size);
            InPlaceReader payload(static_cast<const uint8_t*>(head) + 4);
            PerformFrequent(frequentId, payload);
            Performed(frequentId, stream);
            return true;
        }
    }
    GfxCommandReader reader(stream);
    const uint32_t id = reader.Get<uint32_t>();
    if (!reader.Ok())
        return Fail(0, stream);
    if (IsGfxCommandReserved(id))
    {
        RunCommandExt(m_LastCommand, id, stream);
        m_LastCommand = id;
        return false;
    }
    // Nobody waits for a command replayed from a display list (read while a list is on the stack).
    const bool waits = (GetGfxCommandFlags(id) & kGfxCommandWaits) != 0 && m_CallDepth == 0;
    const int frequent = PerformFrequent(id, reader);
    if (frequent == 0 || (frequent < 0 && !Perform(id, reader)))
    {
        Fail(id, stream);
        // The writer of a synchronous command waits for this reply whatever became of it.
        if (waits)
            m_ReplySemaphore.Signal();
        return false;
    }
    Performed(id, stream);
    // Last of all: after a quit's reply the writer may destroy the stream.
    if (waits)
        m_ReplySemaphore.Signal();
    return true;
}

bool GfxDeviceWorker::RunCommands(ThreadedStreamBuffer& stream)
{
    return RunFrequentCommands(stream) != 0 || RunCommand(stream);
}

uint32_t GfxDeviceWorker::RunFrequentCommands(ThreadedStreamBuffer& stream)
{
    // One walk over the readable bytes; the read position moves once per batch of released space.
    uint32_t available = 0;
    const uint8_t* at = stream.PeekReadable(available);
    const uint8_t* unconsumed = at;
    uint32_t performed = 0, lastId = m_LastCommand;
    while (available >= 4)
    {
        if (available > kPrefetchBytes)
            __builtin_prefetch(at + kPrefetchBytes);
        uint32_t id;
        std::memcpy(&id, at, 4);
        uint32_t size;
        // The two commands of a draw are tried first, a compare each (the switch below jumps through a
        // table and then tests the size).
        if (id == kGfxCmd_SetWorldMatrix && available >= kWorldMatrixCommandSize)
        {
            size = kWorldMatrixCommandSize;
            m_Device->SetWorldMatrix(GfxStreamLoad<Matrix4x4f>(at + 4));
        }
        else if (id == kGfxCmd_DrawNullGeometry && available >= kNullDrawCommandSize)
        {
            size = kNullDrawCommandSize;
            m_Device->DrawNullGeometry(GfxStreamLoad<GfxPrimitiveType>(at + 4), GfxStreamLoad<int32_t>(at + 8),
                                       GfxStreamLoad<int32_t>(at + 12));
        }
        else
        {
            size = FrequentCommandSize(id);
            if (size == 0 || size > available)
                break;
            InPlaceReader payload(at + 4);
            PerformFrequent(id, payload);
        }
        at += size;
        available -= size;
        lastId = id;
        ++performed;
        if (uint32_t(at - unconsumed) >= kReleaseBatchBytes)
        {
            stream.ConsumeRead(uint32_t(at - unconsumed));
            unconsumed = at;
            stream.ReadReleaseData();
        }
    }
    stream.ConsumeRead(uint32_t(at - unconsumed));
    if (performed == 0)
        return 0;
    m_LastCommand = lastId;
    m_CommandCount += performed;
    if (stream.GetUnreleasedReadSize() >= kReleaseBatchBytes || stream.HasReadAllPublished())
        stream.ReadReleaseData();
    return performed;
}

void GfxDeviceWorker::Performed(uint32_t id, ThreadedStreamBuffer& stream)
{
    m_LastCommand = id;
    ++m_CommandCount;
    // Space goes back in batches, and whenever everything published has been read: a writer
    // waiting for room then never waits on a reader that waits for data.
    if (stream.GetUnreleasedReadSize() >= kReleaseBatchBytes || stream.HasReadAllPublished())
        stream.ReadReleaseData();
}

void GfxDeviceWorker::Run(ThreadedStreamBuffer& stream)
{
    // An unhandled command is logged; the stream's next word is read as the next command. A
    // SwitchCommandQueue moves the loop to another client's queue until that client is released.
    while (!m_Quit)
        RunCommands(m_SwitchedQueue ? *m_SwitchedQueue : stream);
}

std::mutex GfxDeviceWorker::m_ReserveReleaseMutex;
std::vector<GfxDevice*> GfxDeviceWorker::m_ReservedDevices;
std::vector<GfxDevice*> GfxDeviceWorker::m_ReleasedDevices;

void GfxDeviceWorker::ReleaseClientDevice(GfxDevice* client)
{
    if (Thread::CurrentThreadIsMainThread())
        return;
    std::lock_guard<std::mutex> lock(m_ReserveReleaseMutex);
    auto found = std::find(m_ReservedDevices.begin(), m_ReservedDevices.end(), client);
    if (found == m_ReservedDevices.end())
        return;
    m_ReleasedDevices.push_back(client);
    m_ReservedDevices.erase(found);
}

size_t GfxDeviceWorker::GetReservedClientDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_ReserveReleaseMutex);
    return m_ReservedDevices.size();
}

size_t GfxDeviceWorker::GetReleasedClientDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_ReserveReleaseMutex);
    return m_ReleasedDevices.size();
}

namespace
{
void* RunGfxDeviceWorkerThread(void* data)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(data);
    worker.GetRealDevice()->AcquireThreadOwnership();
    if (worker.OwnsRealDevice())
        SetRealGfxDeviceThreadOwnership();
    worker.GetRealDevice()->OnDeviceCreated(true);
    worker.Run(*worker.GetThreadQueue());
    // A GL context current on a thread that ends cannot be made current elsewhere.
    worker.GetRealDevice()->ReleaseThreadOwnership();
    return nullptr;
}
} // namespace

void GfxDeviceWorker::StartThread(ThreadedStreamBuffer& queue)
{
    if (m_Thread || !m_Device)
        return;
    m_ThreadQueue = &queue;
    m_Thread = new Thread();
    m_Thread->SetName("KorvoGfxDeviceWorker");
    // The render thread replays a frame after the main thread has moved on: a dynamic buffer made on
    // the main thread must take the client's handles as stamped, as one made on the render thread does.
    if (m_Device->HasDynamicVBO() && !m_Device->GetDynamicVBO().IsOffMainThread())
    {
        m_Device->GetDynamicVBO().SetOffMainThread(true);
        m_DynamicVBOMadeOnMainThread = true;
    }
    m_Device->ReleaseThreadOwnership();
    m_Thread->Run(&RunGfxDeviceWorkerThread, this, 0, GetDeviceWorkerProcessor());
    m_Thread->SetPriority(ThreadPriority(GetDeviceWorkerPriority()));
}

GfxThreadableDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool startThread, bool forwardedFlag,
                                              ThreadedStreamBuffer& queue)
{
    if (m_Device)
        return nullptr;
    GfxDevice* created = CreateRealGfxDevice(renderer, forwardedFlag);
    GfxThreadableDevice* real = dynamic_cast<GfxThreadableDevice*>(created);
    if (!real)
    {
        delete created;
        return nullptr;
    }
    m_Device = real;
    m_OwnsRealDevice = true;
    SetRealGfxDevice(real);
    if (startThread)
        StartThread(queue);
    return real;
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread)
    {
        // The client sent its quit and had the reply: the thread has left Run.
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
        // The destroying thread owns the real device again.
        m_Device->AcquireThreadOwnership();
        if (m_DynamicVBOMadeOnMainThread && m_Device->HasDynamicVBO())
            m_Device->GetDynamicVBO().SetOffMainThread(false);
    }
    if (m_OwnsRealDevice)
    {
        SetRealGfxDeviceThreadOwnership();
        if (GetUncheckedRealGfxDevice() == m_Device)
            DestroyRealGfxDevice();
        else
            delete m_Device;
        m_Device = nullptr;
    }
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // Every fence command signals once; a waiter wakes once per passed fence and looks again.
    while (int32_t(fence - GetFenceCount()) > 0)
        m_EventSemaphores[kEventCPUFence].WaitForSignal();
}

void GfxDeviceWorker::RunCommandExt(uint32_t lastCommand, uint32_t id, ThreadedStreamBuffer&)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", int(id),
                  int(lastCommand));
    ErrorString(message);
}

bool GfxDeviceWorker::Fail(uint32_t id, ThreadedStreamBuffer& stream)
{
    RunCommandExt(m_LastCommand, id, stream);
    m_LastCommand = id;
    return false;
}

const void* GfxDeviceWorker::ReadBufferData(GfxCommandReader& reader, uint32_t size, bool byReference)
{
    if (byReference)
        return reader.Get<const void*>();
    ThreadedStreamBuffer& stream = reader.Stream();
    const bool streamed = !m_InsideDisplayList && stream.GetMode() == ThreadedStreamBuffer::kModeThreaded &&
                          size > stream.GetMaxNonStreamSize();
    if (!streamed)
        return reader.Bytes(size);
    return ReadStreamed(reader, size) ? m_Scratch.data() : nullptr;
}

bool GfxDeviceWorker::ReadStreamed(GfxCommandReader& reader, uint32_t size)
{
    ThreadedStreamBuffer& stream = reader.Stream();
    if (stream.GetMode() != ThreadedStreamBuffer::kModeThreaded && size > stream.GetBufferSize())
    {
        reader.Fail();
        return false;
    }
    m_Scratch.resize_uninitialized(size);
    return ReadStreamedInto(reader, m_Scratch.data(), size);
}

bool GfxDeviceWorker::ReadStreamedInto(GfxCommandReader& reader, void* destination, uint32_t size)
{
    ThreadedStreamBuffer& stream = reader.Stream();
    // Outside a ring the chunks lie in the buffer itself, so they cannot add up to more than it.
    if (stream.GetMode() != ThreadedStreamBuffer::kModeThreaded && size > stream.GetBufferSize())
        reader.Fail();
    (void)reader.Get<uint32_t>(); // the total, known from the command
    if (!reader.Ok())
        return false;
    uint32_t chunkSize = kStreamChunkSize;
    if (stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && stream.GetMaxNonStreamSize() < chunkSize)
        chunkSize = stream.GetMaxNonStreamSize();
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(size - done, chunkSize);
        const void* source = reader.Bytes(chunk);
        (void)reader.Get<uint32_t>(); // the marker
        if (!reader.Ok())
            return false;
        if (destination)
            std::memcpy(static_cast<uint8_t*>(destination) + done, source, chunk);
        stream.ReadReleaseData();
        done += chunk;
    }
    return true;
}

UniqueSmallID GfxDeviceWorker::RealGeometryJobFence(UniqueSmallID fence)
{
    auto found = m_RealGeometryJobFences.find(fence);
    if (found != m_RealGeometryJobFences.end())
        return found->second;
    const UniqueSmallID real = m_Device->CreateGeometryJobFence();
    m_RealGeometryJobFences.emplace(fence, real);
    return real;
}

// Each case reads the whole payload first and performs nothing unless every read succeeded.
#define READ_DONE()                                                                                                   \
    if (!r.Ok())                                                                                                      \
    return false

// The commands of nearly every draw, in a small switch of their own: the general one's frame and
// jump table cost more than their work.
#define FREQUENT_READ_DONE()                                                                                          \
    if (!r.Ok())                                                                                                      \
    return 0

template <class Reader> int GfxDeviceWorker::PerformFrequent(uint32_t id, Reader& r)
{
    GfxThreadableDevice& d = *m_Device;
    switch (id)
    {
    case kGfxCmd_SetBlendState:
    {
        const ClientDeviceBlendState* record = Rec<const ClientDeviceBlendState>(r);
        FREQUENT_READ_DONE();
        d.SetBlendState(record ? record->realState : nullptr);
        return 1;
    }
    case kGfxCmd_SetDepthState:
    {
        const ClientDeviceDepthState* record = Rec<const ClientDeviceDepthState>(r);
        FREQUENT_READ_DONE();
        d.SetDepthState(record ? record->realState : nullptr);
        return 1;
    }
    case kGfxCmd_SetStencilState:
    {
        const ClientDeviceStencilState* record = Rec<const ClientDeviceStencilState>(r);
        const int stencilRef = r.template Get<int32_t>();
        FREQUENT_READ_DONE();
        d.SetStencilState(record ? record->realState : nullptr, stencilRef);
        return 1;
    }
    case kGfxCmd_SetRasterState:
    {
        const ClientDeviceRasterState* record = Rec<const ClientDeviceRasterState>(r);
        FREQUENT_READ_DONE();
        d.SetRasterState(record ? record->realState : nullptr);
        return 1;
    }
    case kGfxCmd_SetWorldMatrix:
    case kGfxCmd_SetViewMatrix:
    case kGfxCmd_SetProjectionMatrix:
    {
        const Matrix4x4f matrix = r.template Get<Matrix4x4f>();
        FREQUENT_READ_DONE();
        if (id == kGfxCmd_SetWorldMatrix)
            d.SetWorldMatrix(matrix);
        else if (id == kGfxCmd_SetViewMatrix)
            d.SetViewMatrix(matrix);
        else
            d.SetProjectionMatrix(matrix);
        return 1;
    }
    case kGfxCmd_DrawNullGeometry:
    {
        const GfxPrimitiveType topology = r.template Get<GfxPrimitiveType>();
        const int vertexCount = r.template Get<int32_t>(), instanceCount = r.template Get<int32_t>();
        FREQUENT_READ_DONE();
        d.DrawNullGeometry(topology, vertexCount, instanceCount);
        return 1;
    }
    default: return -1;
    }
}
#undef FREQUENT_READ_DONE

bool GfxDeviceWorker::Perform(uint32_t id, GfxCommandReader& r)
{
    GfxThreadableDevice& d = *m_Device;
    switch (id)
    {
    case kGfxCmd_InvalidateState: d.InvalidateState(); return true;
    case kGfxCmd_SetMaxBufferedFrames:
    {
        const int frames = r.Get<int32_t>();
        READ_DONE();
        d.SetMaxBufferedFrames(frames);
        return true;
    }
    case kGfxCmd_Clear:
    {
        const uint32_t flags = r.Get<uint32_t>();
        const ColorRGBAf color = r.Get<ColorRGBAf>();
        const float depth = r.Get<float>();
        const uint32_t stencil = r.Get<uint32_t>();
        READ_DONE();
        d.Clear(flags, color, depth, stencil);
        return true;
    }
    case kGfxCmd_SetUserBackfaceMode:
    {
        const bool enable = r.Get<bool>();
        READ_DONE();
        d.SetUserBackfaceMode(enable);
        return true;
    }
    case kGfxCmd_SetForceCullMode:
    {
        const CullMode mode = r.Get<CullMode>();
        READ_DONE();
        d.SetForceCullMode(mode);
        return true;
    }
    case kGfxCmd_SetInvertProjectionMatrix:
    {
        const bool invert = r.Get<bool>();
        READ_DONE();
        d.SetInvertProjectionMatrix(invert);
        return true;
    }
    case kGfxCmd_RenderTargetBarrier: d.RenderTargetBarrier(); return true;
    case kGfxCmd_CreateBlendState:
    {
        ClientDeviceBlendState* record = Rec<ClientDeviceBlendState>(r);
        READ_DONE();
        if (record)
            record->realState = d.CreateBlendState(record->sourceState);
        return true;
    }
    case kGfxCmd_CreateDepthState:
    {
        ClientDeviceDepthState* record = Rec<ClientDeviceDepthState>(r);
        READ_DONE();
        if (record)
            record->realState = d.CreateDepthState(record->sourceState);
        return true;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientDeviceStencilState* record = Rec<ClientDeviceStencilState>(r);
        READ_DONE();
        if (record)
            record->realState = d.CreateStencilState(record->sourceState);
        return true;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientDeviceRasterState* record = Rec<ClientDeviceRasterState>(r);
        READ_DONE();
        if (record)
            record->realState = d.CreateRasterState(record->sourceState);
        return true;
    }
    case kGfxCmd_SetSRGBWrite:
    {
        const bool enable = r.Get<bool>();
        READ_DONE();
        d.SetSRGBWrite(enable);
        return true;
    }
    case kGfxCmd_SetLODFade:
    {
        const float value = r.Get<float>();
        READ_DONE();
        d.SetLODFade(value);
        return true;
    }
    case kGfxCmd_SetBackfaceMode:
    {
        const bool backface = r.Get<bool>();
        READ_DONE();
        d.SetBackfaceMode(backface);
        return true;
    }
    case kGfxCmd_SetViewport:
    case kGfxCmd_SetScissorRect:
    {
        const RectInt rect = r.Get<RectInt>();
        READ_DONE();
        if (id == kGfxCmd_SetViewport)
            d.SetViewport(rect);
        else
            d.SetScissorRect(rect);
        return true;
    }
    case kGfxCmd_DisableScissor: d.DisableScissor(); return true;
    case kGfxCmd_SetTextures:
    {
        const ShaderType stage = r.Get<ShaderType>();
        const int32_t count = r.Get<int32_t>();
        const void* textures = ReadArray(r, count, sizeof(GfxTextureParam));
        READ_DONE();
        d.SetTextures(stage, count, static_cast<const GfxTextureParam*>(textures));
        return true;
    }
    case kGfxCmd_SetTextureParams:
    {
        const TextureID texture = r.Get<TextureID>();
        const TextureDimension dim = r.Get<TextureDimension>();
        const TextureFilterMode filter = r.Get<TextureFilterMode>();
        const TextureWrapMode wrap = r.Get<TextureWrapMode>();
        const int aniso = r.Get<int32_t>();
        const float mipBias = r.Get<float>();
        const bool hasMips = r.Get<bool>();
        const TextureColorSpace colorSpace = r.Get<TextureColorSpace>();
        const ShadowSamplingMode shadow = r.Get<ShadowSamplingMode>();
        READ_DONE();
        d.SetTextureParams(texture, dim, filter, wrap, aniso, mipBias, hasMips, colorSpace, shadow);
        return true;
    }
    case kGfxCmd_SetShaderPropertiesCopied:
    {
        uint32_t size = 0;
        const void* form = r.Block(size);
        READ_DONE();
        // The sheet views a copy: the flat form may sit in a read-only stream.
        dynamic_array<unsigned char> copy(kMemGfxThread);
        copy.assign(static_cast<const unsigned char*>(form), static_cast<const unsigned char*>(form) + size);
        ShaderPropertySheet sheet(kMemGfxThread);
        if (!sheet.SerializeFromExternal(copy.data(), size))
            return false;
        d.SetShaderPropertiesCopied(sheet);
        return true;
    }
    case kGfxCmd_SetShaderPropertiesShared:
    {
        const ShaderPropertySheet* sheet = r.Get<const ShaderPropertySheet*>();
        READ_DONE();
        if (sheet)
        {
            d.SetShaderPropertiesShared(*sheet);
            sheet->Release();
        }
        return true;
    }
    case kGfxCmd_CreateGpuProgram:
    {
        const ShaderGpuProgramType type = r.Get<ShaderGpuProgramType>();
        const unsigned char* source = r.Get<const unsigned char*>();
        const uint32_t size = r.Get<uint32_t>();
        CreateGpuProgramOutput* output = r.Get<CreateGpuProgramOutput*>();
        GpuProgram** result = r.Get<GpuProgram**>();
        READ_DONE();
        dynamic_array<unsigned char> copy(kMemGfxThread);
        if (source && size)
            copy.assign(source, source + size);
        GpuProgram* program = output ? d.CreateGpuProgram(type, copy, *output) : nullptr;
        if (result)
            *result = program;
        return true;
    }
    case kGfxCmd_SetShadersMainThread:
    {
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        const unsigned char* values[kShaderTypeCount] = {};
        for (GpuProgram*& program : programs)
            program = r.Get<GpuProgram*>();
        for (const GpuProgramParameters*& p : params)
            p = r.Get<const GpuProgramParameters*>();
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (programs[stage])
            {
                uint32_t size = 0;
                values[stage] = static_cast<const unsigned char*>(r.Block(size));
            }
        READ_DONE();
        d.SetShadersThreadable(programs, params, values);
        return true;
    }
    case kGfxCmd_DestroySubProgram:
    {
        Vistrel::SubProgram* program = r.Get<Vistrel::SubProgram*>();
        READ_DONE();
        d.DestroySubProgram(program);
        return true;
    }
    case kGfxCmd_SetConstantBufferInfo:
    {
        const int bufferId = r.Get<int32_t>();
        const int size = r.Get<int32_t>();
        READ_DONE();
        d.SetConstantBufferInfo(bufferId, size);
        return true;
    }
    case kGfxCmd_EndGeometryJobFrame:
        d.EndGeometryJobFrame();
        m_RealGeometryJobFences.clear();
        return true;
    case kGfxCmd_PutGeometryJobFence:
    {
        const UniqueSmallID fence = r.Get<uint32_t>();
        READ_DONE();
        auto found = m_RealGeometryJobFences.find(fence);
        if (found != m_RealGeometryJobFences.end())
        {
            const UniqueSmallID real = found->second;
            m_RealGeometryJobFences.erase(found);
            d.PutGeometryJobFence(real);
        }
        return true;
    }
    case kGfxCmd_ScheduleGeometryJobsInternal:
    case kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal:
    {
        GeometryJobFunction job = r.Get<GeometryJobFunction>();
        const uint32_t count = r.Get<uint32_t>();
        std::vector<GeometryJobInstruction> instructions = ReadRecords<GeometryJobInstruction>(r, count);
        const bool dynamic = id == kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal;
        GfxPrimitiveType primitive = kPrimitiveTriangles;
        DynamicVBOChunkHandle chunk;
        if (dynamic)
        {
            primitive = r.Get<GfxPrimitiveType>();
            chunk = r.Get<DynamicVBOChunkHandle>();
        }
        READ_DONE();
        if (instructions.empty())
            return true;
        for (GeometryJobInstruction& instruction : instructions)
        {
            instruction.fence = RealGeometryJobFence(instruction.fence);
            if (!dynamic)
            {
                instruction.vertexBuffer = RealBuffer(instruction.vertexBuffer);
                instruction.indexBuffer = RealBuffer(instruction.indexBuffer);
            }
        }
        if (dynamic)
            d.ScheduleDynamicVBOGeometryJobsInternal(job, instructions.data(), count, primitive, &chunk);
        else
            d.ScheduleGeometryJobsInternal(job, instructions.data(), count);
        return true;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const ChannelAssigns channels = r.Get<ChannelAssigns>();
        const uint32_t mask = r.Get<uint32_t>();
        const uint32_t stride = r.Get<uint32_t>();
        VertexDeclaration* declaration = r.Get<VertexDeclaration*>();
        const uint32_t maxVertices = r.Get<uint32_t>();
        const uint32_t maxIndices = r.Get<uint32_t>();
        const GfxPrimitiveType topology = r.Get<GfxPrimitiveType>();
        READ_DONE();
        d.BeginDynamicBatching(channels, mask, stride, RealDeclaration(declaration), maxVertices, maxIndices,
                               topology);
        return true;
    }
    case kGfxCmd_AddStaticBatchStats:
    {
        const uint32_t primitives = r.Get<uint32_t>(), vertices = r.Get<uint32_t>(), objects = r.Get<uint32_t>();
        READ_DONE();
        d.AddStaticBatchStats(primitives, vertices, objects);
        return true;
    }
    case kGfxCmd_DynamicBatchMesh:
    {
        const Matrix4x4f matrix = r.template Get<Matrix4x4f>();
        const VertexBufferData vertices = r.Get<VertexBufferData>();
        const uint32_t firstVertex = r.Get<uint32_t>();
        const uint32_t vertexCount = r.Get<uint32_t>();
        const unsigned short* indices = r.Get<const unsigned short*>();
        const uint32_t indexCount = r.Get<uint32_t>();
        const GfxTransformVerticesFlags flags = r.Get<GfxTransformVerticesFlags>();
        READ_DONE();
        d.DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
        return true;
    }
    case kGfxCmd_EndDynamicBatching:
    {
        const TransformType type = r.Get<TransformType>();
        READ_DONE();
        d.EndDynamicBatching(type);
        return true;
    }
    case kGfxCmd_AddBatchingStats:
    {
        const int primitives = r.Get<int32_t>(), vertices = r.Get<int32_t>(), objects = r.Get<int32_t>();
        READ_DONE();
        d.AddBatchingStats(primitives, vertices, objects);
        return true;
    }
    case kGfxCmd_AddSetPassStat: d.AddSetPassStat(); return true;
    case kGfxCmd_ReleaseSharedMeshData:
    {
        SharedMeshData* data = r.Get<SharedMeshData*>();
        READ_DONE();
        d.ReleaseSharedMeshData(data);
        return true;
    }
    case kGfxCmd_ReleaseSharedTextureData:
    {
        SharedTextureData* data = r.Get<SharedTextureData*>();
        READ_DONE();
        d.ReleaseSharedTextureData(data);
        return true;
    }
    case kGfxCmd_ReleaseAsyncCommandHeader:
    {
        GfxDeviceAsyncCommand::Arg* arg = r.Get<GfxDeviceAsyncCommand::Arg*>();
        READ_DONE();
        d.ReleaseAsyncCommandHeader(arg);
        return true;
    }
    case kGfxCmd_CreateGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* record = Rec<ThreadedGPUSkinPoseBuffer>(r);
        READ_DONE();
        if (record)
            record->realPoses = d.CreateGPUSkinPoseBuffer();
        return true;
    }
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* record = Rec<ThreadedGPUSkinPoseBuffer>(r);
        READ_DONE();
        if (record)
        {
            if (record->realPoses)
                d.DeleteGPUSkinPoseBuffer(record->realPoses);
            delete record;
        }
        return true;
    }
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* record = Rec<ThreadedGPUSkinPoseBuffer>(r);
        const int boneCount = r.Get<int32_t>();
        if (boneCount < 0)
            return false;
        const void* poses = ReadBufferData(r, uint32_t(boneCount) * uint32_t(sizeof(Matrix4x4f)), false);
        READ_DONE();
        d.UpdateSkinPoseBuffer(record ? record->realPoses : nullptr, static_cast<const Matrix4x4f*>(poses),
                               boneCount);
        return true;
    }
    case kGfxCmd_SkinOnGPU:
    {
        VertexStreamSource source = r.Get<VertexStreamSource>();
        GfxBuffer* skin = r.Get<GfxBuffer*>();
        ThreadedGPUSkinPoseBuffer* poses = Rec<ThreadedGPUSkinPoseBuffer>(r);
        GfxBuffer* destination = r.Get<GfxBuffer*>();
        const int vertexCount = r.Get<int32_t>();
        const int bonesPerVertex = r.Get<int32_t>();
        const uint32_t channelMask = r.Get<uint32_t>();
        const bool last = r.Get<bool>();
        READ_DONE();
        source.buffer = RealBuffer(source.buffer);
        d.SkinOnGPU(source, RealBuffer(skin), poses ? poses->realPoses : nullptr, RealBuffer(destination),
                    vertexCount, bonesPerVertex, channelMask, last);
        return true;
    }
    case kGfxCmd_CreateColorRenderSurfacePlatform:
    case kGfxCmd_CreateDepthRenderSurfacePlatform:
    {
        ClientDeviceRenderSurface* record = Rec<ClientDeviceRenderSurface>(r);
        const int32_t format = r.Get<int32_t>();
        const RenderSurfaceBase description = r.Get<RenderSurfaceBase>();
        READ_DONE();
        RenderSurfaceBase* real = RealSurface(record);
        if (!real)
            return true;
        *real = description;
        const bool created = id == kGfxCmd_CreateColorRenderSurfacePlatform
                                 ? d.CreateColorRenderSurfacePlatform(real, format)
                                 : d.CreateDepthRenderSurfacePlatform(real, DepthBufferFormat(format));
        if (!created)
        {
            real->flags |= kSurfaceCreateFailed;
            record->flags |= kSurfaceCreateFailed;
        }
        return true;
    }
    case kGfxCmd_DestroyRenderSurfacePlatform:
    {
        ClientDeviceRenderSurface* record = Rec<ClientDeviceRenderSurface>(r);
        READ_DONE();
        if (RealSurface(record))
            d.DestroyRenderSurfacePlatform(RealSurface(record));
        return true;
    }
    case kGfxCmd_DiscardContents:
    {
        ClientDeviceRenderSurface* record = Rec<ClientDeviceRenderSurface>(r);
        READ_DONE();
        RenderSurfaceHandle real(RealSurface(record));
        d.DiscardContents(real);
        return true;
    }
    case kGfxCmd_SetRenderTargets:
    {
        const GfxRenderTargetSetup setup = r.Get<GfxRenderTargetSetup>();
        READ_DONE();
        d.SetRenderTargets(RealTargetSetup(setup, d.GetBackBufferColorSurface(), d.GetBackBufferDepthSurface()));
        return true;
    }
    case kGfxCmd_ResolveColorSurface:
    case kGfxCmd_ResolveDepthIntoTexture:
    case kGfxCmd_GrabIntoRenderTexture:
    case kGfxCmd_SetBackBufferColorDepthSurface:
    {
        RenderSurfaceBase* first = r.Get<RenderSurfaceBase*>();
        RenderSurfaceBase* second = r.Get<RenderSurfaceBase*>();
        int32_t rect[4] = {};
        if (id == kGfxCmd_GrabIntoRenderTexture)
            for (int32_t& value : rect)
                value = r.Get<int32_t>();
        READ_DONE();
        const RenderSurfaceHandle a(RealSurface(first)), b(RealSurface(second));
        if (id == kGfxCmd_ResolveColorSurface)
            d.ResolveColorSurface(a, b);
        else if (id == kGfxCmd_ResolveDepthIntoTexture)
            d.ResolveDepthIntoTexture(a, b);
        else if (id == kGfxCmd_GrabIntoRenderTexture)
            d.GrabIntoRenderTexture(a, b, rect[0], rect[1], rect[2], rect[3]);
        else
            d.SetBackBufferColorDepthSurface(a.object, b.object);
        return true;
    }
    case kGfxCmd_SetSurfaceFlags:
    {
        RenderSurfaceBase* surface = r.Get<RenderSurfaceBase*>();
        const uint32_t flags = r.Get<uint32_t>();
        const uint32_t mask = r.Get<uint32_t>();
        READ_DONE();
        d.SetSurfaceFlags(RenderSurfaceHandle(RealSurface(surface)), flags, mask);
        return true;
    }
    case kGfxCmd_RegisterNativeTexture:
    {
        const TextureID texture = r.Get<TextureID>();
        const intptr_t native = r.Get<intptr_t>();
        const TextureDimension dim = r.Get<TextureDimension>();
        (void)r.Get<uint32_t>();
        READ_DONE();
        d.RegisterNativeTexture(texture, native, dim);
        return true;
    }
    case kGfxCmd_UnregisterNativeTexture:
    case kGfxCmd_DeleteTexture:
    {
        const TextureID texture = r.Get<TextureID>();
        READ_DONE();
        if (id == kGfxCmd_DeleteTexture)
            d.DeleteTexture(texture);
        else
            d.UnregisterNativeTexture(texture);
        return true;
    }
    case kGfxCmd_UploadTexture2D:
    {
        const TextureID texture = r.Get<TextureID>();
        const TextureDimension dim = r.Get<TextureDimension>();
        const int size = r.Get<int32_t>();
        const int width = r.Get<int32_t>(), height = r.Get<int32_t>();
        const TextureFormat format = r.Get<TextureFormat>();
        const int mips = r.Get<int32_t>();
        const uint32_t flags = r.Get<uint32_t>();
        const TextureUsageMode usage = r.Get<TextureUsageMode>();
        const TextureColorSpace colorSpace = r.Get<TextureColorSpace>();
        if (size < 0)
            return false;
        const void* data = ReadBufferData(r, uint32_t(size), (flags & 1) != 0);
        READ_DONE();
        d.UploadTexture2D(texture, dim, static_cast<const unsigned char*>(data), size, width, height, format, mips,
                          flags, usage, colorSpace);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const TextureID texture = r.Get<TextureID>();
        const int size = r.Get<int32_t>();
        const int mip = r.Get<int32_t>();
        const int x = r.Get<int32_t>(), y = r.Get<int32_t>(), width = r.Get<int32_t>(), height = r.Get<int32_t>();
        const TextureFormat format = r.Get<TextureFormat>();
        const TextureColorSpace colorSpace = r.Get<TextureColorSpace>();
        if (size < 0)
            return false;
        const void* data = ReadBufferData(r, uint32_t(size), false);
        READ_DONE();
        d.UploadTextureSubData2D(texture, static_cast<const unsigned char*>(data), size, mip, x, y, width, height,
                                 format, colorSpace);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_UploadTextureCube:
    {
        const TextureID texture = r.Get<TextureID>();
        const int size = r.Get<int32_t>();
        const int faceSize = r.Get<int32_t>();
        const int edge = r.Get<int32_t>();
        const TextureFormat format = r.Get<TextureFormat>();
        const int mips = r.Get<int32_t>();
        const uint32_t flags = r.Get<uint32_t>();
        const TextureColorSpace colorSpace = r.Get<TextureColorSpace>();
        if (size < 0)
            return false;
        const void* data = ReadBufferData(r, uint32_t(size), (flags & 1) != 0);
        READ_DONE();
        d.UploadTextureCube(texture, static_cast<const unsigned char*>(data), size, faceSize, edge, format, mips,
                            flags, colorSpace);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_UploadTexture3D:
    {
        const TextureID texture = r.Get<TextureID>();
        const int size = r.Get<int32_t>();
        const int width = r.Get<int32_t>(), height = r.Get<int32_t>(), depth = r.Get<int32_t>();
        const TextureFormat format = r.Get<TextureFormat>();
        const int mips = r.Get<int32_t>();
        const uint32_t flags = r.Get<uint32_t>();
        if (size < 0)
            return false;
        const void* data = ReadBufferData(r, uint32_t(size), (flags & 1) != 0);
        READ_DONE();
        d.UploadTexture3D(texture, static_cast<const unsigned char*>(data), size, width, height, depth, format, mips,
                          flags);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_CreateSparseTexture:
    {
        const TextureID texture = r.Get<TextureID>();
        const int width = r.Get<int32_t>(), height = r.Get<int32_t>();
        const TextureFormat format = r.Get<TextureFormat>();
        const int mips = r.Get<int32_t>();
        const TextureColorSpace colorSpace = r.Get<TextureColorSpace>();
        std::pair<int, int>* result = r.Get<std::pair<int, int>*>();
        READ_DONE();
        const std::pair<int, int> tiles = d.CreateSparseTexture(texture, width, height, format, mips, colorSpace);
        if (result)
            *result = tiles;
        return true;
    }
    case kGfxCmd_UploadSparseTextureTile:
    {
        const TextureID texture = r.Get<TextureID>();
        const int x = r.Get<int32_t>(), y = r.Get<int32_t>(), mip = r.Get<int32_t>();
        const int size = r.Get<int32_t>();
        const int rowPitch = r.Get<int32_t>();
        if (size < 0)
            return false;
        const void* data = size > 0 ? ReadBufferData(r, uint32_t(size), false) : nullptr;
        READ_DONE();
        d.UploadSparseTextureTile(texture, x, y, mip, static_cast<const unsigned char*>(data), size, rowPitch);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_BeginFrame: d.BeginFrame(); return true;
    case kGfxCmd_EndFrame: d.EndFrame(); return true;
    case kGfxCmd_PresentFrame:
    {
        const uint32_t word = r.Get<uint32_t>();
        (void)r.Get<uint32_t>(); // the client's fence at the present
        const bool hasAssigns = (word >> 8) & 0xFF;
        ChannelAssigns assigns;
        if (hasAssigns)
            assigns = r.Get<ChannelAssigns>();
        READ_DONE();
        if (hasAssigns)
            d.PresentFrame(&assigns);
        else
            d.PresentFrame();
        if (word & 0xFF)
            m_EventSemaphores[kEventPresent].Signal();
        return true;
    }
    case kGfxCmd_HandleInvalidState:
    {
        bool* result = r.Get<bool*>();
        READ_DONE();
        const bool recovered = d.HandleInvalidState();
        if (result)
            *result = recovered;
        return true;
    }
    case kGfxCmd_FinishRendering: d.FinishRendering(); return true;
    case kGfxCmd_InsertCPUFence:
        m_FenceCount.fetch_add(1, std::memory_order_release);
        m_EventSemaphores[kEventCPUFence].Signal();
        return true;
    case kGfxCmd_ImmediateVertex:
    case kGfxCmd_ImmediateNormal:
    case kGfxCmd_ImmediateTexCoordAll:
    {
        const float x = r.Get<float>(), y = r.Get<float>(), z = r.Get<float>();
        READ_DONE();
        if (id == kGfxCmd_ImmediateVertex)
            d.ImmediateVertex(x, y, z);
        else if (id == kGfxCmd_ImmediateNormal)
            d.ImmediateNormal(x, y, z);
        else
            d.ImmediateTexCoordAll(x, y, z);
        return true;
    }
    case kGfxCmd_ImmediateColor:
    {
        const float red = r.Get<float>(), green = r.Get<float>(), blue = r.Get<float>(), alpha = r.Get<float>();
        READ_DONE();
        d.ImmediateColor(red, green, blue, alpha);
        return true;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const int unit = r.Get<int32_t>();
        const float x = r.Get<float>(), y = r.Get<float>(), z = r.Get<float>();
        READ_DONE();
        d.ImmediateTexCoord(unit, x, y, z);
        return true;
    }
    case kGfxCmd_ImmediateBegin:
    {
        const GfxPrimitiveType type = r.Get<GfxPrimitiveType>();
        const bool hasAssigns = r.Get<uint32_t>() != 0;
        ChannelAssigns assigns;
        if (hasAssigns)
            assigns = r.Get<ChannelAssigns>();
        READ_DONE();
        d.ImmediateBegin(type, hasAssigns ? &assigns : nullptr);
        return true;
    }
    case kGfxCmd_ImmediateEnd: d.ImmediateEnd(); return true;
    case kGfxCmd_CaptureScreenshot:
    {
        int32_t rect[4];
        for (int32_t& value : rect)
            value = r.Get<int32_t>();
        unsigned char* pixels = r.Get<unsigned char*>();
        bool* result = r.Get<bool*>();
        READ_DONE();
        const bool captured = d.CaptureScreenshot(rect[0], rect[1], rect[2], rect[3], pixels);
        if (result)
            *result = captured;
        return true;
    }
    case kGfxCmd_ReadbackImage:
    {
        ImageReference* image = r.Get<ImageReference*>();
        int32_t values[6];
        for (int32_t& value : values)
            value = r.Get<int32_t>();
        bool* result = r.Get<bool*>();
        READ_DONE();
        const bool read =
            image && d.ReadbackImage(*image, values[0], values[1], values[2], values[3], values[4], values[5]);
        if (result)
            *result = read;
        return true;
    }
    case kGfxCmd_SetActiveContext:
    {
        void* context = r.Get<void*>();
        READ_DONE();
        d.SetActiveContext(context);
        return true;
    }
    case kGfxCmd_ResetFrameStats: d.ResetFrameStats(); return true;
    case kGfxCmd_BeginFrameStats:
        d.BeginFrameStats();
        r.Stream().ResetReaderWaitTime();
        return true;
    case kGfxCmd_EndFrameStats:
        // Time spent waiting for commands is not render time.
        d.EndFrameStats();
        d.GetFrameStats().SubtractRenderFrameTime(float(r.Stream().GetReaderWaitTime()));
        return true;
    case kGfxCmd_SaveDrawStats: d.SaveDrawStats(); return true;
    case kGfxCmd_RestoreDrawStats: d.RestoreDrawStats(); return true;
    case kGfxCmd_SynchronizeStats:
    {
        std::lock_guard<std::mutex> lock(m_StatsLock);
        m_LastFrameStats.CopyAllDrawStats(d.GetFrameStats());
        return true;
    }
    case kGfxCmd_SetGlobalDepthBias:
    {
        const float factor = r.Get<float>(), units = r.Get<float>();
        READ_DONE();
        d.SetGlobalDepthBias(factor, units);
        return true;
    }
    case kGfxCmd_SetWireframe:
    {
        const bool wire = r.Get<bool>();
        READ_DONE();
        d.SetWireframe(wire);
        return true;
    }
    case kGfxCmd_Quit: m_Quit = true; return true;
    case kGfxCmd_CreateIndexBuffer:
    case kGfxCmd_CreateVertexBuffer:
    {
        ThreadedBuffer* record = Rec<ThreadedBuffer>(r);
        READ_DONE();
        if (record)
            record->realBuffer = id == kGfxCmd_CreateIndexBuffer ? d.CreateIndexBuffer() : d.CreateVertexBuffer();
        return true;
    }
    case kGfxCmd_DeleteBuffer:
    {
        ThreadedBuffer* record = Rec<ThreadedBuffer>(r);
        READ_DONE();
        if (record)
        {
            d.DeleteBuffer(record->realBuffer);
            delete record;
        }
        return true;
    }
    case kGfxCmd_UpdateBuffer:
    {
        ThreadedBuffer* record = Rec<ThreadedBuffer>(r);
        const GfxBufferMode mode = r.Get<GfxBufferMode>();
        const GfxBufferLabel label = r.Get<GfxBufferLabel>();
        const uint32_t size = r.Get<uint32_t>();
        const uint32_t flags = r.Get<uint32_t>();
        const bool hasData = r.Get<uint32_t>() != 0;
        const void* data = hasData ? ReadBufferData(r, size, (flags & 1) != 0) : nullptr;
        READ_DONE();
        d.UpdateBuffer(RealBuffer(record), mode, label, size, data, flags);
        return true;
    }
    case kGfxCmd_EndBufferWrite:
    {
        ThreadedBuffer* record = Rec<ThreadedBuffer>(r);
        const uint32_t offset = r.Get<uint32_t>();
        const uint32_t written = r.Get<uint32_t>();
        const void* data = ReadBufferData(r, written, false);
        READ_DONE();
        GfxBuffer* real = RealBuffer(record);
        if (void* mapped = d.BeginBufferWrite(real, offset, written))
            std::memcpy(mapped, data, written);
        d.EndBufferWrite(real, written);
        return true;
    }
    case kGfxCmd_GetVertexDeclaration:
    {
        ThreadedVertexDeclaration* record = Rec<ThreadedVertexDeclaration>(r);
        const VertexChannelsInfo info = r.Get<VertexChannelsInfo>();
        READ_DONE();
        if (record)
            record->realDeclaration = d.GetVertexDeclaration(info);
        return true;
    }
    case kGfxCmd_DrawBuffers:
    {
        GfxBuffer* indices = r.Get<GfxBuffer*>();
        const int32_t streamCount = r.Get<int32_t>();
        const int32_t rangeCount = r.Get<int32_t>();
        VertexDeclaration* declaration = r.Get<VertexDeclaration*>();
        const ChannelAssigns channels = r.Get<ChannelAssigns>();
        if (streamCount < 0 || streamCount > 4 || rangeCount < 0)
            return false;
        VertexStreamSource streams[4];
        for (int i = 0; i < streamCount; ++i)
        {
            streams[i] = r.Get<VertexStreamSource>();
            streams[i].buffer = RealBuffer(streams[i].buffer);
        }
        const void* ranges = ReadArray(r, rangeCount, sizeof(DrawBuffersRange));
        READ_DONE();
        d.DrawBuffers(RealBuffer(indices), streamCount ? streams : nullptr, streamCount,
                      static_cast<const DrawBuffersRange*>(ranges), rangeCount, RealDeclaration(declaration),
                      channels);
        return true;
    }
    case kGfxCmd_SwapDynamicVBOBuffers:
    {
        const uint32_t frame = r.Get<uint32_t>();
        READ_DONE();
        d.SwapDynamicVBOBuffers(frame);
        return true;
    }
    case kGfxCmd_CallDisplayList:
    {
        ThreadedDisplayList* list = r.Get<ThreadedDisplayList*>();
        READ_DONE();
        // Without the list its values cannot be stepped over.
        if (!list)
            return false;
        if (m_CallDepth >= GetNestingCapacity())
        {
            if (!list->Patch(r, false))
                return false;
            ErrorString("Display lists nest deeper than the worker allows; the call is skipped");
            // A call from the main queue came with the client's reference.
            if (m_CallDepth == 0)
                list->Release(kMemGfxDevice);
            return true;
        }
        if (!list->Patch(r))
        {
            // The client's reference still goes, even though the call fails.
            if (m_CallDepth == 0)
                list->Release(kMemGfxDevice);
            return false;
        }
        // A call recorded inside another list is referenced each time that list replays it.
        if (m_CallDepth > 0)
            list->AddRef();
        const int entryDepth = m_CallDepth;
        PushList(list);
        ReplayLists(entryDepth);
        return true;
    }
    case kGfxCmd_EndDisplayList:
        if (m_CallDepth == 0)
            m_LeftDisplayList = true;
        else
            PopList();
        return true;
    case kGfxCmd_DynamicVBOReleaseChunk:
    {
        const uint32_t stride = r.Get<uint32_t>();
        const uint32_t vertexCount = r.Get<uint32_t>();
        const uint32_t indexCount = r.Get<uint32_t>();
        const GfxPrimitiveType primitive = r.Get<GfxPrimitiveType>();
        DynamicVBOChunkHandle handle = r.Get<DynamicVBOChunkHandle>();
        READ_DONE();
        const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
        const uint64_t indexBytes = uint64_t(indexCount) * 2;
        if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX)
            return false;
        // An invalid device state, or a chunk the real buffer does not grant: the data is stepped over.
        DynamicVBO* vbo = d.IsValidState() ? &d.GetDynamicVBO() : nullptr;
        const bool filled = vbo && vbo->GetChunk(stride, vertexCount, indexCount, primitive, &handle);
        bool ok = ReadStreamedInto(r, filled ? handle.vbPtr : nullptr, uint32_t(vertexBytes));
        if (ok && indexCount > 0)
            ok = ReadStreamedInto(r, filled ? handle.ibPtr : nullptr, uint32_t(indexBytes));
        if (filled)
            vbo->ReleaseChunk(handle, ok ? vertexCount : 0, ok ? indexCount : 0);
        return ok;
    }
    case kGfxCmd_DynamicVBODrawChunk:
    {
        const ChannelAssigns channels = r.Get<ChannelAssigns>();
        const uint32_t mask = r.Get<uint32_t>();
        VertexDeclaration* declaration = r.Get<VertexDeclaration*>();
        const DynamicVBOChunkHandle handle = r.Get<DynamicVBOChunkHandle>();
        const int32_t count = r.Get<int32_t>();
        const void* records = ReadArray(r, count, sizeof(DynamicVBO::DrawParams));
        READ_DONE();
        if (d.IsValidState())
            d.GetDynamicVBO().DrawChunk(handle, channels, mask, RealDeclaration(declaration),
                                        static_cast<const DynamicVBO::DrawParams*>(records), count);
        return true;
    }
    case kGfxCmd_AllocRenderSurface:
    {
        ClientDeviceRenderSurface* record = Rec<ClientDeviceRenderSurface>(r);
        const bool color = r.Get<bool>();
        READ_DONE();
        if (record)
            record->realSurface = d.AllocRenderSurface(color);
        return true;
    }
    case kGfxCmd_CopyRenderSurfaceDesc:
    {
        RenderSurfaceBase* destination = r.Get<RenderSurfaceBase*>();
        RenderSurfaceBase* source = r.Get<RenderSurfaceBase*>();
        READ_DONE();
        if (RealSurface(destination) && RealSurface(source))
            d.CopyRenderSurfaceDesc(RealSurface(destination), RealSurface(source));
        return true;
    }
    case kGfxCmd_DeallocRenderSurface:
    {
        ClientDeviceRenderSurface* record = Rec<ClientDeviceRenderSurface>(r);
        READ_DONE();
        if (record)
        {
            if (record->realSurface)
                d.DeallocRenderSurface(record->realSurface);
            free_alloc_internal(record, kMemGfxDevice);
        }
        return true;
    }
    case kGfxCmd_ReleaseThreadOwnership:
        d.AcquireThreadOwnership();
        if (m_OwnsRealDevice)
            SetRealGfxDeviceThreadOwnership();
        return true;
    case kGfxCmd_AcquireThreadOwnership: d.ReleaseThreadOwnership(); return true;
    case kGfxCmd_InsertCustomMarker:
    {
        const int eventId = r.Get<int32_t>();
        READ_DONE();
        d.InsertCustomMarker(eventId);
        return true;
    }
    case kGfxCmd_InsertCustomMarkerCallback:
    {
        void (*callback)(int) = r.Get<void (*)(int)>();
        const int eventId = r.Get<int32_t>();
        READ_DONE();
        d.InsertCustomMarkerCallback(callback, eventId);
        return true;
    }
    case kGfxCmd_SetComputeBufferData:
    {
        const ComputeBufferID buffer = r.Get<ComputeBufferID>();
        const uint32_t size = r.Get<uint32_t>();
        if (!ReadStreamed(r, size))
            return false;
        d.SetComputeBufferData(buffer, m_Scratch.data(), size);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_GetComputeBufferData:
    {
        const ComputeBufferID buffer = r.Get<ComputeBufferID>();
        const uint32_t size = r.Get<uint32_t>();
        void* destination = r.Get<void*>();
        READ_DONE();
        d.GetComputeBufferData(buffer, destination, size);
        return true;
    }
    case kGfxCmd_CopyComputeBufferCount:
    {
        const ComputeBufferID source = r.Get<ComputeBufferID>();
        const ComputeBufferID destination = r.Get<ComputeBufferID>();
        const uint32_t offset = r.Get<uint32_t>();
        READ_DONE();
        d.CopyComputeBufferCount(source, destination, offset);
        return true;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        const int index = r.Get<int32_t>();
        const int32_t target = r.Get<int32_t>();
        READ_DONE();
        if (id == kGfxCmd_SetRandomWriteTargetTexture)
            d.SetRandomWriteTargetTexture(index, target);
        else
            d.SetRandomWriteTargetBuffer(index, target);
        return true;
    }
    case kGfxCmd_ClearRandomWriteTargets: d.ClearRandomWriteTargets(); return true;
    case kGfxCmd_CreateComputeProgram:
    {
        ClientComputeProgramCell* cell = Rec<ClientComputeProgramCell>(r);
        const uint32_t size = r.Get<uint32_t>();
        if (!ReadStreamed(r, size))
            return false;
        const ComputeProgramHandle program = d.CreateComputeProgram(m_Scratch.data(), size);
        if (cell)
            cell->realProgram = program;
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_DestroyComputeProgram:
    {
        ClientComputeProgramCell* cell = Rec<ClientComputeProgramCell>(r);
        READ_DONE();
        if (cell)
        {
            if (cell->realProgram.IsValid())
                d.DestroyComputeProgram(cell->realProgram);
            cell->~ClientComputeProgramCell();
            free_alloc_internal(cell, kMemGfxThread);
        }
        return true;
    }
    case kGfxCmd_ResolveComputeProgramResources:
    case kGfxCmd_SetComputeProgram:
    {
        ClientComputeProgramCell* cell = Rec<ClientComputeProgramCell>(r);
        READ_DONE();
        ComputeProgramHandle handle;
        handle.object = cell;
        if (id == kGfxCmd_SetComputeProgram)
            d.SetComputeProgram(RealProgram(handle));
        else
            d.ResolveComputeProgramResources(RealProgram(handle));
        return true;
    }
    case kGfxCmd_CreateComputeConstantBuffers:
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        const uint32_t count = r.Get<uint32_t>();
        if (count > kMaxComputeConstantBuffers)
            return false;
        ClientConstantBufferCell* cells[kMaxComputeConstantBuffers] = {};
        for (uint32_t i = 0; i < count; ++i)
            cells[i] = Rec<ClientConstantBufferCell>(r);
        READ_DONE();
        ConstantBufferHandle real[kMaxComputeConstantBuffers];
        if (id == kGfxCmd_CreateComputeConstantBuffers)
        {
            uint32_t sizes[kMaxComputeConstantBuffers] = {};
            for (uint32_t i = 0; i < count; ++i)
                sizes[i] = cells[i] ? cells[i]->size : 0;
            d.CreateComputeConstantBuffers(count, sizes, real);
            for (uint32_t i = 0; i < count; ++i)
                if (cells[i])
                    cells[i]->realBuffer = real[i];
            return true;
        }
        for (uint32_t i = 0; i < count; ++i)
            if (cells[i])
                real[i] = cells[i]->realBuffer;
        d.DestroyComputeConstantBuffers(count, real);
        for (uint32_t i = 0; i < count; ++i)
            if (cells[i])
            {
                cells[i]->~ClientConstantBufferCell();
                free_alloc_internal(cells[i], kMemGfxThread);
            }
        return true;
    }
    case kGfxCmd_CreateComputeBuffer:
    {
        const ComputeBufferID buffer = r.Get<ComputeBufferID>();
        const uint32_t count = r.Get<uint32_t>(), stride = r.Get<uint32_t>(), flags = r.Get<uint32_t>();
        READ_DONE();
        d.CreateComputeBuffer(buffer, count, stride, flags);
        return true;
    }
    case kGfxCmd_DestroyComputeBuffer:
    {
        const ComputeBufferID buffer = r.Get<ComputeBufferID>();
        READ_DONE();
        d.DestroyComputeBuffer(buffer);
        return true;
    }
    case kGfxCmd_UpdateComputeConstantBuffers:
    {
        const uint32_t count = r.Get<uint32_t>();
        const uint32_t dirtyMask = r.Get<uint32_t>();
        if (count > kMaxComputeConstantBuffers)
            return false;
        ConstantBufferHandle real[kMaxComputeConstantBuffers];
        uint32_t sizes[kMaxComputeConstantBuffers], offsets[kMaxComputeConstantBuffers];
        int binds[kMaxComputeConstantBuffers];
        for (uint32_t i = 0; i < count; ++i)
        {
            ClientConstantBufferCell* cell = Rec<ClientConstantBufferCell>(r);
            real[i] = cell ? cell->realBuffer : ConstantBufferHandle();
            sizes[i] = r.Get<uint32_t>();
            offsets[i] = r.Get<uint32_t>();
            binds[i] = r.Get<int32_t>();
        }
        const uint32_t dataSize = r.Get<uint32_t>();
        if (!ReadStreamed(r, dataSize))
            return false;
        d.UpdateComputeConstantBuffers(count, real, dirtyMask, m_Scratch.data(), sizes, offsets, binds);
        m_Scratch.clear();
        return true;
    }
    case kGfxCmd_UpdateComputeResources:
    {
        const uint32_t textureCount = r.Get<uint32_t>();
        const void* textures = ReadArray(r, textureCount, 2 * sizeof(int32_t));
        const uint32_t bufferCount = r.Get<uint32_t>();
        const void* buffers = ReadArray(r, bufferCount, 2 * sizeof(int32_t));
        READ_DONE();
        std::vector<TextureID> textureIds(textureCount);
        std::vector<int> textureBinds(textureCount);
        for (uint32_t i = 0; i < textureCount; ++i)
        {
            std::memcpy(&textureIds[i], static_cast<const int32_t*>(textures) + 2 * i, 4);
            std::memcpy(&textureBinds[i], static_cast<const int32_t*>(textures) + 2 * i + 1, 4);
        }
        std::vector<ComputeBufferID> bufferIds(bufferCount);
        std::vector<int> bufferBinds(bufferCount);
        for (uint32_t i = 0; i < bufferCount; ++i)
        {
            std::memcpy(&bufferIds[i], static_cast<const int32_t*>(buffers) + 2 * i, 4);
            std::memcpy(&bufferBinds[i], static_cast<const int32_t*>(buffers) + 2 * i + 1, 4);
        }
        d.UpdateComputeResources(textureCount, textureCount ? textureIds.data() : nullptr,
                                 textureCount ? textureBinds.data() : nullptr, bufferCount,
                                 bufferCount ? bufferIds.data() : nullptr, bufferCount ? bufferBinds.data() : nullptr);
        return true;
    }
    case kGfxCmd_DispatchComputeProgram:
    {
        ClientComputeProgramCell* cell = Rec<ClientComputeProgramCell>(r);
        const uint32_t x = r.Get<uint32_t>(), y = r.Get<uint32_t>(), z = r.Get<uint32_t>();
        READ_DONE();
        ComputeProgramHandle handle;
        handle.object = cell;
        d.DispatchComputeProgram(RealProgram(handle), x, y, z);
        return true;
    }
    case kGfxCmd_DrawNullGeometryIndirect:
    {
        const GfxPrimitiveType topology = r.Get<GfxPrimitiveType>();
        const ComputeBufferID arguments = r.Get<ComputeBufferID>();
        const uint32_t offset = r.Get<uint32_t>();
        READ_DONE();
        d.DrawNullGeometryIndirect(topology, arguments, offset);
        return true;
    }
    case kGfxCmd_DestroyGpuProgram:
    {
        const GpuProgram* program = r.Get<const GpuProgram*>();
        READ_DONE();
        d.DestroyGpuProgram(program);
        return true;
    }
    case kGfxCmd_SetStereoTarget:
    case kGfxCmd_BeginFrameVR:
    case kGfxCmd_EndFrameVR:
    case kGfxCmd_EndEyeVR:
    case kGfxCmd_SetDisplayTarget:
    {
        const uint32_t value = r.Get<uint32_t>();
        READ_DONE();
        if (id == kGfxCmd_SetStereoTarget)
            d.SetStereoTarget(StereoscopicEye(value));
        else if (id == kGfxCmd_BeginFrameVR)
            d.BeginFrameVR(value);
        else if (id == kGfxCmd_EndFrameVR)
            d.EndFrameVR(value);
        else if (id == kGfxCmd_EndEyeVR)
            d.EndEyeVR(value);
        else
            d.SetDisplayTarget(value);
        return true;
    }
    case kGfxCmd_SwitchCommandQueue:
    {
        ThreadedStreamBuffer* queue = r.Get<ThreadedStreamBuffer*>();
        READ_DONE();
        if (queue)
            m_SwitchedQueue = queue;
        return true;
    }
    case kGfxCmd_ReleaseClientDeviceCommand:
    {
        GfxDevice* client = r.Get<GfxDevice*>();
        READ_DONE();
        // Only a device this process reserved is handed back; the pointer is never deleted here.
        ReleaseClientDevice(client);
        m_SwitchedQueue = nullptr;
        return true;
    }
    case kGfxCmd_SetTextureName:
    {
        const TextureID texture = r.Get<TextureID>();
        const char* name = r.Name();
        READ_DONE();
        d.SetTextureName(texture, name);
        return true;
    }
    case kGfxCmd_SetRenderSurfaceName:
    case kGfxCmd_SetBufferName:
    case kGfxCmd_SetGpuProgramName:
    {
        void* object = r.Get<void*>();
        const char* name = r.Name();
        READ_DONE();
        if (id == kGfxCmd_SetRenderSurfaceName)
            d.SetRenderSurfaceName(RealSurface(static_cast<RenderSurfaceBase*>(object)), name);
        else if (id == kGfxCmd_SetBufferName)
            d.SetBufferName(RealBuffer(static_cast<GfxBuffer*>(object)), name);
        else
            d.SetGpuProgramName(static_cast<GpuProgram*>(object), name);
        return true;
    }
    case kGfxCmd_AsyncResourceUpload:
    {
        const int timeSlice = r.Get<int32_t>(), bufferSize = r.Get<int32_t>();
        READ_DONE();
        d.AsyncResourceUpload(timeSlice, bufferSize);
        return true;
    }
    case kGfxCmd_SyncAsyncResourceUpload:
    {
        const TextureID texture = r.Get<TextureID>();
        const AsyncFence fence = r.Get<AsyncFence>();
        const int bufferSize = r.Get<int32_t>();
        READ_DONE();
        d.SyncAsyncResourceUpload(texture, fence, bufferSize);
        return true;
    }
    default:
        // Ids whose handlers belong to other parts of the threaded mode (display-list calls and
        // the client's dynamic-buffer chunks) are not known here.
        return false;
    }
}
