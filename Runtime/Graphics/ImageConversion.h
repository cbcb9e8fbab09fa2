#pragma once
// PNG encoding of CPU images. Safe on any thread: every call keeps its own encoder state.

#include <cstdint>
#include <vector>

class ImageReference;

// Encodes an 8-bit RGBA32 (with alpha) or RGB24 image as PNG into `out`; other formats and empty
// images are refused. Rows are written top first in the image's own row order.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& out);
// Encodes the image as above and writes the file; false when encoding or writing fails.
bool ConvertImageToPNGFile(const ImageReference& image, const char* path);
