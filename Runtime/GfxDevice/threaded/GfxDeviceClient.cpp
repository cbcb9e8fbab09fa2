#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <new>
#include <utility>
#include <vector>

// [SECTION] Routing
// Every override opens with CLIENT_OP: its class must be the one the routing table gives, and a
// call from outside the client is counted. `serialize` tells an operation that queues (S, T, U)
// to write its command instead of forwarding.
namespace
{
// How deep the calling thread is inside client operations.
thread_local int t_ClientOpDepth = 0;
}

class GfxDeviceClient::OpScope
{
public:
    OpScope(const GfxDeviceClient& client, GfxClientOp op)
    {
        if (t_ClientOpDepth++ == 0)
            client.m_OpCalls[op].fetch_add(1, std::memory_order_relaxed);
    }
    ~OpScope() { --t_ClientOpDepth; }
    OpScope(const OpScope&) = delete;
    OpScope& operator=(const OpScope&) = delete;
};

#define CLIENT_OP(name, route)                                                                                        \
    static_assert(GetGfxClientRoute(kGfxClientOp_##name) == GfxClientRoute::route,                                 \
                  #name " is implemented with the class the routing table gives it");                               \
    const OpScope clientOpScope(*this, kGfxClientOp_##name);                                                         \
    const bool serialize = Serializes(GfxClientRoute::route);                                                        \
    (void)serialize

bool GfxDeviceClient::Serializes(GfxClientRoute route) const
{
    switch (route)
    {
    case GfxClientRoute::S: return m_Serialize;
    case GfxClientRoute::T: return m_Threaded;
    case GfxClientRoute::U: return m_Threaded || m_Serialize;
    default: return false;
    }
}

namespace
{
const uint32_t kStreamChunk = 4096;
const unsigned kMaxConstantBuffers = 16;

// The constant-buffer cells' real buffers, in a copy the real device may write.
std::vector<ConstantBufferHandle> RealConstantBuffers(unsigned count, const ConstantBufferHandle* buffers)
{
    std::vector<ConstantBufferHandle> real(count);
    for (unsigned i = 0; i < count && buffers; ++i)
        if (buffers[i].object)
            real[i] = static_cast<ClientConstantBufferCell*>(buffers[i].object)->realBuffer;
    return real;
}

bool IsDefaultBlend(const GfxBlendState& d)
{
    return d.sourceBlend == 1 && d.destinationBlend == 0 && d.sourceBlendAlpha == 1 && d.destinationBlendAlpha == 0 &&
           d.blendOperation == 0 && d.blendOperationAlpha == 0 && !d.alphaToMask;
}

// The record of state in the map, made on first use with the real device's state (when there is one).
template <class Map, class State, class Device, class CreateReal>
typename Map::mapped_type* StateRecord(Map& map, const State& state, Device* realDevice, CreateReal createReal)
{
    auto inserted = map.try_emplace(state);
    typename Map::mapped_type& record = inserted.first->second;
    if (inserted.second)
    {
        record.sourceState = state;
        if (realDevice)
            record.realState = createReal(*realDevice);
    }
    return &record;
}
} // namespace

// [SECTION] Vertex declaration records
class GfxDeviceClient::Declarations : public VertexDeclarationCache
{
public:
    ~Declarations() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo&) override
    {
        return new ThreadedVertexDeclaration();
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

// [SECTION] Construction and the real device
GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(GfxThreadingMode(2 - (threaded ? 1 : 0)));
    GfxDeviceClient* client = new GfxDeviceClient(threaded, flags);
    if (flags & kGfxCreateClientWithoutWorker)
    {
        client->SetRealGfxDevice(nullptr);
        return client;
    }
    GfxDeviceWorker* worker = new GfxDeviceWorker(nullptr);
    const bool startThread = threaded && !(flags & kGfxCreateWorkerFlag);
    GfxThreadableDevice* real = worker->Startup(renderer, startThread, (flags & kGfxCreateForwardedFlag) != 0,
                                                *client->GetMainCommandQueue());
    if (!real)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        delete worker;
        delete client;
        return nullptr;
    }
    client->AdoptWorker(worker);
    client->SetRealGfxDevice(real);
    client->AcquireThreadOwnership();
    real->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

void GfxDeviceClient::AdoptWorker(GfxDeviceWorker* worker)
{
    m_OwnedWorker.reset(worker);
    m_Worker = worker && worker->HasThread() ? worker : nullptr;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, unsigned flags)
    : m_CreationFlags(flags), m_Threaded(threaded), m_Serialize(threaded), m_Declarations(new Declarations())
{
    for (DisplayListContext& context : m_Contexts)
        context.commandQueue = new ThreadedStreamBuffer();
    if (m_Threaded)
        m_Contexts[0].commandQueue->Create(ThreadedStreamBuffer::kModeThreaded, kCommandQueueSize);
    m_Contexts[1].commandQueue->Create(ThreadedStreamBuffer::kModeGrowable, 0);
    for (int mask = 0; mask < 16; ++mask)
    {
        GfxBlendState& d = m_FastBlendStates[mask].sourceState;
        d = GfxBlendState{};
        d.colorWriteMask = uint32_t(mask);
        d.sourceBlend = d.sourceBlendAlpha = 1;
    }
    for (int write = 0; write < 2; ++write)
        for (int compare = 0; compare < 9; ++compare)
        {
            GfxDepthState& d = m_FastDepthStates[write][compare].sourceState;
            std::memset(&d, 0, sizeof(d));
            d.writeDepth = write != 0;
            d.compareFunction = uint8_t(compare);
        }
    for (int cull = 0; cull < 3; ++cull)
    {
        GfxRasterState& d = m_FastRasterStates[cull].sourceState;
        std::memset(&d, 0, sizeof(d));
        d.cullMode = cull;
    }
    m_ClientTargetWord = -1;
    for (int matrix : {int(kShaderMatView), int(kShaderMatProj), int(kShaderMatViewProj)})
        m_BuiltinParamValues.matrices[matrix].SetIdentity();
    m_CurrentCommandQueue = m_Contexts[0].commandQueue;

    ClientDeviceRenderSurface* color = NewSurfaceRecord(true);
    ClientDeviceRenderSurface* depth = NewSurfaceRecord(false);
    color->backBuffer = depth->backBuffer = true;
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

GfxDeviceClient::~GfxDeviceClient()
{
    CleanupSharedBuffers();
    if (m_Threaded && m_RealDevice)
    {
        m_CurrentCommandQueue = m_Contexts[0].commandQueue;
        WriteCommand(kGfxCmd_Quit);
    }
    // Joins the render thread (it left its loop at the quit) and destroys the real device.
    m_Worker = nullptr;
    m_OwnedWorker.reset();
    m_ImmediateWorker.reset();
    // The chunk tables are shared with the real device's buffer: emptied once the worker is done.
    DeleteDynamicVBO();
    m_Declarations.reset();
    m_CurrentCommandQueue = nullptr;
    m_CurrentContext = nullptr;
    for (DisplayListContext& context : m_Contexts)
    {
        context.Reset();
        delete context.commandQueue;
        context.commandQueue = nullptr;
    }
    FreeSurfaceRecord(static_cast<ClientDeviceRenderSurface*>(m_BackBufferColor));
    FreeSurfaceRecord(static_cast<ClientDeviceRenderSurface*>(m_BackBufferDepth));
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

void GfxDeviceClient::SetRealGfxDevice(GfxThreadableDevice* real)
{
    m_RealDevice = real;
    if (!real)
    {
        m_Renderer = GfxDeviceRenderer(0);
        m_MaxBufferedFrames = 1;
        m_CurrentGPU = 0;
        return;
    }
    m_Renderer = real->GetRenderer();
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_IsInitialized = real->IsInitialized();
    m_CurrentGPU = real->GetCurrentGPU();
    static_cast<ClientDeviceRenderSurface*>(m_BackBufferColor)->realSurface = real->GetBackBufferColorSurface().object;
    static_cast<ClientDeviceRenderSurface*>(m_BackBufferDepth)->realSurface = real->GetBackBufferDepthSurface().object;
    AcquireThreadOwnership();
    MakeFastRasterStates();
    MakeFastDepthStates();
    MakeFastBlendStates();
    ReleaseThreadOwnership();
}

void GfxDeviceClient::MakeFastRasterStates()
{
    for (ClientDeviceRasterState& entry : m_FastRasterStates)
        entry.realState = m_RealDevice->CreateRasterState(entry.sourceState);
}

void GfxDeviceClient::MakeFastDepthStates()
{
    for (auto& row : m_FastDepthStates)
        for (ClientDeviceDepthState& entry : row)
            entry.realState = m_RealDevice->CreateDepthState(entry.sourceState);
}

void GfxDeviceClient::MakeFastBlendStates()
{
    for (ClientDeviceBlendState& entry : m_FastBlendStates)
        entry.realState = m_RealDevice->CreateBlendState(entry.sourceState);
}

// [SECTION] Command queues
void DisplayListContext::ClearState()
{
    recordFailed = false;
    hasSetShaders = false;
    std::fill(shadersActive, shadersActive + kShaderTypeCount, false);
    stencilRefWhenSkipped = 0;
}

void DisplayListContext::Reset()
{
    ClearState();
    if (commandQueue && commandQueue->GetMode() == ThreadedStreamBuffer::kModeGrowable)
        commandQueue->ResetGrowable();
    patches.Clear();
    for (ThreadedDisplayList* list : calledLists)
        list->Release(kMemGfxDevice);
    calledLists.clear();
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth > 0)
    {
        ErrorString("A display list is being recorded already; recordings do not nest");
        return false;
    }
    DisplayListContext& previous = *m_CurrentContext;
    DisplayListContext& context = m_Contexts[++m_RecordingDepth];
    context.Reset();
    std::copy(previous.shadersActive, previous.shadersActive + kShaderTypeCount, context.shadersActive);
    m_CurrentContext = &context;
    m_CurrentCommandQueue = context.commandQueue;
    m_IsRecording = true;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** out, const ShaderPropertySheet& sheet)
{
    if (out)
        *out = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording without a recording");
        return false;
    }
    WriteCommand(kGfxCmd_EndDisplayList);
    DisplayListContext& context = *m_CurrentContext;
    const bool failed = context.recordFailed;
    ThreadedStreamBuffer& queue = *context.commandQueue;
    ThreadedDisplayList* list = ThreadedDisplayList::Create(queue.GetBuffer(), queue.GetCurrentSize(), context);
    context.Reset();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth > 0;
    m_Serialize = (m_Threaded && m_OwnershipDepth == 0) || m_IsRecording;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentCommandQueue = m_CurrentContext->commandQueue;
    CallDisplayList(*list, sheet);
    if (failed || !out)
    {
        list->Release(kMemGfxDevice);
        return false;
    }
    *out = list;
    return true;
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet& sheet)
{
    if (m_Serialize)
    {
        // The worker releases a call's reference at the list's end; a call recorded into another
        // list is referenced by the worker each time that list replays it, while the recording
        // list holds one for its own life.
        list.AddRef();
        if (IsRecording())
            m_CurrentContext->calledLists.push_back(&list);
        Put(uint32_t(kGfxCmd_CallDisplayList));
        Put(&list);
        list.GetPatchableData().WriteParameters(*m_CurrentCommandQueue, sheet, m_BuiltinParamValues);
        EndCommand(kGfxCmd_CallDisplayList);
    }
    else
    {
        list.GetPatchableData().PatchImmediate(sheet, m_BuiltinParamValues);
        GfxDeviceWorker* worker = m_OwnedWorker.get();
        if (!worker && m_RealDevice)
        {
            if (!m_ImmediateWorker || m_ImmediateWorker->GetRealDevice() != m_RealDevice)
                m_ImmediateWorker.reset(new GfxDeviceWorker(m_RealDevice));
            worker = m_ImmediateWorker.get();
        }
        if (worker)
            worker->CallImmediate(&list);
    }
    if (list.HasSetShaders())
        UpdateShadersActive(list.GetShadersActive());
    m_StencilRefWhenSkipped = list.GetStencilRefWhenSkipped();
    m_CurrentContext->stencilRefWhenSkipped = m_StencilRefWhenSkipped;
}

void GfxDeviceClient::EndCommand(GfxCommandId id)
{
    const uint8_t flags = GetGfxCommandFlags(id);
    const bool mainQueue = m_CurrentCommandQueue == m_Contexts[0].commandQueue;
    if (flags & kGfxCommandPublishes)
    {
        m_CurrentCommandQueue->WriteSubmitData();
        if (mainQueue && m_PublishHook)
            m_PublishHook();
    }
    // Flag 32: no worker replies to the quit and ownership commands.
    const bool unanswered = (m_CreationFlags & kGfxCreateDontSetCurrent) &&
                            (id == kGfxCmd_Quit || id == kGfxCmd_AcquireThreadOwnership ||
                             id == kGfxCmd_ReleaseThreadOwnership);
    if ((flags & kGfxCommandWaits) && mainQueue && !unanswered)
        WaitForReply();
}

void GfxDeviceClient::WaitForReply()
{
    // Without a render thread a same-thread reader answers here.
    if (m_Worker)
        m_Worker->WaitForSignal();
    else if (m_PublishHook)
        m_PublishHook();
}

void GfxDeviceClient::WriteBufferData(const void* data, uint32_t size, bool byReference)
{
    ThreadedStreamBuffer& queue = *m_CurrentCommandQueue;
    if (byReference)
    {
        Put(data);
        queue.WriteSubmitData();
        return;
    }
    std::vector<uint8_t> zeros;
    if (!data && size)
    {
        zeros.assign(size, 0);
        data = zeros.data();
    }
    if (size > queue.GetMaxNonStreamSize() && !IsRecording())
    {
        queue.WriteStreamingData(data, size, 4, kStreamChunk);
        return;
    }
    queue.WriteSubmitData();
    if (void* target = queue.ReserveForWrite(size))
        std::memcpy(target, data, size);
    queue.WriteSubmitData();
}

void GfxDeviceClient::WritePresent(const ChannelAssigns* channels)
{
    Put(uint32_t(kGfxCmd_PresentFrame));
    // Byte 0: signal the present (frame pacing), byte 1: assigns follow. Only the first present
    // after the wait of a BeginFrame asks for the signal, so signals and waits stay paired.
    const bool signal = !m_PresentPending;
    m_PresentPending = true;
    if (signal)
        ++m_SignalledPresents;
    Put(uint32_t((channels ? 0x100u : 0u) | (signal ? 1u : 0u)));
    Put(m_CurrentCPUFence);
    if (channels)
        Put(*channels);
    EndCommand(kGfxCmd_PresentFrame);
}

void GfxDeviceClient::UpdateShadersActive(const bool flags[kShaderTypeCount])
{
    std::copy(flags, flags + kShaderTypeCount, m_CurrentContext->shadersActive);
}

// [SECTION] Lifetime and state invalidation
void GfxDeviceClient::InvalidateState()
{
    CLIENT_OP(InvalidateState, S);
    GfxDevice::InvalidateState();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatView].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatProj].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatViewProj].SetIdentity();
    m_MatrixDirty = 7;
    if (serialize)
    {
        WriteCommand(kGfxCmd_InvalidateState);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->InvalidateState();
}

void GfxDeviceClient::BeforePluginRender() { CLIENT_OP(BeforePluginRender, L); }
void GfxDeviceClient::AfterPluginRender() { CLIENT_OP(AfterPluginRender, L); }

int GfxDeviceClient::GetDeviceLevel() const
{
    CLIENT_OP(GetDeviceLevel, D);
    return m_RealDevice ? m_RealDevice->GetDeviceLevel() : 0;
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    CLIENT_OP(SetMaxBufferedFrames, S);
    m_MaxBufferedFrames = frames;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetMaxBufferedFrames, int32_t(frames));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetMaxBufferedFrames(frames);
}

