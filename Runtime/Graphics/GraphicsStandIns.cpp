#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/BuiltinTextures.h"

std::vector<std::string>& GraphicsStandInTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

namespace
{
const char* Bool(bool b) { return b ? "true" : "false"; }
} // namespace

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    GraphicsStandInTrace().push_back(std::string("Texture::ReloadAll(") + Bool(unload) + ", " + Bool(load) + ", " +
                                     Bool(forceUnloadAll) + ")");
}

void RenderTexture::SetActive(RenderTexture* target, int mipLevel, CubemapFace face, unsigned flags)
{
    GraphicsStandInTrace().push_back(std::string("RenderTexture::SetActive(") + (target ? "texture" : "null") + ", " +
                                     std::to_string(mipLevel) + ", " + std::to_string(int(face)) + ", " +
                                     std::to_string(flags) + ")");
}

void RenderTexture::ReleaseAll() { GraphicsStandInTrace().push_back("RenderTexture::ReleaseAll"); }

void RenderTextureMap::Initialize() { GraphicsStandInTrace().push_back("RenderTextureMap::Initialize"); }

Vector4f GetTextureDecodeValues(TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    const bool linear = colorSpace != 0;
    switch (usageMode)
    {
        case 1:
        case 7: return linear ? Vector4f(4.5947938f, 0.01f, 0.0f, 0.0f) : Vector4f(2.0f, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5: return linear ? Vector4f(34.493242f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

namespace builtintex
{
namespace
{
Vistrel::TexEnv s_DefaultTexEnvs[kTexDimAny + 1];
bool s_DefaultTexEnvsReady = false;
} // namespace

void ResetDefaultTexEnvs()
{
    for (int d = 0; d <= kTexDimAny; ++d)
    {
        s_DefaultTexEnvs[d] = Vistrel::TexEnv();
        s_DefaultTexEnvs[d].dimension = TextureDimension(d);
    }
    s_DefaultTexEnvsReady = true;
}

Vistrel::TexEnv* GetDefaultTexEnv(TextureDimension dimension)
{
    if (!s_DefaultTexEnvsReady)
        ResetDefaultTexEnvs();
    const int d = int(dimension);
    return &s_DefaultTexEnvs[d >= 0 && d <= kTexDimAny ? d : 0];
}

TextureID GetDefaultTexture(TextureDimension dimension) { return GetDefaultTexEnv(dimension)->textureID; }
} // namespace builtintex
