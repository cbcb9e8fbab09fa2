// GpuProgramParameters' preparation of a draw's values: it reads the property sheets, so it lives
// with them; the parameter layouts it reads are the device's (GpuProgramParameters.cpp).

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace shaderprops = Vistrel::shaderprops;

namespace
{
const int32_t kSectionEnd = -1;
const uint32_t kBuiltinTexturePatchFlag = 0xC0000000u;

bool IsMatrixForm(const GpuProgramParameters::ValueParameter& p) { return p.isMatrix || p.arraySize > 1; }
size_t ValueBytes(const GpuProgramParameters::ValueParameter& p) { return IsMatrixForm(p) ? 64 : 16; }

// Grows out by n bytes (doubling the capacity when it runs out) and returns where they start;
// null when the memory cannot be had.
unsigned char* GrowBy(dynamic_array<unsigned char>& out, size_t n)
{
    const size_t old = out.size();
    const size_t need = old + n;
    if (need > out.capacity() && !out.reserve(std::max(need, out.capacity() * 2)))
        return nullptr;
    out.resize_uninitialized(need);
    return out.data() + old;
}

// Writes into a block sized beforehand; offsets are counted from the start of the whole array.
struct PreparedWriter
{
    unsigned char* block;
    size_t start;
    size_t pos = 0;

    size_t Offset() const { return start + pos; }
    void Bytes(const void* data, size_t n)
    {
        std::memcpy(block + pos, data, n);
        pos += n;
    }
    void Word(int32_t value) { Bytes(&value, 4); }
};

bool Patched(int source)
{
    return source == shaderprops::kSourceGlobal || source == shaderprops::kSourceBuiltin ||
           source == shaderprops::kSourceDefault;
}

void AddPatch(GfxPatchInfo* patches, GfxPatchInfo::Kind kind, const shaderprops::PropertyLocation& location,
              int32_t name, size_t offset, unsigned long baseOffset, int32_t textureIndex = 0,
              int32_t samplerIndex = 0)
{
    GfxPatch patch;
    patch.source = location.source == shaderprops::kSourceDefault ? -1 : location.offset;
    patch.name = name;
    patch.offset = uint32_t(offset + baseOffset);
    patch.textureIndex = textureIndex;
    patch.samplerIndex = samplerIndex;
    patches->patches[kind].push_back(patch);
}

void PrepareValueArray(const dynamic_array<GpuProgramParameters::ValueParameter>& params,
                       const ShaderPropertySheet* local, const ShaderPropertySheet* global, PreparedWriter& w,
                       unsigned long baseOffset, GfxPatchInfo* patches)
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& p = params[i];
        w.Word(int32_t(i));
        const size_t valueOffset = w.Offset();
        shaderprops::PropertyLocation location;
        GfxPatchInfo::Kind kind;
        if (IsMatrixForm(p))
        {
            w.Bytes(shaderprops::GetMatrix(local, global, p.name, location), 64);
            kind = GfxPatchInfo::kMatrix;
        }
        else if (p.colCount == 1)
        {
            const float value[4] = {shaderprops::GetFloat(local, global, p.name, location), 0.0f, 0.0f, 0.0f};
            w.Bytes(value, 16);
            kind = GfxPatchInfo::kFloat;
        }
        else
        {
            w.Bytes(shaderprops::GetVector(local, global, p.name, location), 16);
            kind = GfxPatchInfo::kVector;
        }
        if (patches && Patched(location.source))
            AddPatch(patches, kind, location, p.name.index, valueOffset, baseOffset);
    }
    w.Word(kSectionEnd);
}

void AppendWord(dynamic_array<unsigned char>& out, int32_t value)
{
    if (unsigned char* p = GrowBy(out, 4))
        std::memcpy(p, &value, 4);
}

void AppendBytes(dynamic_array<unsigned char>& out, const void* data, size_t n)
{
    if (unsigned char* p = GrowBy(out, n))
        std::memcpy(p, data, n);
}

void AppendOverridingValues(const dynamic_array<GpuProgramParameters::ValueParameter>& params,
                            const ShaderPropertySheet& sheet, dynamic_array<unsigned char>& out)
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& p = params[i];
        if (IsMatrixForm(p))
        {
            const int offset = sheet.FindPropertyOffset(p.name, ShaderPropertySheet::kMatrix);
            const uint8_t* value = offset >= 0 ? sheet.GetValueAt(offset, 64) : nullptr;
            if (!value)
                continue;
            AppendWord(out, int32_t(i));
            AppendBytes(out, value, 64);
        }
        else if (p.colCount == 1)
        {
            const int offset = sheet.FindPropertyOffset(p.name, ShaderPropertySheet::kFloat);
            const uint8_t* value = offset >= 0 ? sheet.GetValueAt(offset, 4) : nullptr;
            if (!value)
                continue;
            float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(&v[0], value, 4);
            AppendWord(out, int32_t(i));
            AppendBytes(out, v, 16);
        }
        else
        {
            const int offset = sheet.FindPropertyOffset(p.name, ShaderPropertySheet::kVector);
            const uint8_t* value = offset >= 0 ? sheet.GetValueAt(offset, 16) : nullptr;
            if (!value)
                continue;
            AppendWord(out, int32_t(i));
            AppendBytes(out, value, 16);
        }
    }
    AppendWord(out, kSectionEnd);
}
} // namespace