// [SECTION] Clearing and render states
void GfxDeviceClient::Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    CLIENT_OP(Clear, S);
    if (StatsRunning())
    {
        if (flags & 1)
            for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
                SetUsage(m_ActiveColorSurfaces[i], kClientSurfaceCleared);
        if (flags & 6)
            SetUsage(m_ActiveDepthSurface, kClientSurfaceCleared);
    }
    if (serialize)
    {
        WriteCommand(kGfxCmd_Clear, uint32_t(flags), color, depth, uint32_t(stencil));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->Clear(flags, color, depth, stencil);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    CLIENT_OP(SetInvertProjectionMatrix, S);
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetInvertProjectionMatrix, invert);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetInvertProjectionMatrix(invert);
}

void GfxDeviceClient::RenderTargetBarrier()
{
    CLIENT_OP(RenderTargetBarrier, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_RenderTargetBarrier);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->RenderTargetBarrier();
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    CLIENT_OP(CreateBlendState, S);
    if (IsDefaultBlend(state) && state.colorWriteMask < 16)
        return &m_FastBlendStates[state.colorWriteMask];
    const size_t known = m_BlendMap.size();
    ClientDeviceBlendState* record = StateRecord(m_BlendMap, state, serialize ? nullptr : m_RealDevice,
                                                 [&](GfxThreadableDevice& device) { return device.CreateBlendState(state); });
    if (serialize && m_BlendMap.size() != known)
        WriteCommand(kGfxCmd_CreateBlendState, static_cast<const void*>(record));
    return record;
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    CLIENT_OP(CreateDepthState, S);
    return &m_FastDepthStates[state.writeDepth ? 1 : 0][std::min<int>(state.compareFunction, 8)];
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    CLIENT_OP(CreateStencilState, S);
    const size_t known = m_StencilMap.size();
    ClientDeviceStencilState* record =
        StateRecord(m_StencilMap, state, serialize ? nullptr : m_RealDevice,
                    [&](GfxThreadableDevice& device) { return device.CreateStencilState(state); });
    if (serialize && m_StencilMap.size() != known)
        WriteCommand(kGfxCmd_CreateStencilState, static_cast<const void*>(record));
    return record;
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    CLIENT_OP(CreateRasterState, S);
    if (state.depthBiasUnits == 0 && state.slopeDepthBias == 0.0f && state.cullMode >= 0 && state.cullMode < 3)
        return &m_FastRasterStates[state.cullMode];
    const size_t known = m_RasterMap.size();
    ClientDeviceRasterState* record =
        StateRecord(m_RasterMap, state, serialize ? nullptr : m_RealDevice,
                    [&](GfxThreadableDevice& device) { return device.CreateRasterState(state); });
    if (serialize && m_RasterMap.size() != known)
        WriteCommand(kGfxCmd_CreateRasterState, static_cast<const void*>(record));
    return record;
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    CLIENT_OP(SetBlendState, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetBlendState, static_cast<const void*>(state));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetBlendState(state ? static_cast<const ClientDeviceBlendState*>(state)->realState : nullptr);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    CLIENT_OP(SetRasterState, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetRasterState, static_cast<const void*>(state));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetRasterState(state ? static_cast<const ClientDeviceRasterState*>(state)->realState : nullptr);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    CLIENT_OP(SetDepthState, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetDepthState, static_cast<const void*>(state));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetDepthState(state ? static_cast<const ClientDeviceDepthState*>(state)->realState : nullptr);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    CLIENT_OP(SetStencilState, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetStencilState, static_cast<const void*>(state), int32_t(stencilRef));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetStencilState(state ? static_cast<const ClientDeviceStencilState*>(state)->realState : nullptr,
                                      stencilRef);
}

void GfxDeviceClient::SetStencilRefWhenStencilWasSkipped(int stencilRef)
{
    CLIENT_OP(SetStencilRefWhenStencilWasSkipped, L);
    m_StencilRefWhenSkipped = stencilRef;
    m_CurrentContext->stencilRefWhenSkipped = stencilRef;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    CLIENT_OP(SetSRGBWrite, S);
    m_SRGBWrite = enable;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetSRGBWrite, enable);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetSRGBWrite(enable);
}

bool GfxDeviceClient::GetSRGBWrite()
{
    CLIENT_OP(GetSRGBWrite, L);
    return m_SRGBWrite;
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    CLIENT_OP(SetUserBackfaceMode, S);
    m_UserBackfaceMode = enable;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetUserBackfaceMode, enable);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    CLIENT_OP(SetForceCullMode, S);
    m_ForceCullMode = mode;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetForceCullMode, mode);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetForceCullMode(mode);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    CLIENT_OP(SetWireframe, S);
    m_Wireframe = wire;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetWireframe, wire);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetWireframe(wire);
}

bool GfxDeviceClient::GetWireframe() const
{
    CLIENT_OP(GetWireframe, L);
    return m_Wireframe;
}

// [SECTION] Transforms
void GfxDeviceClient::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    CLIENT_OP(SetWorldMatrixAndType, B);
    GfxDevice::SetWorldMatrixAndType(matrix, type);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    CLIENT_OP(SetWorldMatrix, S);
    m_MatrixDirty |= 1;
    m_WorldMatrix = matrix;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetWorldMatrix, matrix);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    CLIENT_OP(SetViewMatrix, S);
    m_MatrixDirty |= 3;
    m_BuiltinParamValues.matrices[kShaderMatView] = matrix;
    MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[kShaderMatProj], &matrix,
                        &m_BuiltinParamValues.matrices[kShaderMatViewProj]);
    m_WorldMatrix.SetIdentity();
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetViewMatrix, matrix);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    CLIENT_OP(SetProjectionMatrix, S);
    m_MatrixDirty |= 4;
    m_ProjectionMatrix = matrix;
    Matrix4x4f& device = m_BuiltinParamValues.matrices[kShaderMatProj];
    device = matrix;
    const GfxDevice& converter = m_RealDevice ? static_cast<const GfxDevice&>(*m_RealDevice) : *this;
    converter.CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesGLConventions, m_InvertProjectionMatrix);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetProjectionMatrix, matrix);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetProjectionMatrix(matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    CLIENT_OP(GetWorldViewMatrix, L);
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[kShaderMatView], &m_WorldMatrix, &m_WorldViewMatrix);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDeviceClient::GetWorldMatrix() const
{
    CLIENT_OP(GetWorldMatrix, L);
    return m_WorldMatrix;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix() const
{
    CLIENT_OP(GetViewMatrix, L);
    return m_BuiltinParamValues.matrices[kShaderMatView];
}

const Matrix4x4f& GfxDeviceClient::GetProjectionMatrix() const
{
    CLIENT_OP(GetProjectionMatrix, L);
    return m_ProjectionMatrix;
}

const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    CLIENT_OP(GetDeviceProjectionMatrix, L);
    return m_BuiltinParamValues.matrices[kShaderMatProj];
}

