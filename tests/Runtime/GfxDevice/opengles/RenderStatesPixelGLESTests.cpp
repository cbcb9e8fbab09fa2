// Render states by their pixels on Mesa, one table per group: the expected colour of every row is
// computed on the CPU (blend equation, depth and stencil rules, culling) and compared within the
// golden tolerance.

#include "ProgramGLESTest.h"

#include <algorithm>
#include <cmath>

namespace
{
using glestest::ProgramGLESTest;
using glestest::TestProgram;

// Blend factors, operations, compare functions and stencil operations as the device numbers them.
enum
{
    kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10,
    kOpAdd = 0, kOpMin = 3, kOpMax = 4,
    kLess = 2, kEqual = 3, kLEqual = 4, kGreater = 5, kNotEqual = 6, kAlways = 8,
    kKeep = 0, kStencilZero = 1, kReplace = 2, kIncr = 3, kInvert = 5,
};

int Byte(float v) { return (int)std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f); }

class RenderStatesGLESTest : public ProgramGLESTest
{
protected:
    void SetUp() override
    {
        ProgramGLESTest::SetUp();
        if (!device)
            return;
        m_Color = Color(16, 16);
        m_Depth = Depth(16, 16, kDepthFormat24);
        device->SetRenderTargets(glestest::SetupOf(m_Color, m_Depth));
        device->SetViewport(RectInt(0, 0, 16, 16));
        IdentityTransforms();
        m_Program = &Make(glestest::ColorProgramText());
        ASSERT_TRUE(m_Program->program->IsSupported());
        Default();
    }
    void Clear(const ColorRGBAf& color) { device->Clear(7, color, 1.0f, 0); }
    // One draw of a full-target rectangle in colour (r, g, b, a) at depth z.
    void Draw(float r, float g, float b, float a, float z = 0)
    {
        UseColor(*m_Program, r, g, b, a);
        DrawRect(-1, -1, 1, 1, z);
    }
    void Blend(uint32_t mask, int src, int dst, int op)
    {
        GfxBlendState s{};
        s.colorWriteMask = mask;
        s.sourceBlend = s.sourceBlendAlpha = (uint8_t)src;
        s.destinationBlend = s.destinationBlendAlpha = (uint8_t)dst;
        s.blendOperation = s.blendOperationAlpha = (uint8_t)op;
        device->SetBlendState(device->CreateBlendState(s));
    }
    void DepthTest(int compare, bool write)
    {
        GfxDepthState s{};
        s.compareFunction = (uint8_t)compare;
        s.writeDepth = write;
        device->SetDepthState(device->CreateDepthState(s));
    }
    void Raster(CullMode cull)
    {
        GfxRasterState s{};
        s.cullMode = cull;
        device->SetRasterState(device->CreateRasterState(s));
    }
    void Stencil(int compare, int pass, int ref)
    {
        GfxStencilState s{};
        s.enabled = true;
        s.readMask = s.writeMask = 255;
        s.front = s.back = GfxStencilFace{(uint8_t)compare, (uint8_t)pass, (uint8_t)kKeep, (uint8_t)kKeep};
        device->SetStencilState(device->CreateStencilState(s), ref);
    }
    void NoStencil()
    {
        GfxStencilState s{};
        s.readMask = s.writeMask = 255;
        device->SetStencilState(device->CreateStencilState(s), 0);
    }
    void Default()
    {
        Blend(15, kOne, kZero, kOpAdd);
        DepthTest(0, false);
        Raster(kCullOff);
        NoStencil();
    }

    RenderSurfaceGLES* m_Color = nullptr;
    RenderSurfaceGLES* m_Depth = nullptr;
    TestProgram* m_Program = nullptr;
};

TEST_F(RenderStatesGLESTest, BlendEquationsMatchTheCpu)
{
    const float dst[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    const float src[4] = {0.8f, 0.6f, 0.2f, 0.5f};
    struct Row
    {
        const char* name;
        int src, dst, op;
    };
    const Row kRows[] = {{"SrcAlpha OneMinusSrcAlpha", kSrcAlpha, kOneMinusSrcAlpha, kOpAdd},
                         {"One One", kOne, kOne, kOpAdd},
                         {"Min", kOne, kOne, kOpMin},
                         {"Max", kOne, kOne, kOpMax}};
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        Clear(ColorRGBAf(dst[0], dst[1], dst[2], dst[3]));
        Blend(15, row.src, row.dst, row.op);
        Draw(src[0], src[1], src[2], src[3]);
        std::vector<int> expected;
        for (int c = 0; c < 4; ++c)
        {
            // What the target holds: 8-bit values.
            const float s = Byte(src[c]) / 255.0f, d = Byte(dst[c]) / 255.0f, sa = Byte(src[3]) / 255.0f;
            auto factor = [&](int f) { return f == kSrcAlpha ? sa : f == kOneMinusSrcAlpha ? 1 - sa : f == kOne ? 1.0f : 0.0f; };
            const float out = row.op == kOpMin ? std::min(s, d)
                              : row.op == kOpMax ? std::max(s, d)
                                                 : s * factor(row.src) + d * factor(row.dst);
            expected.push_back(Byte(out));
        }
        EXPECT_TRUE(glestest::Near(At(8, 8), expected));
    }
}

