// Compute programs and compute buffers of the OpenGL ES device. Storage buffers record the running
// barrier serial of their last shader write so that later reads wait only when they must.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

struct GfxDeviceGLES::ComputeBufferGLES
{
    DataBufferGLES* buffer = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t flags = 0;
    uint64_t writeSerial = 0;
    DataBufferGLES* counterBuffer = nullptr; // own 4-byte counter storage (append and counter buffers)
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    int32_t counterSlot = -1;
    uint64_t counterSerial = 0;
};

namespace
{
struct ComputeProgramCell
{
    GLuint program = 0;
};

constexpr uint32_t kComputeBufferIndirectArguments = 0x100;
constexpr uint32_t kComputeBufferWithCounter = 2 | 4; // append or counter

// Bounded by the caps' limit when the caps know one.
bool ComputeBindingInRangeGLES(const char* what, int bind, int limit)
{
    if (bind >= 0 && (limit <= 0 || bind < limit))
        return true;
    ErrorString(Format("ComputeShader: %s binding %d is out of range", what, bind));
    return false;
}
} // namespace

GfxDeviceGLES::ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    auto it = m_ComputeBuffers.find(id);
    return it == m_ComputeBuffers.end() ? nullptr : it->second;
}

void GfxDeviceGLES::StampShaderWrites()
{
    const uint64_t serial = m_State.barriers.RunningSerial();
    for (const ShaderWriteGLES& write : m_ShaderWrites)
    {
        if (write.kind == ShaderWriteGLES::kImage)
        {
            if (GLESTexture* texture = gles::FindTexture(write.id))
                texture->imageStoreSerial = serial;
        }
        else if (ComputeBufferGLES* buffer = FindComputeBuffer(write.id))
            (write.kind == ShaderWriteGLES::kStorage ? buffer->writeSerial : buffer->counterSerial) = serial;
    }
    m_ShaderWrites.clear();
}

GLuint GfxDeviceGLES::ComputeBufferName(ComputeBufferID id) const
{
    const ComputeBufferGLES* record = FindComputeBuffer(id);
    return record ? record->buffer->GetBuffer() : 0;
}

uint64_t GfxDeviceGLES::ComputeBufferWriteSerial(ComputeBufferID id) const
{
    const ComputeBufferGLES* record = FindComputeBuffer(id);
    return record ? record->writeSerial : 0;
}

