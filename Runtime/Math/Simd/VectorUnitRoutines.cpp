#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KORVO_VECTOR_UNIT_PORTABLE)
#define KORVO_VECTOR_UNIT_SSE 1
#include <xmmintrin.h>
#else
#define KORVO_VECTOR_UNIT_SSE 0
#endif

// Every routine is written once over a four-lane type V and instantiated for the portable lanes and,
// where available, for SSE. Both perform the same float operations in the same order, so their
// results are identical.

namespace
{
struct ScalarLanes
{
    float v[4];

    static ScalarLanes Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static ScalarLanes Set1(float f) { return {{f, f, f, f}}; }
    static ScalarLanes Add(const ScalarLanes& a, const ScalarLanes& b)
    {
        return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
    }
    static ScalarLanes Mul(const ScalarLanes& a, const ScalarLanes& b)
    {
        return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
    }
    static void Store4(float* p, const ScalarLanes& a) { std::memcpy(p, a.v, 16); }
    static void Store3(float* p, const ScalarLanes& a) { std::memcpy(p, a.v, 12); }
    static void Prefetch(const void*) {}
    static void Transpose(ScalarLanes& a, ScalarLanes& b, ScalarLanes& c, ScalarLanes& d)
    {
        ScalarLanes r[4] = {a, b, c, d};
        ScalarLanes t[4];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                t[i].v[j] = r[j].v[i];
        a = t[0];
        b = t[1];
        c = t[2];
        d = t[3];
    }
};

#if KORVO_VECTOR_UNIT_SSE
struct SseLanes
{
    __m128 v;

    static SseLanes Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static SseLanes Set1(float f) { return {_mm_set1_ps(f)}; }
    static SseLanes Add(const SseLanes& a, const SseLanes& b) { return {_mm_add_ps(a.v, b.v)}; }
    static SseLanes Mul(const SseLanes& a, const SseLanes& b) { return {_mm_mul_ps(a.v, b.v)}; }
    static void Store4(float* p, const SseLanes& a) { _mm_storeu_ps(p, a.v); }
    static void Store3(float* p, const SseLanes& a)
    {
        // Exactly 12 bytes: the record after this one may belong to someone else.
        _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v);
        _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
    }
    static void Prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }
    static void Transpose(SseLanes& a, SseLanes& b, SseLanes& c, SseLanes& d) { _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v); }
};
typedef SseLanes FastLanes;
#else
typedef ScalarLanes FastLanes;
#endif

const int kPrefetchAhead = 256;

template <class V>
struct Columns
{
    V c0, c1, c2, c3;
};

template <class V>
inline Columns<V> LoadColumns(const float* m)
{
    return {V::Load(m), V::Load(m + 4), V::Load(m + 8), V::Load(m + 12)};
}

// M (x, y, z, 1).
template <class V>
inline V MulPoint(const Columns<V>& m, const float* p)
{
    return V::Add(V::Add(V::Add(V::Mul(m.c0, V::Set1(p[0])), V::Mul(m.c1, V::Set1(p[1]))), V::Mul(m.c2, V::Set1(p[2]))),
                  m.c3);
}

// Upper 3x3 of M times (x, y, z).
template <class V>
inline V MulVector(const Columns<V>& m, const float* p)
{
    return V::Add(V::Add(V::Mul(m.c0, V::Set1(p[0])), V::Mul(m.c1, V::Set1(p[1]))), V::Mul(m.c2, V::Set1(p[2])));
}

// Column j of a * b.
template <class V>
inline V ProductColumn(const Columns<V>& a, const float* bColumn)
{
    return V::Add(V::Add(V::Add(V::Mul(a.c0, V::Set1(bColumn[0])), V::Mul(a.c1, V::Set1(bColumn[1]))),
                         V::Mul(a.c2, V::Set1(bColumn[2]))),
                  V::Mul(a.c3, V::Set1(bColumn[3])));
}