void GfxDeviceClient::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions,
                                                      bool invertY) const
{
    CLIENT_OP(CalculateDeviceProjectionMatrix, B);
    GfxDevice::CalculateDeviceProjectionMatrix(matrix, usesOpenGLConventions, invertY);
}

void GfxDeviceClient::SetLODFade(float value)
{
    CLIENT_OP(SetLODFade, S);
    GfxDevice::SetLODFade(value);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetLODFade, value);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetLODFade(value);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    CLIENT_OP(SetBackfaceMode, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetBackfaceMode, backface);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetBackfaceMode(backface);
}

// [SECTION] Viewport and scissor
void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    CLIENT_OP(SetViewport, S);
    m_Viewport = rect;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetViewport, rect);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetViewport(rect);
}

RectInt GfxDeviceClient::GetViewport() const
{
    CLIENT_OP(GetViewport, L);
    return m_Viewport;
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    CLIENT_OP(SetScissorRect, S);
    m_ScissorRect = rect;
    m_ScissorState = 1;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetScissorRect, rect);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetScissorRect(rect);
}

void GfxDeviceClient::DisableScissor()
{
    CLIENT_OP(DisableScissor, S);
    m_ScissorState = 0;
    if (serialize)
    {
        WriteCommand(kGfxCmd_DisableScissor);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DisableScissor();
}

bool GfxDeviceClient::IsScissorEnabled() const
{
    CLIENT_OP(IsScissorEnabled, L);
    return m_ScissorState == 1;
}

RectInt GfxDeviceClient::GetScissorRect() const
{
    CLIENT_OP(GetScissorRect, L);
    return m_ScissorRect;
}

// [SECTION] Textures, properties and GPU programs
void GfxDeviceClient::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    CLIENT_OP(SetTextures, S);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_SetTextures));
        Put(stage);
        Put(int32_t(textures && count > 0 ? count : 0));
        for (int i = 0; textures && i < count; ++i)
            Put(textures[i]);
        EndCommand(kGfxCmd_SetTextures);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetTextures(stage, count, textures);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                       TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling)
{
    CLIENT_OP(SetTextureParams, U);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetTextureParams, texture, dim, filter, wrap, int32_t(anisoLevel), mipBias, hasMipMap,
                     colorSpace, shadowSampling);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetTextureParams(texture, dim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace,
                                       shadowSampling);
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    CLIENT_OP(SetShaderPropertiesCopied, S);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_SetShaderPropertiesCopied));
        const uint32_t size = uint32_t(properties.GetSerializeSize());
        Put(size);
        if (void* form = m_CurrentCommandQueue->ReserveForWrite(size))
            properties.SerializeTo(static_cast<uint8_t*>(form));
        EndCommand(kGfxCmd_SetShaderPropertiesCopied);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetShaderPropertiesCopied(properties);
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    CLIENT_OP(SetShaderPropertiesShared, S);
    if (serialize)
    {
        properties.AddRef();
        WriteCommand(kGfxCmd_SetShaderPropertiesShared, static_cast<const void*>(&properties));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetShaderPropertiesShared(properties);
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                              CreateGpuProgramOutput& output)
{
    CLIENT_OP(CreateGpuProgram, T);
    if (serialize)
    {
        // Into the main queue even while recording: the caller needs the program now.
        ThreadedStreamBuffer* queue = m_CurrentCommandQueue;
        m_CurrentCommandQueue = m_Contexts[0].commandQueue;
        GpuProgram* result = nullptr;
        WriteCommand(kGfxCmd_CreateGpuProgram, type, static_cast<const void*>(source.data()), uint32_t(source.size()),
                     static_cast<void*>(&output), static_cast<void*>(&result));
        m_CurrentCommandQueue = queue;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return result;
    }
    return m_RealDevice ? m_RealDevice->CreateGpuProgram(type, source, output) : nullptr;
}

void GfxDeviceClient::SetShadersMainThread(Vistrel::SubProgram** programs, const ShaderPropertySheet* local,
                                           const ShaderPropertySheet* global)
{
    CLIENT_OP(SetShadersMainThread, S);
    DisplayListContext& context = *m_CurrentContext;
    std::fill(context.shadersActive, context.shadersActive + kShaderTypeCount, false);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        Vistrel::SubProgram* program = programs ? programs[stage] : nullptr;
        if (!program || !program->GetGpuProgram())
            continue;
        program->GetParameters().MakeReady();
        const int kind = program->GetGpuProgram()->GetProgramKind();
        context.shadersActive[stage] = kind == stage;
        if (kind == kGpuProgramKindGLSL)
            context.shadersActive[kShaderFragment] = context.shadersActive[kShaderGeometry] = true;
    }
    context.hasSetShaders = true;
    if (serialize)
    {
        GpuProgram* gpuPrograms[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            Vistrel::SubProgram* program = programs ? programs[stage] : nullptr;
            if (program && program->GetGpuProgram())
            {
                gpuPrograms[stage] = program->GetGpuProgram();
                params[stage] = &program->GetParameters();
            }
        }
        Put(uint32_t(kGfxCmd_SetShadersMainThread));
        for (GpuProgram* program : gpuPrograms)
            Put(static_cast<const void*>(program));
        for (const GpuProgramParameters* p : params)
            Put(static_cast<const void*>(p));
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (!gpuPrograms[stage])
                continue;
            // While recording the values' offsets are where they land in the recorded stream,
            // behind the block's size word.
            const unsigned long base = IsRecording() ? m_CurrentCommandQueue->GetWriteTotal() + 4 : 0;
            bool usesDefaultTexture = false;
            m_ParamsBuffer.clear();
            params[stage]->PrepareValues(local, global, m_ParamsBuffer, base,
                                         IsRecording() ? &context.patches : nullptr, &usesDefaultTexture);
            context.recordFailed = context.recordFailed || usesDefaultTexture;
            GfxStreamPutBlock(*m_CurrentCommandQueue, m_ParamsBuffer.data(), uint32_t(m_ParamsBuffer.size()));
        }
        EndCommand(kGfxCmd_SetShadersMainThread);
        return;
    }
    if (!m_RealDevice)
        return;
    if (!m_RealDevice->IsInitialized())
    {
        m_RealDevice->SetShadersMainThread(programs, local, global);
        return;
    }
    Vistrel::SubProgram* variants[kShaderTypeCount] = {};
    if (programs)
        std::copy(programs, programs + kShaderTypeCount, variants);
    GpuProgram* gpuPrograms[kShaderTypeCount];
    const GpuProgramParameters* params[kShaderTypeCount];
    const unsigned char* values[kShaderTypeCount];
    m_ParamsBuffer.clear();
    GraphicsHelper::PrepareShaderParameterBuffer(m_ParamsBuffer, gpuPrograms, params, values, variants, local,
                                                 global);
    m_RealDevice->SetShadersThreadable(gpuPrograms, params, values);
}

bool GfxDeviceClient::IsShaderActive(ShaderType stage) const
{
    CLIENT_OP(IsShaderActive, L);
    return stage >= 0 && stage < kShaderTypeCount && m_CurrentContext->shadersActive[stage];
}

void GfxDeviceClient::DestroySubProgram(Vistrel::SubProgram* program)
{
    CLIENT_OP(DestroySubProgram, S);
    if (serialize)
    {
        MarkRecordFailed();
        WriteCommand(kGfxCmd_DestroySubProgram, static_cast<const void*>(program));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DestroySubProgram(program);
    else
        delete program;
}

void GfxDeviceClient::DestroyGpuProgram(const GpuProgram* program)
{
    CLIENT_OP(DestroyGpuProgram, T);
    if (serialize && m_OwnershipDepth == 0)
    {
        WriteCommand(kGfxCmd_DestroyGpuProgram, static_cast<const void*>(program));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DestroyGpuProgram(program);
    else
        GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceClient::SetConstantBufferInfo(int id, int size)
{
    CLIENT_OP(SetConstantBufferInfo, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetConstantBufferInfo, int32_t(id), int32_t(size));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetConstantBufferInfo(id, size);
}

// [SECTION] Buffers and drawing
GfxBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    CLIENT_OP(CreateIndexBuffer, S);
    ThreadedBuffer* buffer = new ThreadedBuffer(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    if (serialize)
    {
        WriteCommand(kGfxCmd_CreateIndexBuffer, static_cast<const void*>(buffer));
        return buffer;
    }
    if (m_RealDevice)
        buffer->realBuffer = m_RealDevice->CreateIndexBuffer();
    return buffer;
}

GfxBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    CLIENT_OP(CreateVertexBuffer, S);
    ThreadedBuffer* buffer = new ThreadedBuffer(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    if (serialize)
    {
        WriteCommand(kGfxCmd_CreateVertexBuffer, static_cast<const void*>(buffer));
        return buffer;
    }
    if (m_RealDevice)
        buffer->realBuffer = m_RealDevice->CreateVertexBuffer();
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                                   const void* data, unsigned flags)
{
    CLIENT_OP(UpdateBuffer, S);
    if (!buffer)
        return;
    static_cast<ThreadedBuffer*>(buffer)->RecordContents(mode, label, size);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_UpdateBuffer));
        Put(static_cast<const void*>(buffer));
        Put(mode);
        Put(label);
        Put(uint32_t(size));
        Put(uint32_t(flags));
        Put(uint32_t(data ? 1 : 0));
        if (data)
            WriteBufferData(data, uint32_t(size), (flags & 1) != 0);
        EndCommand(kGfxCmd_UpdateBuffer);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UpdateBuffer(RealBuffer(buffer), mode, label, size, data, flags);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size)
{
    CLIENT_OP(BeginBufferWrite, S);
    if (serialize)
    {
        if (!buffer)
            return nullptr;
        ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
        if (record->staging)
            free_alloc_internal(record->staging, kMemGfxThread);
        // Offset and size 0: the whole buffer as last recorded.
        const unsigned long bytes = offset == 0 && size == 0 ? record->GetSize() : size;
        record->staging = malloc_internal(bytes ? bytes : 1, 32, kMemGfxThread, 0, __FILE__, __LINE__);
        record->stagingOffset = offset;
        record->stagingSize = bytes;
        return record->staging;
    }
    return m_RealDevice && buffer ? m_RealDevice->BeginBufferWrite(RealBuffer(buffer), offset, size) : nullptr;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten)
{
    CLIENT_OP(EndBufferWrite, S);
    if (serialize)
    {
        if (!buffer)
            return;
        ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
        if (bytesWritten && record->staging)
        {
            const uint32_t written = uint32_t(std::min(bytesWritten, record->stagingSize));
            Put(uint32_t(kGfxCmd_EndBufferWrite));
            Put(static_cast<const void*>(record));
            Put(uint32_t(record->stagingOffset));
            Put(written);
            WriteBufferData(record->staging, written, false);
            EndCommand(kGfxCmd_EndBufferWrite);
        }
        if (record->staging)
            free_alloc_internal(record->staging, kMemGfxThread);
        record->staging = nullptr;
        record->stagingOffset = record->stagingSize = 0;
        return;
    }
    if (m_RealDevice && buffer)
        m_RealDevice->EndBufferWrite(RealBuffer(buffer), bytesWritten);
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    CLIENT_OP(DeleteBuffer, S);
    if (!buffer)
        return;
    OnDeleteBuffer(buffer);
    if (void* staging = static_cast<ThreadedBuffer*>(buffer)->staging)
    {
        free_alloc_internal(staging, kMemGfxThread);
        static_cast<ThreadedBuffer*>(buffer)->staging = nullptr;
    }
    if (serialize)
    {
        WriteCommand(kGfxCmd_DeleteBuffer, static_cast<const void*>(buffer));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DeleteBuffer(RealBuffer(buffer));
    delete static_cast<ThreadedBuffer*>(buffer);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    CLIENT_OP(GetVertexDeclaration, T);
    ThreadedVertexDeclaration* record = static_cast<ThreadedVertexDeclaration*>(m_Declarations->GetVertexDecl(layout));
    if (!record->created)
    {
        if (serialize)
            WriteCommand(kGfxCmd_GetVertexDeclaration, static_cast<const void*>(record), layout);
        else if (m_RealDevice)
            record->realDeclaration = m_RealDevice->GetVertexDeclaration(layout);
        record->created = true;
    }
    return record;
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                  const ChannelAssigns& channels)
{
    CLIENT_OP(DrawBuffers, T);
    if (streamCount < 0 || streamCount > kMaxClientVertexStreams)
    {
        ErrorString("GfxDeviceClient: DrawBuffers with " + std::to_string(streamCount) +
                    " vertex streams refused; at most 4 are allowed");
        return;
    }
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_DrawBuffers));
        Put(static_cast<const void*>(indices));
        Put(int32_t(streams ? streamCount : 0));
        Put(int32_t(ranges ? rangeCount : 0));
        Put(static_cast<const void*>(declaration));
        Put(channels);
        for (int i = 0; streams && i < streamCount; ++i)
            Put(streams[i]);
        for (int i = 0; ranges && i < rangeCount; ++i)
            Put(ranges[i]);
        EndCommand(kGfxCmd_DrawBuffers);
        return;
    }
    VertexStreamSource realStreams[kMaxClientVertexStreams];
    for (int i = 0; i < streamCount && streams; ++i)
    {
        realStreams[i].buffer = RealBuffer(streams[i].buffer);
        realStreams[i].stride = streams[i].stride;
    }
    if (m_RealDevice)
        m_RealDevice->DrawBuffers(RealBuffer(indices), streams ? realStreams : nullptr, streamCount, ranges,
                                  rangeCount, RealDeclaration(declaration), channels);
}

