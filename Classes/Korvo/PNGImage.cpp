#include "Classes/Korvo/PNGImage.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void RGBA8Image::FlipRows()
{
    const size_t row = (size_t)width * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + (long)(row * (size_t)y), pixels.begin() + (long)(row * (size_t)(y + 1)),
                         pixels.begin() + (long)(row * (size_t)(height - 1 - y)));
}

bool ReadPNG(const std::string& path, RGBA8Image& image)
{
    image = RGBA8Image();
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&png);
        return false;
    }
    image.width = (int)png.width;
    image.height = (int)png.height;
    image.pixels = std::move(pixels);
    return true;
}

bool WritePNG(const std::string& path, const RGBA8Image& image)
{
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height * 4)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = (png_uint_32)image.width;
    png.height = (png_uint_32)image.height;
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool KorvoDumpPresentedFrame(const std::vector<uint8_t>& bottomUpRGBA, int width, int height)
{
    static int s_Frame = 0;
    const char* folder = std::getenv("KORVO_DUMP_FRAMES");
    if (!folder || !*folder)
        return false;
    RGBA8Image image;
    image.width = width;
    image.height = height;
    image.pixels = bottomUpRGBA;
    image.FlipRows();
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", s_Frame++);
    return WritePNG(std::string(folder) + name, image);
}
