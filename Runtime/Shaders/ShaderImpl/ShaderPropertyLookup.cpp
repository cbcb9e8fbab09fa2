#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"

#include "Runtime/GfxDevice/DefaultTexEnvs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace Vistrel
{
Vector4f kDefaultVector(0, 0, 0, 0);
uint32_t kDefaultComputeBufferID = 0;

namespace
{
const float kLookupIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

BuiltinShaderParamValues* CurrentBuiltinValues()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device ? &device->m_BuiltinParamValues : nullptr;
}

// The first property of the type with that name in the sheet: its value, or null when the sheet
// lacks it, its offset is negative or its value does not fit.
const uint8_t* FindInSheet(const ShaderPropertySheet* sheet, const FastPropertyName& name,
                           ShaderPropertySheet::PropertyType type, int& offset)
{
    if (!sheet)
        return nullptr;
    const FastPropertyName* names = sheet->GetNames();
    for (int i = sheet->GetTypeStart(type), end = sheet->GetTypeEnd(type); i < end; ++i)
    {
        if (names[i] != name)
            continue;
        offset = sheet->GetOffsets()[i];
        return sheet->GetValueAt(offset, ShaderPropertySheet::ValueSize(type));
    }
    return nullptr;
}

const uint8_t* FindInSheets(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                            const FastPropertyName& name, ShaderPropertySheet::PropertyType type,
                            shaderprops::PropertyLocation& location)
{
    int offset = -1;
    if (const uint8_t* value = FindInSheet(material, name, type, offset))
    {
        if (type != ShaderPropertySheet::kBuffer || *reinterpret_cast<const uint32_t*>(value) != 0)
        {
            location = {offset, shaderprops::kSourceMaterial};
            return value;
        }
    }
    if (const uint8_t* value = FindInSheet(global, name, type, offset))
    {
        if (type != ShaderPropertySheet::kBuffer || *reinterpret_cast<const uint32_t*>(value) != 0)
        {
            location = {offset, shaderprops::kSourceGlobal};
            return value;
        }
    }
    location = {-1, shaderprops::kSourceDefault};
    return nullptr;
}

const Vector4f* BuiltinVector(const FastPropertyName& name)
{
    BuiltinShaderParamValues* values = CurrentBuiltinValues();
    const int index = name.BuiltinIndex();
    return values && index < kBuiltinVectorParamCount ? &values->vectors[index] : &kDefaultVector;
}
} // namespace

TexEnv* GetBuiltinTexEnv(const FastPropertyName& name, TextureDimension dimension)
{
    BuiltinShaderParamValues* values = CurrentBuiltinValues();
    if (!values || !name.IsBuiltinTexEnv() || name.BuiltinIndex() >= kBuiltinTexEnvParamCount)
        return nullptr;
    TexEnv& env = values->texEnvs[name.BuiltinIndex()];
    if (env.textureID == 0 || (dimension != kTexDimAny && dimension != env.dimension))
        return nullptr;
    return &env;
}

namespace shaderprops
{
float GetFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, const FastPropertyName& name,
               PropertyLocation& location)
{
    if (name.index == -1)
    {
        location = {-1, kSourceNoName};
        return 0.0f;
    }
    if (name.IsBuiltin())
    {
        location = {name.BuiltinIndex(), kSourceBuiltin};
        return BuiltinVector(name)->x;
    }
    const uint8_t* value = FindInSheets(material, global, name, ShaderPropertySheet::kFloat, location);
    return value ? *reinterpret_cast<const float*>(value) : 0.0f;
}

const Vector4f* GetVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                          const FastPropertyName& name, PropertyLocation& location)
{
    if (name.index == -1)
    {
        location = {-1, kSourceNoName};
        return &kDefaultVector;
    }
    if (name.IsBuiltin())
    {
        location = {name.BuiltinIndex(), kSourceBuiltin};
        return BuiltinVector(name);
    }
    const uint8_t* value = FindInSheets(material, global, name, ShaderPropertySheet::kVector, location);
    return value ? reinterpret_cast<const Vector4f*>(value) : &kDefaultVector;
}

const float* GetMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                       const FastPropertyName& name, PropertyLocation& location)
{
    if (name.index == -1)
    {
        location = {-1, kSourceNoName};
        return kLookupIdentity;
    }
    if (name.IsBuiltin())
    {
        location = {name.BuiltinIndex(), kSourceBuiltin};
        BuiltinShaderParamValues* values = CurrentBuiltinValues();
        const int index = name.BuiltinIndex();
        return values && index < kBuiltinMatrixParamCount ? values->matrices[index].m_Data : kLookupIdentity;
    }
    const uint8_t* value = FindInSheets(material, global, name, ShaderPropertySheet::kMatrix, location);
    return value ? reinterpret_cast<const float*>(value) : kLookupIdentity;
}

const uint32_t* GetComputeBuffer(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                 const FastPropertyName& name, PropertyLocation& location)
{
    if (name.index == -1)
    {
        location = {-1, kSourceNoName};
        return &kDefaultComputeBufferID;
    }
    const uint8_t* value = FindInSheets(material, global, name, ShaderPropertySheet::kBuffer, location);
    return value ? reinterpret_cast<const uint32_t*>(value) : &kDefaultComputeBufferID;
}

const TexEnv* GetTexEnv(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                        const FastPropertyName& name, TextureDimension dimension, PropertyLocation& location)
{
    // A name never interned is no name: it must not match another such name in a sheet.
    if (name.index == -1)
    {
        location = {-1, kSourceNoName};
        return builtintex::GetDefaultTexEnv(dimension);
    }
    if (name.IsBuiltin())
    {
        if (TexEnv* env = GetBuiltinTexEnv(name, dimension))
        {
            location = {name.BuiltinIndex(), kSourceBuiltin};
            return env;
        }
    }
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int s = 0; s < 2; ++s)
    {
        int offset = -1;
        const uint8_t* value = FindInSheet(sheets[s], name, ShaderPropertySheet::kTexture, offset);
        if (!value)
            continue;
        const TexEnv& env = reinterpret_cast<const ShaderPropertySheet::TextureProperty*>(value)->texEnv;
        if (env.textureID != 0 && (dimension == kTexDimAny || dimension == env.dimension))
        {
            location = {offset, s == 0 ? kSourceMaterial : kSourceGlobal};
            return &env;
        }
        if (env.defaultTextureName.IsBuiltinTexEnv())
        {
            if (TexEnv* builtin = GetBuiltinTexEnv(env.defaultTextureName, dimension))
            {
                location = {env.defaultTextureName.BuiltinIndex(), kSourceBuiltin};
                return builtin;
            }
        }
    }
    location = {-1, kSourceDefault};
    return builtintex::GetDefaultTexEnv(dimension);
}
} // namespace shaderprops
} // namespace Vistrel