// [SECTION] Geometry jobs
// Callers take fence ids from the client; the real device completes only fences it handed out
// itself, so each client fence is paired with one of the real device's when its jobs are forwarded.
UniqueSmallID GfxDeviceClient::RealGeometryJobFence(UniqueSmallID fence)
{
    auto found = m_RealGeometryJobFences.find(fence);
    if (found != m_RealGeometryJobFences.end())
        return found->second;
    const UniqueSmallID real = m_RealDevice->CreateGeometryJobFence();
    m_RealGeometryJobFences.emplace(fence, real);
    return real;
}

void GfxDeviceClient::ScheduleGeometryJobsInternal(void (*job)(GeometryJobData*),
                                                   const GeometryJobInstruction* instructions, unsigned count)
{
    CLIENT_OP(ScheduleGeometryJobsInternal, T);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_ScheduleGeometryJobsInternal));
        Put(job);
        Put(uint32_t(instructions ? count : 0));
        for (unsigned i = 0; instructions && i < count; ++i)
            Put(instructions[i]);
        EndCommand(kGfxCmd_ScheduleGeometryJobsInternal);
        return;
    }
    if (!m_RealDevice || !instructions)
        return;
    std::vector<GeometryJobInstruction> real(instructions, instructions + count);
    for (GeometryJobInstruction& instruction : real)
    {
        instruction.fence = RealGeometryJobFence(instruction.fence);
        instruction.vertexBuffer = RealBuffer(instruction.vertexBuffer);
        instruction.indexBuffer = RealBuffer(instruction.indexBuffer);
    }
    m_RealDevice->ScheduleGeometryJobsInternal(job, real.data(), count);
}

void GfxDeviceClient::ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*),
                                                             GeometryJobInstruction* instructions, unsigned count,
                                                             GfxPrimitiveType primitive, DynamicVBOChunkHandle* chunk)
{
    CLIENT_OP(ScheduleDynamicVBOGeometryJobsInternal, T);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal));
        Put(job);
        Put(uint32_t(instructions ? count : 0));
        for (unsigned i = 0; instructions && i < count; ++i)
            Put(instructions[i]);
        Put(primitive);
        Put(chunk ? *chunk : DynamicVBOChunkHandle());
        EndCommand(kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal);
        return;
    }
    if (!m_RealDevice || !instructions)
        return;
    std::vector<GeometryJobInstruction> real(instructions, instructions + count);
    for (GeometryJobInstruction& instruction : real)
        instruction.fence = RealGeometryJobFence(instruction.fence);
    m_RealDevice->ScheduleDynamicVBOGeometryJobsInternal(job, real.data(), count, primitive, chunk);
}

void GfxDeviceClient::PutGeometryJobFence(UniqueSmallID fence)
{
    CLIENT_OP(PutGeometryJobFence, T);
    if (!m_GeometryJobFenceIds.Exists(fence))
        return;
    m_GeometryJobFenceIds.DestroyID(fence);
    if (serialize)
    {
        WriteCommand(kGfxCmd_PutGeometryJobFence, uint32_t(fence));
        return;
    }
    auto found = m_RealGeometryJobFences.find(fence);
    if (found == m_RealGeometryJobFences.end())
        return;
    const UniqueSmallID real = found->second;
    m_RealGeometryJobFences.erase(found);
    if (m_RealDevice)
        m_RealDevice->PutGeometryJobFence(real);
}

void GfxDeviceClient::EndGeometryJobFrame()
{
    CLIENT_OP(EndGeometryJobFrame, T);
    if (serialize)
    {
        m_GeometryJobFenceIds.DestroyAllIndices();
        WriteCommand(kGfxCmd_EndGeometryJobFrame);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndGeometryJobFrame();
    m_RealGeometryJobFences.clear();
    m_GeometryJobFenceIds.DestroyAllIndices();
}

// [SECTION] Batching
void GfxDeviceClient::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects)
{
    CLIENT_OP(AddStaticBatchStats, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_AddStaticBatchStats, uint32_t(primitives), uint32_t(vertices), uint32_t(objects));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->AddStaticBatchStats(primitives, vertices, objects);
}

void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                                           VertexDeclaration* declaration, unsigned long maxVertices,
                                           unsigned long maxIndices, GfxPrimitiveType topology)
{
    CLIENT_OP(BeginDynamicBatching, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_BeginDynamicBatching, channels, uint32_t(channelMask), uint32_t(stride),
                     static_cast<const void*>(declaration), uint32_t(maxVertices), uint32_t(maxIndices), topology);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->BeginDynamicBatching(channels, channelMask, stride, RealDeclaration(declaration), maxVertices,
                                           maxIndices, topology);
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                       unsigned firstVertex, unsigned vertexCount, const unsigned short* indices,
                                       unsigned indexCount, GfxTransformVerticesFlags flags)
{
    CLIENT_OP(DynamicBatchMesh, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DynamicBatchMesh, matrix, vertices, uint32_t(firstVertex), uint32_t(vertexCount),
                     static_cast<const void*>(indices), uint32_t(indexCount), flags);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
}

void GfxDeviceClient::EndDynamicBatching(TransformType type)
{
    CLIENT_OP(EndDynamicBatching, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_EndDynamicBatching, type);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndDynamicBatching(type);
}

void GfxDeviceClient::AddBatchingStats(int primitives, int vertices, int objects)
{
    CLIENT_OP(AddBatchingStats, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_AddBatchingStats, int32_t(primitives), int32_t(vertices), int32_t(objects));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->AddBatchingStats(primitives, vertices, objects);
}

void GfxDeviceClient::AddSetPassStat()
{
    CLIENT_OP(AddSetPassStat, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_AddSetPassStat);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->AddSetPassStat();
}

// [SECTION] Shared data release
void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    CLIENT_OP(ReleaseSharedMeshData, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ReleaseSharedMeshData, static_cast<const void*>(data));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ReleaseSharedMeshData(data);
    else
        GfxDevice::ReleaseSharedMeshData(data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    CLIENT_OP(ReleaseSharedTextureData, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ReleaseSharedTextureData, static_cast<const void*>(data));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ReleaseSharedTextureData(data);
    else
        GfxDevice::ReleaseSharedTextureData(data);
}

void GfxDeviceClient::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg)
{
    CLIENT_OP(ReleaseAsyncCommandHeader, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ReleaseAsyncCommandHeader, static_cast<const void*>(arg));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ReleaseAsyncCommandHeader(arg);
    else
        GfxDevice::ReleaseAsyncCommandHeader(arg);
}

// [SECTION] GPU skinning
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    CLIENT_OP(CreateGPUSkinPoseBuffer, T);
    ThreadedGPUSkinPoseBuffer* record = new ThreadedGPUSkinPoseBuffer();
    if (serialize)
    {
        WriteCommand(kGfxCmd_CreateGPUSkinPoseBuffer, static_cast<const void*>(record));
        return record;
    }
    if (m_RealDevice)
        record->realPoses = m_RealDevice->CreateGPUSkinPoseBuffer();
    return record;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    CLIENT_OP(DeleteGPUSkinPoseBuffer, T);
    if (!buffer)
        return;
    ThreadedGPUSkinPoseBuffer* record = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DeleteGPUSkinPoseBuffer, static_cast<const void*>(record));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DeleteGPUSkinPoseBuffer(record->realPoses);
    delete record;
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    CLIENT_OP(UpdateSkinPoseBuffer, T);
    if (!buffer)
        return;
    ThreadedGPUSkinPoseBuffer* record = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    record->boneCount = boneCount;
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_UpdateSkinPoseBuffer));
        Put(static_cast<const void*>(record));
        Put(int32_t(boneCount < 0 ? 0 : boneCount));
        WriteBufferData(poses, uint32_t(boneCount < 0 ? 0 : boneCount) * uint32_t(sizeof(Matrix4x4f)), false);
        EndCommand(kGfxCmd_UpdateSkinPoseBuffer);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UpdateSkinPoseBuffer(record->realPoses, poses, boneCount);
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poses,
                                GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask,
                                bool lastThisFrame)
{
    CLIENT_OP(SkinOnGPU, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SkinOnGPU, source, static_cast<const void*>(skinBuffer), static_cast<const void*>(poses),
                     static_cast<const void*>(destination), int32_t(vertexCount), int32_t(bonesPerVertex),
                     uint32_t(channelMask), lastThisFrame);
        return;
    }
    if (!m_RealDevice)
        return;
    VertexStreamSource realSource;
    realSource.buffer = RealBuffer(source.buffer);
    realSource.stride = source.stride;
    GPUSkinPoseBuffer* realPoses = poses ? static_cast<ThreadedGPUSkinPoseBuffer*>(poses)->realPoses : nullptr;
    m_RealDevice->SkinOnGPU(realSource, RealBuffer(skinBuffer), realPoses, RealBuffer(destination), vertexCount,
                            bonesPerVertex, channelMask, lastThisFrame);
}