ComputeBufferID GfxDeviceGLES::GetCounterSlotOwner(int slot) const
{
    return slot >= 0 && slot < kCounterSlotCount ? m_CounterSlotOwners[slot] : 0;
}

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const unsigned char* code, size_t size)
{
    ComputeProgramHandle handle;
    if (!GetGraphicsCaps().hasComputeShader || !code || size == 0)
        return handle;
    const std::string source(reinterpret_cast<const char*>(code), strnlen(reinterpret_cast<const char*>(code), size));
    // The checks delete what fails.
    GLuint shader = m_Api.CreateShader(gl::kComputeShaderStage, source.c_str());
    if (!m_Api.CheckShader(shader))
        return handle;
    GLuint program = m_Api.CreateComputeProgram(shader);
    m_Api.glDeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        return handle;
    }
    ComputeProgramCell* cell = KORVO_NEW(ComputeProgramCell, kMemGfxDevice)();
    cell->program = program;
    handle.object = cell;
    return handle;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ComputeProgramCell* cell = static_cast<ComputeProgramCell*>(program.object);
    if (!cell)
        return;
    if (m_State.activeProgram == cell->program)
        gles::UseGLSLProgram(m_State, 0, false, 0);
    m_Api.glDeleteProgram(cell->program);
    KORVO_DELETE(cell, kMemGfxDevice);
    program.object = nullptr;
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, unsigned flags)
{
    if (!GetGraphicsCaps().hasComputeShader || id == 0 || m_ComputeBuffers.count(id))
        return;
    const size_t bytes = count * stride;
    if (count == 0 || stride == 0 || bytes / stride != count || bytes > (size_t)INT_MAX)
    {
        ErrorString("ComputeBuffer: invalid size (" + std::to_string(count) + " x " + std::to_string(stride) + ")");
        return;
    }
    ComputeBufferGLES* record = KORVO_NEW(ComputeBufferGLES, kMemGfxDevice)();
    record->buffer = GetBufferManagerGLES().AcquireBuffer((int)bytes, DataBufferGLES::kComputeBuffer, false);
    record->buffer->EnsureStorage((int)bytes);
    if (void* data = record->buffer->Map(0, (int)bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
    {
        memset(data, 0, bytes);
        record->buffer->Unmap();
    }
    record->count = (uint32_t)count;
    record->stride = (uint32_t)stride;
    record->flags = flags;
    if (flags & kComputeBufferWithCounter)
    {
        const uint32_t zero = 0;
        record->counterBuffer = GetBufferManagerGLES().AcquireBuffer(4, DataBufferGLES::kComputeBuffer, false);
        record->counterBuffer->EnsureStorage(4);
        record->counterBuffer->Upload(0, 4, &zero);
    }
    m_ComputeBuffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end())
        return;
    ComputeBufferGLES* record = it->second;
    record->buffer->Release();
    if (record->counterBuffer)
        record->counterBuffer->Release();
    if (record->counterSlot >= 0 && m_CounterSlotOwners[record->counterSlot] == id)
        m_CounterSlotOwners[record->counterSlot] = 0;
    for (int i = 0; i < kRandomWriteSlotCount; ++i)
        if (m_RandomWriteBuffers[i] == id)
            m_RandomWriteBuffers[i] = 0;
    KORVO_DELETE(record, kMemGfxDevice);
    m_ComputeBuffers.erase(it);
}

void GfxDeviceGLES::ReleaseComputeResources()
{
    for (auto& entry : m_ComputeBuffers)
    {
        entry.second->buffer->Release();
        if (entry.second->counterBuffer)
            entry.second->counterBuffer->Release();
        KORVO_DELETE(entry.second, kMemGfxDevice);
    }
    m_ComputeBuffers.clear();
    for (auto& entry : m_ComputeConstantBuffers)
        entry.second->Release();
    m_ComputeConstantBuffers.clear();
    if (m_CounterBuffer)
        m_CounterBuffer->Release();
    m_CounterBuffer = nullptr;
    std::fill(std::begin(m_CounterSlotOwners), std::end(m_CounterSlotOwners), 0);
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    ComputeBufferGLES* record = FindComputeBuffer(id);
    if (!record || !record->counterBuffer)
        return;
    record->counterBuffer->Upload(0, 4, &value);
    if (m_CounterBuffer && record->counterSlot >= 0 && m_CounterSlotOwners[record->counterSlot] == id)
        m_CounterBuffer->Upload(record->counterSlot * 4, 4, &value);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset)
{
    ComputeBufferGLES* src = FindComputeBuffer(source);
    ComputeBufferGLES* dst = FindComputeBuffer(destination);
    if (!src || !dst || src->counterBinding < 0 || !m_CounterBuffer)
        return;
    const size_t capacity = size_t(dst->count) * dst->stride;
    if ((size_t)offset > capacity || capacity - offset < 4 || (offset & 3))
    {
        ErrorString(Format("ComputeBuffer: CopyCount offset %u does not leave 4 aligned bytes in the destination's %zu",
                           offset, capacity));
        return;
    }
    MemoryBarriersGLES& barriers = m_State.barriers;
    barriers.MemoryBarrierImmediate(src->writeSerial, gl::kBarrierBufferUpdate);
    // The counter moves with its own uses as well as with the buffer's writes.
    barriers.MemoryBarrierImmediate(std::max(src->writeSerial, src->counterSerial), gl::kBarrierAtomicCounter);
    barriers.MemoryBarrierImmediate(dst->writeSerial, gl::kBarrierBufferUpdate);
    if (src->counterSlot >= 0 && m_CounterSlotOwners[src->counterSlot] == source)
        dst->buffer->CopySubData(*m_CounterBuffer, src->counterSlot * 4, (int)offset, 4);
    else if (src->counterBuffer)
        dst->buffer->CopySubData(*src->counterBuffer, 0, (int)offset, 4);
}

size_t GfxDeviceGLES::GetComputeBufferSize(ComputeBufferID id) const
{
    auto it = m_ComputeBuffers.find(id);
    return it == m_ComputeBuffers.end() ? 0 : size_t(it->second->count) * it->second->stride;
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end() || !data || size == 0)
        return;
    ComputeBufferGLES& record = *it->second;
    const size_t capacity = size_t(record.count) * record.stride;
    if (size > capacity)
    {
        ErrorString("ComputeBuffer: SetData of " + std::to_string(size) + " bytes exceeds the buffer's " +
                    std::to_string(capacity) + " bytes");
        return;
    }
    DataBufferGLES*& buffer = record.buffer;
    if (GetBufferManagerGLES().IsInUseByGPU(*buffer) || buffer->GetSize() < (int)size)
    {
        const int bytes = std::max(buffer->GetSize(), (int)capacity);
        buffer->Release();
        buffer = GetBufferManagerGLES().AcquireBuffer(bytes, DataBufferGLES::kComputeBuffer, false);
        buffer->EnsureStorage(bytes);
    }
    else
        m_State.barriers.MemoryBarrierImmediate(record.writeSerial, gl::kBarrierBufferUpdate);
    buffer->Upload(0, (int)size, data);
    record.writeSerial = m_State.barriers.RunningSerial();
    m_State.barriers.Require(record.writeSerial, gl::kBarrierBufferUpdate);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end() || !destination || size == 0)
        return;
    ComputeBufferGLES& record = *it->second;
    const size_t capacity = size_t(record.count) * record.stride;
    if (size > capacity)
    {
        ErrorString("ComputeBuffer: GetData of " + std::to_string(size) + " bytes exceeds the buffer's " +
                    std::to_string(capacity) + " bytes");
        return;
    }
    m_State.barriers.MemoryBarrierImmediate(record.writeSerial, gl::kBarrierBufferUpdate);
    if (const void* data = record.buffer->Map(0, (int)size, GL_MAP_READ_BIT))
    {
        memcpy(destination, data, size);
        record.buffer->Unmap();
    }
}

