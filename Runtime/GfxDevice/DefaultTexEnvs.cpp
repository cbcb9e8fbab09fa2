#include "Runtime/GfxDevice/DefaultTexEnvs.h"

namespace builtintex
{
namespace
{
TextureID s_DefaultTextures[kTexDimAny + 1] = {};
Vistrel::TexEnv s_DefaultTexEnvs[kTexDimAny + 1];
bool s_DefaultTexEnvsReady = false;

int DimensionIndex(TextureDimension dimension)
{
    const int d = int(dimension);
    return d >= 0 && d <= kTexDimAny ? d : 0;
}
} // namespace

void ResetDefaultTexEnvs()
{
    for (int d = 0; d <= kTexDimAny; ++d)
    {
        s_DefaultTextures[d] = 0;
        s_DefaultTexEnvs[d] = Vistrel::TexEnv();
        s_DefaultTexEnvs[d].dimension = TextureDimension(d);
    }
    s_DefaultTexEnvsReady = true;
}

Vistrel::TexEnv* GetDefaultTexEnv(TextureDimension dimension)
{
    if (!s_DefaultTexEnvsReady)
        ResetDefaultTexEnvs();
    return &s_DefaultTexEnvs[DimensionIndex(dimension)];
}

TextureID GetDefaultTexture(TextureDimension dimension)
{
    const int d = int(dimension);
    return d >= 0 && d <= kTexDimAny ? s_DefaultTextures[d] : 0;
}

void SetDefaultTexture(TextureDimension dimension, TextureID texture)
{
    const int d = int(dimension);
    if (d >= 0 && d <= kTexDimAny)
        s_DefaultTextures[d] = texture;
}

void SetDefaultTexEnvsFromTextures(const Vistrel::FastPropertyName& name)
{
    for (int d = 0; d <= kTexDimAny; ++d)
        s_DefaultTexEnvs[d].SetTextureInfo(s_DefaultTextures[d], TextureDimension(d), name);
    s_DefaultTexEnvsReady = true;
}

void SetDefaultTextureForTests(TextureDimension dimension, TextureID texture)
{
    const int d = DimensionIndex(dimension);
    GetDefaultTexEnv(dimension)->textureID = texture;
    s_DefaultTextures[d] = texture;
}
} // namespace builtintex
