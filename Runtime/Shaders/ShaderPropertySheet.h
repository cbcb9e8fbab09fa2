#pragma once
// ShaderPropertySheet: typed shader property values by interned name, in one contiguous value
// buffer. Properties are grouped by type (float, vector, matrix, texture, buffer) in parallel
// name/offset/flag arrays; lookups scan one type's range. A texture brings three companion
// vectors ("_ST", "_TexelSize", "_HDR"). The flat byte form can be read back as a view without
// copying (SerializeFromExternal), e.g. by another thread.
//
//   ShaderPropertySheet sheet(kMemShader);
//   sheet.SetFloat(FastPropertyName("_Glossiness"), 0.5f, false);
//   sheet.ComputeHash();

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>

class Texture;

class ShaderPropertySheet : public ThreadSharedObject
{
public:
    typedef Vistrel::FastPropertyName FastPropertyName;

    enum PropertyType : int32_t
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kBuffer = 4,
        kTypeCount = 5,
    };
    enum : uint8_t
    {
        kGammaColorFlag = 1,
        kTextureAuxFlag = 2,
    };

    struct TextureProperty
    {
        Vistrel::TexEnv texEnv;
        int32_t scaleOffsetValue = -1;
        int32_t texelSizeValue = -1;
        int32_t hdrValue = -1;
    };
    static_assert(sizeof(TextureProperty) == 28, "texture records are 28 bytes");

    explicit ShaderPropertySheet(MemLabelIdentifier label = kMemShader);
    ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other);

    // [SECTION] Whole-sheet operations
    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    void ReservePropertyCount(size_t count);
    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }

    bool HasProperty(const FastPropertyName& name) const;
    int FindPropertyIndex(const FastPropertyName& name, PropertyType type) const;
    int FindPropertyOffset(const FastPropertyName& name, PropertyType type) const;
    int AddNewProperty(const FastPropertyName& name, PropertyType type, int valueSize, uint8_t flags);

    // [SECTION] Setters
    void SetFloat(const FastPropertyName& name, float value, bool gammaColor);
    void SetVector(const FastPropertyName& name, const Vector4f& value, bool gammaColor);
    void SetVectorIndexed(const FastPropertyName& name, int component, float value, const Vector4f& initialValue,
                          bool gammaColor);
    void SetMatrix(const FastPropertyName& name, const Matrix4x4f& value);
    // The three that take a texture read it, and are defined with the textures (Texture.cpp).
    void SetTexture(const FastPropertyName& name, Texture* texture);
    void SetTextureWithPlacement(const FastPropertyName& name, Texture* texture, Vector2f scale, Vector2f offset);
    void SetTextureUnscaled(const FastPropertyName& name, Texture* texture, Vector2f scale, Vector2f offset);
    void SetTextureWithExplicitSize(const FastPropertyName& name, TextureID id, int width, int height,
                                    float texelSizeX, float texelSizeY);
    void SetTextureScaleAndOffset(const FastPropertyName& name, Vector2f scale, Vector2f offset);
    void SetTextureScaleAndOffsetIndexed(const FastPropertyName& name, int component, float value);
    void SetTextureWithNoAuxiliaryProperties(const FastPropertyName& name, TextureID id, TextureDimension dimension);
    void SetTextureProperty(const FastPropertyName& name, const TextureProperty& property);
    // The value offset of the texture property, created with defaults when absent.
    int GetOrCreateTextureProperty(const FastPropertyName& name);
    // Adds a texture with its three companions at their defaults; returns the texture's value offset.
    int AddTextureFromInfo(const FastPropertyName& name, const Vistrel::TexEnv* info);
    // A compute-buffer id (0: none).
    void SetComputeBuffer(const FastPropertyName& name, uint32_t bufferID);

    // [SECTION] Getters
    float GetFloatValueInsRGBSpace(int index) const;
    Vector4f GetVectorValueInsRGBSpace(int index) const;
    // The "_ST" value at valueOffset; (1, 1, 0, 0) when negative or outside the value buffer.
    Vector4f GetTextureScaleAndOffsetValue(int valueOffset) const;

    int GetPropertyCount() const { return m_TypeStarts[kTypeCount]; }
    int GetTypeStart(int type) const { return m_TypeStarts[type]; }
    int GetTypeEnd(int type) const { return m_TypeStarts[type + 1]; }
    const FastPropertyName* GetNames() const { return m_Names.data(); }
    const int32_t* GetOffsets() const { return m_Offsets.data(); }
    const uint8_t* GetFlags() const { return m_Flags.data(); }
    const uint8_t* GetValueBuffer() const { return m_Values.data(); }
    size_t GetValueBufferSize() const { return m_Values.size(); }
    size_t GetNamesCapacity() const { return m_Names.capacity(); }
    // A value of the given size at offset, or null when it does not fit the value buffer.
    const uint8_t* GetValueAt(int offset, int size) const;
    const float* GetFloatAt(int offset) const { return reinterpret_cast<const float*>(GetValueAt(offset, 4)); }
    const Vector4f* GetVectorAt(int offset) const
    {
        return reinterpret_cast<const Vector4f*>(GetValueAt(offset, 16));
    }
    // Matrices sit at 4-byte boundaries in the buffer: read them as 16 floats.
    const float* GetMatrixAt(int offset) const { return reinterpret_cast<const float*>(GetValueAt(offset, 64)); }
    const TextureProperty* GetTexturePropertyAt(int offset) const
    {
        return reinterpret_cast<const TextureProperty*>(GetValueAt(offset, int(sizeof(TextureProperty))));
    }
    const uint32_t* GetBufferAt(int offset) const { return reinterpret_cast<const uint32_t*>(GetValueAt(offset, 4)); }

    // [SECTION] Flat form
    size_t GetSerializeSize() const;
    void SerializeTo(uint8_t* out) const;
    // Makes the sheet a view of a flat form of size bytes (data must outlive that use). A form
    // whose sizes or offsets do not fit size is refused: false, and the sheet is unchanged.
    bool SerializeFromExternal(uint8_t* data, size_t size);

    static int ValueSize(PropertyType type);

private:
    uint8_t* ValueAt(int offset, int size) { return const_cast<uint8_t*>(GetValueAt(offset, size)); }
    TextureProperty* TextureAt(int offset)
    {
        return reinterpret_cast<TextureProperty*>(ValueAt(offset, int(sizeof(TextureProperty))));
    }
    void WriteVector(int offset, const Vector4f& value);
    // The property's index; the gamma-colour flag is set when asked (a new one starts with it).
    int FindOrAddColorProperty(const FastPropertyName& name, PropertyType type, bool gammaColor);
    int CreateTextureAuxProperty(const FastPropertyName& textureName, const char* suffix);
    void UpdateTextureInfo(int textureOffset, const FastPropertyName& name, Texture* texture, bool useScaledSize);
    void UpdateTextureST(int textureOffset, const FastPropertyName& name, float sx, float sy, float ox, float oy);
    void WriteTexelSizeAndHDR(int textureOffset, const FastPropertyName& name, const Vector4f& texelSize,
                              const Vector4f& hdr);

    int32_t m_TypeStarts[kTypeCount + 1];
    dynamic_array<FastPropertyName> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_Hash;
};