// [SECTION] Render targets
void GfxDeviceClient::SetUsage(RenderSurfaceBase* surface, uint32_t usage)
{
    if (surface)
        static_cast<ClientDeviceRenderSurface*>(surface)->usage = usage;
}

void GfxDeviceClient::ClearBackBufferUsage()
{
    SetUsage(m_BackBufferColor, kClientSurfaceUnused);
    SetUsage(m_BackBufferDepth, kClientSurfaceUnused);
}

void GfxDeviceClient::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    CLIENT_OP(SetRenderTargets, S);
    const int count = std::clamp(int(setup.colorCount), 0, int(kMaxSupportedRenderTargets));
    if (StatsRunning())
    {
        auto inNewSetup = [&](const RenderSurfaceBase* surface) {
            if (surface == setup.depth.object)
                return true;
            for (int i = 0; i < count; ++i)
                if (setup.color[i].object == surface)
                    return true;
            return false;
        };
        auto retire = [&](RenderSurfaceBase* surface) {
            if (surface && !inNewSetup(surface) && static_cast<ClientDeviceRenderSurface*>(surface)->usage != 0)
                SetUsage(surface, kClientSurfaceResolveNeeded);
        };
        for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
            retire(m_ActiveColorSurfaces[i]);
        retire(m_ActiveDepthSurface);
    }
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColorSurfaces[i] = i < count ? setup.color[i].object : nullptr;
    m_ActiveDepthSurface = setup.depth.object;
    m_ActiveColorCount = setup.colorCount;
    m_ClientTargetWord = setup.cubemapFace;

    const RenderSurfaceBase* color0 = m_ActiveColorSurfaces[0];
    const RenderSurfaceBase* depth = m_ActiveDepthSurface;
    if (color0 && !color0->backBuffer && depth && (color0->width != depth->width || color0->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (serialize)
    {
        WriteCommand(kGfxCmd_SetRenderTargets, setup);
        return;
    }
    if (!m_RealDevice)
        return;
    const GfxRenderTargetSetup real = RealTargetSetup(setup, m_RealDevice->GetBackBufferColorSurface(),
                                                      m_RealDevice->GetBackBufferDepthSurface());
    m_RealDevice->SetRenderTargets(real);
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                             int depth, TextureDimension dim,
                                                             RenderTextureFormat format, unsigned flags)
{
    CLIENT_OP(CreateRenderColorSurface, B);
    return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, flags);
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                             TextureDimension dim, DepthBufferFormat format,
                                                             unsigned flags)
{
    CLIENT_OP(CreateRenderDepthSurface, B);
    return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dim, format, flags);
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    CLIENT_OP(DestroyRenderSurface, B);
    GfxDevice::DestroyRenderSurface(surface);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    CLIENT_OP(ResolveColorSurface, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ResolveColorSurface, static_cast<const void*>(source.object), static_cast<const void*>(destination.object));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ResolveColorSurface(RealHandle(source), RealHandle(destination));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    CLIENT_OP(ResolveDepthIntoTexture, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ResolveDepthIntoTexture, static_cast<const void*>(color.object), static_cast<const void*>(depth.object));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ResolveDepthIntoTexture(RealHandle(color), RealHandle(depth));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    CLIENT_OP(DiscardContents, S);
    if (!surface.IsValid())
        return;
    SetUsage(surface.object, kClientSurfaceUnused);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DiscardContents, static_cast<const void*>(surface.object));
        return;
    }
    if (m_RealDevice)
    {
        RenderSurfaceHandle real = RealHandle(surface);
        m_RealDevice->DiscardContents(real);
    }
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    CLIENT_OP(IgnoreNextUnresolveOnCurrentRenderTarget, L);
    for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
        SetUsage(m_ActiveColorSurfaces[i], kClientSurfaceUnused);
    SetUsage(m_ActiveDepthSurface, kClientSurfaceUnused);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface)
{
    CLIENT_OP(IgnoreNextUnresolveOnRS, L);
    SetUsage(surface.object, kClientSurfaceUnused);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    CLIENT_OP(GetActiveRenderColorSurface, L);
    return index >= 0 && index < kMaxSupportedRenderTargets ? RenderSurfaceHandle(m_ActiveColorSurfaces[index])
                                                            : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    CLIENT_OP(GetActiveRenderDepthSurface, L);
    return RenderSurfaceHandle(m_ActiveDepthSurface);
}

int GfxDeviceClient::GetActiveRenderTargetCount() const
{
    CLIENT_OP(GetActiveRenderTargetCount, L);
    return m_ActiveColorCount;
}

int GfxDeviceClient::GetActiveRenderSurfaceWidth() const
{
    CLIENT_OP(GetActiveRenderSurfaceWidth, L);
    return m_ActiveColorSurfaces[0] ? m_ActiveColorSurfaces[0]->width : 0;
}

int GfxDeviceClient::GetActiveRenderSurfaceHeight() const
{
    CLIENT_OP(GetActiveRenderSurfaceHeight, L);
    return m_ActiveColorSurfaces[0] ? m_ActiveColorSurfaces[0]->height : 0;
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferColorSurface()
{
    CLIENT_OP(GetBackBufferColorSurface, B);
    return GfxDevice::GetBackBufferColorSurface();
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferDepthSurface()
{
    CLIENT_OP(GetBackBufferDepthSurface, B);
    return GfxDevice::GetBackBufferDepthSurface();
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    CLIENT_OP(SetBackBufferColorDepthSurface, S);
    if (serialize)
        WriteCommand(kGfxCmd_SetBackBufferColorDepthSurface, static_cast<const void*>(color),
                     static_cast<const void*>(depth));
    else if (m_RealDevice)
        m_RealDevice->SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth));
    // The base operation on the client's own records; the real device updated its records itself,
    // so no description copy is forwarded (it would clear the real records' back-buffer flag).
    auto adopt = [](RenderSurfaceBase* record, const RenderSurfaceBase* source) {
        if (!record || !source)
            return;
        // The source's real object is not read: a render thread may be filling it in.
        ClientDeviceRenderSurface* target = static_cast<ClientDeviceRenderSurface*>(record);
        static_cast<RenderSurfaceBase&>(*target) = *source;
        target->usage = static_cast<const ClientDeviceRenderSurface*>(source)->usage;
        target->backBuffer = true;
    };
    adopt(m_BackBufferColor, color);
    adopt(m_BackBufferDepth, depth);
}

// [SECTION] Render surfaces
ClientDeviceRenderSurface* GfxDeviceClient::NewSurfaceRecord(bool colorSurface)
{
    void* memory = malloc_internal(sizeof(ClientDeviceRenderSurface), 16, kMemGfxDevice, 0, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(ClientDeviceRenderSurface));
    ClientDeviceRenderSurface* record = new (memory) ClientDeviceRenderSurface;
    record->samples = 1;
    record->dim = kTexDim2D;
    record->colorSurface = colorSurface;
    return record;
}

void GfxDeviceClient::FreeSurfaceRecord(ClientDeviceRenderSurface* record)
{
    if (record)
        free_alloc_internal(record, kMemGfxDevice);
}

size_t GfxDeviceClient::RenderSurfaceStructMemorySize(bool)
{
    CLIENT_OP(RenderSurfaceStructMemorySize, L);
    return sizeof(ClientDeviceRenderSurface);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    CLIENT_OP(AllocRenderSurface, S);
    ClientDeviceRenderSurface* record = NewSurfaceRecord(colorSurface);
    if (serialize)
    {
        WriteCommand(kGfxCmd_AllocRenderSurface, static_cast<const void*>(record), colorSurface);
        return record;
    }
    if (m_RealDevice)
        record->realSurface = m_RealDevice->AllocRenderSurface(colorSurface);
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    CLIENT_OP(DeallocRenderSurface, S);
    if (!surface)
        return;
    if (serialize)
    {
        WriteCommand(kGfxCmd_DeallocRenderSurface, static_cast<const void*>(surface));
        return;
    }
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface);
    if (m_RealDevice && record->realSurface)
        m_RealDevice->DeallocRenderSurface(record->realSurface);
    FreeSurfaceRecord(record);
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    CLIENT_OP(CreateColorRenderSurfacePlatform, S);
    if (serialize)
    {
        // The description travels by value: the record's load and store actions change on this
        // thread while the worker makes the surface.
        WriteCommand(kGfxCmd_CreateColorRenderSurfacePlatform, static_cast<const void*>(surface), int32_t(format),
                     *static_cast<const RenderSurfaceBase*>(surface));
        return true;
    }
    RenderSurfaceBase* real = RealSurface(surface);
    if (!m_RealDevice || !real)
        return false;
    *real = *static_cast<RenderSurfaceBase*>(surface);
    return m_RealDevice->CreateColorRenderSurfacePlatform(real, format);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    CLIENT_OP(CreateDepthRenderSurfacePlatform, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_CreateDepthRenderSurfacePlatform, static_cast<const void*>(surface), int32_t(format),
                     *static_cast<const RenderSurfaceBase*>(surface));
        return true;
    }
    RenderSurfaceBase* real = RealSurface(surface);
    if (!m_RealDevice || !real)
        return false;
    *real = *static_cast<RenderSurfaceBase*>(surface);
    return m_RealDevice->CreateDepthRenderSurfacePlatform(real, format);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    CLIENT_OP(DestroyRenderSurfacePlatform, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DestroyRenderSurfacePlatform, static_cast<const void*>(surface));
        return;
    }
    if (m_RealDevice && RealSurface(surface))
        m_RealDevice->DestroyRenderSurfacePlatform(RealSurface(surface));
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    CLIENT_OP(CopyRenderSurfaceDesc, S);
    if (!destination || !source)
        return;
    ClientDeviceRenderSurface* dst = static_cast<ClientDeviceRenderSurface*>(destination);
    const ClientDeviceRenderSurface* src = static_cast<const ClientDeviceRenderSurface*>(source);
    RenderSurfaceBase* keep = dst->realSurface;
    *dst = *src;
    dst->realSurface = keep;
    if (serialize)
    {
        WriteCommand(kGfxCmd_CopyRenderSurfaceDesc, static_cast<const void*>(destination), static_cast<const void*>(source));
        return;
    }
    if (m_RealDevice && keep && src->realSurface)
        m_RealDevice->CopyRenderSurfaceDesc(keep, src->realSurface);
}

