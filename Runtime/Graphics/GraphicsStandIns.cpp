#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"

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
