#pragma once
// PNG and JPEG encoding of CPU images. Safe on any thread: every call keeps its own encoder state,
// and library errors unwind to the call that met them (no exception crosses the libraries).

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <cstddef>
#include <cstdint>

class ImageReference;

// Receives the encoded bytes in order; false (out of memory) fails the encoding.
typedef bool (*ImageWriteFunction)(void* userData, const uint8_t* bytes, size_t count);

// Appends to the byte array (the userData of the write functions below): when the needed size
// exceeds the capacity, the capacity becomes max(needed, capacity x 1.5).
bool AppendToByteArray(void* byteArray, const uint8_t* bytes, size_t count);

// Rows of RGB24 (an RGB file) or RGBA32 (an RGBA file), compression level 1, written from the last
// stored row to the first: a PNG starts at the top of the picture, an image at its bottom.
bool ConvertBufferToPNGBuffer(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
                              void* userData, ImageWriteFunction write);
// RGB24 rows as a baseline JPEG of the given quality (passed to the library unchanged), last stored
// row first; the encoder writes through a 65,535-byte buffer.
bool ConvertBufferToJPGBuffer(const uint8_t* pixels, int width, int height, int rowBytes, int quality, void* userData,
                              ImageWriteFunction write);

// RGBA when the image's format has alpha, RGB otherwise; other formats are converted first.
// Compressed formats and empty images are refused. `out` is replaced; true when bytes were written.
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out);
// The image converted to RGB24 when it is not, then JPEG-encoded.
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out, int quality);
// Encodes the image as PNG and writes the file; false when encoding or writing fails.
bool ConvertImageToPNGFile(const ImageReference& image, const char* path);