bool GfxDeviceClient::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                                DepthBufferFormat depth)
{
    CLIENT_OP(IsRenderTargetConfigValid, D);
    return m_RealDevice ? m_RealDevice->IsRenderTargetConfigValid(width, height, color, depth)
                        : GfxDevice::IsRenderTargetConfigValid(width, height, color, depth);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask)
{
    CLIENT_OP(SetSurfaceFlags, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetSurfaceFlags, static_cast<const void*>(surface.object), uint32_t(flags), uint32_t(mask));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetSurfaceFlags(RealHandle(surface), flags, mask);
}

// [SECTION] Texture ids and uploads
TextureID GfxDeviceClient::CreateTextureID()
{
    CLIENT_OP(CreateTextureID, B);
    return GfxDevice::CreateTextureID();
}

void GfxDeviceClient::FreeTextureID(TextureID texture)
{
    CLIENT_OP(FreeTextureID, B);
    GfxDevice::FreeTextureID(texture);
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim)
{
    CLIENT_OP(RegisterNativeTexture, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_RegisterNativeTexture, texture, reinterpret_cast<const void*>(native), dim, uint32_t(0));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->RegisterNativeTexture(texture, native, dim);
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    CLIENT_OP(UnregisterNativeTexture, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_UnregisterNativeTexture, texture);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UnregisterNativeTexture(texture);
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags,
                                      TextureUsageMode usage, TextureColorSpace colorSpace)
{
    CLIENT_OP(UploadTexture2D, U);
    if (serialize)
    {
        MarkRecordFailed();
        const uint32_t size = uint32_t(dataSize < 0 ? 0 : dataSize);
        Put(uint32_t(kGfxCmd_UploadTexture2D));
        for (int32_t value : {int32_t(texture), int32_t(dim), int32_t(size), int32_t(width), int32_t(height),
                              int32_t(format), int32_t(mipCount), int32_t(uploadFlags), int32_t(usage),
                              int32_t(colorSpace)})
            Put(value);
        WriteBufferData(data, size, (uploadFlags & 1) != 0);
        EndCommand(kGfxCmd_UploadTexture2D);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                      usage, colorSpace);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    CLIENT_OP(UploadTextureSubData2D, U);
    if (serialize)
    {
        MarkRecordFailed();
        const uint32_t size = uint32_t(dataSize < 0 ? 0 : dataSize);
        Put(uint32_t(kGfxCmd_UploadTextureSubData2D));
        for (int32_t value : {int32_t(texture), int32_t(size), int32_t(mipLevel), int32_t(x), int32_t(y),
                              int32_t(width), int32_t(height), int32_t(format), int32_t(colorSpace)})
            Put(value);
        WriteBufferData(data, size, false);
        EndCommand(kGfxCmd_UploadTextureSubData2D);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                             colorSpace);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, unsigned uploadFlags,
                                        TextureColorSpace colorSpace)
{
    CLIENT_OP(UploadTextureCube, U);
    if (serialize)
    {
        MarkRecordFailed();
        const uint32_t bytes = uint32_t(dataSize < 0 ? 0 : dataSize);
        Put(uint32_t(kGfxCmd_UploadTextureCube));
        for (int32_t value : {int32_t(texture), int32_t(bytes), int32_t(faceDataSize), int32_t(size),
                              int32_t(format), int32_t(mipCount), int32_t(uploadFlags), int32_t(colorSpace)})
            Put(value);
        WriteBufferData(data, bytes, (uploadFlags & 1) != 0);
        EndCommand(kGfxCmd_UploadTextureCube);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                        colorSpace);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width,
                                      int height, int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    CLIENT_OP(UploadTexture3D, U);
    if (serialize)
    {
        MarkRecordFailed();
        const uint32_t size = uint32_t(dataSize < 0 ? 0 : dataSize);
        Put(uint32_t(kGfxCmd_UploadTexture3D));
        for (int32_t value : {int32_t(texture), int32_t(size), int32_t(width), int32_t(height), int32_t(depth),
                              int32_t(format), int32_t(mipCount), int32_t(uploadFlags)})
            Put(value);
        WriteBufferData(data, size, (uploadFlags & 1) != 0);
        EndCommand(kGfxCmd_UploadTexture3D);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    CLIENT_OP(DeleteTexture, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DeleteTexture, texture);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DeleteTexture(texture);
}

std::pair<int, int> GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height,
                                                         TextureFormat format, int mipCount,
                                                         TextureColorSpace colorSpace)
{
    CLIENT_OP(CreateSparseTexture, S);
    if (serialize)
    {
        MarkRecordFailed();
        std::pair<int, int> result(1, 1);
        WriteCommand(kGfxCmd_CreateSparseTexture, texture, int32_t(width), int32_t(height), format, int32_t(mipCount),
                     colorSpace, static_cast<void*>(&result));
        return result;
    }
    return m_RealDevice ? m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace)
                        : std::pair<int, int>(1, 1);
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip,
                                              const unsigned char* data, int dataSize, int rowBytes)
{
    CLIENT_OP(UploadSparseTextureTile, S);
    if (serialize)
    {
        MarkRecordFailed();
        const uint32_t size = uint32_t(data && dataSize > 0 ? dataSize : 0);
        Put(uint32_t(kGfxCmd_UploadSparseTextureTile));
        for (int32_t value : {int32_t(texture), int32_t(tileX), int32_t(tileY), int32_t(mip), int32_t(size),
                              int32_t(rowBytes)})
            Put(value);
        if (size)
            WriteBufferData(data, size, false);
        EndCommand(kGfxCmd_UploadSparseTextureTile);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowBytes);
}

// [SECTION] Frames
GfxDevice::PresentMode GfxDeviceClient::GetPresentMode()
{
    CLIENT_OP(GetPresentMode, L);
    if (m_Threaded)
        return kPresentAfterDraw;
    return m_RealDevice ? m_RealDevice->GetPresentMode() : kPresentBeforeUpdate;
}

// How long BeginFrame looks for the present it waits for before it sleeps: the render thread
// usually presents within a fraction of a frame, and a sleep costs a wake-up of about as long.
static const uint32_t kPresentSpinNanoseconds = 200000;

void GfxDeviceClient::BeginFrame()
{
    CLIENT_OP(BeginFrame, S);
    m_InsideFrame = true;
    if (serialize)
    {
        // One presented frame stays in flight: the main thread records the next frame while the
        // render thread performs the last one, and waits only for the present before that.
        if (m_PresentPending)
        {
            m_PresentPending = false;
            for (; m_SignalledPresents > kPresentsInFlight; --m_SignalledPresents)
                if (m_Worker)
                    m_Worker->WaitForEvent(GfxDeviceWorker::kEventPresent, kPresentSpinNanoseconds);
        }
        WriteCommand(kGfxCmd_BeginFrame);
    }
    else if (m_RealDevice)
        m_RealDevice->BeginFrame();
    if (m_RealDevice)
        m_CurrentGPU = m_RealDevice->GetCurrentGPU();
}

