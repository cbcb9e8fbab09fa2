#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/MurmurHash2A.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
const uint32_t kSheetHashSeed = 0x9747b28cu;
const int kSheetValueSizes[ShaderPropertySheet::kTypeCount] = {4, 16, 64, 28, 4};
const size_t kSheetHeaderSize = 24; // the six type starts

inline size_t SheetAlign4(size_t n) { return (n + 3) & ~size_t(3); }
inline bool SheetIsLinear() { return GetActiveColorSpace() == kLinearColorSpace; }

inline Vector4f DefaultDecodeValues() { return GetTextureDecodeValues(0, 0); }
} // namespace

int ShaderPropertySheet::ValueSize(PropertyType type)
{
    return type >= 0 && type < kTypeCount ? kSheetValueSizes[type] : 0;
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label), m_Hash(0)
{
    std::memset(m_TypeStarts, 0, sizeof(m_TypeStarts));
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

// [SECTION] Whole-sheet operations

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    std::memcpy(m_TypeStarts, other.m_TypeStarts, sizeof(m_TypeStarts));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_TypeStarts, 0, sizeof(m_TypeStarts));
    m_Hash = 0;
    if (keepMemory)
    {
        m_Names.clear_dealloc_none();
        m_Offsets.clear_dealloc_none();
        m_Flags.clear_dealloc_none();
        m_Values.clear_dealloc_none();
    }
    else
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
    }
}

void ShaderPropertySheet::ReservePropertyCount(size_t count)
{
    m_Names.reserve(count);
    m_Offsets.reserve(count);
    m_Flags.reserve(count);
}

void ShaderPropertySheet::ComputeHash()
{
    const size_t n = size_t(GetPropertyCount());
    if (n == 0)
    {
        m_Hash = 0;
        return;
    }
    uint32_t h = MurmurHash2A(m_Names.data(), n * sizeof(FastPropertyName), kSheetHashSeed);
    h = MurmurHash2A(m_Offsets.data(), n * sizeof(int32_t), h);
    h = MurmurHash2A(m_Flags.data(), n, h);
    m_Hash = MurmurHash2A(m_Values.data(), m_Values.size(), h);
}

bool ShaderPropertySheet::HasProperty(const FastPropertyName& name) const
{
    for (int i = 0; i < GetPropertyCount(); ++i)
        if (m_Names[i] == name)
            return true;
    return false;
}

int ShaderPropertySheet::FindPropertyIndex(const FastPropertyName& name, PropertyType type) const
{
    for (int i = m_TypeStarts[type], end = m_TypeStarts[type + 1]; i < end; ++i)
        if (m_Names[i] == name)
            return i;
    return -1;
}

int ShaderPropertySheet::FindPropertyOffset(const FastPropertyName& name, PropertyType type) const
{
    const int index = FindPropertyIndex(name, type);
    return index < 0 ? -1 : m_Offsets[index];
}

int ShaderPropertySheet::AddNewProperty(const FastPropertyName& name, PropertyType type, int valueSize, uint8_t flags)
{
    const int index = m_TypeStarts[type + 1];
    for (int t = type + 1; t <= kTypeCount; ++t)
        ++m_TypeStarts[t];
    const int offset = int(m_Values.size());
    m_Names.insert(m_Names.begin() + index, name);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flags);
    m_Values.resize_initialized(size_t(offset) + size_t(valueSize), 0, false);
    return offset;
}

const uint8_t* ShaderPropertySheet::GetValueAt(int offset, int size) const
{
    if (offset < 0 || size_t(offset) + size_t(size) > m_Values.size())
        return nullptr;
    return m_Values.data() + offset;
}

void ShaderPropertySheet::WriteVector(int offset, const Vector4f& value)
{
    if (uint8_t* at = ValueAt(offset, 16))
        std::memcpy(at, &value, 16);
}

// [SECTION] Floats, vectors, matrices

int ShaderPropertySheet::FindOrAddColorProperty(const FastPropertyName& name, PropertyType type, bool gammaColor)
{
    const int index = FindPropertyIndex(name, type);
    if (index >= 0)
    {
        if (gammaColor)
            m_Flags[index] |= kGammaColorFlag;
        return index;
    }
    const int added = m_TypeStarts[type + 1];
    AddNewProperty(name, type, ValueSize(type), gammaColor ? kGammaColorFlag : 0);
    return added;
}

