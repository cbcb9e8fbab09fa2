#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
const float kGuard = -12345.0f;

Matrix4x4f RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    Matrix4x4f m;
    for (float& f : m.m_Data)
        f = d(rng);
    return m;
}

std::vector<float> RandomFloats(std::mt19937& rng, size_t n)
{
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    std::vector<float> v(n);
    for (float& f : v)
        f = d(rng);
    return v;
}

// The product written out element by element: the reference for every matrix routine.
Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.Get(row, c) = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c) +
                            a.Get(row, 3) * b.Get(3, c);
    return r;
}

void ExpectBitsEqual(const float* expected, const float* actual, size_t n, const char* what)
{
    EXPECT_EQ(0, std::memcmp(expected, actual, n * sizeof(float))) << what;
}

void ExpectGuardIntact(const std::vector<float>& buffer, size_t used, const char* what)
{
    for (size_t i = used; i < buffer.size(); ++i)
        ASSERT_EQ(kGuard, buffer[i]) << what << ": wrote past the end at float " << i;
}
} // namespace

TEST(VectorUnitRoutines, MatrixRoutinesMatchTheReference)
{
    std::mt19937 rng(1);
    const Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng), base = RandomMatrix(rng);

    Matrix4x4f out, portable;
    MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
    vectorunit::portable::MultiplyMatrices4x4(a.m_Data, b.m_Data, portable.m_Data);
    const Matrix4x4f reference = ReferenceProduct(a, b);
    ExpectBitsEqual(reference.m_Data, out.m_Data, 16, "product");
    ExpectBitsEqual(reference.m_Data, portable.m_Data, 16, "portable product");

    // a * b, not b * a.
    EXPECT_FALSE(CompareApproximately(ReferenceProduct(b, a), out, 1e-3f));
    MultiplyMatrices4x4_NEON(Matrix4x4f::identity.m_Data, b.m_Data, out.m_Data);
    ExpectBitsEqual(b.m_Data, out.m_Data, 16, "identity * b");
    MultiplyMatrices4x4_NEON(a.m_Data, Matrix4x4f::identity.m_Data, out.m_Data);
    ExpectBitsEqual(a.m_Data, out.m_Data, 16, "a * identity");

    // Aliased output.
    out = a;
    MultiplyMatrices4x4_NEON(out.m_Data, b.m_Data, out.m_Data);
    ExpectBitsEqual(reference.m_Data, out.m_Data, 16, "aliased product");

    Matrix4x4f transposed, twice;
    TransposeMatrix4x4_NEON(a.m_Data, transposed.m_Data);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.Get(r, c), transposed.Get(c, r));
    TransposeMatrix4x4_NEON(transposed.m_Data, twice.m_Data);
    ExpectBitsEqual(a.m_Data, twice.m_Data, 16, "transpose twice");
    vectorunit::portable::TransposeMatrix4x4(a.m_Data, twice.m_Data);
    ExpectBitsEqual(transposed.m_Data, twice.m_Data, 16, "portable transpose");

    Matrix4x4f copy;
    CopyMatrix_NEON(a.m_Data, copy.m_Data);
    ExpectBitsEqual(a.m_Data, copy.m_Data, 16, "copy");

    const size_t kCount = 5;
    std::vector<Matrix4x4f> as, bs;
    for (size_t i = 0; i < kCount; ++i)
    {
        as.push_back(RandomMatrix(rng));
        bs.push_back(RandomMatrix(rng));
    }
    std::vector<Matrix4x4f> arrayOut(kCount), arrayPortable(kCount), withBase(kCount), withBasePortable(kCount);
    MultiplyMatrixArray4x4_NEON(as[0].m_Data, bs[0].m_Data, arrayOut[0].m_Data, kCount);
    vectorunit::portable::MultiplyMatrixArray4x4(as[0].m_Data, bs[0].m_Data, arrayPortable[0].m_Data, kCount);
    MultiplyMatrixArrayWithBase4x4_NEON(base.m_Data, as[0].m_Data, bs[0].m_Data, withBase[0].m_Data, kCount);
    vectorunit::portable::MultiplyMatrixArrayWithBase4x4(base.m_Data, as[0].m_Data, bs[0].m_Data,
                                                          withBasePortable[0].m_Data, kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        const Matrix4x4f ab = ReferenceProduct(as[i], bs[i]);
        ExpectBitsEqual(ab.m_Data, arrayOut[i].m_Data, 16, "array product");
        ExpectBitsEqual(ab.m_Data, arrayPortable[i].m_Data, 16, "portable array product");
        const Matrix4x4f based = ReferenceProduct(base, ab);
        ExpectBitsEqual(based.m_Data, withBase[i].m_Data, 16, "array product with base");
        ExpectBitsEqual(based.m_Data, withBasePortable[i].m_Data, 16, "portable array product with base");
    }

    MultiplyMatrixArrayWithBase4x4_NEON(Matrix4x4f::identity.m_Data, as[0].m_Data, bs[0].m_Data, withBase[0].m_Data,
                                        kCount);
    ExpectBitsEqual(arrayOut[0].m_Data, withBase[0].m_Data, 16 * kCount, "identity base");
}

