// The OpenGL ES draw path on Mesa: DrawBuffers with and without base-vertex support, its
// statistics, the vertex attribute binding and its warnings, buffer writes with and without
// mapping, and the buffers a draw marks as in use.

#include "ProgramGLESTest.h"

#include <algorithm>

namespace
{
using glestest::ColoredVertex;
using glestest::ProgramGLESTest;
using glestest::TestProgram;

int CountAttribPointer(const GLCallRecorder& gl, int attribute)
{
    int n = 0;
    for (const GLCall& c : gl.Calls())
        n += std::strcmp(c.name, "glVertexAttribPointer") == 0 && c.args[0] == attribute;
    return n;
}

int DrawCalls(const GLCallRecorder& gl)
{
    int n = 0;
    for (const GLCall& c : gl.Calls())
        n += std::strncmp(c.name, "glDraw", 6) == 0;
    return n;
}

class DrawGLESTest : public ProgramGLESTest
{
protected:
    void SetUp() override
    {
        ProgramGLESTest::SetUp();
        if (!device)
            return;
        m_Target = Color(24, 8);
        Activate(m_Target);
        IdentityTransforms();
        m_Program = &Make(glestest::ColorProgramText());
        ASSERT_TRUE(m_Program->program->IsSupported());
        UseColor(*m_Program, 1, 1, 1, 1);
    }
    GfxDeviceStats::DrawStats& Stats() { return device->GetFrameStats().GetDrawStats(); }

    RenderSurfaceGLES* m_Target = nullptr;
    TestProgram* m_Program = nullptr;
};

TEST_F(DrawGLESTest, NullDeclarationDrawsNothingAndCountsNothing)
{
    const ColoredVertex v[3] = {{-1, -1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255}, {1, 1, 0, 255, 0, 0, 255}};
    VertexStreamSource stream{VertexBuffer(v, sizeof v), sizeof(ColoredVertex)};
    DrawBuffersRange range;
    range.vertexCount = 3;
    const GfxDeviceStats::DrawStats before = Stats();
    GLCallRecorder gl(Api());
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, PositionAndColor());
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(Stats().calls, before.calls);
    EXPECT_EQ(Stats().batches, before.batches);
}

// Three quads: vertices 0-3 (red, left), 100-103 (green, middle), 104-107 (blue, right); the
// ranges use base vertices 0, 100 and 100.
enum BaseVertexMode
{
    kWithBaseVertex,
    kForceClamped,
    kEntryPointMissing,
};

class BaseVertexGLESTest : public DrawGLESTest, public ::testing::WithParamInterface<BaseVertexMode>
{
protected:
    std::vector<uint8_t> DrawThreeQuads(GLCallRecorder& gl)
    {
        std::vector<ColoredVertex> v(108, ColoredVertex{0, 0, 0, 0, 0, 0, 0});
        auto quad = [&](int first, float x0, float x1, uint8_t r, uint8_t g, uint8_t b) {
            v[first + 0] = {x0, -1, 0, r, g, b, 255};
            v[first + 1] = {x1, -1, 0, r, g, b, 255};
            v[first + 2] = {x1, 1, 0, r, g, b, 255};
            v[first + 3] = {x0, 1, 0, r, g, b, 255};
        };
        quad(0, -1, -1.0f / 3, 255, 0, 0);
        quad(100, -1.0f / 3, 1.0f / 3, 0, 255, 0);
        quad(104, 1.0f / 3, 1, 0, 0, 255);
        VertexStreamSource stream{VertexBuffer(v.data(), v.size() * sizeof(ColoredVertex)), sizeof(ColoredVertex)};
        GfxBuffer* indices = IndexBuffer({0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5});
        DrawBuffersRange ranges[3];
        for (DrawBuffersRange& r : ranges)
        {
            r.indexCount = 6;
            r.vertexCount = 8;
        }
        ranges[1].baseVertex = ranges[2].baseVertex = 100;
        ranges[2].firstIndexByte = 12;
        gl.Clear();
        device->DrawBuffers(indices, &stream, 1, ranges, 3, ColoredDeclaration(), PositionAndColor());
        return Read(0, 0, 24, 8);
    }
};

