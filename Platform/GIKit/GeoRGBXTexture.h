#pragma once
// An RGBX texture in the kit's chunked form: "FORM" holding the form type "RTEX", then "VERS"
// (length 4, version 1) and "BODY" (width, height, two kept words, width x height 32-bit texels).
// Every chunk is a four-character identifier, a 32-bit length of what follows, and that many
// bytes; odd content is padded with one zero byte that the length counts. Chunks with other
// identifiers are skipped.

#include "Platform/GIKit/GeoCore.h"

#include <cstdint>

namespace Geo
{
class GeoRGBXTexture
{
public:
    enum : uint32_t
    {
        kVersion = 1,
        kLoadAll = 0xFFFFFFFFu,
    };

    static GeoRGBXTexture* Create();
    void Release();

    // Reads one texture; false (and the texture empty) on any malformed or short input.
    bool Load(IGeoStream& stream, uint32_t flags);

    bool SetSize(int32_t width, int32_t height);
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    uint32_t* GetTexels() { return m_Texels; }
    const uint32_t* GetTexels() const { return m_Texels; }
    uint32_t m_Extra[2] = {0, 0};

private:
    GeoRGBXTexture() = default;
    ~GeoRGBXTexture();
    void Clear();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Texels = nullptr;
};
}