void ShaderPropertySheet::SetFloat(const FastPropertyName& name, float value, bool gammaColor)
{
    const int index = FindOrAddColorProperty(name, kFloat, gammaColor);
    if ((m_Flags[index] & kGammaColorFlag) && SheetIsLinear())
        value = GammaToLinearSpace(value);
    if (uint8_t* at = ValueAt(m_Offsets[index], 4))
        std::memcpy(at, &value, 4);
}

void ShaderPropertySheet::SetVector(const FastPropertyName& name, const Vector4f& value, bool gammaColor)
{
    const int index = FindOrAddColorProperty(name, kVector, gammaColor);
    Vector4f v = value;
    if ((m_Flags[index] & kGammaColorFlag) && SheetIsLinear())
    {
        v.x = GammaToLinearSpace(v.x);
        v.y = GammaToLinearSpace(v.y);
        v.z = GammaToLinearSpace(v.z);
    }
    WriteVector(m_Offsets[index], v);
}

void ShaderPropertySheet::SetVectorIndexed(const FastPropertyName& name, int component, float value,
                                           const Vector4f& initialValue, bool gammaColor)
{
    if (component < 0 || component > 3)
        return;
    const bool linear = SheetIsLinear();
    int index = FindPropertyIndex(name, kVector);
    if (index < 0)
    {
        index = m_TypeStarts[kVector + 1];
        const int offset = AddNewProperty(name, kVector, 16, gammaColor ? kGammaColorFlag : 0);
        Vector4f initial = initialValue;
        if (gammaColor && linear)
        {
            initial.x = GammaToLinearSpace(initial.x);
            initial.y = GammaToLinearSpace(initial.y);
            initial.z = GammaToLinearSpace(initial.z);
        }
        WriteVector(offset, initial);
    }
    else if (gammaColor)
        m_Flags[index] |= kGammaColorFlag;

    if ((m_Flags[index] & kGammaColorFlag) && linear && component < 3)
        value = GammaToLinearSpace(value);
    if (uint8_t* at = ValueAt(m_Offsets[index], 16))
        std::memcpy(at + 4 * component, &value, 4);
}

void ShaderPropertySheet::SetMatrix(const FastPropertyName& name, const Matrix4x4f& value)
{
    int offset = FindPropertyOffset(name, kMatrix);
    if (FindPropertyIndex(name, kMatrix) < 0)
        offset = AddNewProperty(name, kMatrix, 64, 0);
    if (uint8_t* at = ValueAt(offset, 64))
        std::memcpy(at, value.m_Data, 64);
}

void ShaderPropertySheet::SetComputeBuffer(const FastPropertyName& name, uint32_t bufferID)
{
    int offset = FindPropertyOffset(name, kBuffer);
    if (FindPropertyIndex(name, kBuffer) < 0)
        offset = AddNewProperty(name, kBuffer, 4, 0);
    if (uint8_t* at = ValueAt(offset, 4))
        std::memcpy(at, &bufferID, 4);
}

// [SECTION] Textures

int ShaderPropertySheet::CreateTextureAuxProperty(const FastPropertyName& textureName, const char* suffix)
{
    std::string text(textureName.GetName());
    text += suffix;
    // Interned directly: a temporary FastPropertyName must never be queued.
    FastPropertyName auxName;
    auxName.index = Vistrel::GetFastPropertyIndexByName(text.c_str());
    const int index = FindPropertyIndex(auxName, kVector);
    if (index >= 0)
    {
        m_Flags[index] |= kTextureAuxFlag;
        return m_Offsets[index];
    }
    return AddNewProperty(auxName, kVector, 16, kTextureAuxFlag);
}

int ShaderPropertySheet::AddTextureFromInfo(const FastPropertyName& name, const Vistrel::TexEnv* info)
{
    TextureProperty property;
    if (info)
        property.texEnv = *info;
    property.scaleOffsetValue = CreateTextureAuxProperty(name, "_ST");
    WriteVector(property.scaleOffsetValue, Vector4f(1, 1, 0, 0));
    property.texelSizeValue = CreateTextureAuxProperty(name, "_TexelSize");
    WriteVector(property.texelSizeValue, Vector4f(1, 1, 1, 1));
    property.hdrValue = CreateTextureAuxProperty(name, "_HDR");
    WriteVector(property.hdrValue, DefaultDecodeValues());
    const int offset = AddNewProperty(name, kTexture, int(sizeof(TextureProperty)), 0);
    if (TextureProperty* record = TextureAt(offset))
        *record = property;
    return offset;
}

