#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

namespace
{
RenderTexture* s_ActiveRenderTexture = nullptr;
int s_RenderTexturesMade = 0;

std::string TraceName(const RenderTexture* texture) { return texture ? texture->GetTraceName() : "null"; }
} // namespace

RenderTexture::RenderTexture(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat)
    : m_Width(width), m_Height(height), m_DepthFormat(depthFormat), m_ColorFormat(colorFormat),
      m_TraceName("rt" + std::to_string(++s_RenderTexturesMade))
{
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    GraphicsStandInTrace().push_back("RenderTexture::GrabPixels(" + m_TraceName + ", " + std::to_string(x) + ", " +
                                     std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) +
                                     ")");
}

void RenderTexture::CorrectVerticalTexelSize(bool shouldBePositive)
{
    GraphicsStandInTrace().push_back("RenderTexture::CorrectVerticalTexelSize(" + m_TraceName + ", " +
                                     (shouldBePositive ? "true" : "false") + ")");
}

void RenderTexture::SetGlobalProperty(const Vistrel::FastPropertyName& name, ShaderPassContext&)
{
    GraphicsStandInTrace().push_back("RenderTexture::SetGlobalProperty(" + m_TraceName + ", " + name.GetName() + ")");
}

void RenderTexture::SetActive(RenderTexture* target, int mipLevel, CubemapFace face, unsigned flags)
{
    s_ActiveRenderTexture = target;
    GraphicsStandInTrace().push_back(std::string("RenderTexture::SetActive(") + (target ? "texture" : "null") + ", " +
                                     std::to_string(mipLevel) + ", " + std::to_string(int(face)) + ", " +
                                     std::to_string(flags) + ")");
}

RenderTexture* RenderTexture::GetActive(int slot) { return slot == 0 ? s_ActiveRenderTexture : nullptr; }

void RenderTexture::ReleaseAll()
{
    s_ActiveRenderTexture = nullptr;
    GraphicsStandInTrace().push_back("RenderTexture::ReleaseAll");
}

// [SECTION] Temporary buffers
RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat,
                                                  RenderTextureFormat colorFormat, unsigned flags, int readWrite,
                                                  int antiAliasing)
{
    RenderTexture* texture = nullptr;
    for (Entry& e : m_Entries)
        if (e.free && e.texture->GetWidth() == width && e.texture->GetHeight() == height &&
            e.texture->GetDepthFormat() == depthFormat && e.texture->GetColorFormat() == colorFormat)
        {
            e.free = false;
            texture = e.texture.get();
            break;
        }
    if (!texture && width > 0 && height > 0)
    {
        m_Entries.push_back(Entry{std::make_unique<RenderTexture>(width, height, depthFormat, colorFormat), false});
        texture = m_Entries.back().texture.get();
    }
    GraphicsStandInTrace().push_back("RenderBufferManager::GetTempBuffer(" + std::to_string(width) + ", " +
                                     std::to_string(height) + ", " + std::to_string(int(depthFormat)) + ", " +
                                     std::to_string(colorFormat) + ", " + std::to_string(flags) + ", " +
                                     std::to_string(readWrite) + ", " + std::to_string(antiAliasing) + ") -> " +
                                     TraceName(texture));
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    GraphicsStandInTrace().push_back("RenderBufferManager::ReleaseTempBuffer(" + TraceName(texture) + ")");
    for (Entry& e : m_Entries)
        if (e.texture.get() == texture)
            e.free = true;
}

void RenderBufferManager::Cleanup()
{
    if (s_ActiveRenderTexture)
        for (const Entry& e : m_Entries)
            if (e.texture.get() == s_ActiveRenderTexture)
                s_ActiveRenderTexture = nullptr;
    m_Entries.clear();
    s_RenderTexturesMade = 0;
}

size_t RenderBufferManager::GetFreeCount() const
{
    size_t n = 0;
    for (const Entry& e : m_Entries)
        n += e.free ? 1 : 0;
    return n;
}

RenderBufferManager& GetRenderBufferManager()
{
    static RenderBufferManager s_Manager;
    return s_Manager;
}
