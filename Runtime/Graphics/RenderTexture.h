#pragma once
// Render textures as the graphics device and the shader passes use them. Stand-in: the render
// texture class comes with the texture code; these objects keep only their size, format, name
// and filter mode, and their operations record themselves in the stand-in trace ("rt<n>" names
// the n-th texture made).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <memory>
#include <string>
#include <vector>

class ShaderPassContext;
namespace Vistrel
{
struct FastPropertyName;
}

class RenderTexture
{
public:
    RenderTexture(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    TextureFilterMode GetFilterMode() const { return m_FilterMode; }
    void SetFilterMode(TextureFilterMode mode) { m_FilterMode = mode; }
    // "rt<n>"
    const std::string& GetTraceName() const { return m_TraceName; }

    // Copies that rectangle of the current target into the texture.
    void GrabPixels(int x, int y, int width, int height);
    // Sets the sign of the vertical texel size for the current target orientation.
    void CorrectVerticalTexelSize(bool shouldBePositive);
    // Binds the texture to a global texture property of the context (unit scale, zero offset).
    void SetGlobalProperty(const Vistrel::FastPropertyName& name, ShaderPassContext& context);

    // Makes target the current render target (null: the back buffer).
    static void SetActive(RenderTexture* target, int mipLevel, CubemapFace face, unsigned flags);
    // The active render texture of a target slot; null for the back buffer.
    static RenderTexture* GetActive(int slot);
    // Makes the back buffer current and releases the surfaces of every render texture.
    static void ReleaseAll();

private:
    int m_Width;
    int m_Height;
    DepthBufferFormat m_DepthFormat;
    RenderTextureFormat m_ColorFormat;
    TextureFilterMode m_FilterMode = 0;
    std::string m_Name;
    std::string m_TraceName;
};

class RenderTextureMap
{
public:
    // Creates the empty map from render surfaces to the render textures that own them.
    static void Initialize();
};

// The pool of temporary render textures.
class RenderBufferManager
{
public:
    // A free pooled texture of that description, made when none is free.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                 unsigned flags, int readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Destroys every pooled texture and starts the trace numbering again (tests, shutdown).
    void Cleanup();
    size_t GetTextureCount() const { return m_Entries.size(); }
    size_t GetFreeCount() const;

private:
    struct Entry
    {
        std::unique_ptr<RenderTexture> texture;
        bool free;
    };
    std::vector<Entry> m_Entries;
};

RenderBufferManager& GetRenderBufferManager();