void GfxDeviceClient::EndFrame()
{
    CLIENT_OP(EndFrame, S);
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (serialize)
    {
        WriteCommand(kGfxCmd_EndFrame);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndFrame();
}

void GfxDeviceClient::PresentFrame()
{
    CLIENT_OP(PresentFrame, S);
    ClearBackBufferUsage();
    if (serialize)
    {
        WritePresent(nullptr);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->PresentFrame();
}

void GfxDeviceClient::PresentFrame(const ChannelAssigns* channels)
{
    CLIENT_OP(PresentFrameWithAssigns, S);
    ClearBackBufferUsage();
    if (serialize)
    {
        WritePresent(channels);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->PresentFrame(channels);
}

void GfxDeviceClient::SwapDynamicVBOBuffers(unsigned frame)
{
    CLIENT_OP(SwapDynamicVBOBuffers, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SwapDynamicVBOBuffers, uint32_t(frame));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SwapDynamicVBOBuffers(frame);
}

bool GfxDeviceClient::IsValidState()
{
    CLIENT_OP(IsValidState, D);
    return m_RealDevice ? m_RealDevice->IsValidState() : true;
}

bool GfxDeviceClient::HandleInvalidState()
{
    CLIENT_OP(HandleInvalidState, D);
    if (!m_RealDevice || m_RealDevice->IsValidState())
        return true;
    EndGeometryJobFrame();
    const bool insideFrame = m_InsideFrame;
    if (insideFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (insideFrame && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::ResetDynamicResources()
{
    CLIENT_OP(ResetDynamicResources, D);
    if (m_RealDevice)
        m_RealDevice->ResetDynamicResources();
}

void GfxDeviceClient::FinishRendering()
{
    CLIENT_OP(FinishRendering, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_FinishRendering);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->FinishRendering();
}

// [SECTION] Fences and thread ownership
uint32_t GfxDeviceClient::InsertCPUFence()
{
    CLIENT_OP(InsertCPUFence, T);
    if (serialize)
    {
        WriteCommand(kGfxCmd_InsertCPUFence);
        return ++m_CurrentCPUFence;
    }
    return m_RealDevice ? m_RealDevice->InsertCPUFence() : 0;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    CLIENT_OP(GetNextCPUFence, L);
    return m_Threaded ? m_CurrentCPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(unsigned fence)
{
    CLIENT_OP(WaitOnCPUFence, T);
    if (serialize)
    {
        if (int32_t(fence - m_CurrentCPUFence) > 0)
        {
            ErrorString("CPU fence is invalid or very old!");
            return;
        }
        m_Contexts[0].commandQueue->WriteSubmitData();
        if (m_Worker)
            m_Worker->WaitOnCPUFence(fence);
        else if (m_PublishHook)
            m_PublishHook();
        return;
    }
    if (m_RealDevice)
        m_RealDevice->WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    CLIENT_OP(AcquireThreadOwnership, T);
    ++m_OwnershipDepth;
    if (serialize)
    {
        // The worker gives the real device up; until the matching release this thread uses it.
        if (m_OwnershipDepth == 1)
        {
            ThreadedStreamBuffer* queue = std::exchange(m_CurrentCommandQueue, m_Contexts[0].commandQueue);
            WriteCommand(kGfxCmd_AcquireThreadOwnership);
            m_CurrentCommandQueue = queue;
            if (m_RealDevice)
                m_RealDevice->AcquireThreadOwnership();
            if (m_OwnedWorker)
                SetRealGfxDeviceThreadOwnership();
            m_Serialize = false;
        }
        return;
    }
    // Without a render thread the real device stays with this thread: its context is never given up.
    if (m_RealDevice && m_Threaded)
        m_RealDevice->AcquireThreadOwnership();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    CLIENT_OP(ReleaseThreadOwnership, T);
    const bool owned = m_OwnershipDepth > 0;
    if (owned)
        --m_OwnershipDepth;
    if (serialize)
    {
        if (owned && m_OwnershipDepth == 0)
        {
            if (m_RealDevice)
                m_RealDevice->ReleaseThreadOwnership();
            m_Serialize = true;
            ThreadedStreamBuffer* queue = std::exchange(m_CurrentCommandQueue, m_Contexts[0].commandQueue);
            WriteCommand(kGfxCmd_ReleaseThreadOwnership);
            m_CurrentCommandQueue = queue;
        }
        return;
    }
    if (m_RealDevice && m_Threaded)
        m_RealDevice->ReleaseThreadOwnership();
}

// [SECTION] Immediate mode
void GfxDeviceClient::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape)
{
    CLIENT_OP(ImmediateShape, B);
    GfxDevice::ImmediateShape(x, y, z, size, shape);
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    CLIENT_OP(ImmediateVertex, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateVertex, x, y, z);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateVertex(x, y, z);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    CLIENT_OP(ImmediateNormal, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateNormal, x, y, z);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateNormal(x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    CLIENT_OP(ImmediateColor, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateColor, r, g, b, a);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    CLIENT_OP(ImmediateTexCoordAll, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateTexCoordAll, x, y, z);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateTexCoordAll(x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    CLIENT_OP(ImmediateTexCoord, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateTexCoord, int32_t(unit), x, y, z);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    CLIENT_OP(ImmediateBegin, S);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_ImmediateBegin));
        Put(type);
        Put(uint32_t(channels ? 1 : 0));
        if (channels)
            Put(*channels);
        EndCommand(kGfxCmd_ImmediateBegin);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateBegin(type, channels);
}

void GfxDeviceClient::ImmediateEnd()
{
    CLIENT_OP(ImmediateEnd, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_ImmediateEnd);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ImmediateEnd();
}

// [SECTION] Read-back
bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba)
{
    CLIENT_OP(CaptureScreenshot, S);
    if (serialize)
    {
        bool result = false;
        WriteCommand(kGfxCmd_CaptureScreenshot, int32_t(x), int32_t(y), int32_t(width), int32_t(height),
                     static_cast<void*>(rgba), static_cast<void*>(&result));
        return result;
    }
    return m_RealDevice && m_RealDevice->CaptureScreenshot(x, y, width, height, rgba);
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    CLIENT_OP(ReadbackImage, S);
    if (serialize)
    {
        bool result = false;
        WriteCommand(kGfxCmd_ReadbackImage, static_cast<void*>(&image), int32_t(left), int32_t(bottom), int32_t(width),
                     int32_t(height), int32_t(destX), int32_t(destY), static_cast<void*>(&result));
        return result;
    }
    return m_RealDevice && m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    CLIENT_OP(GrabIntoRenderTexture, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_GrabIntoRenderTexture, static_cast<const void*>(color.object),
                     static_cast<const void*>(depth.object), int32_t(x), int32_t(y), int32_t(width), int32_t(height));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->GrabIntoRenderTexture(RealHandle(color), RealHandle(depth), x, y, width, height);
}

// [SECTION] Draw calls and contexts
void GfxDeviceClient::BeforeDrawCall()
{
    CLIENT_OP(BeforeDrawCall, L);
    if (!StatsRunning())
        return;
    for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
        SetUsage(m_ActiveColorSurfaces[i], kClientSurfaceDrawn);
    SetUsage(m_ActiveDepthSurface, kClientSurfaceDrawn);
}

void GfxDeviceClient::AfterDrawCall()
{
    CLIENT_OP(AfterDrawCall, B);
    GfxDevice::AfterDrawCall();
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    CLIENT_OP(SetActiveContext, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetActiveContext, context);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetActiveContext(context);
}

// [SECTION] Statistics
void GfxDeviceClient::ResetFrameStats()
{
    CLIENT_OP(ResetFrameStats, S);
    m_Stats.ResetClientStats();
    if (serialize)
    {
        WriteCommand(kGfxCmd_ResetFrameStats);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    CLIENT_OP(BeginFrameStats, S);
    m_Stats.BeginFrameStats();
    ClearBackBufferUsage();
    if (serialize)
    {
        m_CurrentCommandQueue->ResetWriterWaitTime();
        WriteCommand(kGfxCmd_BeginFrameStats);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    CLIENT_OP(EndFrameStats, S);
    m_Stats.EndClientFrameStats();
    if (serialize)
    {
        // Time blocked on a full ring is not the main thread's frame work.
        m_Stats.SubtractClientFrameTime(float(m_CurrentCommandQueue->GetWriterWaitTime()));
        WriteCommand(kGfxCmd_EndFrameStats);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SaveDrawStats()
{
    CLIENT_OP(SaveDrawStats, S);
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SaveDrawStats);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SaveDrawStats();
}

void GfxDeviceClient::RestoreDrawStats()
{
    CLIENT_OP(RestoreDrawStats, S);
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
    if (serialize)
    {
        WriteCommand(kGfxCmd_RestoreDrawStats);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->RestoreDrawStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    CLIENT_OP(SynchronizeStats, T);
    if (serialize)
    {
        // The render thread's statistics as of the previous synchronisation.
        if (m_Worker)
            m_Stats.CopyAllDrawStats(m_Worker->GetLastFrameStats());
        WriteCommand(kGfxCmd_SynchronizeStats);
        return;
    }
    if (m_RealDevice)
        m_Stats.CopyAllDrawStats(m_RealDevice->GetFrameStats());
}

// [SECTION] Depth bias, debug names, reload
void GfxDeviceClient::SetGlobalDepthBias(float factor, float units)
{
    CLIENT_OP(SetGlobalDepthBias, S);
    GfxDevice::SetGlobalDepthBias(factor, units);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetGlobalDepthBias, factor, units);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetGlobalDepthBias(factor, units);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    CLIENT_OP(SetTextureName, S);
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_SetTextureName));
        Put(texture);
        GfxStreamPutName(*m_CurrentCommandQueue, name);
        EndCommand(kGfxCmd_SetTextureName);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetTextureName(texture, name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    CLIENT_OP(SetRenderSurfaceName, S);
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_SetRenderSurfaceName));
        Put(static_cast<const void*>(surface));
        GfxStreamPutName(*m_CurrentCommandQueue, name);
        EndCommand(kGfxCmd_SetRenderSurfaceName);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetRenderSurfaceName(RealSurface(surface), name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    CLIENT_OP(SetBufferName, S);
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_SetBufferName));
        Put(static_cast<const void*>(buffer));
        GfxStreamPutName(*m_CurrentCommandQueue, name);
        EndCommand(kGfxCmd_SetBufferName);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetBufferName(RealBuffer(buffer), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    CLIENT_OP(SetGpuProgramName, S);
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_SetGpuProgramName));
        Put(static_cast<const void*>(program));
        GfxStreamPutName(*m_CurrentCommandQueue, name);
        EndCommand(kGfxCmd_SetGpuProgramName);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetGpuProgramName(program, name);
}

void GfxDeviceClient::ReloadResources() { CLIENT_OP(ReloadResources, L); }

// Wakes a render thread waiting for commands (publishing signals the reader); without a command
// stream there is none.
void GfxDeviceClient::WakeRenderThread()
{
    CLIENT_OP(WakeRenderThread, L);
    if (m_Threaded && m_CurrentCommandQueue)
        m_CurrentCommandQueue->WriteSubmitData();
}

// [SECTION] Formats and native objects
RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat() const
{
    CLIENT_OP(GetDefaultRTFormat, D);
    return m_RealDevice ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    CLIENT_OP(GetDefaultHDRRTFormat, D);
    return m_RealDevice ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    CLIENT_OP(GetNativeGfxDevice, D);
    if (!m_RealDevice)
        return nullptr;
    AcquireThreadOwnership();
    void* native = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return native;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    CLIENT_OP(GetNativeTexturePointer, D);
    if (!m_RealDevice)
        return 0;
    AcquireThreadOwnership();
    const intptr_t native = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return native;
}

// [SECTION] Plugin markers
void GfxDeviceClient::InsertCustomMarker(int eventId)
{
    CLIENT_OP(InsertCustomMarker, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_InsertCustomMarker, int32_t(eventId));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->InsertCustomMarker(eventId);
}

void GfxDeviceClient::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    CLIENT_OP(InsertCustomMarkerCallback, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_InsertCustomMarkerCallback, callback, int32_t(eventId));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->InsertCustomMarkerCallback(callback, eventId);
}

// [SECTION] Compute
ComputeBufferID GfxDeviceClient::CreateComputeBufferID()
{
    CLIENT_OP(CreateComputeBufferID, B);
    return GfxDevice::CreateComputeBufferID();
}

void GfxDeviceClient::FreeComputeBufferID(ComputeBufferID buffer)
{
    CLIENT_OP(FreeComputeBufferID, B);
    GfxDevice::FreeComputeBufferID(buffer);
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size)
{
    CLIENT_OP(SetComputeBufferData, S);
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_SetComputeBufferData));
        Put(buffer);
        Put(uint32_t(data ? size : 0));
        m_CurrentCommandQueue->WriteStreamingData(data, uint32_t(data ? size : 0), 4, kStreamChunk);
        EndCommand(kGfxCmd_SetComputeBufferData);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetComputeBufferData(buffer, data, size);
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size)
{
    CLIENT_OP(GetComputeBufferData, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_GetComputeBufferData, buffer, uint32_t(size), destination);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->GetComputeBufferData(buffer, destination, size);
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset)
{
    CLIENT_OP(CopyComputeBufferCount, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_CopyComputeBufferCount, source, destination, uint32_t(offset));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->CopyComputeBufferCount(source, destination, offset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    CLIENT_OP(SetRandomWriteTargetTexture, S);
    m_RandomWriteTargetSet = true;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetRandomWriteTargetTexture, int32_t(index), texture);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    CLIENT_OP(SetRandomWriteTargetBuffer, S);
    m_RandomWriteTargetSet = true;
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer, int32_t(index), buffer);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    CLIENT_OP(ClearRandomWriteTargets, S);
    m_RandomWriteTargetSet = false;
    if (serialize)
    {
        WriteCommand(kGfxCmd_ClearRandomWriteTargets);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->ClearRandomWriteTargets();
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    CLIENT_OP(HasActiveRandomWriteTarget, L);
    return GetGraphicsCaps().hasComputeShader && m_RandomWriteTargetSet;
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const unsigned char* code, size_t size)
{
    CLIENT_OP(CreateComputeProgram, S);
    ClientComputeProgramCell* cell =
        new (malloc_internal(sizeof(ClientComputeProgramCell), alignof(ClientComputeProgramCell), kMemGfxThread, 0,
                             __FILE__, __LINE__)) ClientComputeProgramCell();
    if (serialize)
    {
        MarkRecordFailed();
        Put(uint32_t(kGfxCmd_CreateComputeProgram));
        Put(static_cast<const void*>(cell));
        Put(uint32_t(code ? size : 0));
        m_CurrentCommandQueue->WriteStreamingData(code, uint32_t(code ? size : 0), 4, kStreamChunk);
        EndCommand(kGfxCmd_CreateComputeProgram);
        ComputeProgramHandle handle;
        handle.object = cell;
        return handle;
    }
    if (m_RealDevice)
        cell->realProgram = m_RealDevice->CreateComputeProgram(code, size);
    ComputeProgramHandle handle;
    handle.object = cell;
    return handle;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    CLIENT_OP(DestroyComputeProgram, S);
    if (!program.IsValid())
        return;
    ClientComputeProgramCell* cell = static_cast<ClientComputeProgramCell*>(program.object);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DestroyComputeProgram, static_cast<const void*>(cell));
        program.object = nullptr;
        return;
    }
    if (m_RealDevice && cell->realProgram.IsValid())
        m_RealDevice->DestroyComputeProgram(cell->realProgram);
    cell->~ClientComputeProgramCell();
    free_alloc_internal(cell, kMemGfxThread);
    program.object = nullptr;
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle program)
{
    CLIENT_OP(ResolveComputeProgramResources, S);
    if (serialize)
    {
        if (program.IsValid())
            WriteCommand(kGfxCmd_ResolveComputeProgramResources, program.object);
        return;
    }
    if (m_RealDevice && program.IsValid())
        m_RealDevice->ResolveComputeProgramResources(RealProgram(program));
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out)
{
    CLIENT_OP(CreateComputeConstantBuffers, S);
    if (!out || !sizes)
        return;
    if (serialize)
    {
        const unsigned cells = std::min(count, kMaxConstantBuffers);
        Put(uint32_t(kGfxCmd_CreateComputeConstantBuffers));
        Put(uint32_t(cells));
        for (unsigned i = 0; i < cells; ++i)
        {
            ClientConstantBufferCell* cell =
                new (malloc_internal(sizeof(ClientConstantBufferCell), alignof(ClientConstantBufferCell),
                                     kMemGfxThread, 0, __FILE__, __LINE__)) ClientConstantBufferCell();
            cell->size = sizes[i];
            out[i].object = cell;
            Put(static_cast<const void*>(cell));
        }
        EndCommand(kGfxCmd_CreateComputeConstantBuffers);
        return;
    }
    std::vector<ConstantBufferHandle> real(count);
    if (m_RealDevice)
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, real.data());
    for (unsigned i = 0; i < count; ++i)
    {
        ClientConstantBufferCell* cell =
            new (malloc_internal(sizeof(ClientConstantBufferCell), alignof(ClientConstantBufferCell), kMemGfxThread,
                                 0, __FILE__, __LINE__)) ClientConstantBufferCell();
        cell->size = sizes[i];
        cell->realBuffer = real[i];
        out[i].object = cell;
    }
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers)
{
    CLIENT_OP(DestroyComputeConstantBuffers, S);
    if (!buffers)
        return;
    if (serialize)
    {
        const unsigned cells = std::min(count, kMaxConstantBuffers);
        Put(uint32_t(kGfxCmd_DestroyComputeConstantBuffers));
        Put(uint32_t(cells));
        for (unsigned i = 0; i < cells; ++i)
        {
            Put(buffers[i].object);
            buffers[i].object = nullptr;
        }
        EndCommand(kGfxCmd_DestroyComputeConstantBuffers);
        return;
    }
    std::vector<ConstantBufferHandle> real = RealConstantBuffers(count, buffers);
    if (m_RealDevice)
        m_RealDevice->DestroyComputeConstantBuffers(count, real.data());
    for (unsigned i = 0; i < count; ++i)
    {
        if (!buffers[i].object)
            continue;
        ClientConstantBufferCell* cell = static_cast<ClientConstantBufferCell*>(buffers[i].object);
        cell->~ClientConstantBufferCell();
        free_alloc_internal(cell, kMemGfxThread);
        buffers[i].object = nullptr;
    }
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, unsigned flags)
{
    CLIENT_OP(CreateComputeBuffer, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_CreateComputeBuffer, buffer, uint32_t(count), uint32_t(stride), uint32_t(flags));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->CreateComputeBuffer(buffer, count, stride, flags);
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID buffer)
{
    CLIENT_OP(DestroyComputeBuffer, S);
    if (serialize)
    {
        if (buffer != 0)
            WriteCommand(kGfxCmd_DestroyComputeBuffer, buffer);
        return;
    }
    if (m_RealDevice && buffer != 0)
        m_RealDevice->DestroyComputeBuffer(buffer);
}

