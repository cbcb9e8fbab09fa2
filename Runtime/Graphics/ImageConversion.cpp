#include "Runtime/Graphics/ImageConversion.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <png.h>

#include <csetjmp>

namespace
{
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool grown = true;
    try
    {
        out->insert(out->end(), data, data + length);
    }
    catch (...)
    {
        grown = false;
    }
    // No exception crosses the library: out of memory becomes its error.
    if (!grown)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// Errors unwind to the setjmp of the encoding call; warnings are dropped.
void OnPNGError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPNGWarning(png_structp, png_const_charp) {}

// The libpng calls, apart so that no object with a destructor lives across setjmp.
bool EncodeRows(png_structp png, png_infop info, const ImageReference& image, int colorType)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The image's last stored row is the picture's top, a PNG's first row.
    for (int row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image.GetImageData() + size_t(row) * size_t(image.GetRowBytes()));
    png_write_end(png, info);
    return true;
}
} // namespace

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& out)
{
    out.clear();
    int colorType;
    if (image.GetFormat() == kTexFormatRGBA32)
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    else if (image.GetFormat() == kTexFormatRGB24)
        colorType = PNG_COLOR_TYPE_RGB;
    else
        return false;
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetImageData() == nullptr)
        return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    const bool ok = EncodeRows(png, info, image, colorType);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return ok;
}

bool ConvertImageToPNGFile(const ImageReference& image, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
