#pragma once
// Reading the device's current colour target into level 0 of one image of a 2D texture's block.

#include "Runtime/Graphics/SharedTextureData.h"

class GfxDevice;

// The checks and clipping of a read of (sourceX, sourceY, width, height) placed at (destX, destY);
// writes through an unshared block. With flip the written rectangle is flipped vertically; with
// computeMipmaps a block with mipmaps gets its chain rebuilt. True when the device was asked to read.
bool ReadPixelsIntoTexture2D(GfxDevice& device, SharedTextureData*& data, int image, int sourceX, int sourceY,
                             int width, int height, int destX, int destY, bool flip, bool computeMipmaps,
                             int instanceID);
