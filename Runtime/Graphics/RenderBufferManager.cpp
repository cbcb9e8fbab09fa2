#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/RenderTexture.h"

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat,
                                                  RenderTextureFormat colorFormat, unsigned flags, int readWrite,
                                                  int antiAliasing)
{
    RenderTexture* texture = nullptr;
    for (Entry& e : m_Entries)
        if (e.free && e.texture->GetWidth() == width && e.texture->GetHeight() == height &&
            e.texture->GetDepthFormat() == depthFormat && e.requestedFormat == colorFormat)
        {
            e.free = false;
            texture = e.texture;
            break;
        }
    if (!texture && width > 0 && height > 0)
        if (RenderTexture* made = ProduceObject<RenderTexture>())
        {
            made->SetWidth(width);
            made->SetHeight(height);
            made->SetDepthFormat(depthFormat);
            made->SetColorFormat(colorFormat);
            made->AwakeFromLoad(AwakeFromLoadMode(4));
            m_Entries.push_back(Entry{made, colorFormat, false, "rt" + std::to_string(++m_Made)});
            texture = made;
        }
    GraphicsStandInTrace().push_back("RenderBufferManager::GetTempBuffer(" + std::to_string(width) + ", " +
                                     std::to_string(height) + ", " + std::to_string(int(depthFormat)) + ", " +
                                     std::to_string(colorFormat) + ", " + std::to_string(flags) + ", " +
                                     std::to_string(readWrite) + ", " + std::to_string(antiAliasing) + ") -> " +
                                     GetTraceName(texture));
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    GraphicsStandInTrace().push_back("RenderBufferManager::ReleaseTempBuffer(" + GetTraceName(texture) + ")");
    for (Entry& e : m_Entries)
        if (e.texture == texture)
            e.free = true;
}

void RenderBufferManager::Cleanup()
{
    for (Entry& e : m_Entries)
        DestroySingleObject(e.texture);
    m_Entries.clear();
    m_Made = 0;
}

size_t RenderBufferManager::GetFreeCount() const
{
    size_t n = 0;
    for (const Entry& e : m_Entries)
        n += e.free ? 1 : 0;
    return n;
}

std::string RenderBufferManager::GetTraceName(const RenderTexture* texture) const
{
    for (const Entry& e : m_Entries)
        if (e.texture == texture)
            return e.traceName;
    return "null";
}

RenderBufferManager& GetRenderBufferManager()
{
    static RenderBufferManager s_Manager;
    return s_Manager;
}