template <class V>
inline void Multiply(const float* a, const float* b, float* out)
{
    const Columns<V> ca = LoadColumns<V>(a);
    // All four columns are computed before the first store, so out may alias a or b.
    const V r0 = ProductColumn(ca, b), r1 = ProductColumn(ca, b + 4), r2 = ProductColumn(ca, b + 8),
            r3 = ProductColumn(ca, b + 12);
    V::Store4(out, r0);
    V::Store4(out + 4, r1);
    V::Store4(out + 8, r2);
    V::Store4(out + 12, r3);
}

template <class V>
void Transpose(const float* src, float* dst)
{
    V a = V::Load(src), b = V::Load(src + 4), c = V::Load(src + 8), d = V::Load(src + 12);
    V::Transpose(a, b, c, d);
    V::Store4(dst, a);
    V::Store4(dst + 4, b);
    V::Store4(dst + 8, c);
    V::Store4(dst + 12, d);
}

template <class V>
void MultiplyArray(const float* a, const float* b, float* out, size_t count)
{
    for (size_t i = 0; i < count; ++i, a += 16, b += 16, out += 16)
    {
        V::Prefetch(a + 32);
        V::Prefetch(b + 32);
        Multiply<V>(a, b, out);
    }
}

template <class V>
void MultiplyArrayWithBase(const float* base, const float* a, const float* b, float* out, size_t count)
{
    alignas(16) float ab[16];
    for (size_t i = 0; i < count; ++i, a += 16, b += 16, out += 16)
    {
        V::Prefetch(a + 32);
        V::Prefetch(b + 32);
        Multiply<V>(a, b, ab);
        Multiply<V>(base, ab, out);
    }
}

template <class V, int Kind, int ExtraWords>
void TransformVertices(const void* inStart, const void* inEnd, const void* extraData, const float* matrix, void* out,
                       int stride, const void* tangents)
{
    const Columns<V> m = LoadColumns<V>(matrix);
    const char* in = static_cast<const char*>(inStart);
    const char* end = static_cast<const char*>(inEnd);
    const char* extra = static_cast<const char*>(extraData);
    const char* tan = static_cast<const char*>(tangents);
    float* dst = static_cast<float*>(out);
    while (in < end)
    {
        V::Prefetch(in + kPrefetchAhead);
        float p[6];
        std::memcpy(p, in, (Kind == kTransformVerticesXYZ ? 3 : 6) * sizeof(float));
        V::Store3(dst, MulPoint(m, p));
        dst += 3;
        if (Kind != kTransformVerticesXYZ)
        {
            V::Store3(dst, MulVector(m, p + 3));
            dst += 3;
        }
        if (Kind == kTransformVerticesXYZNT)
        {
            float t[4];
            std::memcpy(t, tan, sizeof t);
            V::Store3(dst, MulVector(m, t));
            dst[3] = t[3];
            dst += 4;
            tan += stride;
        }
        if (ExtraWords > 0)
        {
            std::memcpy(dst, extra, ExtraWords * sizeof(float));
            dst += ExtraWords;
            extra += stride;
        }
        in += stride;
    }
}

template <class V>
void TransformSprites(int kind, const void* inStart, const void* inEnd, const float* matrix, void* out,
                      uint32_t color)
{
    const Columns<V> m = LoadColumns<V>(matrix);
    const float normal[3] = {-matrix[8], -matrix[9], -matrix[10]};
    const float tangent[4] = {matrix[0], matrix[1], matrix[2], -1.0f};
    const char* in = static_cast<const char*>(inStart);
    const char* end = static_cast<const char*>(inEnd);
    float* dst = static_cast<float*>(out);
    const size_t kSpriteVertexSize = 5 * sizeof(float);
    while (in < end)
    {
        V::Prefetch(in + kPrefetchAhead);
        float v[5];
        std::memcpy(v, in, sizeof v);
        V::Store3(dst, MulPoint(m, v));
        dst += 3;
        if (kind != kTransformVerticesXYZ)
        {
            std::memcpy(dst, normal, sizeof normal);
            dst += 3;
        }
        std::memcpy(dst, &color, sizeof color);
        dst += 1;
        std::memcpy(dst, v + 3, 2 * sizeof(float));
        dst += 2;
        if (kind == kTransformVerticesXYZNT)
        {
            std::memcpy(dst, tangent, sizeof tangent);
            dst += 4;
        }
        in += kSpriteVertexSize;
    }
}