void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID id, int bindIndex, const ComputeBufferCounter& counter,
                                     bool resetCounter, bool recordRender, bool markWritten)
{
    ComputeBufferGLES* found = id == 0 ? nullptr : FindComputeBuffer(id);
    if (!found)
        return;
    ComputeBufferGLES& record = *found;
    MemoryBarriersGLES& barriers = m_State.barriers;
    if (bindIndex != INT_MAX)
        m_Api.BindShaderStorageBuffer(bindIndex, record.buffer->GetBuffer());
    if (recordRender)
        record.buffer->RecordRender();
    barriers.Require(record.writeSerial, gl::kBarrierShaderStorage);
    if (record.flags & kComputeBufferIndirectArguments)
        barriers.Require(record.writeSerial, gl::kBarrierCommand);
    if (markWritten)
    {
        record.writeSerial = barriers.RunningSerial();
        record.buffer->RecordUpdate();
        NoteShaderWrite(ShaderWriteGLES::kStorage, id);
    }

    if (counter.bindIndex < 0 || counter.offset < 0 || !record.counterBuffer)
        return;
    const int slot = counter.offset / 4;
    if (slot >= kCounterSlotCount ||
        !ComputeBindingInRangeGLES("counter", counter.bindIndex, GetGraphicsCaps().gles.maxAtomicCounterBufferBindings))
    {
        if (slot >= kCounterSlotCount)
            ErrorString(Format("ComputeShader: counter offset %d is past the counter buffer", counter.offset));
        return;
    }
    record.counterBinding = counter.bindIndex;
    record.counterOffset = counter.offset;
    if (!m_CounterBuffer)
    {
        m_CounterBuffer = GetBufferManagerGLES().AcquireBuffer(kCounterBufferBytes, DataBufferGLES::kAtomicCounterBuffer,
                                                               false);
        const uint32_t zeros[kCounterSlotCount] = {};
        m_CounterBuffer->EnsureStorage(kCounterBufferBytes);
        m_CounterBuffer->Upload(0, kCounterBufferBytes, zeros);
    }
    const ComputeBufferID owner = m_CounterSlotOwners[slot];
    if (owner != 0 && owner != id)
    {
        // The slot's owner keeps its value in its own storage until it takes a slot again.
        if (ComputeBufferGLES* previous = FindComputeBuffer(owner))
        {
            barriers.MemoryBarrierImmediate(previous->counterSerial, gl::kBarrierAtomicCounter);
            if (previous->counterBuffer)
                previous->counterBuffer->CopySubData(*m_CounterBuffer, slot * 4, 0, 4);
            previous->counterSlot = -1;
        }
        m_CounterSlotOwners[slot] = 0;
    }
    if (m_CounterSlotOwners[slot] == id)
        barriers.Require(record.counterSerial, gl::kBarrierAtomicCounter);
    else
    {
        barriers.MemoryBarrierImmediate(record.counterSerial, gl::kBarrierAtomicCounter);
        if (record.counterSlot >= 0 && m_CounterSlotOwners[record.counterSlot] == id)
            m_CounterBuffer->CopySubData(*m_CounterBuffer, record.counterSlot * 4, slot * 4, 4);
        else
            m_CounterBuffer->CopySubData(*record.counterBuffer, 0, slot * 4, 4);
    }
    record.counterSerial = barriers.RunningSerial();
    NoteShaderWrite(ShaderWriteGLES::kCounter, id);
    if (record.counterSlot >= 0 && record.counterSlot != slot && m_CounterSlotOwners[record.counterSlot] == id)
        m_CounterSlotOwners[record.counterSlot] = 0;
    m_CounterSlotOwners[slot] = id;
    record.counterSlot = slot;
    // Reset once the slot is this buffer's, so that the value the shader reads is the reset one.
    if (resetCounter)
        SetComputeBufferCounterValue(id, 0);
    m_Api.BindAtomicCounterBuffer(counter.bindIndex, m_CounterBuffer->GetBuffer());
}