TEST_P(BaseVertexGLESTest, BaseVerticesDrawTheSamePixelsWithOrWithoutSupport)
{
    glestest::CapsRestore restore;
    auto entry = Api().glDrawElementsBaseVertex;
    if (GetParam() == kForceClamped)
        GetGraphicsCaps().gles.hasDrawElementsBaseVertex = false;
    if (GetParam() == kEntryPointMissing)
        Api().glDrawElementsBaseVertex = nullptr;
    std::vector<uint8_t> pixels;
    {
        GLCallRecorder gl(Api());
        pixels = DrawThreeQuads(gl);
        if (GetParam() == kWithBaseVertex)
        {
            ASSERT_TRUE(GetGraphicsCaps().gles.hasDrawElementsBaseVertex) << "Mesa offers base vertices";
            EXPECT_EQ(CountAttribPointer(gl, 0), 1) << "the vertex state is set once";
            EXPECT_EQ(gl.Count("glDrawElements"), 1);
            EXPECT_EQ(gl.Count("glDrawElementsBaseVertex"), 2);
            EXPECT_TRUE(gl.InOrder({GLCallText("glDrawElementsBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, 100),
                                    GLCallText("glDrawElementsBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12,
                                               100)}));
        }
        else
        {
            EXPECT_EQ(CountAttribPointer(gl, 0), 2) << "the vertex state is set for 0 and for 100";
            EXPECT_EQ(gl.Count("glDrawElements"), 3);
            EXPECT_EQ(gl.Count("glDrawElementsBaseVertex"), 0);
            EXPECT_TRUE(gl.InOrder({GLCallText("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, 0),
                                    GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0),
                                    GLCallText("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, 1600),
                                    GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0),
                                    GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12)}));
        }
    }
    Api().glDrawElementsBaseVertex = entry;
    EXPECT_EQ(Stats().calls, 3u);
    EXPECT_EQ(Stats().batches, 1u);
    EXPECT_EQ(Stats().triangles, 6u);
    EXPECT_EQ(Stats().vertices, 24u);
    // Left, middle and right thirds.
    const std::vector<std::vector<int>> expected = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int third = 0; third < 3; ++third)
    {
        const size_t at = (size_t)(4 * 24 + third * 8 + 4) * 4;
        EXPECT_TRUE(glestest::Near({pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]}, expected[third]))
            << "third " << third;
    }
}

std::string ModeName(const ::testing::TestParamInfo<BaseVertexMode>& info)
{
    static const char* const kNames[] = {"WithBaseVertex", "ForceClamped", "EntryPointMissing"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, BaseVertexGLESTest,
                         ::testing::Values(kWithBaseVertex, kForceClamped, kEntryPointMissing), ModeName);

TEST_F(DrawGLESTest, PrimitivesAreCountedPerTopology)
{
    struct Case
    {
        GfxPrimitiveType topology;
        int count;
        int primitives;
    };
    const Case kCases[] = {{kPrimitiveTriangles, 7, 2},  {kPrimitiveTriangleStrip, 4, 2}, {kPrimitiveQuads, 6, 2},
                           {kPrimitiveQuads, 8, 4},      {kPrimitiveLines, 5, 2},         {kPrimitiveLineStrip, 4, 3},
                           {kPrimitivePoints, 3, 3},     {GfxPrimitiveType(9), 6, 0},     {kPrimitiveTriangleStrip, 1, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(PrimitiveCountGLES(c.topology, c.count), c.primitives) << c.topology << " x " << c.count;

    // A strip of 4 indices drawn: 2 primitives, one call, one batch.
    const ColoredVertex v[4] = {{-1, -1, 0, 255, 255, 255, 255}, {-1, 1, 0, 255, 255, 255, 255},
                                {1, -1, 0, 255, 255, 255, 255}, {1, 1, 0, 255, 255, 255, 255}};
    VertexStreamSource stream{VertexBuffer(v, sizeof v), sizeof(ColoredVertex)};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.indexCount = 4;
    range.vertexCount = 4;
    const GfxDeviceStats::DrawStats before = Stats();
    device->DrawBuffers(IndexBuffer({0, 1, 2, 3}), &stream, 1, &range, 1, ColoredDeclaration(), PositionAndColor());
    EXPECT_EQ(Stats().primitives - before.primitives, 2u);
    EXPECT_EQ(Stats().triangles - before.triangles, 2u);
    EXPECT_EQ(Stats().calls - before.calls, 1u);
    EXPECT_EQ(Stats().batches - before.batches, 1u);
    EXPECT_TRUE(glestest::Near(At(12, 4), {255, 255, 255, 255}));
}

TEST_F(DrawGLESTest, UnspecifiedTexcoordAndAttributesBeyondTheLimitAreReportedAndSkipped)
{
    const ColoredVertex v[3] = {{-1, -1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255}, {1, 1, 0, 255, 0, 0, 255}};
    VertexStreamSource stream{VertexBuffer(v, sizeof v), sizeof(ColoredVertex)};
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelNormal] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    EXPECT_EQ(declaration, device->GetVertexDeclaration(layout)) << "one declaration per layout";
    DrawBuffersRange range;
    range.vertexCount = 3;
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelTexCoord0, VertexComponent(3));
        ConsoleCapture console;
        GLCallRecorder gl(Api());
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"Warning: unspecified texcoord bound\n"});
        for (const GLCall& c : gl.Calls())
        {
            if (std::strcmp(c.name, "glEnableVertexAttribArray") == 0 ||
                std::strcmp(c.name, "glVertexAttribPointer") == 0)
            {
                EXPECT_EQ(c.args[0], 0) << c.Text();
            }
        }
    }
    {
        glestest::CapsRestore restore;
        GetGraphicsCaps().gles.maxVertexAttribs = 2;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        ConsoleCapture console;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"Warning: Exceeds maximum vertex attributes.\n"});
    }
}