template <class V>
inline Columns<V> BlendBones(const Matrix4x4f* bones, const float* weight, const int32_t* index, int count)
{
    const float* b0 = bones[index[0]].m_Data;
    const V w0 = V::Set1(weight[0]);
    Columns<V> m = {V::Mul(V::Load(b0), w0), V::Mul(V::Load(b0 + 4), w0), V::Mul(V::Load(b0 + 8), w0),
                    V::Mul(V::Load(b0 + 12), w0)};
    for (int i = 1; i < count; ++i)
    {
        const float* b = bones[index[i]].m_Data;
        const V w = V::Set1(weight[i]);
        m.c0 = V::Add(m.c0, V::Mul(V::Load(b), w));
        m.c1 = V::Add(m.c1, V::Mul(V::Load(b + 4), w));
        m.c2 = V::Add(m.c2, V::Mul(V::Load(b + 8), w));
        m.c3 = V::Add(m.c3, V::Mul(V::Load(b + 12), w));
    }
    return m;
}

template <class V, int Bones, int Kind>
void SkinVertices(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst)
{
    const int kFloats = Kind == kTransformVerticesXYZ ? 3 : (Kind == kTransformVerticesXYZN ? 6 : 10);
    const char* src = static_cast<const char*>(srcStart);
    const char* end = static_cast<const char*>(srcEnd);
    const char* inf = static_cast<const char*>(influences);
    float* out = static_cast<float*>(dst);
    while (src < end)
    {
        V::Prefetch(src + kPrefetchAhead);
        Columns<V> m;
        if (Bones == 1)
        {
            BoneInfluence1 b;
            std::memcpy(&b, inf, sizeof b);
            m = LoadColumns<V>(bones[b.boneIndex].m_Data);
            inf += sizeof(BoneInfluence1);
        }
        else if (Bones == 2)
        {
            BoneInfluence2 b;
            std::memcpy(&b, inf, sizeof b);
            m = BlendBones<V>(bones, b.weight, b.boneIndex, 2);
            inf += sizeof(BoneInfluence2);
        }
        else
        {
            BoneInfluence4 b;
            std::memcpy(&b, inf, sizeof b);
            m = BlendBones<V>(bones, b.weight, b.boneIndex, 4);
            inf += sizeof(BoneInfluence4);
        }

        float v[10];
        std::memcpy(v, src, kFloats * sizeof(float));
        V::Store3(out, MulPoint(m, v));
        if (Kind != kTransformVerticesXYZ)
            V::Store3(out + 3, MulVector(m, v + 3));
        if (Kind == kTransformVerticesXYZNT)
        {
            V::Store3(out + 6, MulVector(m, v + 6));
            out[9] = v[9];
        }
        out += kFloats;
        src += kFloats * sizeof(float);
    }
}

template <class V>
struct Tables
{
    static const TransformVerticesStridedFunc kTransform[kTransformVerticesKindCount][kTransformVerticesMaxExtraWords + 1];
    static const SkinVerticesFunc kSkin[3][kTransformVerticesKindCount];
};

#define KORVO_TRANSFORM_ROW(V, KIND)                                                                      \
    {                                                                                                   \
        TransformVertices<V, KIND, 0>, TransformVertices<V, KIND, 1>, TransformVertices<V, KIND, 2>,    \
            TransformVertices<V, KIND, 3>, TransformVertices<V, KIND, 4>, TransformVertices<V, KIND, 5> \
    }

