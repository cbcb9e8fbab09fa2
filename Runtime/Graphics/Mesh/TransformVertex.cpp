#include "Runtime/Graphics/Mesh/TransformVertex.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <cstring>

namespace
{
const GfxTransformVerticesFlags kTransformVerticesWritingFlags = 0xF;
const size_t kSpriteVertexBytes = 20;

struct TransformInputs
{
    const float* m;  // the 4x4, column-major
    const float* n3; // the normal matrix, column-major 3x3
    const uint8_t* source;
    int normalOffset, tangentOffset, sourceStride;
    const uint8_t* copySource;
    int copyStride, copyWords;
    GfxTransformVerticesFlags flags;
};

// The products are summed in the order the vector kernels use, so both give the same bits.
inline float* WritePoint(float* out, const float* m, const float p[3])
{
    out[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    out[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    out[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    return out + 3;
}

// m3 is a column-major 3x3 with columns at 0, step and 2 x step.
inline float* WriteVector(float* out, const float* m3, int step, const float v[3])
{
    out[0] = m3[0] * v[0] + m3[step] * v[1] + m3[2 * step] * v[2];
    out[1] = m3[1] * v[0] + m3[step + 1] * v[1] + m3[2 * step + 1] * v[2];
    out[2] = m3[2] * v[0] + m3[step + 2] * v[1] + m3[2 * step + 2] * v[2];
    return out + 3;
}

inline float* WriteWords(float* out, const void* words, int count)
{
    std::memcpy(out, words, size_t(count) * 4);
    return out + count;
}

// One of the eight inner loops: normal present, tangent present, any writing flag set.
template <bool kNormal, bool kTangent, bool kFlags>
void TransformVerticesInnerLoop(float* out, size_t count, const TransformInputs& in)
{
    const float generatedNormal[3] = {in.n3[6], in.n3[7], in.n3[8]};
    const float generatedTangent[4] = {in.m[0], in.m[1], in.m[2], 1.0f};
    const uint32_t white = 0xFFFFFFFFu;
    const float zeroUV[2] = {0.0f, 0.0f};
    const uint8_t* vertex = in.source;
    const uint8_t* copy = in.copySource;
    for (size_t i = 0; i < count; ++i)
    {
        float p[3];
        std::memcpy(p, vertex, sizeof p);
        out = WritePoint(out, in.m, p);
        if (kNormal)
        {
            float n[3];
            std::memcpy(n, vertex + in.normalOffset, sizeof n);
            out = WriteVector(out, in.n3, 3, n);
        }
        else if (kFlags && (in.flags & kTransformVerticesGenerateNormal))
            out = WriteWords(out, generatedNormal, 3);
        if (kFlags && (in.flags & kTransformVerticesWhiteColor))
            out = WriteWords(out, &white, 1);
        if (kFlags && (in.flags & kTransformVerticesZeroTexCoord))
            out = WriteWords(out, zeroUV, 2);
        if (copy)
        {
            out = WriteWords(out, copy, in.copyWords);
            copy += in.copyStride;
        }
        if (kTangent)
        {
            float t[4];
            std::memcpy(t, vertex + in.tangentOffset, sizeof t);
            out = WriteVector(out, in.m, 4, t);
            *out++ = t[3];
        }
        else if (kFlags && (in.flags & kTransformVerticesGenerateTangent))
            out = WriteWords(out, generatedTangent, 4);
        vertex += in.sourceStride;
    }
}

typedef void (*TransformVerticesInnerLoopFunc)(float*, size_t, const TransformInputs&);
// Indexed by normal x 4 + tangent x 2 + flags.
const TransformVerticesInnerLoopFunc kTransformVerticesInnerLoops[8] = {
    TransformVerticesInnerLoop<false, false, false>, TransformVerticesInnerLoop<false, false, true>,
    TransformVerticesInnerLoop<false, true, false>,  TransformVerticesInnerLoop<false, true, true>,
    TransformVerticesInnerLoop<true, false, false>,  TransformVerticesInnerLoop<true, false, true>,
    TransformVerticesInnerLoop<true, true, false>,   TransformVerticesInnerLoop<true, true, true>,
};

int CopyWordCount(const void* copySource, int copySize) { return copySource && copySize > 0 ? copySize / 4 : 0; }
} // namespace

size_t GetTransformedVertexStride(bool hasNormal, bool hasTangent, int copySize, GfxTransformVerticesFlags flags)
{
    size_t words = 3;
    if (hasNormal || (flags & kTransformVerticesGenerateNormal))
        words += 3;
    if (flags & kTransformVerticesWhiteColor)
        words += 1;
    if (flags & kTransformVerticesZeroTexCoord)
        words += 2;
    words += copySize > 0 ? size_t(copySize / 4) : 0;
    if (hasTangent || (flags & kTransformVerticesGenerateTangent))
        words += 4;
    return words * 4;
}

void TransformVerticesStridedREF(void* destination, const Matrix4x4f& matrix, size_t vertexCount, const void* source,
                                 int normalOffset, int tangentOffset, int sourceStride, const void* copySource,
                                 int copyStride, int copySize, GfxTransformVerticesFlags flags)
{
    if (vertexCount == 0)
        return;
    Matrix3x3f normalMatrix(matrix);
    if (flags & kTransformVerticesInverseTranspose)
        normalMatrix.InvertTranspose();
    TransformInputs in;
    in.m = matrix.m_Data;
    in.n3 = normalMatrix.m_Data;
    in.source = static_cast<const uint8_t*>(source);
    in.normalOffset = normalOffset;
    in.tangentOffset = tangentOffset;
    in.sourceStride = sourceStride;
    in.copyWords = CopyWordCount(copySource, copySize);
    in.copySource = in.copyWords > 0 ? static_cast<const uint8_t*>(copySource) : nullptr;
    in.copyStride = copyStride;
    in.flags = flags;
    const int variant = (normalOffset >= 0 ? 4 : 0) + (tangentOffset >= 0 ? 2 : 0) +
                        ((flags & kTransformVerticesWritingFlags) ? 1 : 0);
    kTransformVerticesInnerLoops[variant](static_cast<float*>(destination), vertexCount, in);
}

void TransformVerticesStridedARM(void* destination, const Matrix4x4f& matrix, size_t vertexCount, const void* source,
                                 int normalOffset, int tangentOffset, int sourceStride, const void* copySource,
                                 int copyStride, int copySize, GfxTransformVerticesFlags flags)
{
    if (vertexCount == 0)
        return;
    const int words = CopyWordCount(copySource, copySize);
    const bool hasNormal = normalOffset >= 0, hasTangent = tangentOffset >= 0;
    // The kernels read the normal right after the position and write a tangent before the copied
    // words, so only those cases reach them.
    int kind = -1;
    if (!hasNormal && !hasTangent)
        kind = kTransformVerticesXYZ;
    else if (hasNormal && normalOffset == 12 && !hasTangent)
        kind = kTransformVerticesXYZN;
    else if (hasNormal && normalOffset == 12 && hasTangent && words == 0)
        kind = kTransformVerticesXYZNT;
    const bool kernel = kind >= 0 && flags == 0 && copySize <= 23 && sourceStride > 0 &&
                        (words == 0 || copyStride == sourceStride);
    if (!kernel)
    {
        TransformVerticesStridedREF(destination, matrix, vertexCount, source, normalOffset, tangentOffset,
                                    sourceStride, copySource, copyStride, copySize, flags);
        return;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    const TransformVerticesStridedFunc routine = GetTransformVerticesStridedFunc(TransformVerticesKind(kind), words);
    routine(begin, begin + vertexCount * size_t(sourceStride), words ? copySource : nullptr, matrix.m_Data,
            destination, sourceStride, hasTangent ? begin + tangentOffset : nullptr);
}

void TransformSpriteVerticesNEON(void* destination, const Matrix4x4f& matrix, size_t sourceBytes, const void* source,
                                 uint32_t color, bool withNormals, bool withTangents)
{
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    const uint8_t* end = begin + sourceBytes / kSpriteVertexBytes * kSpriteVertexBytes; // whole vertices only
    if (begin == end)
        return;
    if (withNormals && withTangents)
        s_TransformSpriteVertices_XYZNT_NEON(begin, end, matrix.m_Data, destination, color);
    else if (withNormals)
        s_TransformSpriteVertices_XYZN_NEON(begin, end, matrix.m_Data, destination, color);
    else
        s_TransformSpriteVertices_XYZ_NEON(begin, end, matrix.m_Data, destination, color);
}