TEST(VectorUnitRoutines, EveryStridedTransformMatchesTheReference)
{
    std::mt19937 rng(2);
    const Matrix4x4f m = RandomMatrix(rng);
    const int kVertices = 7;
    const int kStrideFloats = 12; // position, normal and room for five extra words, plus one unused
    const int stride = kStrideFloats * sizeof(float);
    const std::vector<float> stream = RandomFloats(rng, kVertices * kStrideFloats);
    const std::vector<float> tangents = RandomFloats(rng, kVertices * kStrideFloats);
    const float* extra = stream.data() + 6; // the extra words follow the normal

    typedef void (*NamedRoutine)(const void*, const void*, const void*, const float*, void*, int, const void*);
    const NamedRoutine named[3][6] = {
        {s_TransformVertices_Strided_XYZ_0_NEON, s_TransformVertices_Strided_XYZ_1_NEON,
         s_TransformVertices_Strided_XYZ_2_NEON, s_TransformVertices_Strided_XYZ_3_NEON,
         s_TransformVertices_Strided_XYZ_4_NEON, s_TransformVertices_Strided_XYZ_5_NEON},
        {s_TransformVertices_Strided_XYZN_0_NEON, s_TransformVertices_Strided_XYZN_1_NEON,
         s_TransformVertices_Strided_XYZN_2_NEON, s_TransformVertices_Strided_XYZN_3_NEON,
         s_TransformVertices_Strided_XYZN_4_NEON, s_TransformVertices_Strided_XYZN_5_NEON},
        {s_TransformVertices_Strided_XYZNT_0_NEON, s_TransformVertices_Strided_XYZNT_1_NEON,
         s_TransformVertices_Strided_XYZNT_2_NEON, s_TransformVertices_Strided_XYZNT_3_NEON,
         s_TransformVertices_Strided_XYZNT_4_NEON, s_TransformVertices_Strided_XYZNT_5_NEON},
    };

    for (int kind = 0; kind < 3; ++kind)
        for (int k = 0; k <= 5; ++k)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " extra words " << k);
            const int recordFloats = (kind == 0 ? 3 : kind == 1 ? 6 : 10) + k;
            std::vector<float> expected;
            for (int v = 0; v < kVertices; ++v)
            {
                const float* in = stream.data() + v * kStrideFloats;
                const float* t = tangents.data() + v * kStrideFloats;
                const Vector3f p = m.MultiplyPoint3(Vector3f(in));
                expected.insert(expected.end(), {p.x, p.y, p.z});
                if (kind >= 1)
                {
                    const Vector3f n = m.MultiplyVector3(Vector3f(in + 3));
                    expected.insert(expected.end(), {n.x, n.y, n.z});
                }
                if (kind == 2)
                {
                    const Vector3f tt = m.MultiplyVector3(Vector3f(t));
                    expected.insert(expected.end(), {tt.x, tt.y, tt.z, t[3]});
                }
                for (int w = 0; w < k; ++w)
                    expected.push_back(extra[v * kStrideFloats + w]);
            }

            const TransformVerticesStridedFunc routines[3] = {
                named[kind][k], GetTransformVerticesStridedFunc(TransformVerticesKind(kind), k),
                vectorunit::portable::GetTransformVerticesStridedFunc(TransformVerticesKind(kind), k)};
            for (TransformVerticesStridedFunc routine : routines)
            {
                ASSERT_NE(nullptr, routine);
                std::vector<float> out(kVertices * recordFloats + 8, kGuard);
                routine(stream.data(), stream.data() + kVertices * kStrideFloats, extra, m.m_Data, out.data(), stride,
                        tangents.data());
                ExpectBitsEqual(expected.data(), out.data(), expected.size(), "transformed stream");
                ExpectGuardIntact(out, expected.size(), "transform");
            }
        }

    EXPECT_EQ(nullptr, GetTransformVerticesStridedFunc(kTransformVerticesXYZ, 6));
}

