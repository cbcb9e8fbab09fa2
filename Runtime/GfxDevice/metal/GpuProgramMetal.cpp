#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Half.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
uint32_t s_ProgramSerial = 0;

// The source with numbered lines, as compiler messages count them.
void LogSourceLineByLine(const char* source, unsigned long length)
{
    std::string text(source, length), out;
    int line = 1;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find('\n', start);
        out += Format("%d: %s\n", line++, text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    printf_console("%s", out.c_str());
}

uint32_t ToUnsigned(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 4294967295.0f)
        return UINT32_MAX;
    return uint32_t(v);
}

int BytesPerComponent(int32_t type)
{
    switch (type)
    {
    case kShaderParamBool: return 1;
    case kShaderParamHalf:
    case kShaderParamShort: return 2;
    default: return 4;
    }
}

// One converted component at out.
void WriteComponent(uint8_t* out, int32_t type, float v, bool matrixElement)
{
    switch (type)
    {
    case kShaderParamFloat: std::memcpy(out, &v, 4); break;
    case kShaderParamBool: *out = v != 0.0f ? 1 : 0; break;
    case kShaderParamHalf:
    {
        uint16_t h;
        FloatToHalfConverter::Convert(1, &v, &h);
        std::memcpy(out, &h, 2);
        break;
    }
    case kShaderParamShort:
    {
        const uint16_t s = matrixElement ? uint16_t(ToUnsigned(v)) : uint16_t(uint32_t(TruncateToIntSaturated(v)));
        std::memcpy(out, &s, 2);
        break;
    }
    default:
    {
        const int32_t i = TruncateToIntSaturated(v);
        std::memcpy(out, &i, 4);
        break;
    }
    }
}
} // namespace

void WriteToCB(uint8_t* block, int32_t type, int offset, const float* values, int count, int limit)
{
    if (!block || offset < 0 || count <= 0)
        return;
    const int per = BytesPerComponent(type);
    if (int64_t(offset) + int64_t(per) * count > limit)
        return;
    if (type == kShaderParamFloat)
    {
        std::memcpy(block + offset, values, size_t(count) * 4);
        return;
    }
    if (type == kShaderParamHalf)
    {
        uint16_t halves[16];
        FloatToHalfConverter::Convert((unsigned long)std::min(count, 16), values, halves);
        std::memcpy(block + offset, halves, size_t(std::min(count, 16)) * 2);
        return;
    }
    for (int i = 0; i < count; ++i)
        WriteComponent(block + offset + i * per, type, values[i], false);
}

// [SECTION] Creation
GpuProgramMetal::GpuProgramMetal() : GpuProgram(kGpuProgramKindMetalFragment), m_Serial(++s_ProgramSerial) {}

GpuProgramMetal::~GpuProgramMetal() { ReleaseObject(m_Function); }

void GpuProgramMetal::SetName(const char* name)
{
    m_Name = name ? name : "";
    m_HasName = name != nullptr;
}

GpuProgram* CreateMetalShaderVistrel(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    program->CreateFromVistrelSource(type, reinterpret_cast<const char*>(source.data()), source.size());
    return program;
}

void GpuProgramMetal::CreateFromVistrelSource(ShaderGpuProgramType type, const char* source, unsigned long length)
{
    if (g_MetalDumpShaders)
    {
        printf_console("CreateFromVistrelSource %p\n", (void*)this);
        LogSourceLineByLine(source ? source : "", source ? length : 0);
    }
    m_Stage = type == 23 ? kShaderVertex : kShaderFragment;
    m_ProgramKind = m_Stage;
    if (!CompileSource(source, length, "xlatMtlMain"))
        SetSupported(false);
}

bool GpuProgramMetal::CompileSource(const char* source, unsigned long length, const char* entry)
{
    MTLLibrary* library = metal::CreateMTLLibraryFromSource(source, length);
    if (!library)
        return false;
    const bool loaded = LoadBinary(library, entry);
    library->Release(); // the function keeps what it needs
    return loaded;
}

bool GpuProgramMetal::LoadBinary(MTLLibrary* library, const char* entry)
{
    ReleaseObject(m_Function);
    m_Function = library ? library->newFunctionWithName(entry) : nullptr;
    if (!m_Function)
        printf_console("Metal: Failed to get shader entry point '%s'\n", entry);
    return m_Function != nullptr;
}

MTLLibrary* metal::CreateMTLLibraryFromSource(const char* source, unsigned long length)
{
    const std::string text(source ? source : "", source ? length : 0);
    MTLError* error = nullptr;
    MTLLibrary* library = g_Device ? g_Device->newLibraryWithSource(text, nullptr, &error) : nullptr;
    if (error)
    {
        printf_console("%s\n%s\n\n",
                       error->localizedDescription.empty() ? "<unknown>" : error->localizedDescription.c_str(),
                       error->localizedFailureReason.c_str());
        LogSourceLineByLine(text.c_str(), text.size());
        error->Release();
    }
    return library;
}

