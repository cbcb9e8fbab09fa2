#pragma once
// Vertex transformation for batching: bakes an object's matrix into its vertices on the CPU.
//
// Each source vertex starts with a position (3 floats); a normal (3 floats) and a tangent
// (4 floats) may sit at byte offsets inside it (-1: absent). A copy source adds copySize / 4
// words per vertex, copied unchanged (colours, texture coordinates). The destination is tightly
// packed, in this order:
//   position (matrix x (p, 1)); normal (normal matrix x n, or the generated one of flag 0x1);
//   colour 0xFFFFFFFF (0x2); texture coordinate (0, 0) (0x4); the copied words; tangent (upper
//   3x3 x t.xyz, t.w; or the generated one of flag 0x8: matrix column 0, w = 1).
// Nothing is renormalised.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

enum : GfxTransformVerticesFlags
{
    kTransformVerticesGenerateNormal = 0x1,  // a source without normals gets the matrix's z axis
    kTransformVerticesWhiteColor = 0x2,      // writes 0xFFFFFFFF after the normal
    kTransformVerticesZeroTexCoord = 0x4,    // writes (0, 0) after the colour
    kTransformVerticesGenerateTangent = 0x8, // a source without tangents gets (column 0, 1)
    kTransformVerticesInverseTranspose = 0x10, // normals by the inverse transpose of the upper 3x3
};

// Picks the vector kernel where its result is the reference one (no flags, copy size below 24,
// copy stride equal to the source stride, the normal right after the position, and a tangent only
// with a normal and no copied words); else runs the reference path.
void TransformVerticesStridedARM(void* destination, const Matrix4x4f& matrix, size_t vertexCount, const void* source,
                                 int normalOffset, int tangentOffset, int sourceStride, const void* copySource,
                                 int copyStride, int copySize, GfxTransformVerticesFlags flags);
void TransformVerticesStridedREF(void* destination, const Matrix4x4f& matrix, size_t vertexCount, const void* source,
                                 int normalOffset, int tangentOffset, int sourceStride, const void* copySource,
                                 int copyStride, int copySize, GfxTransformVerticesFlags flags);
// Bytes one destination vertex takes for these inputs.
size_t GetTransformedVertexStride(bool hasNormal, bool hasTangent, int copySize, GfxTransformVerticesFlags flags);

// Sprite vertices (position, uv; 20 bytes each) to position [, -(matrix column 2)], colour, uv
// [, (matrix column 0, -1)]: 24, 36 or 52 bytes. Tangents are written only together with normals.
void TransformSpriteVerticesNEON(void* destination, const Matrix4x4f& matrix, size_t sourceBytes, const void* source,
                                 uint32_t color, bool withNormals, bool withTangents);
