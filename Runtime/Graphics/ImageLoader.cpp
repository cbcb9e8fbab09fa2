#include "Runtime/Graphics/ImageLoader.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

#define W 255, 255, 255
#define R 255, 0, 0
// A red question mark on white; the first stored row is the bottom of the picture.
const uint8_t kDummyErrorImage[192] = {
    W, W, W, R, R, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, //
};
#undef W
#undef R

namespace
{
const int kDummyErrorImageSize = 8;

// Gives the texture the decoded size and format unless it already has both with its pixels; the
// writable level 0 of image 0 is the decode target.
bool InitializeTextureImageLoad(Texture2D& texture, TextureFormat format, int width, int height,
                                ImageReference& image)
{
    const bool hasMips = texture.HasMipMap();
    const SharedTextureData* data = texture.GetTextureData();
    const bool keep = texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetDataFormat() == format && data != nullptr && data->HasData();
    if (!keep &&
        !texture.InitTexture(width, height, format, kTexInitUninitialized | (hasMips ? kTexInitMipmaps : 0), 1, -1, 0))
        return false;
    return texture.GetWriteImageReference(&image, 0, 0) && image.GetWidth() == width && image.GetHeight() == height;
}

template <class Decoder>
bool LoadImageIntoTextureImpl(Texture2D& texture, const uint8_t* bytes, size_t size, TextureFormat format)
{
    Decoder decoder;
    decoder.SetData(bytes, size);
    // A file whose header does not read leaves the texture alone.
    if (decoder.HasError())
        return false;
    ImageReference image;
    if (!InitializeTextureImageLoad(texture, format, decoder.GetWidth(), decoder.GetHeight(), image))
        return false;
    // The file's first row is the picture's top, the last stored row.
    decoder.DecodePixels(image.GetImageData(), image.GetRowBytes(), true, image.GetFormat());
    return !decoder.HasError();
}

bool SetDummyErrorImage(Texture2D& texture)
{
    if (!texture.InitTexture(kDummyErrorImageSize, kDummyErrorImageSize, kTexFormatRGB24, 0, 1, -1, 0))
        return false;
    texture.UnshareTextureData();
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return false;
    const int rowBytes = kDummyErrorImageSize * 3;
    for (int row = 0; row < kDummyErrorImageSize; ++row)
        std::memcpy(image.GetRowPtr(row), kDummyErrorImage + row * rowBytes, size_t(rowBytes));
    return true;
}

bool EncodeTextureImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& bytes)
{
    return ConvertImageToPNGBuffer(image, bytes);
}
} // namespace

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, int compression,
                                 bool markNonReadable)
{
    if (compression != 0 && GetGraphicsCaps().hasS3TCCompression)
    {
        ErrorStringObjectID("Loading an image into a DXT-compressed texture is not supported; the texture is unchanged",
                            texture.GetInstanceID());
        return false;
    }
    texture.UnshareTextureData();
    bool loaded = false;
    if (bytes != nullptr && size > 0)
    {
        if (bytes[0] == 0xFF)
            loaded = LoadImageIntoTextureImpl<JpegDecoder>(texture, bytes, size, kTexFormatRGB24);
        if (!loaded && bytes[0] == 0x89)
            loaded = LoadImageIntoTextureImpl<PngDecoder>(texture, bytes, size, kTexFormatARGB32);
    }
    if (!loaded && !SetDummyErrorImage(texture))
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.UpdateImageData();
    return loaded;
}

void InstallTexturePNGEncoder() { Texture2D::SetPNGEncoder(&EncodeTextureImageToPNG); }