TEST_F(DrawGLESTest, BufferWritesGoThroughAMappingOrAStagingCopy)
{
    const ColoredVertex red[3] = {{-1, -1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255}, {1, 1, 0, 255, 0, 0, 255}};
    const ColoredVertex green[3] = {{-1, -1, 0, 0, 255, 0, 255}, {-1, 1, 0, 0, 255, 0, 255}, {1, 1, 0, 0, 255, 0, 255}};
    DrawBuffersRange range;
    range.vertexCount = 3;
    auto draw = [&](GfxBuffer* buffer) {
        VertexStreamSource stream{buffer, sizeof(ColoredVertex)};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, ColoredDeclaration(), PositionAndColor());
        return At(2, 6);
    };
    ASSERT_TRUE(GetGraphicsCaps().gles.hasMapBufferRange);
    GfxBuffer* immutable = VertexBuffer(red, sizeof red);
    EXPECT_EQ(device->BeginBufferWrite(immutable, 0, 0), nullptr) << "an immutable buffer is not mapped";

    GfxBuffer* dynamic = VertexBuffer(red, sizeof red, kGfxBufferModeDynamic);
    void* mapped = device->BeginBufferWrite(dynamic, 0, sizeof green);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(mapped, green, sizeof green);
    device->EndBufferWrite(dynamic, sizeof green);
    EXPECT_TRUE(glestest::Near(draw(dynamic), {0, 255, 0, 255}));

    glestest::CapsRestore restore;
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    void* staging = device->BeginBufferWrite(immutable, 0, 0);
    ASSERT_NE(staging, nullptr);
    std::memcpy(staging, green, sizeof green);
    device->EndBufferWrite(immutable, sizeof green);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(immutable)->GetStagingSize(), 0u) << "freed after an immutable write";
    EXPECT_TRUE(glestest::Near(draw(immutable), {0, 255, 0, 255}));
    EXPECT_EQ(device->BeginBufferWrite(immutable, 4096, 4), nullptr) << "an offset past the end";
}

TEST_F(DrawGLESTest, DrawsMarkTheirBuffersSoLaterWritesTakeAnotherOne)
{
    const ColoredVertex v[3] = {{-1, -1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255}, {1, 1, 0, 255, 0, 0, 255}};
    GfxBuffer* vertices = VertexBuffer(v, sizeof v);
    GfxBuffer* indices = IndexBuffer({0, 1, 2});
    VertexStreamSource stream{vertices, sizeof(ColoredVertex)};
    DrawBuffersRange range;
    range.indexCount = 3;
    range.vertexCount = 3;
    BufferManagerGLES& pool = GetBufferManagerGLES();
    DataBufferGLES* before = static_cast<VertexBufferGLES*>(vertices)->GetBuffer();
    device->DrawBuffers(indices, &stream, 1, &range, 1, ColoredDeclaration(), PositionAndColor());
    EXPECT_EQ(before->GetLastRenderFrame(), pool.GetCurrentFrame());
    EXPECT_EQ(static_cast<IndexBufferGLES*>(indices)->GetBuffer()->GetLastRenderFrame(), pool.GetCurrentFrame());
    EXPECT_TRUE(pool.IsInUseByGPU(*before));
    const size_t pending = pool.GetPendingCount();
    device->UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof v, v, 0);
    EXPECT_NE(static_cast<VertexBufferGLES*>(vertices)->GetBuffer(), before) << "the used buffer is not written";
    EXPECT_EQ(pool.GetPendingCount(), pending + 1) << "it waits in the pool until the GPU is done";
}

TEST_F(DrawGLESTest, NullGeometryDrawsAndIndirectWithAnUnknownBufferDoesNot)
{
    GLCallRecorder gl(Api());
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, 12345, 0);
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(DrawCalls(gl), 0);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(gl.Find(GLCallText("glDrawArrays", GL_TRIANGLES, 0, 3)) >= 0, true);
}
} // namespace
