#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
BufferManagerGLES* s_BufferManager = nullptr;

const GLenum kBufferGLUsage[DataBufferGLES::kBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};

// Where uploads bind: vertex buffers (A), index buffers (E) and the rest (C).
uint32_t TranslateToBufferTarget(DataBufferGLES::BufferUsage usage)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    const bool requested = g.bindToRequestedTarget || !g.hasCopyBuffer;
    switch (usage)
    {
    case DataBufferGLES::kVertexImmutable:
    case DataBufferGLES::kVertexDynamic:
    case DataBufferGLES::kVertexCircular: return requested ? gl::kArrayBuffer : gl::kCopyWriteBuffer;
    case DataBufferGLES::kIndexImmutable:
    case DataBufferGLES::kIndexDynamic:
    case DataBufferGLES::kIndexCircular: return requested ? gl::kElementArrayBuffer : gl::kCopyWriteBuffer;
    case DataBufferGLES::kVertexStreamOut:
    case DataBufferGLES::kUnusedUsage:
    case DataBufferGLES::kUniformBuffer:
    case DataBufferGLES::kComputeBuffer:
    case DataBufferGLES::kAtomicCounterBuffer: return g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    default: return DataBufferGLES::kInvalidTarget;
    }
}
}

// [SECTION] DataBufferGLES
DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool initialise)
    : m_Manager(manager), m_Size(size), m_Usage(usage)
{
    if (IsUsageValid())
        m_GLUsage = kBufferGLUsage[usage];
    else
    {
        printf_console("ERROR: Invalid DataBufferGLES usage: %d\n", (int)usage);
        m_GLUsage = GL_DYNAMIC_DRAW;
    }
    if (!initialise)
        return;
    RecreateWithData(size, nullptr);
    if (GetGraphicsCaps().gles.hasClearBufferData)
        gGL->ClearBuffer(m_Buffer, (gl::BufferTarget)GetTarget());
    else
        gGL->ClearBufferSubData(m_Buffer, (gl::BufferTarget)GetTarget(), 0, size);
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Buffer != 0 && gGL)
        gGL->DeleteBuffer(m_Buffer);
}

uint32_t DataBufferGLES::GetTarget() const { return TranslateToBufferTarget(m_Usage); }

void DataBufferGLES::Release() { m_Manager.ReleaseBuffer(this); }

void DataBufferGLES::RecreateWithData(int size, const void* data)
{
    const gl::BufferTarget target = (gl::BufferTarget)GetTarget();
    if (m_Buffer != 0)
        gGL->RecreateBuffer(m_Buffer, target, size, data, m_GLUsage);
    else
        m_Buffer = gGL->CreateBuffer(target, size, data, m_GLUsage);
    m_Size = size;
    m_StorageFrame = m_Manager.GetCurrentFrame();
    m_HasStorage = true;
}

void DataBufferGLES::EnsureStorage(int size)
{
    if (!m_HasStorage || m_Size < size)
        RecreateWithData(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_HasStorage)
    {
        if (offset == 0 && size == m_Size)
        {
            RecreateWithData(size, data);
            m_UpdateFrame = m_Manager.GetCurrentFrame();
            return;
        }
        RecreateWithData(m_Size, nullptr);
    }
    if (data)
        gGL->UploadBufferSubData(m_Buffer, (gl::BufferTarget)GetTarget(), offset, size, data);
    m_UpdateFrame = m_Manager.GetCurrentFrame();
}

void DataBufferGLES::RecordUpdate() { m_UpdateFrame = m_Manager.GetCurrentFrame(); }

void* DataBufferGLES::Map(int offset, int length, GLbitfield access)
{
    if (!m_HasStorage)
        RecreateWithData(m_Size, nullptr);
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) && !(access & GL_MAP_WRITE_BIT);
    return gGL->MapBuffer(m_Buffer, (gl::BufferTarget)GetTarget(), offset, length, access);
}

void DataBufferGLES::FlushMappedRange(int offset, int length)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        gGL->FlushBuffer(m_Buffer, (gl::BufferTarget)GetTarget(), offset, length);
}

void DataBufferGLES::Unmap()
{
    gGL->UnmapBuffer(m_Buffer, (gl::BufferTarget)GetTarget());
    if (!m_MappedReadOnly)
        m_UpdateFrame = m_Manager.GetCurrentFrame();
}

