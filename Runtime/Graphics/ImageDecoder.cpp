#include "Runtime/Graphics/ImageDecoder.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/JpegErrors.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace
{
const char* const kPNGReaderLibraryVersion = "1.6.10";
const double kPNGDisplayGamma = 2.0;
const uint32_t kMaxPNGHeight = 1u << 30;
const size_t kJPGInputBufferSize = 65536;

// [SECTION] PNG
void ReadPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (decoder->ReadForLibrary(data, length) < length)
        png_error(png, "Read Error");
}

// The libpng frames hold plain values only: a longjmp skips no destructor.
bool ReadPNGHeader(png_structp png, png_infop info, uint32_t* width, uint32_t* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

bool SetPNGOutputLayout(png_structp png, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        return true;
    case kTexFormatARGB32:
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
        return true;
    case kTexFormatRGBA32:
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        return true;
    default:
        return false;
    }
}

// rows holds height pointers, filled here.
bool ReadPNGRows(png_structp png, png_infop info, uint8_t* pixels, int rowBytes, bool flip,
                 uint32_t width, uint32_t height, png_bytepp rows, TextureFormat format)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (!SetPNGOutputLayout(png, format))
        return false;
    png_set_strip_16(png);
    png_set_packing(png);
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, kPNGDisplayGamma, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every row the library writes must fit the caller's row.
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || png_get_rowbytes(png, info) > size_t(rowBytes))
        return false;
    for (uint32_t i = 0; i < height; ++i)
        rows[i] = pixels + ptrdiff_t(flip ? height - 1 - i : i) * rowBytes;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    png_read_end(png, nullptr);
    return true;
}

// [SECTION] JPEG
struct JPGSource
{
    jpeg_source_mgr manager;
    JpegDecoder* decoder;
    JOCTET* buffer; // kJPGInputBufferSize + 2 bytes: room for the end marker
};

void InitJPGSource(j_decompress_ptr) {}
void TermJPGSource(j_decompress_ptr) {}

boolean FillJPGInput(j_decompress_ptr cinfo)
{
    JPGSource* source = reinterpret_cast<JPGSource*>(cinfo->src);
    size_t count = source->decoder->ReadForLibrary(source->buffer, kJPGInputBufferSize);
    if (count < kJPGInputBufferSize)
    {
        // A file cut short ends with an end-of-image marker.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipJPGInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    JPGSource* source = reinterpret_cast<JPGSource*>(cinfo->src);
    size_t left = size_t(count);
    while (left > source->manager.bytes_in_buffer)
    {
        left -= source->manager.bytes_in_buffer;
        FillJPGInput(cinfo);
    }
    source->manager.next_input_byte += left;
    source->manager.bytes_in_buffer -= left;
}

void ExitJPGOnError(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorRecord*>(cinfo->err)->jump, 1);
}

bool ReadJPGHeader(jpeg_decompress_struct* cinfo, JpegErrorRecord* error, JpegDecoder* decoder, uint32_t* width,
                   uint32_t* height)
{
    if (setjmp(error->jump))
        return false;
    jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    JPGSource* source = static_cast<JPGSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JPGSource)));
    source->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                      JPOOL_PERMANENT, kJPGInputBufferSize + 2));
    source->decoder = decoder;
    source->manager.init_source = InitJPGSource;
    source->manager.fill_input_buffer = FillJPGInput;
    source->manager.skip_input_data = SkipJPGInput;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermJPGSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    cinfo->src = &source->manager;
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    *width = cinfo->image_width;
    *height = cinfo->image_height;
    return *width > 0 && *height > 0;
}

bool JPGColorSpace(TextureFormat format, J_COLOR_SPACE* space)
{
    switch (format)
    {
    case kTexFormatRGB24: *space = JCS_RGB; return true;
    case kTexFormatRGBA32: *space = JCS_EXT_RGBA; return true;
    case kTexFormatARGB32: *space = JCS_EXT_ARGB; return true;
    case kTexFormatBGR24: *space = JCS_EXT_BGR; return true;
    case kTexFormatBGRA32: *space = JCS_EXT_BGRA; return true;
    default: return false;
    }
}

bool ReadJPGRows(jpeg_decompress_struct* cinfo, JpegErrorRecord* error, J_COLOR_SPACE space, uint8_t* pixels,
                 int rowBytes, bool flip, uint32_t width, uint32_t height)
{
    if (setjmp(error->jump))
        return false;
    cinfo->out_color_space = space;
    jpeg_start_decompress(cinfo);
    // Every row the library writes must fit the caller's row.
    if (cinfo->output_width != width || cinfo->output_height != height ||
        size_t(cinfo->output_width) * size_t(cinfo->output_components) > size_t(rowBytes))
        return false;
    while (cinfo->output_scanline < height)
    {
        const uint32_t line = cinfo->output_scanline;
        JSAMPROW row = pixels + ptrdiff_t(flip ? height - 1 - line : line) * rowBytes;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}
} // namespace

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorRecord& record)
{
    jpeg_error_mgr* manager = jpeg_std_error(&record.manager);
    manager->error_exit = ExitJPGOnError;
    return manager;
}

