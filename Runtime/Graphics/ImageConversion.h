#pragma once
// PNG encoding of CPU images. Safe on any thread: every call keeps its own encoder state.

#include <cstdint>
#include <vector>

class ImageReference;

// Encodes an 8-bit RGBA32 (with alpha) or RGB24 image as PNG into `out`; other formats and empty
// images are refused. The image's row 0 is the bottom of the picture (as the device reads it back),
// so the PNG, which starts at the top, gets the rows from the last to the first.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& out);
// Encodes the image as above and writes the file; false when encoding or writing fails.
bool ConvertImageToPNGFile(const ImageReference& image, const char* path);
