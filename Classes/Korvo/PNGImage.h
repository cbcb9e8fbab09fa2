#pragma once
// RGBA8 images as PNG files (through libpng): the frame dump of the present hook and the tests'
// golden images use them. Rows are stored top row first.

#include <cstdint>
#include <string>
#include <vector>

struct RGBA8Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // width * height * 4, top row first

    // Turns GL's bottom-row-first order into top-row-first (and back).
    void FlipRows();
};

// False (with the image left empty) when the file is missing or not a PNG.
bool ReadPNG(const std::string& path, RGBA8Image& image);
bool WritePNG(const std::string& path, const RGBA8Image& image);

// With KORVO_DUMP_FRAMES set to a folder, every presented frame of the main display is written
// there as frame-NNNNN.png. Returns whether a frame was written.
bool KorvoDumpPresentedFrame(const std::vector<uint8_t>& bottomUpRGBA, int width, int height);