// [SECTION] ImageDecoder
void ImageDecoder::SetData(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
    {
        m_Error = true;
        m_SourceLeft = 0;
        return;
    }
    m_Source = bytes;
    m_SourceLeft = size;
    SetReadFunc(this, &ImageDecoder::ReadMemory);
}

void ImageDecoder::SetReadFunc(void* context, ReadFunction function)
{
    m_ReadContext = context;
    m_ReadFunction = function;
    InitDecoder();
}

void ImageDecoder::DecodePixels(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error)
        return;
    if (pixels == nullptr || rowBytes <= 0)
    {
        Fail();
        return;
    }
    DecodePixelsImpl(pixels, rowBytes, flip, format);
}

void ImageDecoder::Fail()
{
    m_Error = true;
    m_Width = 0;
    m_Height = 0;
}

bool ImageDecoder::SetSize(uint32_t width, uint32_t height)
{
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return false;
    m_Width = int(width);
    m_Height = int(height);
    return true;
}

size_t ImageDecoder::ReadMemory(void* context, uint8_t* buffer, size_t count)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(context);
    const size_t n = std::min(count, decoder->m_SourceLeft);
    if (n != 0)
        std::memcpy(buffer, decoder->m_Source, n);
    decoder->m_Source += n;
    decoder->m_SourceLeft -= n;
    return n;
}

// [SECTION] PngDecoder
PngDecoder::~PngDecoder() { Destroy(); }

void PngDecoder::Destroy()
{
    if (m_Png != nullptr)
    {
        png_structp png = m_Png;
        png_infop info = m_Info;
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::InitDecoder()
{
    m_Png = png_create_read_struct(kPNGReaderLibraryVersion, nullptr, nullptr, nullptr);
    if (m_Png != nullptr)
        m_Info = png_create_info_struct(m_Png);
    uint32_t width = 0, height = 0;
    if (m_Png == nullptr || m_Info == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    png_set_read_fn(m_Png, this, ReadPNGBytes);
    // Before the header: a mismatch in any chunk, the header's among them, is ignored.
    if (!m_CheckCRC)
        png_set_crc_action(m_Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (!ReadPNGHeader(m_Png, m_Info, &width, &height) || width == 0 || height == 0 || !SetSize(width, height))
    {
        Fail();
        Destroy();
    }
}

void PngDecoder::DecodePixelsImpl(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Png == nullptr || uint32_t(m_Height) >= kMaxPNGHeight)
    {
        Fail();
        Destroy();
        return;
    }
    png_bytepp rows = static_cast<png_bytepp>(KORVO_MALLOC_NULL(kMemTexture, size_t(m_Height) * sizeof(png_bytep)));
    const bool ok = rows != nullptr && ReadPNGRows(m_Png, m_Info, pixels, rowBytes, flip,
                                                   uint32_t(m_Width), uint32_t(m_Height), rows, format);
    if (rows != nullptr)
        KORVO_FREE(kMemTexture, rows);
    if (!ok)
    {
        Fail();
        Destroy();
    }
}

// [SECTION] JpegDecoder
JpegDecoder::~JpegDecoder() { Destroy(); }

void JpegDecoder::Destroy()
{
    if (m_Decompress != nullptr)
    {
        jpeg_destroy_decompress(m_Decompress);
        KORVO_FREE(kMemTexture, m_Decompress);
    }
    if (m_ErrorRecord != nullptr)
        KORVO_FREE(kMemTexture, m_ErrorRecord);
    m_Decompress = nullptr;
    m_ErrorRecord = nullptr;
}

void JpegDecoder::InitDecoder()
{
    m_Decompress = static_cast<jpeg_decompress_struct*>(KORVO_MALLOC_NULL(kMemTexture, sizeof(jpeg_decompress_struct)));
    m_ErrorRecord = static_cast<JpegErrorRecord*>(KORVO_MALLOC_NULL(kMemTexture, sizeof(JpegErrorRecord)));
    if (m_Decompress == nullptr || m_ErrorRecord == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    std::memset(m_Decompress, 0, sizeof(jpeg_decompress_struct));
    std::memset(m_ErrorRecord, 0, sizeof(JpegErrorRecord));
    m_Decompress->err = InstallJpegErrorManager(*m_ErrorRecord);
    uint32_t width = 0, height = 0;
    if (!ReadJPGHeader(m_Decompress, m_ErrorRecord, this, &width, &height) || !SetSize(width, height))
    {
        Fail();
        Destroy();
    }
}

void JpegDecoder::DecodePixelsImpl(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    J_COLOR_SPACE space = JCS_RGB;
    if (m_Decompress == nullptr || !JPGColorSpace(format, &space) ||
        !ReadJPGRows(m_Decompress, m_ErrorRecord, space, pixels, rowBytes, flip, uint32_t(m_Width),
                     uint32_t(m_Height)))
        Fail();
    Destroy();
}
