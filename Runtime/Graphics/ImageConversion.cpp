#include "Runtime/Graphics/ImageConversion.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/JpegErrors.h"

#include <jerror.h>
#include "Runtime/VirtualFileSystem/File.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kPNGWriterLibraryVersion = "1.6.10";
const int kPNGCompressionLevel = 1;
const size_t kPNGReserveBytes = 4096;
const size_t kJPGOutputBufferSize = 65535;

// [SECTION] PNG
struct PNGWriteTarget
{
    void* userData;
    ImageWriteFunction write;
};

void WritePNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    PNGWriteTarget* target = static_cast<PNGWriteTarget*>(png_get_io_ptr(png));
    if (!target->write(target->userData, data, length))
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// Errors unwind to the setjmp of the encoding frame; warnings are dropped.
void OnPNGWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPNGWriteWarning(png_structp, png_const_charp) {}

// The libpng calls, in a frame of plain values only: a longjmp skips no destructor.
bool WritePNGRows(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int rowBytes,
                  int colorType)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, kPNGCompressionLevel);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The last stored row is the picture's top, a PNG's first row.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(pixels + ptrdiff_t(row) * rowBytes));
    png_write_end(png, info);
    return true;
}

// [SECTION] JPEG
struct JPGDestination
{
    jpeg_destination_mgr manager;
    JOCTET* buffer;
    void* userData;
    ImageWriteFunction write;
};

void InitJPGDestination(j_compress_ptr cinfo)
{
    JPGDestination* destination = reinterpret_cast<JPGDestination*>(cinfo->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJPGOutputBufferSize;
}

void FailJPGWrite(j_compress_ptr cinfo)
{
    cinfo->err->msg_code = JERR_FILE_WRITE;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
}

boolean EmptyJPGBuffer(j_compress_ptr cinfo)
{
    JPGDestination* destination = reinterpret_cast<JPGDestination*>(cinfo->dest);
    if (!destination->write(destination->userData, destination->buffer, kJPGOutputBufferSize))
        FailJPGWrite(cinfo);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJPGOutputBufferSize;
    return TRUE;
}

void TermJPGDestination(j_compress_ptr cinfo)
{
    JPGDestination* destination = reinterpret_cast<JPGDestination*>(cinfo->dest);
    const size_t used = kJPGOutputBufferSize - destination->manager.free_in_buffer;
    if (used != 0 && !destination->write(destination->userData, destination->buffer, used))
        FailJPGWrite(cinfo);
}

// Plain frame, as for PNG: the error manager longjmps back here.
bool WriteJPGRows(jpeg_compress_struct* cinfo, JpegErrorRecord* error, JPGDestination* destination,
                  const uint8_t* pixels, int width, int height, int rowBytes, int quality)
{
    if (setjmp(error->jump))
        return false;
    jpeg_CreateCompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    cinfo->dest = &destination->manager;
    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, FALSE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + ptrdiff_t(height - 1 - int(cinfo->next_scanline)) * rowBytes);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

bool IsEncodableImage(const ImageReference& image)
{
    return image.GetWidth() > 0 && image.GetHeight() > 0 && image.GetImageData() != nullptr &&
           !IsCompressedTextureFormat(image.GetFormat());
}
} // namespace

bool AppendToByteArray(void* byteArray, const uint8_t* bytes, size_t count)
{
    dynamic_array<uint8_t>& out = *static_cast<dynamic_array<uint8_t>*>(byteArray);
    const size_t needed = out.size() + count;
    if (needed > out.capacity() && !out.reserve(std::max(needed, out.capacity() + out.capacity() / 2)))
        return false;
    const size_t start = out.size();
    out.resize_uninitialized(needed);
    if (count != 0)
        std::memcpy(out.data() + start, bytes, count);
    return true;
}

bool ConvertBufferToPNGBuffer(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
                              void* userData, ImageWriteFunction write)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const int colorType = format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_structp png = png_create_write_struct(kPNGWriterLibraryVersion, nullptr, OnPNGWriteError, OnPNGWriteWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PNGWriteTarget target = {userData, write};
    png_set_write_fn(png, &target, WritePNGBytes, FlushNothing);
    const bool ok = WritePNGRows(png, info, pixels, width, height, rowBytes, colorType);
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool ConvertBufferToJPGBuffer(const uint8_t* pixels, int width, int height, int rowBytes, int quality, void* userData,
                              ImageWriteFunction write)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    JOCTET* buffer = static_cast<JOCTET*>(KORVO_MALLOC_NULL(kMemMallocFree, kJPGOutputBufferSize));
    if (buffer == nullptr)
        return false;
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    JpegErrorRecord error;
    std::memset(&error, 0, sizeof(error));
    cinfo.err = InstallJpegErrorManager(error);
    JPGDestination destination;
    destination.manager.init_destination = InitJPGDestination;
    destination.manager.empty_output_buffer = EmptyJPGBuffer;
    destination.manager.term_destination = TermJPGDestination;
    destination.buffer = buffer;
    destination.userData = userData;
    destination.write = write;
    const bool ok = WriteJPGRows(&cinfo, &error, &destination, pixels, width, height, rowBytes, quality);
    jpeg_destroy_compress(&cinfo);
    KORVO_FREE(kMemMallocFree, buffer);
    return ok;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out)
{
    out.clear();
    if (!IsEncodableImage(image))
        return false;
    const TextureFormat target = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != target)
    {
        converted.SetImage(image.GetWidth(), image.GetHeight(), target, false);
        converted.BlitImage(image, ImageReference::kBlitCopy);
        source = &converted;
    }
    if (!out.reserve(kPNGReserveBytes))
        return false;
    const bool ok = ConvertBufferToPNGBuffer(source->GetImageData(), source->GetWidth(), source->GetHeight(),
                                             source->GetRowBytes(), target, &out, AppendToByteArray);
    if (!ok)
        out.clear();
    return ok && !out.empty();
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out, int quality)
{
    out.clear();
    if (!IsEncodableImage(image))
        return false;
    Image converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != kTexFormatRGB24)
    {
        converted.SetImage(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, false);
        converted.BlitImage(image, ImageReference::kBlitCopy);
        source = &converted;
    }
    const bool ok = ConvertBufferToJPGBuffer(source->GetImageData(), source->GetWidth(), source->GetHeight(),
                                             source->GetRowBytes(), quality, &out, AppendToByteArray);
    if (!ok)
        out.clear();
    return ok && !out.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const char* path)
{
    dynamic_array<uint8_t> bytes;
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
