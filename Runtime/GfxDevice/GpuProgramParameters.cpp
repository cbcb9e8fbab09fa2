#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <string>

using Vistrel::FastPropertyName;

static_assert(sizeof(GfxTextureParam) == 12, "a texture entry of the prepared buffer is three words");

namespace
{
const uint32_t kOutsideBuffers = 0xFFFF;
} // namespace

GpuProgramParameters::GpuProgramParameters()
    : m_ValueParams(kMemDynamicArray), m_NameIndex(kMemDynamicArray), m_BufferParams(kMemDynamicArray),
      m_ImageParams(kMemDynamicArray), m_Status(kStatusEmpty)
{
}

// [SECTION] Reflection builders
void GpuProgramParameters::Changed(const char* name, FastPropertyName& interned, PropertyNamesSet* names)
{
    interned.Init(name);
    m_Status = kStatusChanged;
    if (names && (uint32_t(interned.index) & 0xC0000000u) == 0)
        names->Insert(interned.index);
}

dynamic_array<GpuProgramParameters::ValueParameter>* GpuProgramParameters::ValueArray(int constantBuffer,
                                                                                     const char* name)
{
    if (constantBuffer < 0)
        return &m_ValueParams;
    if (size_t(constantBuffer) < m_ConstantBuffers.size())
        return &m_ConstantBuffers[size_t(constantBuffer)].valueParams;
    ErrorString(std::string("GpuProgram parameter '") + (name ? name : "") + "' names constant buffer " +
                std::to_string(constantBuffer) + ", which the program does not have; skipped");
    return nullptr;
}

void GpuProgramParameters::AddVectorParam(int index, ShaderParamType type, int dimension, const char* name,
                                          int constantBuffer, PropertyNamesSet* names)
{
    FastPropertyName interned;
    Changed(name, interned, names);
    if (dynamic_array<ValueParameter>* array = ValueArray(constantBuffer, name))
        array->push_back({interned, index, 1, type, 1, uint8_t(dimension), false});
}