void GfxDeviceGLES::BindProgramComputeBuffer(ComputeBufferID buffer, int bindIndex, int counterBinding,
                                             int counterOffset)
{
    ComputeBufferCounter counter;
    counter.bindIndex = counterBinding;
    counter.offset = counterOffset;
    SetComputeBuffer(buffer, bindIndex, counter, false, false, false);
}

void GfxDeviceGLES::SetImageTexture(TextureID texture, int unit)
{
    if (texture == 0 || !GetGraphicsCaps().hasComputeShader)
        return;
    GLESTexture* record = gles::FindTexture(texture);
    const int format = record ? record->renderTextureFormat : -1;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!record || record->texture == 0 || format < 0 || format >= (int)std::size(caps.supportsRandomWriteFormat) ||
        !caps.supportsRandomWriteFormat[format])
    {
        WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    if (m_MaxImageUnits < 0)
    {
        m_MaxImageUnits = 0;
        m_Api.glGetIntegerv(GL_MAX_IMAGE_UNITS, &m_MaxImageUnits);
    }
    if (!ComputeBindingInRangeGLES("image", unit, m_MaxImageUnits))
        return;
    MemoryBarriersGLES& barriers = m_State.barriers;
    barriers.Require(record->imageStoreSerial, gl::kBarrierShaderImageAccess);
    record->imageStoreSerial = barriers.RunningSerial();
    NoteShaderWrite(ShaderWriteGLES::kImage, texture);
    const GLboolean layered = record->dimension == kTexDim2D ? GL_FALSE : GL_TRUE;
    m_Api.glBindImageTexture((GLuint)unit, record->texture, 0, layered, 0, GL_WRITE_ONLY,
                             m_Api.translate->GetRenderFormatDesc(format, 0).internalFormat);
}