void GfxDeviceClient::SetComputeUniform(ComputeProgramHandle program, int location, size_t size, const void* data)
{
    CLIENT_OP(SetComputeUniform, B);
    GfxDevice::SetComputeUniform(program, location, size, data);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                                   const unsigned char* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int* bindPoints)
{
    CLIENT_OP(UpdateComputeConstantBuffers, S);
    if (serialize)
    {
        const unsigned cells = buffers ? std::min(count, kMaxConstantBuffers) : 0;
        uint32_t dataSize = 0;
        for (unsigned i = 0; i < cells; ++i)
            if ((dirtyMask & (1u << i)) && sizes && offsets)
                dataSize = std::max(dataSize, offsets[i] + sizes[i]);
        if (!data)
            dataSize = 0;
        Put(uint32_t(kGfxCmd_UpdateComputeConstantBuffers));
        Put(uint32_t(cells));
        Put(dirtyMask);
        for (unsigned i = 0; i < cells; ++i)
        {
            Put(buffers[i].object);
            Put(sizes ? sizes[i] : 0u);
            Put(offsets ? offsets[i] : 0u);
            Put(int32_t(bindPoints ? bindPoints[i] : 0));
        }
        Put(dataSize);
        m_CurrentCommandQueue->WriteStreamingData(data, dataSize, 4, kStreamChunk);
        EndCommand(kGfxCmd_UpdateComputeConstantBuffers);
        return;
    }
    if (!m_RealDevice)
        return;
    std::vector<ConstantBufferHandle> real = RealConstantBuffers(count, buffers);
    m_RealDevice->UpdateComputeConstantBuffers(count, real.data(), dirtyMask, data, sizes, offsets, bindPoints);
}

void GfxDeviceClient::UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                             unsigned bufferCount, const ComputeBufferID* buffers,
                                             const int* bufferBinds)
{
    CLIENT_OP(UpdateComputeResources, S);
    if (serialize)
    {
        Put(uint32_t(kGfxCmd_UpdateComputeResources));
        const unsigned texturePairs = textures && textureBinds ? textureCount : 0;
        Put(uint32_t(texturePairs));
        for (unsigned i = 0; i < texturePairs; ++i)
        {
            Put(textures[i]);
            Put(int32_t(textureBinds[i]));
        }
        const unsigned bufferPairs = buffers && bufferBinds ? bufferCount : 0;
        Put(uint32_t(bufferPairs));
        for (unsigned i = 0; i < bufferPairs; ++i)
        {
            Put(buffers[i]);
            Put(int32_t(bufferBinds[i]));
        }
        EndCommand(kGfxCmd_UpdateComputeResources);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->UpdateComputeResources(textureCount, textures, textureBinds, bufferCount, buffers, bufferBinds);
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle program)
{
    CLIENT_OP(SetComputeProgram, S);
    if (serialize)
    {
        if (program.IsValid())
            WriteCommand(kGfxCmd_SetComputeProgram, program.object);
        return;
    }
    if (m_RealDevice && program.IsValid())
        m_RealDevice->SetComputeProgram(RealProgram(program));
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    CLIENT_OP(DispatchComputeProgram, S);
    if (serialize)
    {
        if (program.IsValid())
            WriteCommand(kGfxCmd_DispatchComputeProgram, program.object, uint32_t(x), uint32_t(y), uint32_t(z));
        return;
    }
    if (m_RealDevice && program.IsValid())
        m_RealDevice->DispatchComputeProgram(RealProgram(program), x, y, z);
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    CLIENT_OP(DrawNullGeometry, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DrawNullGeometry, topology, int32_t(vertexCount), int32_t(instanceCount));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset)
{
    CLIENT_OP(DrawNullGeometryIndirect, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_DrawNullGeometryIndirect, topology, arguments, uint32_t(offset));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DrawNullGeometryIndirect(topology, arguments, offset);
}

// [SECTION] Stereo and displays
void GfxDeviceClient::SetStereoTarget(StereoscopicEye eye)
{
    CLIENT_OP(SetStereoTarget, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetStereoTarget, eye);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SetStereoTarget(eye);
}

void GfxDeviceClient::BeginFrameVR(unsigned frame)
{
    CLIENT_OP(BeginFrameVR, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_BeginFrameVR, uint32_t(frame));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->BeginFrameVR(frame);
}

void GfxDeviceClient::EndFrameVR(unsigned frame)
{
    CLIENT_OP(EndFrameVR, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_EndFrameVR, uint32_t(frame));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndFrameVR(frame);
}

void GfxDeviceClient::EndEyeVR(unsigned eye)
{
    CLIENT_OP(EndEyeVR, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_EndEyeVR, uint32_t(eye));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndEyeVR(eye);
}

int GfxDeviceClient::GetMultiGPUCount()
{
    CLIENT_OP(GetMultiGPUCount, D);
    return m_RealDevice ? m_RealDevice->GetMultiGPUCount() : 1;
}

int GfxDeviceClient::GetCurrentGPU()
{
    CLIENT_OP(GetCurrentGPU, L);
    return m_CurrentGPU;
}

bool GfxDeviceClient::ActivateDisplay(unsigned display)
{
    CLIENT_OP(ActivateDisplay, B);
    return GfxDevice::ActivateDisplay(display);
}

bool GfxDeviceClient::SetDisplayTarget(unsigned display)
{
    CLIENT_OP(SetDisplayTarget, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SetDisplayTarget, uint32_t(display));
        return true;
    }
    if (m_RealDevice)
        m_RealDevice->SetDisplayTarget(display);
    return true;
}

// [SECTION] Uploads, context copies, async work and the dynamic buffer
void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    CLIENT_OP(AsyncResourceUpload, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_AsyncResourceUpload, int32_t(timeSliceMs), int32_t(bufferSizeMB));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

void GfxDeviceClient::SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB)
{
    CLIENT_OP(SyncAsyncResourceUpload, S);
    if (serialize)
    {
        WriteCommand(kGfxCmd_SyncAsyncResourceUpload, texture, fence, int32_t(bufferSizeMB));
        return;
    }
    if (m_RealDevice)
        m_RealDevice->SyncAsyncResourceUpload(texture, fence, bufferSizeMB);
}

void GfxDeviceClient::CopyContextDataFrom(const GfxDevice* other)
{
    CLIENT_OP(CopyContextDataFrom, L);
    if (other && other != this)
        m_BuiltinParamValues = other->m_BuiltinParamValues;
    std::fill(m_ActiveColorSurfaces, m_ActiveColorSurfaces + kMaxSupportedRenderTargets, nullptr);
    m_ActiveDepthSurface = nullptr;
    m_ActiveColorCount = 0;
}

void GfxDeviceClient::ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* arg, JobFence& fence)
{
    CLIENT_OP(ExecuteAsync, B);
    GfxDevice::ExecuteAsync(function, arg, fence);
}

// Forwards to the real device's dynamic buffer, or stages chunks and streams them to the worker.
DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    CLIENT_OP(CreateDynamicVBO, L);
    return new ThreadedDynamicVBO(*this);
}