// [SECTION] Values
namespace
{
bool ReadWord(const unsigned char*& p, const unsigned char* end, int32_t& value)
{
    if (end && p + 4 > end)
        return false;
    std::memcpy(&value, p, 4);
    p += 4;
    return true;
}
} // namespace

const unsigned char* GpuProgramMetal::ApplyValueParams(const GpuProgramParameters& params, const unsigned char* buffer)
{
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    if (buffers.empty())
        return buffer + 4;
    GfxDeviceMetal* device = GetMetalDevice();
    ConstantBuffersMetal* ring = device ? &device->GetConstantBuffers() : nullptr;
    uint8_t* block = ring ? ring->StageBlock(m_Stage) : nullptr;
    // Reflection dropped members past their buffer; the stage's part of the block bounds the rest.
    const int limit = std::min(ring ? ring->GetStageSize(m_Stage) : 0, buffers[0].size);
    const dynamic_array<GpuProgramParameters::ValueParameter>& values = buffers[0].valueParams;
    const unsigned char* p = buffer + 4; // the empty section outside constant buffers
    int32_t position;
    while (ReadWord(p, nullptr, position) && position != -1)
    {
        if (position < 0 || size_t(position) >= values.size())
            break; // not a buffer this reflection prepared
        const GpuProgramParameters::ValueParameter& v = values[position];
        float floats[16];
        if (v.arraySize > 1 && !v.isMatrix)
        {
            p += 64; // a whole-array entry: its elements carry the values
            continue;
        }
        if (v.rowCount <= 1 && !v.isMatrix)
        {
            std::memcpy(floats, p, 16);
            WriteToCB(block, v.type, v.index, floats, std::min<int>(v.colCount, 4), limit);
            p += 16;
            continue;
        }
        std::memcpy(floats, p, 64);
        p += 64;
        const int per = BytesPerComponent(v.type);
        if (!block || v.index < 0 || int64_t(v.index) + 16 * per > limit)
            continue;
        for (int i = 0; i < 16; ++i)
            WriteComponent(block + v.index + i * per, v.type, floats[i], true);
    }
    // Sections of further constant buffers are not laid out on Metal.
    for (size_t b = 1; b < buffers.size(); ++b)
        while (ReadWord(p, nullptr, position) && position != -1)
        {
            const GpuProgramParameters::ValueParameter* v =
                size_t(position) < buffers[b].valueParams.size() ? &buffers[b].valueParams[position] : nullptr;
            p += v && (v->isMatrix || v->rowCount > 1 || v->arraySize > 1) ? 64 : 16;
        }
    return p;
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const unsigned char* buffer)
{
    if (!buffer)
        return;
    const unsigned char* textures = ApplyValueParams(params, buffer);
    if (GfxDeviceMetal* device = GetMetalDevice())
        SetTextureParametersOnGfxDevice(textures, *device, m_Stage, params);
}

// [SECTION] Device program slots
void GfxDeviceMetal::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                          const unsigned char* const* paramsBuffer)
{
    metal::PrepareRenderTargetIfNeeded();
    m_ConstantBuffers.BeginAllocConstants();
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        m_CurrentPrograms[s] = programs ? programs[s] : nullptr;
        m_CurrentParams[s] = params ? params[s] : nullptr;
        if (m_CurrentPrograms[s] && m_CurrentParams[s] && !m_CurrentParams[s]->GetConstantBuffers().empty())
            m_ConstantBuffers.AllocConstantSpace(ShaderType(s), m_CurrentParams[s]->GetConstantBuffers()[0].size);
    }
    m_ConstantBuffers.EndAllocConstants();
    for (int s = 0; s < kShaderTypeCount; ++s)
        if (m_CurrentPrograms[s] && m_CurrentParams[s])
            m_CurrentPrograms[s]->ApplyGpuProgram(*m_CurrentParams[s], paramsBuffer ? paramsBuffer[s] : nullptr);
}

void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    dynamic_array<unsigned char> scratch(kMemDynamicArray);
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        if (!m_CurrentPrograms[s] || !m_CurrentParams[s])
            continue;
        scratch.clear_dealloc_none();
        m_CurrentParams[s]->PrepareOverridingValues(properties, scratch);
        m_CurrentPrograms[s]->ApplyGpuProgram(*m_CurrentParams[s], scratch.data());
    }
}

bool GfxDeviceMetal::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_CurrentPrograms[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(Vistrel::SubProgram* program) { delete program; }

void GfxDeviceMetal::DestroyGpuProgram(const GpuProgram* program)
{
    if (!program)
        return;
    for (int s = 0; s < kShaderTypeCount; ++s)
        if (m_CurrentPrograms[s] == program)
        {
            m_CurrentPrograms[s] = nullptr;
            m_CurrentParams[s] = nullptr;
        }
    delete program;
}
