#pragma once
// The whole-pixel bounds of a sprite rectangle inside its texture.

#include "Runtime/Math/Rect.h"

// Rounds rect outwards to whole pixels and clamps the far edges to the texture, which may be
// overshot by one pixel. True when the rectangle lies outside the texture (the outputs are then
// not to be used); a rectangle that is not finite or has a negative size counts as outside.
bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int* minX, int* minY,
                                  int* maxX, int* maxY);
