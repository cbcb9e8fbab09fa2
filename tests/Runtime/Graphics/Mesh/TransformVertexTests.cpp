// Vertex transformation for batching: the eight inner loops against expected vertices, the
// destination layouts, and the vector kernels equal to the reference path.

#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

std::vector<uint32_t> Words(std::initializer_list<float> values)
{
    std::vector<uint32_t> out;
    for (float f : values)
        out.push_back(Word(f));
    return out;
}

// Scale (2, 3, 4) then translation (10, 20, 30).
Matrix4x4f ScaleTranslate()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m[0] = 2, m[5] = 3, m[10] = 4;
    m[12] = 10, m[13] = 20, m[14] = 30;
    return m;
}

// Position, normal at 12, tangent at 24: 40 bytes a vertex.
struct FullVertex
{
    float p[3], n[3], t[4];
};

const uint32_t kSentinel = 0xDEADBEEFu;

using TransformFunc = void (*)(void*, const Matrix4x4f&, size_t, const void*, int, int, int, const void*, int, int,
                               GfxTransformVerticesFlags);
const TransformFunc kTransformPaths[2] = {TransformVerticesStridedREF, TransformVerticesStridedARM};
} // namespace

TEST(TransformVertices, EightInnerLoopsWriteTheirPartsInOrder)
{
    const FullVertex source[2] = {{{1, 2, 3}, {0, 1, 0}, {1, 0, 0, -1}}, {{-1, 0, 0.5f}, {1, 0, 0}, {0, 0, 1, 1}}};
    const uint32_t copy[2] = {0x11223344u, 0x55667788u};
    const Matrix4x4f m = ScaleTranslate();
    const std::vector<uint32_t> pos[2] = {Words({12, 26, 42}), Words({8, 20, 32})};
    const std::vector<uint32_t> normal[2] = {Words({0, 3, 0}), Words({2, 0, 0})};
    const std::vector<uint32_t> tangent[2] = {Words({2, 0, 0, -1}), Words({0, 0, 4, 1})};
    const std::vector<uint32_t> generatedNormal = Words({0, 0, 4}), generatedTangent = Words({2, 0, 0, 1});
    const std::vector<uint32_t> colorAndUV = {0xFFFFFFFFu, 0, 0};

    struct Case
    {
        bool normal, tangent, flags;
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
                          {false, false, true},  {true, false, true},  {false, true, true},  {true, true, true}};
    for (const Case& c : cases)
    {
        std::vector<uint32_t> expected;
        for (int v = 0; v < 2; ++v)
        {
            auto add = [&](const std::vector<uint32_t>& part) { expected.insert(expected.end(), part.begin(), part.end()); };
            add(pos[v]);
            if (c.normal)
                add(normal[v]);
            else if (c.flags)
                add(generatedNormal);
            if (c.flags)
                add(colorAndUV);
            add({copy[v]});
            if (c.tangent)
                add(tangent[v]);
            else if (c.flags)
                add(generatedTangent);
        }
        const GfxTransformVerticesFlags flags = c.flags ? 0xF : 0;
        ASSERT_EQ(GetTransformedVertexStride(c.normal, c.tangent, 4, flags) * 2, expected.size() * 4);
        for (TransformFunc transform : kTransformPaths)
        {
            SCOPED_TRACE(testing::Message() << "normal " << c.normal << " tangent " << c.tangent << " flags " << c.flags
                                            << (transform == kTransformPaths[0] ? " reference" : " chosen"));
            std::vector<uint32_t> out(expected.size() + 1, kSentinel);
            transform(out.data(), m, 2, source, c.normal ? 12 : -1, c.tangent ? 24 : -1, sizeof(FullVertex), copy, 4, 4,
                      flags);
            EXPECT_EQ(out.back(), kSentinel);
            out.pop_back();
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(TransformVertices, DestinationLayoutsOfTheEdgeCases)
{
    const float positions[6] = {1.5f, -2, 3, 4, 5, -6.25f};
    const uint32_t copy[2] = {7, 8};
    struct Case
    {
        const char* name;
        size_t count;
        const void* copySource;
        int copySize;
        GfxTransformVerticesFlags flags;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"identity keeps positions", 2, nullptr, 0, 0, Words({1.5f, -2, 3, 4, 5, -6.25f})},
        {"colour and zero uv", 1, nullptr, 0, 0x2 | 0x4, {Word(1.5f), Word(-2), Word(3), 0xFFFFFFFFu, 0, 0}},
        {"copy size 6 is one word", 2, copy, 6, 0, {Word(1.5f), Word(-2), Word(3), 7, Word(4), Word(5), Word(-6.25f), 8}},
        {"no vertices", 0, copy, 4, 0xF, {}},
    };
    for (const Case& c : cases)
        for (TransformFunc transform : kTransformPaths)
        {
            SCOPED_TRACE(c.name);
            std::vector<uint32_t> out(c.expected.size() + 1, kSentinel);
            transform(out.data(), Matrix4x4f::identity, c.count, positions, -1, -1, 12, c.copySource, 4, c.copySize,
                      c.flags);
            EXPECT_EQ(out.back(), kSentinel);
            out.pop_back();
            EXPECT_EQ(out, c.expected);
        }
}

TEST(TransformVertices, NormalsUnderNonUniformScaleUseTheInverseTransposeOnRequest)
{
    const float source[6] = {0, 0, 0, 1, 1, 0};
    Matrix4x4f m = Matrix4x4f::identity;
    m[0] = 2;
    for (TransformFunc transform : kTransformPaths)
    {
        float plain[6], inverse[6];
        transform(plain, m, 1, source, 12, -1, 24, nullptr, 0, 0, 0);
        transform(inverse, m, 1, source, 12, -1, 24, nullptr, 0, 0, 0x10);
        EXPECT_EQ(std::vector<float>(plain + 3, plain + 6), (std::vector<float>{2, 1, 0}));
        EXPECT_EQ(std::vector<float>(inverse + 3, inverse + 6), (std::vector<float>{0.5f, 1, 0}));
    }
}

TEST(TransformVertices, ChosenPathEqualsTheReferenceBitForBit)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    const int kStride = 64, kCount = 37;
    std::vector<uint8_t> source(kStride * kCount);
    for (size_t i = 0; i + 4 <= source.size(); i += 4)
    {
        const float f = value(random);
        std::memcpy(&source[i], &f, 4);
    }
    std::vector<uint8_t> separate(8 * kCount, 0xA5);
    for (int trial = 0; trial < 4; ++trial)
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m[i] = value(random) * 0.01f;
        struct Inputs
        {
            int normal, tangent, copySize;
            bool ownCopyStream; // copy words from a separate stream of stride 8 (reference path)
            GfxTransformVerticesFlags flags;
        };
        std::vector<Inputs> inputs;
        for (int copySize : {0, 4, 8, 12, 16, 20, 23, 24})
            for (int kind = 0; kind < 4; ++kind)
            {
                const int normal = kind >= 1 ? 12 : -1, tangent = kind >= 2 ? 24 : -1;
                inputs.push_back({normal, tangent, copySize, false, 0});
                inputs.push_back({kind == 3 ? 28 : normal, tangent, copySize, false, 0}); // normal elsewhere
                inputs.push_back({normal, tangent, copySize, true, 0});
                inputs.push_back({normal, tangent, copySize, false, 0x10});
                inputs.push_back({-1, 24, copySize, false, 0}); // tangent without normal
            }
        for (const Inputs& in : inputs)
        {
            SCOPED_TRACE(testing::Message() << "normal " << in.normal << " tangent " << in.tangent << " copy "
                                            << in.copySize << " own " << in.ownCopyStream << " flags " << in.flags);
            const void* copySource = in.ownCopyStream ? separate.data() : source.data() + 40;
            const int copyStride = in.ownCopyStream ? 8 : kStride;
            const int copySize = in.ownCopyStream ? std::min(in.copySize, 8) : in.copySize;
            const size_t stride = GetTransformedVertexStride(in.normal >= 0, in.tangent >= 0, copySize, in.flags);
            std::vector<uint8_t> reference(stride * kCount + 4, 0x77), chosen(stride * kCount + 4, 0x77);
            TransformVerticesStridedREF(reference.data(), m, kCount, source.data(), in.normal, in.tangent, kStride,
                                        copySource, copyStride, copySize, in.flags);
            TransformVerticesStridedARM(chosen.data(), m, kCount, source.data(), in.normal, in.tangent, kStride,
                                        copySource, copyStride, copySize, in.flags);
            EXPECT_EQ(reference, chosen);
            EXPECT_EQ(reference[stride * kCount], 0x77);
        }
    }
}

