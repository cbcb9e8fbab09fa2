#include "Runtime/Graphics/GraphicsStandInTrace.h"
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
void (*s_TextureReloadAll)(bool, bool, bool) = nullptr;
} // namespace

void SetTextureReloadAllHandler(void (*handler)(bool, bool, bool)) { s_TextureReloadAll = handler; }

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    GraphicsStandInTrace().push_back(std::string("Texture::ReloadAll(") + Bool(unload) + ", " + Bool(load) + ", " +
                                     Bool(forceUnloadAll) + ")");
    if (s_TextureReloadAll)
        s_TextureReloadAll(unload, load, forceUnloadAll);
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
