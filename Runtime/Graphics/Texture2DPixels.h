#pragma once
// Whole-level pixel operations of 2D textures on their pixel block, with the texture's messages
// (tagged with its instance ID). Writes go through an unshared block.

#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Math/Color.h"

#include <string>

// True when the block exists with a non-zero size; otherwise logs once per distinct text that the
// texture is degenerate, has no data or is not readable, and returns false.
bool CheckTexture2DHasPixelData(const SharedTextureData* data, bool readable, const std::string& name, int instanceID);

// Level mipLevel of image 0 as RGBA32 into colors (count pixels). Compressed levels are decoded at
// least at the format's minimum size.
bool GetTexture2DPixels32(const SharedTextureData* data, int mipLevel, ColorRGBA32* colors, int count,
                          int instanceID);
// Writes level mipLevel of image 0 from RGBA32 pixels only when count is the level's pixel count.
bool SetTexture2DPixels32(SharedTextureData*& data, int mipLevel, const ColorRGBA32* colors, int count,
                          int instanceID);
// Regenerates every image's chain from its level 0; compressed formats are refused.
bool RebuildTexture2DMipMap(SharedTextureData*& data, int instanceID);