TEST(TransformSpriteVertices, WritesPositionNormalColourUVAndTangent)
{
    const float sprite[10] = {1, 2, 0, 0.25f, 0.75f, -1, 0, 0, 1, 0};
    const Matrix4x4f m = ScaleTranslate();
    const uint32_t color = 0x80FF4020u;
    struct Case
    {
        bool normals, tangents;
        size_t stride;
    };
    const Case cases[] = {{false, false, 24}, {true, false, 36}, {true, true, 52}, {false, true, 24}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stride);
        std::vector<uint32_t> expected;
        for (int v = 0; v < 2; ++v)
        {
            const float* s = sprite + 5 * v;
            const std::vector<uint32_t> p = Words({2 * s[0] + 10, 3 * s[1] + 20, 4 * s[2] + 30});
            expected.insert(expected.end(), p.begin(), p.end());
            if (c.normals)
                for (uint32_t w : Words({-0.0f, -0.0f, -4}))
                    expected.push_back(w);
            expected.push_back(color);
            expected.push_back(Word(s[3]));
            expected.push_back(Word(s[4]));
            if (c.normals && c.tangents)
                for (uint32_t w : Words({2, 0, 0, -1}))
                    expected.push_back(w);
        }
        ASSERT_EQ(expected.size() * 4, c.stride * 2);
        std::vector<uint32_t> out(expected.size() + 1, kSentinel);
        TransformSpriteVerticesNEON(out.data(), m, sizeof sprite + 7, sprite, color, c.normals, c.tangents);
        EXPECT_EQ(out.back(), kSentinel); // a partial trailing vertex is not read
        out.pop_back();
        EXPECT_EQ(out, expected);
    }
    uint32_t untouched = kSentinel;
    TransformSpriteVerticesNEON(&untouched, m, 0, sprite, color, true, true);
    EXPECT_EQ(untouched, kSentinel);
}