template <class V>
const TransformVerticesStridedFunc Tables<V>::kTransform[kTransformVerticesKindCount][kTransformVerticesMaxExtraWords + 1] = {
    KORVO_TRANSFORM_ROW(V, kTransformVerticesXYZ),
    KORVO_TRANSFORM_ROW(V, kTransformVerticesXYZN),
    KORVO_TRANSFORM_ROW(V, kTransformVerticesXYZNT),
};
#undef KORVO_TRANSFORM_ROW

template <class V>
const SkinVerticesFunc Tables<V>::kSkin[3][kTransformVerticesKindCount] = {
    {SkinVertices<V, 1, kTransformVerticesXYZ>, SkinVertices<V, 1, kTransformVerticesXYZN>,
     SkinVertices<V, 1, kTransformVerticesXYZNT>},
    {SkinVertices<V, 2, kTransformVerticesXYZ>, SkinVertices<V, 2, kTransformVerticesXYZN>,
     SkinVertices<V, 2, kTransformVerticesXYZNT>},
    {SkinVertices<V, 4, kTransformVerticesXYZ>, SkinVertices<V, 4, kTransformVerticesXYZN>,
     SkinVertices<V, 4, kTransformVerticesXYZNT>},
};

template <class V>
TransformVerticesStridedFunc SelectTransform(TransformVerticesKind kind, int extraWords)
{
    if (kind < 0 || kind >= kTransformVerticesKindCount || extraWords < 0 || extraWords > kTransformVerticesMaxExtraWords)
        return nullptr;
    return Tables<V>::kTransform[kind][extraWords];
}

template <class V>
SkinVerticesFunc SelectSkin(int bones, TransformVerticesKind kind)
{
    const int row = bones == 1 ? 0 : bones == 2 ? 1 : bones == 4 ? 2 : -1;
    if (row < 0 || kind < 0 || kind >= kTransformVerticesKindCount)
        return nullptr;
    return Tables<V>::kSkin[row][kind];
}
} // namespace

void CopyMatrix_NEON(const float* src, float* dst)
{
    std::memmove(dst, src, 16 * sizeof(float));
}

void TransposeMatrix4x4_NEON(const float* src, float* dst)
{
    Transpose<FastLanes>(src, dst);
}

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    Multiply<FastLanes>(a, b, out);
}

void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, size_t count)
{
    MultiplyArray<FastLanes>(a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, size_t count)
{
    MultiplyArrayWithBase<FastLanes>(base, a, b, out, count);
}

TransformVerticesStridedFunc GetTransformVerticesStridedFunc(TransformVerticesKind kind, int extraWords)
{
    return SelectTransform<FastLanes>(kind, extraWords);
}

SkinVerticesFunc GetSkinVerticesFunc(int bones, TransformVerticesKind kind)
{
    return SelectSkin<FastLanes>(bones, kind);
}

#define KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, K)                                                              \
    void s_TransformVertices_Strided_##KIND##_##K##_NEON(const void* inStart, const void* inEnd, const void* extra, \
                                                         const float* matrix, void* out, int stride,               \
                                                         const void* tangents)                                     \
    {                                                                                                              \
        TransformVertices<FastLanes, ENUM, K>(inStart, inEnd, extra, matrix, out, stride, tangents);               \
    }
#define KORVO_DEFINE_TRANSFORM_VERTICES_ALL(KIND, ENUM) \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 0)      \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 1)      \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 2)      \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 3)      \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 4)      \
    KORVO_DEFINE_TRANSFORM_VERTICES(KIND, ENUM, 5)
KORVO_DEFINE_TRANSFORM_VERTICES_ALL(XYZ, kTransformVerticesXYZ)
KORVO_DEFINE_TRANSFORM_VERTICES_ALL(XYZN, kTransformVerticesXYZN)
KORVO_DEFINE_TRANSFORM_VERTICES_ALL(XYZNT, kTransformVerticesXYZNT)
#undef KORVO_DEFINE_TRANSFORM_VERTICES_ALL
#undef KORVO_DEFINE_TRANSFORM_VERTICES