void GpuProgramParameters::AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int columns,
                                          int constantBuffer, PropertyNamesSet* names)
{
    FastPropertyName interned;
    Changed(name, interned, names);
    dynamic_array<ValueParameter>* array = ValueArray(constantBuffer, name);
    if (!array)
        return;
    int key = 0;
    if (constantBuffer >= 0)
    {
        const ConstantBuffer& cb = m_ConstantBuffers[size_t(constantBuffer)];
        key = int(uint32_t(cb.name.index) | (uint32_t(cb.size) << 16));
    }
    // Instance matrices are fed per draw and are not properties.
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, columns, key))
        return;
    array->push_back({interned, index, 1, type, uint8_t(rows), uint8_t(columns), true});
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dimension,
                                           PropertyNamesSet* names)
{
    TextureParameter p{};
    Changed(name, p.name, names);
    p.index = index;
    p.samplerIndex = samplerIndex;
    p.dimension = dimension;
    m_TextureParams.push_back(p);
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, PropertyNamesSet* names, int counterIndex,
                                          int counterOffset)
{
    BufferParameter p{};
    p.name.Init(name);
    if (names && (uint32_t(p.name.index) & 0xC0000000u) == 0)
        names->Insert(p.name.index);
    p.index = index;
    p.counterIndex = counterIndex;
    p.counterOffset = counterOffset;

    GfxDevice* device = GetUncheckedRealGfxDevice();
    const GfxDeviceRenderer renderer = device ? device->GetRenderer() : kGfxRendererNone;
    const bool byBinding = renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 ||
                           renderer == kGfxRendererGLCore;
    if (!byBinding || index < 0)
    {
        m_BufferParams.push_back(p);
        return;
    }
    const int limit = GetGraphicsCaps().gles.maxShaderStorageBufferBindings;
    if (index >= limit)
    {
        ErrorString(std::string("GpuProgram buffer '") + (name ? name : "") + "' uses binding " +
                    std::to_string(index) + ", beyond the device's limit of " + std::to_string(limit) + "; skipped");
        return;
    }
    const BufferParameter placeholder = {FastPropertyName(), 0, -1, -1};
    if (m_BufferParams.size() < size_t(index) + 1)
        m_BufferParams.resize_initialized(size_t(index) + 1, placeholder);
    m_BufferParams[size_t(index)] = p;
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    ConstantBuffer cb;
    cb.name.Init(name);
    cb.size = size;
    cb.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(cb);
    m_Status = kStatusChanged;
    return int(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::AddImageParam(int unit, const char* name)
{
    ImageParameter p{};
    p.name.Init(name);
    p.unit = unit;
    m_ImageParams.push_back(p);
}

void GpuProgramParameters::AddAtomicCounterBuffer(int binding) { m_AtomicCounterBuffers.push_back({binding}); }

int GpuProgramParameters::ConstantBufferBytes(const ValueParameter& value)
{
    if (value.isMatrix)
        return value.colCount == 0 ? 0 : (value.colCount - 1) * 16 + value.rowCount * 4;
    return value.colCount * 4;
}

int GpuProgramParameters::DropConstantBuffersPastTheirSize()
{
    int dropped = 0;
    for (size_t c = 0; c < m_ConstantBuffers.size();)
    {
        const ConstantBuffer& cb = m_ConstantBuffers[c];
        const ValueParameter* outside = nullptr;
        for (const ValueParameter& v : cb.valueParams)
            if (v.index < 0 || int64_t(v.index) + ConstantBufferBytes(v) > int64_t(cb.size))
            {
                outside = &v;
                break;
            }
        if (outside == nullptr && cb.size >= 0)
        {
            ++c;
            continue;
        }
        const char* blockName = cb.name.GetName();
        if (outside != nullptr)
        {
            const char* memberName = outside->name.GetName();
            ErrorString(Format("GpuProgram constant buffer '%s' has member '%s' at bytes %d to %lld, past its size of %d; "
                               "the buffer is dropped",
                               blockName ? blockName : "", memberName ? memberName : "", outside->index,
                               (long long)(int64_t(outside->index) + ConstantBufferBytes(*outside)), cb.size));
        }
        else
            ErrorString(Format("GpuProgram constant buffer '%s' has a negative size (%d); the buffer is dropped",
                               blockName ? blockName : "", cb.size));
        m_ConstantBuffers.erase(m_ConstantBuffers.begin() + ptrdiff_t(c));
        m_Status = kStatusChanged;
        ++dropped;
    }
    return dropped;
}

// [SECTION] Sorting and the name index
void GpuProgramParameters::MakeReady()
{
    // A ready record is not written again: the render thread reads it while the main thread
    // makes it ready before every bind.
    if (m_Status == kStatusReady)
        return;
    if (m_Status == kStatusChanged)
    {
        m_NameIndex.clear_dealloc_none();
        auto sortAndIndex = [this](dynamic_array<ValueParameter>& params, uint32_t key) {
            std::stable_sort(params.begin(), params.end(),
                             [](const ValueParameter& a, const ValueParameter& b) { return a.name.index < b.name.index; });
            for (size_t i = 0; i < params.size(); ++i)
                m_NameIndex.push_back({params[i].name.index, (key & 0xFFFF) | (uint32_t(i) << 16)});
        };
        sortAndIndex(m_ValueParams, kOutsideBuffers);
        for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
            sortAndIndex(m_ConstantBuffers[c].valueParams, uint32_t(c));
        std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                         [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.name < b.name; });
    }
    m_Status = kStatusReady;
}

void GpuProgramParameters::EnsureReady() const
{
    if (m_Status == kStatusChanged)
        const_cast<GpuProgramParameters*>(this)->MakeReady();
}

const dynamic_array<GpuProgramParameters::ValueParameter>& GpuProgramParameters::GetValueParams() const
{
    EnsureReady();
    return m_ValueParams;
}

const unsigned char* SetTextureParametersOnGfxDevice(const unsigned char* textureSection, GfxDevice& device,
                                                     ShaderType stage, const GpuProgramParameters&)
{
    int32_t count = 0;
    std::memcpy(&count, textureSection, 4);
    const unsigned char* entries = textureSection + 4;
    if (count <= 0)
        return entries;
    if (reinterpret_cast<uintptr_t>(entries) % alignof(GfxTextureParam) == 0)
        device.SetTextures(stage, count, reinterpret_cast<const GfxTextureParam*>(entries));
    else
    {
        dynamic_array<GfxTextureParam> aligned(size_t(count), kMemTempAlloc);
        std::memcpy(aligned.data(), entries, sizeof(GfxTextureParam) * size_t(count));
        device.SetTextures(stage, count, aligned.data());
    }
    return entries + sizeof(GfxTextureParam) * size_t(count);
}