void GfxDeviceGLES::UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                           unsigned bufferCount, const ComputeBufferID* buffers, const int* bufferBinds)
{
    // Without separate lists of read and written buffers every bound storage buffer may be written.
    // Texture dimensions come from the texture records and samplers default to none.
    std::vector<uint32_t> binds;
    std::vector<ComputeBufferID> written;
    for (unsigned i = 0; buffers && bufferBinds && i < bufferCount; ++i)
        if (ComputeBindingInRangeGLES("buffer", bufferBinds[i], GetGraphicsCaps().gles.maxShaderStorageBufferBindings))
        {
            binds.push_back((uint32_t)bufferBinds[i]);
            written.push_back(buffers[i]);
        }
    ComputeResourcesGLES resources;
    if (textures && textureBinds)
    {
        resources.textureCount = textureCount;
        resources.textures = textures;
        // int and uint32_t may alias; a negative unit fails the range check as its unsigned value.
        resources.textureUnits = reinterpret_cast<const uint32_t*>(textureBinds);
    }
    resources.targetCount = (unsigned)binds.size();
    resources.targetBinds = binds.data();
    resources.targetBuffers = written.data();
    UpdateComputeResources(resources);
}

void GfxDeviceGLES::UpdateComputeResources(const ComputeResourcesGLES& r)
{
    if (!GetGraphicsCaps().hasComputeShader)
        return;
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    MemoryBarriersGLES& barriers = m_State.barriers;
    const ComputeBufferCounter none;
    if (r.textures && r.textureUnits)
        for (unsigned i = 0; i < r.textureCount; ++i)
        {
            if (r.textures[i] == 0)
                continue;
            const unsigned unit = r.textureUnits[i] & 0xFFFF;
            const unsigned sampler = r.samplers ? r.samplers[i] >> 16 : (unsigned)kSamplerNone;
            if (!ComputeBindingInRangeGLES("texture", (int)unit, std::min<int>(GetGraphicsCaps().maxTexUnits,
                                                                               DeviceStateGLES::kTextureUnitCount)))
                continue;
            const GLESTexture* record = gles::FindTexture(r.textures[i]);
            if (record)
                barriers.Require(record->imageStoreSerial, gl::kBarrierTextureFetch);
            const TextureDimension dim = r.textureDimensions ? r.textureDimensions[i]
                                                             : (record ? record->dimension : kTexDim2D);
            gles::SetTexture(m_State, record ? record->texture : 0, dim, unit,
                             sampler <= (unsigned)kSamplerNone ? (BuiltinSamplerState)sampler : kSamplerNone);
        }
    if (r.buffers && r.bufferBinds)
        for (unsigned i = 0; i < r.bufferCount; ++i)
            if (ComputeBindingInRangeGLES("buffer", r.bufferBinds[i], g.maxShaderStorageBufferBindings))
                SetComputeBuffer(r.buffers[i], r.bufferBinds[i], r.bufferCounters ? r.bufferCounters[i] : none,
                                 false, true, false);
    if (r.targetBinds)
        for (unsigned i = 0; i < r.targetCount; ++i)
        {
            const uint32_t bind = r.targetBinds[i];
            if (bind & 0x80000000u)
            {
                if (r.targetTextures)
                    SetImageTexture(r.targetTextures[i], (int)(bind & 0x7FFFFFFF));
            }
            else if (r.targetBuffers &&
                     ComputeBindingInRangeGLES("buffer", (int)bind, g.maxShaderStorageBufferBindings))
                SetComputeBuffer(r.targetBuffers[i], (int)bind, r.targetCounters ? r.targetCounters[i] : none, false,
                                 false, true);
        }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    const ComputeProgramCell* cell = static_cast<const ComputeProgramCell*>(program.object);
    if (!cell || !GetGraphicsCaps().hasComputeShader)
        return;
    if (m_MaxWorkGroupCount[0] == 0)
        for (GLuint i = 0; i < 3; ++i)
            m_Api.glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, i, &m_MaxWorkGroupCount[i]);
    const unsigned groups[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (groups[i] == 0 || groups[i] > (unsigned)m_MaxWorkGroupCount[i])
        {
            ErrorString("ComputeShader: thread group count " + std::to_string(x) + " x " + std::to_string(y) + " x " +
                        std::to_string(z) + " is out of range");
            return;
        }
    gles::UseGLSLProgram(m_State, cell->program, false, 0);
    m_State.barriers.SetFilter(MemoryBarriersGLES::kDispatchFilter);
    m_State.barriers.DoMemoryBarriers();
    StampShaderWrites();
    m_Api.glDispatchCompute(x, y, z);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle program, const ComputeShaderParam& param, size_t byteSize,
                                      const void* data)
{
    const ComputeProgramCell* cell = static_cast<const ComputeProgramCell*>(program.object);
    if (!cell || !data || param.arraySize < 1 || param.columns < 1 || param.columns > 4 || param.rows < 1 ||
        param.rows > 4)
        return;
    const int expected = param.columns * param.rows * param.arraySize;
    const size_t given = byteSize / 4;
    if (given > (size_t)expected)
        WarningString(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
                             "The excess data is being discarded.",
                             (int)std::min(given, (size_t)INT_MAX), expected));
    else if (given < (size_t)expected)
    {
        ErrorString(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                           "Could not set uniform.",
                           (int)given, expected));
        return;
    }
    const GLuint p = cell->program;
    const GLint loc = param.location;
    const GLsizei n = param.arraySize;
    const int c = param.columns;
    if (param.type == kShaderParamFloat)
    {
        const GLfloat* v = static_cast<const GLfloat*>(data);
        using Vec = void (*)(GLuint, GLint, GLsizei, const GLfloat*);
        using Mat = void (*)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
        if (param.rows == 1)
        {
            const Vec fns[4] = {m_Api.glProgramUniform1fv, m_Api.glProgramUniform2fv, m_Api.glProgramUniform3fv,
                                m_Api.glProgramUniform4fv};
            if (fns[c - 1])
                fns[c - 1](p, loc, n, v);
            return;
        }
        // Rows by columns; one column with several rows has no upload.
        const Mat fns[3][4] = {
            {nullptr, m_Api.glProgramUniformMatrix2fv, m_Api.glProgramUniformMatrix2x3fv,
             m_Api.glProgramUniformMatrix2x4fv},
            {nullptr, m_Api.glProgramUniformMatrix3x2fv, m_Api.glProgramUniformMatrix3fv,
             m_Api.glProgramUniformMatrix3x4fv},
            {nullptr, m_Api.glProgramUniformMatrix4x2fv, m_Api.glProgramUniformMatrix4x3fv,
             m_Api.glProgramUniformMatrix4fv}};
        if (const Mat fn = fns[param.rows - 2][c - 1])
            fn(p, loc, n, GL_FALSE, v);
    }
    else if (param.type == kShaderParamInt)
    {
        using Fn = void (*)(GLuint, GLint, GLsizei, const GLint*);
        const Fn fns[4] = {m_Api.glProgramUniform1iv, m_Api.glProgramUniform2iv, m_Api.glProgramUniform3iv,
                           m_Api.glProgramUniform4iv};
        if (fns[c - 1])
            fns[c - 1](p, loc, n, static_cast<const GLint*>(data));
    }
    else
    {
        using Fn = void (*)(GLuint, GLint, GLsizei, const GLuint*);
        const Fn fns[4] = {m_Api.glProgramUniform1uiv, m_Api.glProgramUniform2uiv, m_Api.glProgramUniform3uiv,
                           m_Api.glProgramUniform4uiv};
        if (fns[c - 1])
            fns[c - 1](p, loc, n, static_cast<const GLuint*>(data));
    }
}

