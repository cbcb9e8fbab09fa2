#include "tests/Shared/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace korvotest
{
namespace
{
void AppendPNGTestBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushPNGTestBytes(png_structp) {}

int PNGRowBytes(const PNGFileDesc& desc)
{
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return (desc.width * channels[desc.colorType] * desc.bitDepth + 7) / 8;
}
} // namespace

std::vector<uint8_t> WritePNGFile(const PNGFileDesc& desc)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(size_t(desc.height));
    const int rowBytes = PNGRowBytes(desc);
    for (int i = 0; i < desc.height; ++i)
        rows[size_t(i)] = const_cast<png_bytep>(desc.rows.data()) + size_t(i) * size_t(rowBytes);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < desc.palette.size(); i += 3)
        palette.push_back({desc.palette[i], desc.palette[i + 1], desc.palette[i + 2]});
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPNGTestBytes, FlushPNGTestBytes);
    if (desc.compressionLevel >= 0)
        png_set_compression_level(png, desc.compressionLevel);
    png_set_IHDR(png, info, png_uint_32(desc.width), png_uint_32(desc.height), desc.bitDepth, desc.colorType,
                 desc.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!desc.alphas.empty())
        png_set_tRNS(png, info, desc.alphas.data(), int(desc.alphas.size()), nullptr);
    if (desc.gamma > 0.0)
        png_set_gAMA(png, info, desc.gamma);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteJPEGFile(int width, int height, const std::vector<uint8_t>& rgb, int quality,
                                   bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // No chroma subsampling: colour blocks aligned to 8 pixels keep their edges.
    for (int i = 0; i < cinfo.num_components; ++i)
    {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data()) + size_t(cinfo.next_scanline) * size_t(width) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

DecodedImageFile ReadPNGFile(const std::vector<uint8_t>& bytes)
{
    DecodedImageFile decoded;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return decoded;
    decoded.channels = int(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
    image.format = PNG_FORMAT_RGBA;
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
    decoded.width = int(image.width);
    decoded.height = int(image.height);
    return decoded;
}

namespace
{
struct JPEGTestError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void ExitJPEGTestRead(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JPEGTestError*>(cinfo->err)->jump, 1); }
} // namespace

DecodedImageFile ReadJPEGFile(const std::vector<uint8_t>& bytes)
{
    DecodedImageFile decoded;
    jpeg_decompress_struct cinfo;
    JPEGTestError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ExitJPEGTestRead;
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        decoded.ok = false;
        return decoded;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    decoded.width = int(cinfo.output_width);
    decoded.height = int(cinfo.output_height);
    decoded.channels = 3;
    decoded.pixels.resize(size_t(decoded.width) * size_t(decoded.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = decoded.pixels.data() + size_t(cinfo.output_scanline) * size_t(decoded.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    decoded.ok = true;
    return decoded;
}
}
