#include "Runtime/GfxDevice/TexEnv.h"

#include "Runtime/GfxDevice/DefaultTexEnvs.h"
#include "Runtime/Logging/LogAssert.h"

#include <string>

namespace Vistrel
{
const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
}

void TexEnv::SetTextureInfo(TextureID id, TextureDimension dim, const FastPropertyName& propertyName)
{
    textureID = id;
    dimension = dim;
    if (id == 0 && dim == kTexDimNone)
        return;
    if (declaredDimension != kTexDimAny && declaredDimension != dim)
    {
        std::string message = std::string("Error assigning ") + TextureDimensionName(dim) + " texture to " +
                              TextureDimensionName(declaredDimension) + " texture property '" +
                              propertyName.GetName() + "': Dimensions must match";
        ErrorString(message);
    }
}

void TexEnv::PrepareData(int textureIndex, int samplerIndex, GfxTextureParam* out) const
{
    out->nameIndex = textureIndex;
    out->samplerUnit = samplerIndex;
    out->textureID = textureID != 0 ? textureID : builtintex::GetDefaultTexture(dimension);
}
} // namespace Vistrel