TEST(VectorUnitRoutines, UniformScaleScalesNormals)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    const float in[6] = {1, 2, 3, 0, 1, 0};
    float out[6];
    s_TransformVertices_Strided_XYZN_0_NEON(in, in + 6, nullptr, m.m_Data, out, sizeof in, nullptr);
    EXPECT_EQ(2.0f, out[4]); // not renormalised
}

TEST(VectorUnitRoutines, SpriteRoutinesMatchTheReference)
{
    std::mt19937 rng(3);
    const int kVertices = 5;
    const std::vector<float> in = RandomFloats(rng, kVertices * 5);
    const uint32_t color = 0x80FF4020u;
    float colorAsFloat;
    std::memcpy(&colorAsFloat, &color, 4);

    for (const Matrix4x4f& m : {RandomMatrix(rng), Matrix4x4f::identity})
        for (int kind = 0; kind < 3; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            std::vector<float> expected;
            for (int v = 0; v < kVertices; ++v)
            {
                const float* s = in.data() + v * 5;
                const Vector3f p = m.MultiplyPoint3(Vector3f(s));
                expected.insert(expected.end(), {p.x, p.y, p.z});
                if (kind >= 1)
                    expected.insert(expected.end(), {-m[8], -m[9], -m[10]});
                expected.insert(expected.end(), {colorAsFloat, s[3], s[4]});
                if (kind == 2)
                    expected.insert(expected.end(), {m[0], m[1], m[2], -1.0f});
            }
            std::vector<float> out(expected.size() + 4, kGuard), portable(expected.size() + 4, kGuard);
            const auto routine = kind == 0 ? s_TransformSpriteVertices_XYZ_NEON
                                 : kind == 1 ? s_TransformSpriteVertices_XYZN_NEON
                                             : s_TransformSpriteVertices_XYZNT_NEON;
            routine(in.data(), in.data() + in.size(), m.m_Data, out.data(), color);
            vectorunit::portable::TransformSpriteVertices(TransformVerticesKind(kind), in.data(), in.data() + in.size(),
                                                          m.m_Data, portable.data(), color);
            ExpectBitsEqual(expected.data(), out.data(), expected.size(), "sprite");
            ExpectBitsEqual(expected.data(), portable.data(), expected.size(), "portable sprite");
            ExpectGuardIntact(out, expected.size(), "sprite");
        }

    // Identity: normal (0, 0, -1) and tangent (1, 0, 0, -1) on every vertex.
    std::vector<float> out(kVertices * 13);
    s_TransformSpriteVertices_XYZNT_NEON(in.data(), in.data() + in.size(), Matrix4x4f::identity.m_Data, out.data(),
                                         color);
    for (int v = 0; v < kVertices; ++v)
    {
        const float* r = out.data() + v * 13;
        EXPECT_EQ(0.0f, r[3]);
        EXPECT_EQ(0.0f, r[4]);
        EXPECT_EQ(-1.0f, r[5]);
        EXPECT_EQ(1.0f, r[9]);
        EXPECT_EQ(0.0f, r[10]);
        EXPECT_EQ(0.0f, r[11]);
        EXPECT_EQ(-1.0f, r[12]);
    }
}

