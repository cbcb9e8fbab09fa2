#pragma once
// Decoders of PNG (libpng) and JPEG (libjpeg-turbo) files held in memory. A decoder lives for one
// load: SetData reads the header, DecodePixels writes the pixels once, the destructor (or the first
// failure) releases the library state. Library errors unwind to the decoder's own frame and set the
// error flag, which is never cleared; after a failure width and height read 0.

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <cstddef>
#include <cstdint>

struct png_struct_def;
struct png_info_def;
struct jpeg_decompress_struct;
struct JpegErrorRecord;

class ImageDecoder
{
public:
    // Copies up to count bytes into buffer; returns how many it copied.
    typedef size_t (*ReadFunction)(void* context, uint8_t* buffer, size_t count);

    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Reads from the bytes (not copied; they must outlive the decoder). Null bytes set the error.
    void SetData(const uint8_t* bytes, size_t size);
    // Stores the reader and reads the header.
    void SetReadFunc(void* context, ReadFunction function);
    // Writes width x height pixels of the format (each decoder lists the formats it writes) rowBytes
    // apart; with flip the file's first row goes to the last stored row. A buffer row shorter than a
    // decoded row fails the decode. Nothing after an error.
    void DecodePixels(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format);

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Called by the libraries' read and source callbacks.
    size_t ReadForLibrary(uint8_t* buffer, size_t count) { return Read(buffer, count); }

protected:
    virtual void InitDecoder() = 0;
    virtual void DecodePixelsImpl(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) = 0;

    size_t Read(uint8_t* buffer, size_t count) { return m_ReadFunction(m_ReadContext, buffer, count); }
    // Sets the error flag and zeroes the size.
    void Fail();
    // Takes the header's size; false, with nothing set, when a side does not fit an int.
    bool SetSize(uint32_t width, uint32_t height);

    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    void* m_ReadContext = nullptr;
    ReadFunction m_ReadFunction = nullptr;
    const uint8_t* m_Source = nullptr;
    size_t m_SourceLeft = 0;

private:
    static size_t ReadMemory(void* context, uint8_t* buffer, size_t count);
};

// Writes BGRA32, ARGB32 or RGBA32 (alpha 255 when the file has none): palettes expanded, samples
// stripped to or unpacked into bytes, transparency chunks become alpha, grey becomes RGB, a gamma
// chunk is corrected to display gamma 2.0, interlaced files are read pass by pass.
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    // Before SetData. Set: CRC mismatches are the library's default (errors in critical chunks).
    // Clear (the default): mismatches in every chunk, the header's too, are ignored and the data used.
    void SetCheckCRC(bool check) { m_CheckCRC = check; }

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();

    png_struct_def* m_Png = nullptr;
    png_info_def* m_Info = nullptr;
    bool m_CheckCRC = false;
};

// Writes RGB24, RGBA32, ARGB32, BGR24 or BGRA32 through the library's extended colour spaces. A
// file cut short decodes the part present: the source ends the data with an end-of-image marker.
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();

    jpeg_decompress_struct* m_Decompress = nullptr;
    JpegErrorRecord* m_ErrorRecord = nullptr;
};
