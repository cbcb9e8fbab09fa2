#pragma once
// The quads of lens-flare elements: where each element of a flare's atlas lies and the four
// camera-space vertices of one element along the line from the light through the screen centre.
// Pure functions; the flare manager's geometry jobs call them on worker threads.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0f; // 0 at the light, 1 at the screen centre, beyond 1 past it
    float size = 0.0f;     // percent of the distance unit
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    bool useLightColor = false;
    bool rotate = false;
    bool zoom = false;
    bool fadeWithBrightness = false;
};

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes");

struct FlareAtlasRect
{
    float uMin, vMin, uMax, vMax;
};

// The picture `imageIndex` of an atlas divided by `layout`, inset by half a texel.
FlareAtlasRect GetFlareAtlasRect(int layout, int imageIndex, const Vector2f& halfTexel);

// The four vertices of one element for a flare at camera-space position c with brightness b.
void WriteFlareElementQuad(const FlareElement& element, const Vector3f& c, float brightness,
                           const ColorRGBAf& lightColor, int layout, const Vector2f& halfTexel, bool linear,
                           FlareVertex* out);
