#pragma once
// Textures as the graphics device and the shader property sheets use them. Stand-in: the texture
// classes come with the texture code; ReloadAll only records its call, and the size, id and
// usage fields are plain values their owner sets.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h" // GetTextureDecodeValues
#include "Runtime/Math/Vector4.h"
#include "Runtime/Graphics/SharedTextureData.h"

typedef int32_t TextureUsageMode;
typedef int32_t TextureColorSpace;

class Texture
{
public:
    virtual ~Texture() = default;

    // Unloads and/or uploads again every loaded texture.
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);

    TextureID GetTextureID() const { return m_TexID; }
    virtual TextureID GetUnscaledTextureID() const { return m_UnscaledTexID; }
    virtual TextureDimension GetDimension() const { return m_Dimension; }
    virtual int GetDataWidth() const { return m_DataWidth; }
    virtual int GetDataHeight() const { return m_DataHeight; }
    virtual int GetGLWidth() const { return m_GLWidth; }
    virtual int GetGLHeight() const { return m_GLHeight; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    TextureUsageMode GetUsageMode() const { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }

    TextureID m_TexID = 0;
    TextureID m_UnscaledTexID = 0;
    TextureDimension m_Dimension = kTexDim2D;
    int m_DataWidth = 0, m_DataHeight = 0;
    int m_GLWidth = 0, m_GLHeight = 0;
    float m_TexelSizeX = 1.0f, m_TexelSizeY = 1.0f;
    TextureUsageMode m_UsageMode = 0;
    TextureColorSpace m_ColorSpace = 0;
};