int ShaderPropertySheet::GetOrCreateTextureProperty(const FastPropertyName& name)
{
    const int index = FindPropertyIndex(name, kTexture);
    if (index >= 0)
        return m_Offsets[index];
    return AddTextureFromInfo(name, nullptr);
}

void ShaderPropertySheet::WriteTexelSizeAndHDR(int textureOffset, const FastPropertyName& name,
                                               const Vector4f& texelSize, const Vector4f& hdr)
{
    // A new companion may move the value buffer: the record is found again by its offset.
    TextureProperty* record = TextureAt(textureOffset);
    if (!record)
        return;
    if (record->texelSizeValue == -1)
    {
        const int offset = CreateTextureAuxProperty(name, "_TexelSize");
        record = TextureAt(textureOffset);
        record->texelSizeValue = offset;
    }
    WriteVector(record->texelSizeValue, texelSize);
    if (record->hdrValue == -1)
    {
        const int offset = CreateTextureAuxProperty(name, "_HDR");
        record = TextureAt(textureOffset);
        record->hdrValue = offset;
    }
    WriteVector(record->hdrValue, hdr);
}

void ShaderPropertySheet::UpdateTextureST(int textureOffset, const FastPropertyName& name, float sx, float sy,
                                          float ox, float oy)
{
    if (std::fabs(sx - 1.0f) <= 0.000001f && std::fabs(sy - 1.0f) <= 0.000001f)
        sx = sy = 1.0f;
    if (std::fabs(ox) <= 0.000001f && std::fabs(oy) <= 0.000001f)
        ox = oy = 0.0f;
    TextureProperty* record = TextureAt(textureOffset);
    if (!record)
        return;
    if (record->scaleOffsetValue == -1)
    {
        const int offset = CreateTextureAuxProperty(name, "_ST");
        record = TextureAt(textureOffset);
        record->scaleOffsetValue = offset;
    }
    WriteVector(record->scaleOffsetValue, Vector4f(sx, sy, ox, oy));
}

void ShaderPropertySheet::SetTextureWithExplicitSize(const FastPropertyName& name, TextureID id, int width,
                                                     int height, float texelSizeX, float texelSizeY)
{
    const int textureOffset = GetOrCreateTextureProperty(name);
    TextureProperty* record = TextureAt(textureOffset);
    if (!record)
        return;
    Vector4f texelSize(1, 1, 1, 1);
    if (id != 0)
    {
        record->texEnv.SetTextureInfo(id, kTexDim2D, name);
        texelSize = Vector4f(texelSizeX, texelSizeY, float(width), float(height));
    }
    else
        record->texEnv.SetTextureInfo(0, kTexDimNone, name);
    WriteTexelSizeAndHDR(textureOffset, name, texelSize, DefaultDecodeValues());
}

