#pragma once
// PNG and JPEG files made and read by the tests with libpng and libjpeg-turbo directly, so that the
// engine's codecs are checked against the libraries rather than against themselves. Rows are given
// and returned top row first, as the files store them.

#include <cstdint>
#include <vector>

namespace korvotest
{
struct PNGFileDesc
{
    int width = 0;
    int height = 0;
    int colorType = 2;  // the file's colour type: 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    double gamma = 0.0; // a gamma chunk with this file gamma when above 0
    int compressionLevel = -1; // zlib's level; -1 the library's default
    std::vector<uint8_t> rows;    // packed rows as the file stores them (16-bit samples big-endian)
    std::vector<uint8_t> palette; // RGB triples
    std::vector<uint8_t> alphas;  // the transparency chunk of a palette file
};
std::vector<uint8_t> WritePNGFile(const PNGFileDesc& desc);

// An RGB baseline (or progressive) JPEG of the library's defaults at the quality, without chroma
// subsampling.
std::vector<uint8_t> WriteJPEGFile(int width, int height, const std::vector<uint8_t>& rgb, int quality,
                                   bool progressive = false);

struct DecodedImageFile
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int channels = 0; // of the file: 3 RGB, 4 RGBA (PNG); 3 (JPEG)
    std::vector<uint8_t> pixels; // RGBA for PNG, RGB for JPEG
};
DecodedImageFile ReadPNGFile(const std::vector<uint8_t>& bytes);
DecodedImageFile ReadJPEGFile(const std::vector<uint8_t>& bytes);
}
