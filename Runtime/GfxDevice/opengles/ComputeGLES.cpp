// Compute programs and compute buffers of the OpenGL ES device. Storage buffers record the running
// barrier serial of their last shader write so that later reads wait only when they must.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Word.h"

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
};

namespace
{
struct ComputeProgramCell
{
    GLuint program = 0;
};

constexpr uint32_t kComputeBufferIndirectArguments = 0x100;
} // namespace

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
    m_ComputeBuffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end())
        return;
    it->second->buffer->Release();
    KORVO_DELETE(it->second, kMemGfxDevice);
    m_ComputeBuffers.erase(it);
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
        m_Barriers.MemoryBarrierImmediate(record.writeSerial, gl::kBarrierBufferUpdate);
    buffer->Upload(0, (int)size, data);
    record.writeSerial = m_Barriers.RunningSerial();
    m_Barriers.Require(record.writeSerial, gl::kBarrierBufferUpdate);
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
    m_Barriers.MemoryBarrierImmediate(record.writeSerial, gl::kBarrierBufferUpdate);
    if (const void* data = record.buffer->Map(0, (int)size, GL_MAP_READ_BIT))
    {
        memcpy(destination, data, size);
        record.buffer->Unmap();
    }
}

void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID id, int bindIndex, bool recordRender, bool markWritten)
{
    auto it = m_ComputeBuffers.find(id);
    if (id == 0 || it == m_ComputeBuffers.end())
        return;
    ComputeBufferGLES& record = *it->second;
    if (bindIndex != INT_MAX)
        m_Api.BindShaderStorageBuffer(bindIndex, record.buffer->GetBuffer());
    if (recordRender)
        record.buffer->RecordRender();
    m_Barriers.Require(record.writeSerial, gl::kBarrierShaderStorage);
    if (record.flags & kComputeBufferIndirectArguments)
        m_Barriers.Require(record.writeSerial, gl::kBarrierCommand);
    if (markWritten)
    {
        record.writeSerial = m_Barriers.RunningSerial();
        record.buffer->RecordUpdate();
    }
}

void GfxDeviceGLES::UpdateComputeResources(unsigned, const TextureID*, const int*, unsigned bufferCount,
                                           const ComputeBufferID* buffers, const int* bufferBinds)
{
    if (!GetGraphicsCaps().hasComputeShader || !buffers || !bufferBinds)
        return;
    const int maxBindings = GetGraphicsCaps().gles.maxShaderStorageBufferBindings;
    for (unsigned i = 0; i < bufferCount; ++i)
    {
        if (bufferBinds[i] < 0 || (maxBindings > 0 && bufferBinds[i] >= maxBindings))
        {
            ErrorString("ComputeShader: buffer binding " + std::to_string(bufferBinds[i]) + " is out of range");
            continue;
        }
        // Without a separate list of written buffers every bound storage buffer may be written.
        SetComputeBuffer(buffers[i], bufferBinds[i], true, true);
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
    m_Barriers.SetFilter(MemoryBarriersGLES::kDispatchFilter);
    m_Barriers.DoMemoryBarriers();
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
