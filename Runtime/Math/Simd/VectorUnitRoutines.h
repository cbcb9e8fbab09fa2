#pragma once
// The engine's hot loops for a 128-bit vector unit: 4x4 matrix copies, transposes and products,
// batch products for skinning matrices, vertex-stream transforms for dynamic batching, sprite vertex
// generation and CPU skinning with one, two or four bones per vertex.
//
// On x86-64 the routines use SSE; elsewhere (or with KORVO_VECTOR_UNIT_PORTABLE defined) they run the
// portable loops of namespace vectorunit::portable, which give bit-identical results: both sum every
// product in the same order.
//
// Layouts:
//  - matrices are 16 floats, column-major (Matrix4x4f); bone matrices are 16-byte aligned;
//  - every input stream of a vertex-stream call advances by the one byte stride of the call;
//  - a normal is three floats directly after the position; a tangent is four floats in its own stream;
//  - outputs are tightly packed records: the transformed attributes, then the copied extra words.

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

void CopyMatrix_NEON(const float* src, float* dst);
void TransposeMatrix4x4_NEON(const float* src, float* dst);
// out = a * b; out may alias a or b.
void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out);
// out[i] = a[i] * b[i] for count >= 1 matrices of 16 floats each.
void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, size_t count);
// out[i] = base * (a[i] * b[i]).
void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, size_t count);

// Vertex-stream transforms: every vertex from inStart up to inEnd (inEnd = inStart + count * stride,
// count >= 1). Per vertex the output is M (position, 1); for XYZN also the upper 3x3 of M times the
// normal; for XYZNT also that times the tangent's xyz and the tangent's w; then k 32-bit words of the
// extra-data stream. Normals and tangents are not renormalised.
typedef void (*TransformVerticesStridedFunc)(const void* inStart, const void* inEnd, const void* extraData,
                                             const float* matrix, void* out, int stride, const void* tangents);

enum TransformVerticesKind
{
    kTransformVerticesXYZ = 0,
    kTransformVerticesXYZN = 1,
    kTransformVerticesXYZNT = 2,
    kTransformVerticesKindCount = 3,
};
const int kTransformVerticesMaxExtraWords = 5;

// The routine for a kind and a count of extra words (0 to 5).
TransformVerticesStridedFunc GetTransformVerticesStridedFunc(TransformVerticesKind kind, int extraWords);

#define KORVO_DECLARE_TRANSFORM_VERTICES(KIND)                                                                      \
    void s_TransformVertices_Strided_##KIND##_0_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);                                                  \
    void s_TransformVertices_Strided_##KIND##_1_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);                                                  \
    void s_TransformVertices_Strided_##KIND##_2_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);                                                  \
    void s_TransformVertices_Strided_##KIND##_3_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);                                                  \
    void s_TransformVertices_Strided_##KIND##_4_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);                                                  \
    void s_TransformVertices_Strided_##KIND##_5_NEON(const void*, const void*, const void*, const float*, void*, int, \
                                                     const void*);
KORVO_DECLARE_TRANSFORM_VERTICES(XYZ)
KORVO_DECLARE_TRANSFORM_VERTICES(XYZN)
KORVO_DECLARE_TRANSFORM_VERTICES(XYZNT)
#undef KORVO_DECLARE_TRANSFORM_VERTICES

// Sprite vertices: position (3 floats) and texture coordinate (2 floats), 20 bytes each. Output per
// vertex: XYZ: M (position, 1), colour, uv (24 bytes); XYZN: M (position, 1), -(column 2 of M), colour,
// uv (36 bytes); XYZNT: as XYZN then (column 0 of M, -1) (52 bytes).
void s_TransformSpriteVertices_XYZ_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                        uint32_t color);
void s_TransformSpriteVertices_XYZN_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                         uint32_t color);
void s_TransformSpriteVertices_XYZNT_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                          uint32_t color);

// Bone influence records.
struct BoneInfluence1
{
    int32_t boneIndex;
};
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
struct alignas(16) BoneInfluence4
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneInfluence1) == 4 && sizeof(BoneInfluence2) == 16 && sizeof(BoneInfluence4) == 32,
              "bone influence layouts are fixed");

// Skinning: source and destination records are the position (12 bytes, NoNormals), position and
// normal (24 bytes) or position, normal and tangent (40 bytes). The vertex's matrix is its bone's, or
// the weighted sum of its bones' (weights as stored). The last record written ends exactly at the end
// of the destination.
typedef void (*SkinVerticesFunc)(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                 const void* influences, void* dst);
void s_SkinVertices_NoNormals_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                   const void* influences, void* dst);
void s_SkinVertices_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd, const void* influences,
                         void* dst);
void s_SkinVertices_Tangents_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                  const void* influences, void* dst);
void s_SkinVertices2Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                         const void* influences, void* dst);
void s_SkinVertices2Bones_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                               const void* influences, void* dst);
void s_SkinVertices2Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                        const void* influences, void* dst);
void s_SkinVertices4Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                         const void* influences, void* dst);
void s_SkinVertices4Bones_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                               const void* influences, void* dst);
void s_SkinVertices4Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd,
                                        const void* influences, void* dst);

// The portable loops, always built; the routines above equal them bit for bit.
namespace vectorunit
{
namespace portable
{
void CopyMatrix(const float* src, float* dst);
void TransposeMatrix4x4(const float* src, float* dst);
void MultiplyMatrices4x4(const float* a, const float* b, float* out);
void MultiplyMatrixArray4x4(const float* a, const float* b, float* out, size_t count);
void MultiplyMatrixArrayWithBase4x4(const float* base, const float* a, const float* b, float* out, size_t count);
TransformVerticesStridedFunc GetTransformVerticesStridedFunc(TransformVerticesKind kind, int extraWords);
// kind as TransformVerticesKind.
void TransformSpriteVertices(TransformVerticesKind kind, const void* inStart, const void* inEnd, const float* matrix,
                             void* out, uint32_t color);
// bones 1, 2 or 4; kind as TransformVerticesKind (XYZ = no normals).
SkinVerticesFunc GetSkinVerticesFunc(int bones, TransformVerticesKind kind);
}
}

// The same selection for the fast routines.
SkinVerticesFunc GetSkinVerticesFunc(int bones, TransformVerticesKind kind);
