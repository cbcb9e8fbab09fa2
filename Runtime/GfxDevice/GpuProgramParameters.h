#pragma once
// GpuProgramParameters: the reflection of one program (its value, texture, buffer and image
// parameters, constant buffers and where it wants the instance matrices), and the preparation of
// its values into one compact byte buffer per stage (which reads the property sheets, and so is
// the shaders' part: Runtime/Shaders/GpuProgramValues.cpp).
//
// Prepared buffer (32-bit little-endian words, no padding between sections):
//   value section outside constant buffers: {position, 16 or 64 bytes of value}*, -1
//   one value section per constant buffer, each terminated by -1
//   texture section: count, count x GfxTextureParam
//   buffer section: {position, ComputeBufferID}*, -1
// A float is written as (v, 0, 0, 0); a matrix, or any parameter with an array size above 1,
// takes 64 bytes.
//
//   params.AddVectorParam(3, kShaderParamFloat, 4, "_Color", -1, &names);
//   params.PrepareValues(&material, &global, buffer, 0, nullptr, nullptr);

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class PropertyNamesSet;
class ShaderPropertySheet;

enum ShaderParamType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamUInt = 5,
};

// A value to refresh when a recorded display list replays: where it came from, its name and where
// it sits in the prepared buffer.
struct GfxPatch
{
    int32_t source;   // location in the property source; -1 when the value was not found
    int32_t name;     // the property name; a built-in texture: its index OR 0xC0000000
    uint32_t offset;  // byte offset of the value plus the caller's base offset
    int32_t textureIndex;
    int32_t samplerIndex;
};

struct GfxPatchInfo
{
    enum Kind
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kBuffer = 4,
        kKindCount = 5,
    };
    dynamic_array<GfxPatch> patches[kKindCount];

    void Clear()
    {
        for (dynamic_array<GfxPatch>& list : patches)
            list.clear_dealloc_none();
    }
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        Vistrel::FastPropertyName name;
        int32_t index;     // uniform location, or byte offset inside a constant buffer
        int32_t arraySize;
        ShaderParamType type;
        uint8_t rowCount;
        uint8_t colCount;
        bool isMatrix;
    };
    struct NameToValueIndex
    {
        int32_t name;
        uint32_t index; // low 16 bits: constant buffer (0xFFFF outside any); high 16: position
    };
    struct TextureParameter
    {
        Vistrel::FastPropertyName name;
        int32_t index;        // texture unit
        int32_t samplerIndex; // -1: the texture's own sampler
        TextureDimension dimension;
    };
    struct BufferParameter
    {
        Vistrel::FastPropertyName name;
        int32_t index; // binding; -1 for a counter without buffer
        int32_t counterIndex;
        int32_t counterOffset;
    };
    struct ConstantBuffer
    {
        Vistrel::FastPropertyName name;
        dynamic_array<ValueParameter> valueParams{kMemDynamicArray};
        int32_t size = 0;
        int32_t bindIndex = -1;
    };
    struct ImageParameter
    {
        Vistrel::FastPropertyName name;
        int32_t unit;
    };
    struct AtomicCounterBuffer
    {
        int32_t binding;
    };

    enum Status : int32_t
    {
        kStatusEmpty = 0,
        kStatusChanged = 1,
        kStatusReady = 2,
    };

    GpuProgramParameters();

    // [SECTION] Reflection builders (constantBuffer -1: outside any buffer)
    void AddVectorParam(int index, ShaderParamType type, int dimension, const char* name, int constantBuffer,
                        PropertyNamesSet* names);
    void AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int columns, int constantBuffer,
                        PropertyNamesSet* names);
    void AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dimension,
                         PropertyNamesSet* names);
    // On the OpenGL ES renderers the buffer array is indexed by binding; a binding at or past the
    // device's storage-buffer limit is logged and skipped.
    void AddBufferParam(int index, const char* name, PropertyNamesSet* names, int counterIndex, int counterOffset);
    // Appends a constant buffer and returns its position.
    int AddConstantBuffer(const char* name, int size, int bindIndex);
    void AddImageParam(int unit, const char* name);
    void AddAtomicCounterBuffer(int binding);

    // Once a program's reflection is complete: a constant buffer with a member outside its bytes
    // (a negative offset, or offset plus size past the buffer's size) is dropped with an error, so
    // no value is ever written past a buffer. Returns how many were dropped.
    int DropConstantBuffersPastTheirSize();
    // The bytes a value takes inside a constant buffer (std140: a matrix's columns lie 16 bytes
    // apart); 0 for a whole-array entry, whose elements carry the values.
    static int ConstantBufferBytes(const ValueParameter& value);

    // Sorts every value array by name and builds the name index (only when something changed).
    void MakeReady();

    // [SECTION] Reading
    const dynamic_array<ValueParameter>& GetValueParams() const;
    const dynamic_array<NameToValueIndex>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    const std::vector<AtomicCounterBuffer>& GetAtomicCounterBuffers() const { return m_AtomicCounterBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    Status GetStatus() const { return m_Status; }
    bool HasParameters() const
    {
        return !m_ValueParams.empty() || !m_TextureParams.empty() || !m_BufferParams.empty() ||
               !m_ConstantBuffers.empty();
    }

    // [SECTION] Preparation
    // Appends the prepared buffer to out. With patches, values from the global sheet, the built-in
    // block or not found are recorded for refreshing; usesDefaultTexture tells whether a texture
    // fell to its dimension's default.
    void PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                       dynamic_array<unsigned char>& out, unsigned long baseOffset, GfxPatchInfo* patches,
                       bool* usesDefaultTexture) const;
    // Appends a buffer of the same shape holding only the values present in sheet.
    void PrepareOverridingValues(const ShaderPropertySheet& sheet, dynamic_array<unsigned char>& out) const;

    // The prepared buffer's size in bytes for this record (after MakeReady).
    size_t GetPreparedSize() const;

private:
    void Changed(const char* name, Vistrel::FastPropertyName& interned, PropertyNamesSet* names);
    dynamic_array<ValueParameter>* ValueArray(int constantBuffer, const char* name);
    void EnsureReady() const;

    dynamic_array<ValueParameter> m_ValueParams;
    dynamic_array<NameToValueIndex> m_NameIndex;
    std::vector<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    dynamic_array<ImageParameter> m_ImageParams;
    std::vector<AtomicCounterBuffer> m_AtomicCounterBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    Status m_Status;
};

// Binds the texture section that starts at textureSection on device (SetTextures only for a
// non-zero count); returns the position just past it.
const unsigned char* SetTextureParametersOnGfxDevice(const unsigned char* textureSection, GfxDevice& device,
                                                     ShaderType stage, const GpuProgramParameters& params);
