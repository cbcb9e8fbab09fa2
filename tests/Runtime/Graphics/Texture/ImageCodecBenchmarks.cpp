// PNG and JPEG loads of a 1024 x 1024 picture into a texture against decoding the same file with
// the library straight into a plain buffer, and PNG encoding of a 1024 x 1024 RGBA32 image against
// libpng at level 1: the cost of the engine's wrapping (upload to a quiet recording device included).
// DXT1 compression of the 1024 x 1024 picture by the engine and by libsquish alone, and the whole
// PNG load into a DXT1 texture against libpng's decode plus libsquish.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/ImageFiles.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <png.h>
#include <squish.h>

#include <cstdint>
#include <vector>

namespace imagecodecbench
{
const int kSize = 1024;

// A smooth picture with a little grain, as photos and banners are.
std::vector<uint8_t> PictureRGB(int channels)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * size_t(channels));
    uint32_t state = 7;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 29);
            uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * size_t(channels)];
            p[0] = uint8_t((x / 4 + grain) & 0xFF);
            p[1] = uint8_t((y / 4 + grain) & 0xFF);
            p[2] = uint8_t(((x + y) / 8) & 0xFF);
            if (channels == 4)
                p[3] = 255;
        }
    return pixels;
}

const std::vector<uint8_t>& PNGFile()
{
    static const std::vector<uint8_t> s_File = [] {
        korvotest::PNGFileDesc desc;
        desc.width = kSize;
        desc.height = kSize;
        desc.rows = PictureRGB(3);
        return korvotest::WritePNGFile(desc);
    }();
    return s_File;
}

const std::vector<uint8_t>& JPEGFile()
{
    static const std::vector<uint8_t> s_File = korvotest::WriteJPEGFile(kSize, kSize, PictureRGB(3), 90);
    return s_File;
}

Texture2D& BenchTexture()
{
    static Texture2D* s_Texture = [] {
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotTextures = 2;
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->InitTexture(kSize, kSize, kTexFormatARGB32, 0);
        return texture;
    }();
    return *s_Texture;
}

void BM_LoadPNGIntoTexture(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    Texture2D& texture = BenchTexture();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMemoryBufferIntoTexture(texture, file.data(), file.size(), 0, false));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LoadPNGIntoTexture)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodeToBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_ARGB;
        // Bottom row first, as a texture stores it.
        png_image_finish_read(&image, nullptr, pixels.data(), -int32_t(kSize * 4), nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LibpngDecodeToBuffer)->Unit(benchmark::kMillisecond);

void BM_LoadJPEGIntoTexture(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JPEGFile();
    Texture2D& texture = BenchTexture();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMemoryBufferIntoTexture(texture, file.data(), file.size(), 0, false));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 3);
}
BENCHMARK(BM_LoadJPEGIntoTexture)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecodeToBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JPEGFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(korvotest::ReadJPEGFile(file).pixels.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 3);
}
BENCHMARK(BM_LibjpegDecodeToBuffer)->Unit(benchmark::kMillisecond);

void BM_EncodePNGFromImage(benchmark::State& state)
{
    const std::vector<uint8_t> rgba = PictureRGB(4);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
    dynamic_array<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertImageToPNGBuffer(image, bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_EncodePNGFromImage)->Unit(benchmark::kMillisecond);

void BM_LibpngEncodeLevel1(benchmark::State& state)
{
    korvotest::PNGFileDesc desc;
    desc.width = kSize;
    desc.height = kSize;
    desc.colorType = 6;
    desc.compressionLevel = 1;
    desc.rows = PictureRGB(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(korvotest::WritePNGFile(desc).size());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LibpngEncodeLevel1)->Unit(benchmark::kMillisecond);
void BM_CompressDXT1(benchmark::State& state)
{
    const std::vector<uint8_t> rgba = PictureRGB(4);
    std::vector<uint8_t> blocks(size_t(CalculateImageSize(kSize, kSize, kTexFormatDXT1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CompressRGBA32ToDXT(rgba.data(), kSize, kSize, kTexFormatDXT1, blocks.data()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_CompressDXT1)->Unit(benchmark::kMillisecond);

void BM_LibsquishCompressDXT1(benchmark::State& state)
{
    const std::vector<uint8_t> rgba = PictureRGB(4);
    std::vector<uint8_t> blocks(size_t(CalculateImageSize(kSize, kSize, kTexFormatDXT1)));
    for (auto _ : state)
    {
        squish::CompressImage(rgba.data(), kSize, kSize, kSize * 4, blocks.data(), squish::kDxt1 | squish::kColourClusterFit);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LibsquishCompressDXT1)->Unit(benchmark::kMillisecond);

void BM_LoadPNGIntoDXT1Texture(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    Texture2D& texture = BenchTexture();
    GetGraphicsCaps().hasS3TCCompression = true;
    texture.InitTexture(kSize, kSize, kTexFormatDXT1, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMemoryBufferIntoTexture(texture, file.data(), file.size(), 2, false));
    GetGraphicsCaps().hasS3TCCompression = false;
    texture.InitTexture(kSize, kSize, kTexFormatARGB32, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LoadPNGIntoDXT1Texture)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodeAndLibsquishDXT1(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::vector<uint8_t> blocks(size_t(CalculateImageSize(kSize, kSize, kTexFormatDXT1)));
    for (auto _ : state)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), -int32_t(kSize * 4), nullptr);
        squish::CompressImage(pixels.data(), kSize, kSize, kSize * 4, blocks.data(), squish::kDxt1 | squish::kColourClusterFit);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_LibpngDecodeAndLibsquishDXT1)->Unit(benchmark::kMillisecond);
} // namespace imagecodecbench