void DataBufferGLES::CopySubData(const DataBufferGLES& source, int srcOffset, int dstOffset, int size)
{
    if (!m_HasStorage)
        RecreateWithData(m_Size, nullptr);
    gGL->CopyBufferSubData(source.m_Buffer, m_Buffer, srcOffset, dstOffset, size);
    m_UpdateFrame = m_Manager.GetCurrentFrame();
}

void DataBufferGLES::RecordRender() { m_LastRenderFrame = m_Manager.GetCurrentFrame(); }

bool BufferUpdateCausesStallGLES(const DataBufferGLES& buffer)
{
    const BufferManagerGLES& manager = buffer.GetManager();
    const uint32_t last = buffer.GetLastRenderFrame();
    return manager.GetCurrentFrame() >= last && manager.GetCompletedFrame() < last;
}

// [SECTION] BufferManagerGLES
BufferManagerGLES& GetBufferManagerGLES()
{
    if (!s_BufferManager)
        s_BufferManager = KORVO_NEW(BufferManagerGLES, kMemGfxDevice)();
    return *s_BufferManager;
}

void ReleaseBufferManagerGLES()
{
    KORVO_DELETE(s_BufferManager, kMemGfxDevice);
    s_BufferManager = nullptr;
}

BufferManagerGLES::~BufferManagerGLES()
{
    Clear();
    for (const Fence& fence : m_Fences)
        if (gGL && gGL->glDeleteSync)
            gGL->glDeleteSync(fence.sync);
    m_Fences.clear();
}

bool BufferManagerGLES::IsInUseByGPU(const DataBufferGLES& buffer) const
{
    const uint32_t last = buffer.m_LastRenderFrame;
    return !(m_CurrentFrame < last || m_CompletedFrame >= last);
}

DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear)
{
    if (usage >= 0 && usage < DataBufferGLES::kBufferUsageCount)
    {
        std::multimap<int, DataBufferGLES*>& free = m_Free[usage];
        auto found = free.lower_bound(size);
        // Up to 50 % waste is accepted to avoid creating a buffer.
        if (found != free.end() && found->first < (3 * size) / 2)
        {
            DataBufferGLES* buffer = found->second;
            free.erase(found);
            if (clear)
                gGL->ClearBufferSubData(buffer->m_Buffer, (gl::BufferTarget)buffer->GetTarget(), 0, buffer->m_Size);
            return buffer;
        }
    }
    return KORVO_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage, clear);
}