// [SECTION] Reflection into the kernel
namespace
{
template <typename Entry>
Entry* FindComputeEntryByName(std::vector<Entry>& entries, const std::string& name)
{
    for (Entry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

ComputeShaderParam ComputeParamOf(const GpuProgramParameters::ValueParameter& v)
{
    ComputeShaderParam p;
    const char* name = v.name.IsValid() ? v.name.GetName() : nullptr;
    p.name = name ? name : "";
    p.type = v.type;
    p.location = v.index;
    p.arraySize = v.arraySize;
    p.columns = v.colCount;
    p.rows = v.rowCount;
    return p;
}

std::string ComputeNameOf(const Vistrel::FastPropertyName& name)
{
    const char* text = name.IsValid() ? name.GetName() : nullptr;
    return text ? text : "";
}
} // namespace

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                                   std::vector<ComputeShaderCB>& cbs,
                                                   std::vector<ComputeShaderParam>& params, bool preserve)
{
    const ComputeProgramCell* cell = static_cast<const ComputeProgramCell*>(program.object);
    if (!cell)
        return;
    if (!preserve)
    {
        kernel.textures.clear();
        kernel.builtinSamplers.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
    }
    kernel.cbs.clear();
    gles::UseGLSLProgram(m_State, cell->program, false, 0);
    GpuProgramParameters reflected;
    FillParamsBaseGLES(cell->program, reflected, nullptr);

    // 1. Values outside constant buffers.
    for (const GpuProgramParameters::ValueParameter& v : reflected.GetValueParams())
        params.push_back(ComputeParamOf(v));
    // 2. Constant buffers, shared by name between the kernels of one shader.
    for (const GpuProgramParameters::ConstantBuffer& cb : reflected.GetConstantBuffers())
    {
        const std::string name = ComputeNameOf(cb.name);
        ComputeShaderCB* entry = FindComputeEntryByName(cbs, name);
        if (!entry)
        {
            cbs.push_back(ComputeShaderCB{name, cb.size, {}});
            entry = &cbs.back();
        }
        if (entry->params.empty())
            for (const GpuProgramParameters::ValueParameter& v : cb.valueParams)
                entry->params.push_back(ComputeParamOf(v));
        kernel.cbs.push_back(ComputeShaderResource{name, -1, cb.bindIndex, {}});
    }
    // 3. Storage buffers with their counters.
    for (const GpuProgramParameters::BufferParameter& b : reflected.GetBufferParams())
    {
        if (!b.name.IsValid())
            continue; // a binding no block uses
        const std::string name = ComputeNameOf(b.name);
        ComputeBufferCounter counter;
        if (b.counterIndex >= 0)
        {
            counter.bindIndex = b.counterIndex;
            counter.offset = b.counterOffset;
        }
        if (!preserve)
            kernel.inBuffers.push_back(ComputeShaderResource{name, -1, b.index, counter});
        else if (ComputeShaderResource* in = FindComputeEntryByName(kernel.inBuffers, name))
        {
            in->bindPoint = b.index;
            in->counter = counter;
        }
        else if (ComputeShaderResource* out = FindComputeEntryByName(kernel.outBuffers, name))
        {
            out->bindPoint = b.index;
            out->counter = counter;
        }
    }
    // 4. Textures, each with its built-in sampler entry.
    const std::vector<GpuProgramParameters::TextureParameter>& textures = reflected.GetTextureParams();
    if (!preserve)
        for (const GpuProgramParameters::TextureParameter& t : textures)
        {
            kernel.textures.push_back(ComputeShaderResource{ComputeNameOf(t.name), -1, t.index, {}});
            kernel.builtinSamplers.push_back(ComputeShaderBuiltinSampler{kSamplerNone, 0});
        }
    else
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            const GpuProgramParameters::TextureParameter* match = nullptr;
            for (const GpuProgramParameters::TextureParameter& t : textures)
                if (ComputeNameOf(t.name) == kernel.textures[i].name)
                    match = &t;
            const bool hasSampler = i < kernel.builtinSamplers.size();
            if (match)
            {
                kernel.textures[i].bindPoint =
                    (int32_t)(((uint32_t)kernel.textures[i].bindPoint & 0xFFFF0000u) | ((uint32_t)match->index & 0xFFFF));
                if (hasSampler)
                    kernel.builtinSamplers[i].bindPoint = match->index;
            }
            else
            {
                kernel.textures.erase(kernel.textures.begin() + (std::ptrdiff_t)i);
                if (hasSampler)
                    kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + (std::ptrdiff_t)i);
            }
        }
    // 5. Images are written targets.
    for (const GpuProgramParameters::ImageParameter& image : reflected.GetImageParams())
    {
        const std::string name = ComputeNameOf(image.name);
        if (!preserve)
            kernel.outBuffers.push_back(ComputeShaderResource{name, -1, image.unit, {}});
        else if (ComputeShaderResource* out = FindComputeEntryByName(kernel.outBuffers, name))
            out->bindPoint = image.unit;
    }
}