void ShaderPropertySheet::SetTextureScaleAndOffset(const FastPropertyName& name, Vector2f scale, Vector2f offset)
{
    UpdateTextureST(GetOrCreateTextureProperty(name), name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureScaleAndOffsetIndexed(const FastPropertyName& name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    const int textureOffset = GetOrCreateTextureProperty(name);
    const TextureProperty* record = TextureAt(textureOffset);
    if (!record)
        return;
    Vector4f st = GetTextureScaleAndOffsetValue(record->scaleOffsetValue);
    st[component] = value;
    UpdateTextureST(textureOffset, name, st.x, st.y, st.z, st.w);
}

void ShaderPropertySheet::SetTextureWithNoAuxiliaryProperties(const FastPropertyName& name, TextureID id,
                                                              TextureDimension dimension)
{
    int offset;
    const int index = FindPropertyIndex(name, kTexture);
    if (index < 0)
    {
        offset = AddNewProperty(name, kTexture, int(sizeof(TextureProperty)), 0);
        if (TextureProperty* record = TextureAt(offset))
            *record = TextureProperty();
    }
    else
        offset = m_Offsets[index];
    if (TextureProperty* record = TextureAt(offset))
        record->texEnv.SetTextureInfo(id, dimension, name);
}

void ShaderPropertySheet::SetTextureProperty(const FastPropertyName& name, const TextureProperty& property)
{
    if (TextureProperty* record = TextureAt(GetOrCreateTextureProperty(name)))
        *record = property;
}

// [SECTION] Getters

float ShaderPropertySheet::GetFloatValueInsRGBSpace(int index) const
{
    if (index < 0 || index >= GetPropertyCount())
        return 0.0f;
    const float* value = GetFloatAt(m_Offsets[index]);
    if (!value)
        return 0.0f;
    if ((m_Flags[index] & kGammaColorFlag) && SheetIsLinear())
        return LinearToGammaSpace(*value);
    return *value;
}

Vector4f ShaderPropertySheet::GetVectorValueInsRGBSpace(int index) const
{
    if (index < 0 || index >= GetPropertyCount())
        return Vector4f();
    const Vector4f* value = GetVectorAt(m_Offsets[index]);
    if (!value)
        return Vector4f();
    Vector4f v = *value;
    if ((m_Flags[index] & kGammaColorFlag) && SheetIsLinear())
    {
        v.x = LinearToGammaSpace(v.x);
        v.y = LinearToGammaSpace(v.y);
        v.z = LinearToGammaSpace(v.z);
    }
    return v;
}

Vector4f ShaderPropertySheet::GetTextureScaleAndOffsetValue(int valueOffset) const
{
    const Vector4f* value = GetVectorAt(valueOffset);
    return value ? *value : Vector4f(1, 1, 0, 0);
}

// [SECTION] Flat form

size_t ShaderPropertySheet::GetSerializeSize() const
{
    const size_t n = size_t(GetPropertyCount());
    return m_Values.size() + SheetAlign4(n) + 8 * n + 28;
}

void ShaderPropertySheet::SerializeTo(uint8_t* out) const
{
    const size_t n = size_t(GetPropertyCount());
    uint8_t* at = out;
    std::memcpy(at, m_TypeStarts, kSheetHeaderSize);
    at += kSheetHeaderSize;
    if (n)
    {
        std::memcpy(at, m_Names.data(), 4 * n);
        std::memcpy(at + 4 * n, m_Offsets.data(), 4 * n);
        std::memcpy(at + 8 * n, m_Flags.data(), n);
    }
    at += 8 * n;
    // Padding is zeroed so the form never carries stale bytes.
    std::memset(at + n, 0, SheetAlign4(n) - n);
    at += SheetAlign4(n);
    if (!m_Values.empty())
        std::memcpy(at, m_Values.data(), m_Values.size());
    at += m_Values.size();
    std::memcpy(at, &m_Hash, 4);
}

bool ShaderPropertySheet::SerializeFromExternal(uint8_t* data, size_t size)
{
    if (data == nullptr || (reinterpret_cast<uintptr_t>(data) & 3) != 0 || size < 28 || (size & 3) != 0)
        return false;
    int32_t starts[kTypeCount + 1];
    std::memcpy(starts, data, sizeof(starts));
    if (starts[0] < 0)
        return false;
    for (int t = 0; t < kTypeCount; ++t)
        if (starts[t + 1] < starts[t])
            return false;
    const uint64_t n = uint64_t(starts[kTypeCount]);
    const uint64_t valuesStart = kSheetHeaderSize + 8 * n + SheetAlign4(size_t(n));
    if (valuesStart + 4 > size)
        return false;
    const size_t valueSize = size - 4 - size_t(valuesStart);

    FastPropertyName* names = reinterpret_cast<FastPropertyName*>(data + kSheetHeaderSize);
    int32_t* offsets = reinterpret_cast<int32_t*>(data + kSheetHeaderSize + 4 * n);
    uint8_t* flags = data + kSheetHeaderSize + 8 * n;
    for (int t = 0; t < kTypeCount; ++t)
    {
        const uint64_t need = uint64_t(kSheetValueSizes[t]);
        for (int i = starts[t]; i < starts[t + 1]; ++i)
        {
            const int32_t offset = offsets[i];
            if (offset >= 0 && ((offset & 3) != 0 || uint64_t(offset) + need > valueSize))
                return false;
        }
    }

    std::memcpy(m_TypeStarts, starts, sizeof(starts));
    m_Names.assign_external(names, names + n);
    m_Offsets.assign_external(offsets, offsets + n);
    m_Flags.assign_external(flags, flags + n);
    m_Values.assign_external(data + valuesStart, data + valuesStart + valueSize);
    std::memcpy(&m_Hash, data + size - 4, 4);
    return true;
}