TEST_F(RenderStatesGLESTest, ColorMaskKeepsTheMaskedChannels)
{
    struct Row
    {
        const char* name;
        uint32_t mask;
    };
    for (const Row& row : {Row{"RGB", 14}, Row{"A", 1}})
    {
        SCOPED_TRACE(row.name);
        Clear(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
        Blend(row.mask, kOne, kZero, kOpAdd);
        Draw(0.9f, 0.8f, 0.7f, 0.6f);
        const float before[4] = {0.1f, 0.2f, 0.3f, 0.4f}, drawn[4] = {0.9f, 0.8f, 0.7f, 0.6f};
        std::vector<int> expected;
        for (int c = 0; c < 4; ++c)
            expected.push_back(Byte(row.mask & (8u >> c) ? drawn[c] : before[c]));
        EXPECT_TRUE(glestest::Near(At(8, 8), expected));
    }
}

TEST_F(RenderStatesGLESTest, DepthTestsAndWritesInDrawOrder)
{
    // Three draws at window depths 0.6, 0.4 and 0.6 over a depth cleared to 1.
    struct DrawItem
    {
        float z;
        int color[3];
    };
    const DrawItem kDraws[] = {{0.2f, {255, 0, 0}}, {-0.2f, {0, 255, 0}}, {0.2f, {0, 0, 255}}};
    for (int compare : {kLess, kLEqual, kGreater, kAlways})
        for (bool write : {true, false})
        {
            SCOPED_TRACE("compare " + std::to_string(compare) + (write ? " write" : " no write"));
            Clear(ColorRGBAf(0, 0, 0, 1));
            DepthTest(compare, write);
            float depth = 1.0f;
            std::vector<int> expected = {0, 0, 0, 255};
            for (const DrawItem& d : kDraws)
            {
                Draw(d.color[0] / 255.0f, d.color[1] / 255.0f, d.color[2] / 255.0f, 1, d.z);
                const float window = (d.z + 1) / 2;
                const bool pass = compare == kLess      ? window < depth
                                  : compare == kLEqual  ? window <= depth
                                  : compare == kGreater ? window > depth
                                                        : true;
                if (pass)
                {
                    expected = {d.color[0], d.color[1], d.color[2], 255};
                    if (write)
                        depth = window;
                }
            }
            EXPECT_TRUE(glestest::Near(At(8, 8), expected));
        }
}

TEST_F(RenderStatesGLESTest, CullingByWindingWithAMirroredObjectMatrix)
{
    struct Row
    {
        const char* name;
        CullMode cull;
        bool mirrored;
        bool backface;
        bool visible;
    };
    const Row kRows[] = {
        {"off", kCullOff, false, false, true},
        {"back", kCullBack, false, false, true},
        {"front", kCullFront, false, false, false},
        {"back, mirrored object with back-face mode", kCullBack, true, true, true},
        {"front, mirrored object with back-face mode", kCullFront, true, true, false},
        {"back, mirrored object without back-face mode", kCullBack, true, false, false},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        Clear(ColorRGBAf(0, 0, 0, 1));
        Raster(row.cull);
        Matrix4x4f world;
        world.SetIdentity();
        if (row.mirrored)
            world.Get(0, 0) = -1;
        device->SetWorldMatrix(world);
        device->SetBackfaceMode(row.backface);
        // A front-facing (clockwise) rectangle.
        Draw(1, 1, 1, 1);
        EXPECT_TRUE(glestest::Near(At(8, 8), row.visible ? std::vector<int>{255, 255, 255, 255}
                                                         : std::vector<int>{0, 0, 0, 255}));
    }
    device->SetBackfaceMode(false);
}

TEST_F(RenderStatesGLESTest, StencilReferenceComparisonAndOperationsOverTwoDraws)
{
    struct Row
    {
        const char* name;
        int firstOp, firstRef, compare, ref;
    };
    const Row kRows[] = {
        {"replace, equal", kReplace, 5, kEqual, 5},       {"replace, equal other", kReplace, 5, kEqual, 4},
        {"replace, not equal", kReplace, 5, kNotEqual, 5}, {"replace, less", kReplace, 5, kLess, 4},
        {"replace, greater", kReplace, 5, kGreater, 4},    {"increment, equal 1", kIncr, 9, kEqual, 1},
        {"invert, equal 255", kInvert, 0, kEqual, 255},    {"zero, equal 0", kStencilZero, 7, kEqual, 0},
        {"keep, always", kKeep, 3, kAlways, 9},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        Clear(ColorRGBAf(0, 0, 0, 1)); // stencil 0
        Stencil(kAlways, row.firstOp, row.firstRef);
        Draw(1, 0, 0, 1);
        Stencil(row.compare, kKeep, row.ref);
        Draw(0, 1, 0, 1);
        int stored = 0;
        switch (row.firstOp)
        {
        case kReplace: stored = row.firstRef; break;
        case kIncr: stored = std::min(stored + 1, 255); break;
        case kInvert: stored = ~stored & 255; break;
        case kStencilZero: stored = 0; break;
        default: break;
        }
        // GL compares the reference with the stored value: ref OP stored.
        const bool pass = row.compare == kEqual      ? row.ref == stored
                          : row.compare == kNotEqual ? row.ref != stored
                          : row.compare == kLess     ? row.ref < stored
                          : row.compare == kGreater  ? row.ref > stored
                                                     : true;
        EXPECT_TRUE(glestest::Near(At(8, 8), pass ? std::vector<int>{0, 255, 0, 255} : std::vector<int>{255, 0, 0, 255}));
    }
}
} // namespace