void s_TransformSpriteVertices_XYZ_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                        uint32_t color)
{
    TransformSprites<FastLanes>(kTransformVerticesXYZ, inStart, inEnd, matrix, out, color);
}
void s_TransformSpriteVertices_XYZN_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                         uint32_t color)
{
    TransformSprites<FastLanes>(kTransformVerticesXYZN, inStart, inEnd, matrix, out, color);
}
void s_TransformSpriteVertices_XYZNT_NEON(const void* inStart, const void* inEnd, const float* matrix, void* out,
                                          uint32_t color)
{
    TransformSprites<FastLanes>(kTransformVerticesXYZNT, inStart, inEnd, matrix, out, color);
}

#define KORVO_DEFINE_SKIN(NAME, BONES, ENUM)                                                                  \
    void NAME(const Matrix4x4f* bones, const void* srcStart, const void* srcEnd, const void* influences,      \
              void* dst)                                                                                     \
    {                                                                                                        \
        SkinVertices<FastLanes, BONES, ENUM>(bones, srcStart, srcEnd, influences, dst);                      \
    }
KORVO_DEFINE_SKIN(s_SkinVertices_NoNormals_NEON, 1, kTransformVerticesXYZ)
KORVO_DEFINE_SKIN(s_SkinVertices_NEON, 1, kTransformVerticesXYZN)
KORVO_DEFINE_SKIN(s_SkinVertices_Tangents_NEON, 1, kTransformVerticesXYZNT)
KORVO_DEFINE_SKIN(s_SkinVertices2Bones_NoNormals_NEON, 2, kTransformVerticesXYZ)
KORVO_DEFINE_SKIN(s_SkinVertices2Bones_NEON, 2, kTransformVerticesXYZN)
KORVO_DEFINE_SKIN(s_SkinVertices2Bones_Tangents_NEON, 2, kTransformVerticesXYZNT)
KORVO_DEFINE_SKIN(s_SkinVertices4Bones_NoNormals_NEON, 4, kTransformVerticesXYZ)
KORVO_DEFINE_SKIN(s_SkinVertices4Bones_NEON, 4, kTransformVerticesXYZN)
KORVO_DEFINE_SKIN(s_SkinVertices4Bones_Tangents_NEON, 4, kTransformVerticesXYZNT)
#undef KORVO_DEFINE_SKIN

namespace vectorunit
{
namespace portable
{
void CopyMatrix(const float* src, float* dst)
{
    std::memmove(dst, src, 16 * sizeof(float));
}
void TransposeMatrix4x4(const float* src, float* dst)
{
    Transpose<ScalarLanes>(src, dst);
}
void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    Multiply<ScalarLanes>(a, b, out);
}
void MultiplyMatrixArray4x4(const float* a, const float* b, float* out, size_t count)
{
    MultiplyArray<ScalarLanes>(a, b, out, count);
}
void MultiplyMatrixArrayWithBase4x4(const float* base, const float* a, const float* b, float* out, size_t count)
{
    MultiplyArrayWithBase<ScalarLanes>(base, a, b, out, count);
}
TransformVerticesStridedFunc GetTransformVerticesStridedFunc(TransformVerticesKind kind, int extraWords)
{
    return SelectTransform<ScalarLanes>(kind, extraWords);
}
void TransformSpriteVertices(TransformVerticesKind kind, const void* inStart, const void* inEnd, const float* matrix,
                             void* out, uint32_t color)
{
    TransformSprites<ScalarLanes>(kind, inStart, inEnd, matrix, out, color);
}
SkinVerticesFunc GetSkinVerticesFunc(int bones, TransformVerticesKind kind)
{
    return SelectSkin<ScalarLanes>(bones, kind);
}
} // namespace portable
} // namespace vectorunit