// [SECTION] Compute constant buffers
void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out)
{
    if (!out)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        out[i].object = nullptr;
        if (!GetGraphicsCaps().hasComputeShader || !sizes || sizes[i] == 0 || sizes[i] > (uint32_t)INT_MAX)
            continue;
        const ComputeBufferID id = CreateComputeBufferID();
        m_ComputeConstantBuffers[id] =
            GetBufferManagerGLES().AcquireBuffer((int)sizes[i], DataBufferGLES::kUniformBuffer, false);
        out[i].object = (void*)(intptr_t)id;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers)
{
    for (unsigned i = 0; buffers && i < count; ++i)
    {
        auto it = m_ComputeConstantBuffers.find(ConstantBufferID(buffers[i]));
        if (it == m_ComputeConstantBuffers.end())
            continue;
        it->second->Release();
        m_ComputeConstantBuffers.erase(it);
        buffers[i].object = nullptr;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                                 const unsigned char* data, const uint32_t* sizes,
                                                 const uint32_t* offsets, const int* bindPoints)
{
    if (!buffers || !bindPoints)
        return;
    const int maxBindings = std::min<int>(GetGraphicsCaps().gles.maxUniformBufferBindings,
                                          ApiGLES::kMaxUniformBufferBindings);
    for (unsigned i = 0; i < count; ++i)
    {
        if (bindPoints[i] < 0)
            continue;
        auto it = m_ComputeConstantBuffers.find(ConstantBufferID(buffers[i]));
        if (it == m_ComputeConstantBuffers.end() || !ComputeBindingInRangeGLES("constant buffer", bindPoints[i], maxBindings))
            continue;
        DataBufferGLES*& buffer = it->second;
        if (i < 32 && (dirtyMask & (1u << i)) && data && sizes && offsets)
        {
            const int size = (int)std::min<uint32_t>(sizes[i], (uint32_t)INT_MAX);
            if (size > buffer->GetSize())
            {
                ErrorString(Format("ComputeShader: constant buffer update of %d bytes exceeds its %d bytes", size,
                                   buffer->GetSize()));
                continue;
            }
            if (BufferUpdateCausesStallGLES(*buffer))
            {
                const int bytes = buffer->GetSize();
                buffer->Release();
                buffer = GetBufferManagerGLES().AcquireBuffer(bytes, DataBufferGLES::kUniformBuffer, false);
            }
            buffer->Upload(0, size, data + offsets[i]);
        }
        m_Api.BindUniformBuffer(bindPoints[i], buffer->GetBuffer());
        buffer->RecordRender();
    }
}