// [SECTION] Preparation
size_t GpuProgramParameters::GetPreparedSize() const
{
    size_t size = 0;
    auto valueSection = [&size](const dynamic_array<ValueParameter>& params) {
        for (const ValueParameter& p : params)
            size += 4 + ValueBytes(p);
        size += 4;
    };
    valueSection(m_ValueParams);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        valueSection(cb.valueParams);
    size += 4 + sizeof(GfxTextureParam) * m_TextureParams.size();
    size += 8 * m_BufferParams.size() + 4;
    return size;
}

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                         dynamic_array<unsigned char>& out, unsigned long baseOffset,
                                         GfxPatchInfo* patches, bool* usesDefaultTexture) const
{
    EnsureReady();
    const size_t start = out.size();
    unsigned char* block = GrowBy(out, GetPreparedSize());
    if (!block)
        return;
    PreparedWriter w{block, start};

    PrepareValueArray(m_ValueParams, local, global, w, baseOffset, patches);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        PrepareValueArray(cb.valueParams, local, global, w, baseOffset, patches);

    w.Word(int32_t(m_TextureParams.size()));
    bool defaultTexture = false;
    for (const TextureParameter& p : m_TextureParams)
    {
        shaderprops::PropertyLocation location;
        const Vistrel::TexEnv* env = shaderprops::GetTexEnv(local, global, p.name, p.dimension, location);
        GfxTextureParam entry = {p.index, p.samplerIndex, 0};
        if (env)
            env->PrepareData(p.index, p.samplerIndex, &entry);
        const size_t entryOffset = w.Offset();
        w.Bytes(&entry, sizeof(entry));
        if (location.source == shaderprops::kSourceDefault)
            defaultTexture = true;
        else if (patches &&
                 (location.source == shaderprops::kSourceGlobal || location.source == shaderprops::kSourceBuiltin))
        {
            const int32_t name = location.source == shaderprops::kSourceBuiltin
                                     ? int32_t(uint32_t(location.offset) | kBuiltinTexturePatchFlag)
                                     : p.name.index;
            AddPatch(patches, GfxPatchInfo::kTexture, location, name, entryOffset, baseOffset, p.index,
                     p.samplerIndex);
        }
    }
    if (usesDefaultTexture)
        *usesDefaultTexture = defaultTexture;

    for (size_t i = 0; i < m_BufferParams.size(); ++i)
    {
        const BufferParameter& p = m_BufferParams[i];
        w.Word(int32_t(i));
        shaderprops::PropertyLocation location;
        const size_t valueOffset = w.Offset();
        w.Bytes(shaderprops::GetComputeBuffer(local, global, p.name, location), 4);
        if (patches && Patched(location.source))
            AddPatch(patches, GfxPatchInfo::kBuffer, location, p.name.index, valueOffset, baseOffset);
    }
    w.Word(kSectionEnd);
}

void GpuProgramParameters::PrepareOverridingValues(const ShaderPropertySheet& sheet,
                                                   dynamic_array<unsigned char>& out) const
{
    EnsureReady();
    AppendOverridingValues(m_ValueParams, sheet, out);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        AppendOverridingValues(cb.valueParams, sheet, out);

    const size_t countOffset = out.size();
    AppendWord(out, 0);
    int32_t count = 0;
    for (const TextureParameter& p : m_TextureParams)
    {
        const int offset = sheet.FindPropertyOffset(p.name, ShaderPropertySheet::kTexture);
        const ShaderPropertySheet::TextureProperty* texture = offset >= 0 ? sheet.GetTexturePropertyAt(offset) : nullptr;
        if (!texture)
            continue;
        Vistrel::TexEnv env;
        std::memcpy(&env, &texture->texEnv, sizeof(env));
        if (env.textureID == 0 || (p.dimension != kTexDimAny && p.dimension != env.dimension))
            continue;
        const GfxTextureParam entry = {p.index, p.samplerIndex, env.textureID};
        AppendBytes(out, &entry, sizeof(entry));
        ++count;
    }
    if (out.size() >= countOffset + 4)
        std::memcpy(out.data() + countOffset, &count, 4);
    AppendWord(out, kSectionEnd);
}