TEST(VectorUnitRoutines, EverySkinningRoutineMatchesTheReference)
{
    std::mt19937 rng(4);
    const int kBones = 6, kVertices = 9;
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < kBones; ++i)
        bones.push_back(RandomMatrix(rng));
    std::uniform_int_distribution<int> pick(0, kBones - 1);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);

    std::vector<BoneInfluence1> one(kVertices);
    std::vector<BoneInfluence2> two(kVertices);
    std::vector<BoneInfluence4> four(kVertices);
    for (int v = 0; v < kVertices; ++v)
    {
        one[v].boneIndex = pick(rng);
        for (int i = 0; i < 2; ++i)
        {
            two[v].weight[i] = weight(rng);
            two[v].boneIndex[i] = pick(rng);
        }
        for (int i = 0; i < 4; ++i)
        {
            four[v].weight[i] = weight(rng);
            four[v].boneIndex[i] = pick(rng);
        }
    }

    const SkinVerticesFunc named[3][3] = {
        {s_SkinVertices_NoNormals_NEON, s_SkinVertices_NEON, s_SkinVertices_Tangents_NEON},
        {s_SkinVertices2Bones_NoNormals_NEON, s_SkinVertices2Bones_NEON, s_SkinVertices2Bones_Tangents_NEON},
        {s_SkinVertices4Bones_NoNormals_NEON, s_SkinVertices4Bones_NEON, s_SkinVertices4Bones_Tangents_NEON},
    };
    const int boneCounts[3] = {1, 2, 4};

    for (int b = 0; b < 3; ++b)
        for (int kind = 0; kind < 3; ++kind)
        {
            SCOPED_TRACE(testing::Message() << boneCounts[b] << " bones, kind " << kind);
            const int floats = kind == 0 ? 3 : kind == 1 ? 6 : 10;
            const std::vector<float> src = RandomFloats(rng, kVertices * floats);
            const void* influences = b == 0 ? (const void*)one.data() : b == 1 ? (const void*)two.data() : four.data();

            std::vector<float> expected;
            for (int v = 0; v < kVertices; ++v)
            {
                Matrix4x4f m;
                if (b == 0)
                    m = bones[one[v].boneIndex];
                else
                {
                    const int n = boneCounts[b];
                    const float* w = b == 1 ? two[v].weight : four[v].weight;
                    const int32_t* idx = b == 1 ? two[v].boneIndex : four[v].boneIndex;
                    for (int e = 0; e < 16; ++e)
                    {
                        float sum = bones[idx[0]][e] * w[0];
                        for (int i = 1; i < n; ++i)
                            sum = sum + bones[idx[i]][e] * w[i];
                        m[e] = sum;
                    }
                }
                const float* s = src.data() + v * floats;
                const Vector3f p = m.MultiplyPoint3(Vector3f(s));
                expected.insert(expected.end(), {p.x, p.y, p.z});
                if (kind >= 1)
                {
                    const Vector3f n = m.MultiplyVector3(Vector3f(s + 3));
                    expected.insert(expected.end(), {n.x, n.y, n.z});
                }
                if (kind == 2)
                {
                    const Vector3f t = m.MultiplyVector3(Vector3f(s + 6));
                    expected.insert(expected.end(), {t.x, t.y, t.z, s[9]});
                }
            }

            const SkinVerticesFunc routines[3] = {
                named[b][kind], GetSkinVerticesFunc(boneCounts[b], TransformVerticesKind(kind)),
                vectorunit::portable::GetSkinVerticesFunc(boneCounts[b], TransformVerticesKind(kind))};
            for (SkinVerticesFunc routine : routines)
            {
                std::vector<float> out(expected.size() + 8, kGuard);
                routine(bones.data(), src.data(), src.data() + src.size(), influences, out.data());
                ExpectBitsEqual(expected.data(), out.data(), expected.size(), "skinned");
                ExpectGuardIntact(out, expected.size(), "skin");
            }
        }
}

TEST(VectorUnitRoutines, TwoBonesWithFullFirstWeightEqualOneBone)
{
    std::mt19937 rng(5);
    std::vector<Matrix4x4f> bones = {RandomMatrix(rng), RandomMatrix(rng)};
    const std::vector<float> src = RandomFloats(rng, 10);
    BoneInfluence1 one = {1};
    BoneInfluence2 two = {{1.0f, 0.0f}, {1, 0}};
    float a[10], b[10];
    s_SkinVertices_Tangents_NEON(bones.data(), src.data(), src.data() + 10, &one, a);
    s_SkinVertices2Bones_Tangents_NEON(bones.data(), src.data(), src.data() + 10, &two, b);
    ExpectBitsEqual(a, b, 10, "2 bones (1, 0) vs 1 bone");
}
