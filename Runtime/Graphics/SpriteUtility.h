#pragma once
// The tight sprite mesh: outlines of a texture's opaque pixels, triangulated into sprite vertices.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/SpriteFrame.h"

#include <cstdint>

// Fills the mesh, the outline bounds in pixels (meshRect) and the UV transform from the texture's
// alpha inside rect, or triangulates the given outlines of a polygon sprite (relative to the
// centre of rect's pixel bounds). Generated outlines are written relative to the pivot, in pixels.
// Every output may be null. An unresolved texture, a rectangle outside it or unreadable pixels
// change nothing; the mesh outputs are kept when no triangle comes out. False when no outline was
// made.
bool GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int simplifyMode,
                           bool isPolygon, SpriteOutlines* outlines, dynamic_array<SpriteVertex>* vertices,
                           dynamic_array<uint16_t>* indices, Rectf* meshRect, Vector4f* uvTransform);