void BufferManagerGLES::InsertFree(DataBufferGLES* buffer) { m_Free[buffer->m_Usage].emplace(buffer->m_Size, buffer); }

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (!buffer)
        return;
    // A buffer of an invalid usage has no free map to wait in.
    if (!buffer->IsUsageValid())
        Destroy(buffer);
    else if (!IsInUseByGPU(*buffer))
        InsertFree(buffer);
    else
        m_Pending.push_back(buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    if (GetGraphicsCaps().gles.hasFenceSync && gGL && gGL->glFenceSync)
    {
        size_t signalled = 0;
        for (; signalled < m_Fences.size(); ++signalled)
        {
            const Fence& fence = m_Fences[signalled];
            if (gGL->glClientWaitSync(fence.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = fence.frame;
            gGL->glDeleteSync(fence.sync);
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + (ptrdiff_t)signalled);
        m_Fences.push_back(Fence{gGL->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        ++m_CompletedFrame; // the GPU is taken to finish a frame four frames after it was recorded
    ++m_CurrentFrame;
    UpdateLiveSetFromPending();
    if (m_CurrentFrame % 10 == 0)
        PruneFreeBuffers();
}

void BufferManagerGLES::UpdateLiveSetFromPending()
{
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (IsInUseByGPU(*m_Pending[i]))
        {
            ++i;
            continue;
        }
        InsertFree(m_Pending[i]);
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
}

void BufferManagerGLES::PruneFreeBuffers()
{
    for (std::multimap<int, DataBufferGLES*>& free : m_Free)
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            const uint32_t age = m_CurrentFrame - buffer->m_LastRenderFrame;
            // One frame less per 6,000 bytes, at most 50: large buffers go sooner.
            const float bonus = std::min((float)buffer->m_Size * 0.00016666666f, 50.0f);
            if ((float)age + bonus >= 59.0f && !IsInUseByGPU(*buffer))
            {
                it = free.erase(it);
                Destroy(buffer);
            }
            else
                ++it;
        }
}

void BufferManagerGLES::Destroy(DataBufferGLES* buffer) { KORVO_DELETE(buffer, kMemGfxDevice); }

size_t BufferManagerGLES::GetFreeCount() const
{
    size_t count = 0;
    for (const auto& free : m_Free)
        count += free.size();
    return count;
}

void BufferManagerGLES::InvalidateAll()
{
    for (DataBufferGLES* buffer : m_Pending)
    {
        buffer->m_Buffer = 0;
        Destroy(buffer);
    }
    m_Pending.clear();
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
        {
            entry.second->m_Buffer = 0;
            Destroy(entry.second);
        }
        free.clear();
    }
}

void BufferManagerGLES::Clear()
{
    for (DataBufferGLES* buffer : m_Pending)
        Destroy(buffer);
    m_Pending.clear();
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
            Destroy(entry.second);
        free.clear();
    }
}

// [SECTION] ConstantBuffersGLES
void ConstantBuffersGLES::SetCBInfo(int nameID, int size)
{
    const uint32_t key = Key(nameID, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return;
    m_Keys.push_back(key);
    ConstBuffer record;
    record.shadow.assign((size_t)std::max(size, 0), 0);
    record.buffer = GetBufferManagerGLES().AcquireBuffer(size, DataBufferGLES::kUniformBuffer, false);
    m_Buffers.push_back(std::move(record));
}

int ConstantBuffersGLES::FindAndBindCB(int nameID, int bindIndex, int size)
{
    const auto found = std::find(m_Keys.begin(), m_Keys.end(), Key(nameID, size));
    if (found == m_Keys.end())
        return -1;
    const int index = (int)(found - m_Keys.begin());
    if (bindIndex >= 0)
        m_Buffers[(size_t)index].bindIndex = (int16_t)bindIndex;
    return index;
}

void ConstantBuffersGLES::ResetBindings()
{
    for (ConstBuffer& record : m_Buffers)
        record.bindIndex = -1;
}

void ConstantBuffersGLES::SetCBConstant(int index, int offset, const void* data, int size)
{
    if (index < 0 || (size_t)index >= m_Buffers.size() || offset < 0 || size <= 0)
        return;
    ConstBuffer& record = m_Buffers[(size_t)index];
    if ((size_t)offset + (size_t)size > record.shadow.size())
        return;
    uint8_t* target = record.shadow.data() + offset;
    if (size == 4)
    {
        uint32_t value, current;
        memcpy(&value, data, 4);
        memcpy(&current, target, 4);
        if (value == current)
            return;
        memcpy(target, &value, 4);
    }
    else
    {
        if (memcmp(target, data, (size_t)size) == 0)
            return;
        memcpy(target, data, (size_t)size);
    }
    record.dirty = true;
}

void ConstantBuffersGLES::UpdateBuffers()
{
    BufferManagerGLES& manager = GetBufferManagerGLES();
    for (ConstBuffer& record : m_Buffers)
    {
        if (record.dirty)
        {
            // The shadow holds the size: a key keeps only its low 16 bits.
            const int size = (int)record.shadow.size();
            if (BufferUpdateCausesStallGLES(*record.buffer))
            {
                manager.ReleaseBuffer(record.buffer);
                record.buffer = manager.AcquireBuffer(size, DataBufferGLES::kUniformBuffer, false);
            }
            record.buffer->Upload(0, size, record.shadow.data());
        }
        if (record.bindIndex >= 0)
            gGL->BindUniformBuffer(record.bindIndex, record.buffer->GetBuffer());
        record.dirty = false;
    }
}

void ConstantBuffersGLES::RecordRender()
{
    for (ConstBuffer& record : m_Buffers)
        if (record.bindIndex >= 0)
            record.buffer->RecordRender();
}

void ConstantBuffersGLES::Clear()
{
    if (!m_Buffers.empty())
    {
        BufferManagerGLES& manager = GetBufferManagerGLES();
        for (ConstBuffer& record : m_Buffers)
            manager.ReleaseBuffer(record.buffer);
    }
    m_Buffers.clear();
    m_Keys.clear();
}
