#pragma once
// Vistrel::TexEnv: the value of a texture property (16 bytes): the assigned texture, its
// dimension, the dimension the shader declares for the property and the built-in default
// texture the shader names. The device keeps one per built-in texture name.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

namespace Vistrel
{
struct TexEnv
{
    TextureID textureID = 0;
    TextureDimension dimension = kTexDimNone;
    TextureDimension declaredDimension = kTexDimAny;
    FastPropertyName defaultTextureName;

    // Stores id and dimension; logs "Error assigning ..." when a declared dimension other than any
    // differs. The texture stays assigned either way.
    void SetTextureInfo(TextureID id, TextureDimension dim, const FastPropertyName& propertyName);
    // out = (textureIndex, samplerIndex, the texture or the dimension's default texture).
    void PrepareData(int textureIndex, int samplerIndex, GfxTextureParam* out) const;
};
static_assert(sizeof(TexEnv) == 16, "TexEnv is four words");

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside them.
const char* TextureDimensionName(int dimension);
} // namespace Vistrel
