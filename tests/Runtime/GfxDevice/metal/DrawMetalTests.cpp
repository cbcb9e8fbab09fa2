// The Metal draw path on the stand-in's command log, the constant and buffer rings on the fake
// GPU's bytes, and Metal programs with their constant-block conversions.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
std::vector<std::string> NamesAfter(size_t from)
{
    std::vector<std::string> names;
    for (size_t i = from; i < MTLCommandLog().size(); ++i)
        names.push_back(MTLCommandLog()[i].name);
    return names;
}

struct DrawFixture : ::testing::Test
{
    MetalDeviceRig rig;
    GfxBuffer* stream = nullptr;
    void SetUp() override
    {
        Vistrel::CommonPropertyNames::ResetForTests(true);
        stream = rig.VertexBuffer(1200);
        rig.StartFrame();
    }
    void TearDown() override
    {
        rig.EndFrame();
        rig.device->DeleteBuffer(stream);
    }
};

TEST_F(DrawFixture, TheFirstDrawSendsAllStateAndTheSecondOnlyTheDraw)
{
    GfxRasterState r = {};
    r.cullMode = kCullBack;
    rig.device->SetRasterState(rig.device->CreateRasterState(r));
    rig.device->SetDepthState(rig.device->CreateDepthState(GfxDepthState{true, 4}));
    const size_t start = MTLCommandLog().size();
    rig.Draw(stream);
    const std::vector<std::string> first = NamesAfter(start);
    for (const char* name : {"setRenderPipelineState", "setDepthStencilState", "setStencilReferenceValue",
                             "setCullMode", "setFrontFacingWinding", "setDepthBias", "setTriangleFillMode",
                             "setVertexBuffer", "drawPrimitives"})
        EXPECT_NE(std::find(first.begin(), first.end(), name), first.end()) << name;
    const size_t second = MTLCommandLog().size();
    rig.Draw(stream);
    EXPECT_EQ(NamesAfter(second), std::vector<std::string>({"drawPrimitives"}));
    // A new buffer rebinds the stream only.
    GfxBuffer* other = rig.VertexBuffer(1200);
    const size_t third = MTLCommandLog().size();
    rig.Draw(other);
    EXPECT_EQ(NamesAfter(third), std::vector<std::string>({"setVertexBuffer", "drawPrimitives"}));
    rig.device->DeleteBuffer(other);
}

TEST_F(DrawFixture, StreamsBindAtStrideTimesBaseVertexAndRangesShareThem)
{
    DrawBuffersRange ranges[3];
    ranges[0].baseVertex = 4;
    ranges[0].vertexCount = 3;
    ranges[1] = ranges[0];
    ranges[2].baseVertex = 10;
    ranges[2].vertexCount = 3;
    const size_t start = MTLCommandLog().size();
    rig.Draw(stream, ranges, 3, nullptr, nullptr, nullptr, 2, 12);
    std::vector<MTLCommand> binds;
    for (size_t i = start; i < MTLCommandLog().size(); ++i)
        if (MTLCommandLog()[i].name == "setVertexBuffer" && MTLCommandLog()[i].ints[1] != 0)
            binds.push_back(MTLCommandLog()[i]);
    ASSERT_EQ(binds.size(), 4u);
    EXPECT_EQ(binds[0].ints[0], 48);
    EXPECT_EQ(binds[0].ints[1], 1);
    EXPECT_EQ(binds[1].ints[1], 2);
    EXPECT_EQ(binds[2].ints[0], 120);
    EXPECT_EQ(MetalDeviceRig::Commands("drawPrimitives").size(), 3u);
}

TEST_F(DrawFixture, NoDeclarationDrawsNothingAndForcedCullWins)
{
    DrawBuffersRange range;
    range.vertexCount = 3;
    VertexStreamSource s;
    s.buffer = stream;
    s.stride = 12;
    ChannelAssigns none;
    rig.device->DrawBuffers(nullptr, &s, 1, &range, 1, nullptr, none);
    EXPECT_TRUE(MetalDeviceRig::Commands("drawPrimitives").empty());

    GfxRasterState r = {};
    r.cullMode = kCullBack;
    rig.device->SetRasterState(rig.device->CreateRasterState(r));
    rig.device->SetForceCullMode(kCullFront);
    rig.Draw(stream);
    ASSERT_FALSE(MetalDeviceRig::Commands("setCullMode").empty());
    EXPECT_EQ(MetalDeviceRig::Commands("setCullMode").back().ints[0], 1);
}

TEST_F(DrawFixture, TopologiesAndStatistics)
{
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t count;
        unsigned metal;
        uint32_t primitives;
    } cases[] = {{kPrimitivePoints, 10, 0, 10},      {kPrimitiveTriangleStrip, 2, 4, 0},
                 {kPrimitiveQuads, 8, 3, 4},          {kPrimitiveTriangles, 9, 3, 3},
                 {kPrimitiveLines, 6, 1, 3},          {kPrimitiveLineStrip, 4, 2, 3}};
    for (const Case& c : cases)
    {
        GfxDeviceStats::DrawStats before = rig.device->GetFrameStats().GetDrawStats();
        DrawBuffersRange range;
        range.topology = c.topology;
        range.vertexCount = c.count;
        rig.Draw(stream, &range);
        const GfxDeviceStats::DrawStats& after = rig.device->GetFrameStats().GetDrawStats();
        EXPECT_EQ(after.primitives - before.primitives, c.primitives) << c.topology;
        EXPECT_EQ(after.triangles - before.triangles, c.primitives);
        EXPECT_EQ(after.calls - before.calls, 1u);
        EXPECT_EQ(after.batches - before.batches, 1u);
        EXPECT_EQ(after.vertices - before.vertices, c.count);
        EXPECT_EQ(MetalDeviceRig::Commands("drawPrimitives").back().ints[0], c.metal);
    }
    GfxBuffer* indices = rig.device->CreateIndexBuffer();
    const GfxDeviceStats::StateCounters counters = rig.device->GetFrameStats().GetStateCounters();
    std::vector<uint8_t> bytes(60, 0);
    rig.device->UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 60, bytes.data(), 0);
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().ibUploads, counters.ibUploads + 1);
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().ibUploadBytes, counters.ibUploadBytes + 60);
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().vbUploads, counters.vbUploads);
    DrawBuffersRange range;
    range.indexCount = 30;
    range.firstIndexByte = 0;
    rig.Draw(stream, &range, 1, nullptr, nullptr, indices);
    ASSERT_EQ(MetalDeviceRig::Commands("drawIndexedPrimitives").size(), 1u);
    EXPECT_EQ(MetalDeviceRig::Commands("drawIndexedPrimitives")[0].ints[1], 30);
    rig.device->DeleteBuffer(indices);
}

// A reflection of one constant buffer with the instance matrices at the given offsets.
GpuProgramParameters* Reflection(int size, int mvpAt, int worldAt, std::vector<std::pair<const char*, int>> values = {},
                                 ShaderParamType type = kShaderParamFloat, int columns = 4)
{
    GpuProgramParameters* p = new GpuProgramParameters();
    const int cb = p->AddConstantBuffer("Globals", size, 0);
    if (mvpAt >= 0)
        p->AddMatrixParam(mvpAt, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, cb, nullptr);
    if (worldAt >= 0)
        p->AddMatrixParam(worldAt, kShaderParamFloat, "_Object2World", 4, 4, cb, nullptr);
    for (const auto& v : values)
        p->AddVectorParam(v.second, type, columns, v.first, cb, nullptr);
    p->MakeReady();
    return p;
}

// A prepared buffer: the empty section, one value per parameter (by position), the end marks.
std::vector<unsigned char> Prepared(const GpuProgramParameters& p, const std::vector<std::vector<float>>& values)
{
    std::vector<unsigned char> out;
    auto word = [&](int32_t w) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&w);
        out.insert(out.end(), b, b + 4);
    };
    word(-1);
    const auto& params = p.GetConstantBuffers()[0].valueParams;
    for (size_t i = 0; i < params.size() && i < values.size(); ++i)
    {
        word(int32_t(i));
        float f[16] = {};
        std::copy(values[i].begin(), values[i].end(), f);
        const size_t n = params[i].isMatrix ? 64 : 16;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(f);
        out.insert(out.end(), b, b + n);
    }
    word(-1);
    word(0);  // no textures
    word(-1); // no buffers
    return out;
}

TEST_F(DrawFixture, BeforeDrawCallWritesTheInstanceMatricesIntoEachStageAndBindsTheBlocks)
{
    GpuProgramMetal* vertex = MetalDeviceRig::Program(23);
    GpuProgramMetal* fragment = MetalDeviceRig::Program(24);
    std::unique_ptr<GpuProgramParameters> vp(Reflection(128, 0, 64));
    std::unique_ptr<GpuProgramParameters> fp(Reflection(64, -1, 0));
    GpuProgram* programs[6] = {vertex, fragment};
    const GpuProgramParameters* params[6] = {vp.get(), fp.get()};
    const std::vector<unsigned char> vb = Prepared(*vp, {}), fb = Prepared(*fp, {});
    const unsigned char* buffers[6] = {vb.data(), fb.data()};
    rig.device->SetShadersThreadable(programs, params, buffers);
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = 7;
    Matrix4x4f identity;
    identity.SetIdentity();
    rig.device->SetViewMatrix(identity);
    rig.device->SetWorldMatrix(world);
    ConstantBuffersMetal& ring = rig.device->GetConstantBuffers();
    uint8_t* vertexBlock = ring.StageBlock(kShaderVertex);
    uint8_t* fragmentBlock = ring.StageBlock(kShaderFragment);
    ASSERT_NE(vertexBlock, nullptr);
    const int blockStart = ring.GetBlockStart();
    const size_t start = MTLCommandLog().size();
    rig.device->BeforeDrawCall();
    float m[16];
    std::memcpy(m, vertexBlock + 64, 64);
    EXPECT_EQ(m[12], 7.0f);
    std::memcpy(m, fragmentBlock, 64);
    EXPECT_EQ(m[12], 7.0f);
    std::vector<MTLCommand> vs, fs;
    for (size_t i = start; i < MTLCommandLog().size(); ++i)
    {
        if (MTLCommandLog()[i].name == "setVertexBuffer" && MTLCommandLog()[i].ints[1] == 0)
            vs.push_back(MTLCommandLog()[i]);
        if (MTLCommandLog()[i].name == "setFragmentBuffer")
            fs.push_back(MTLCommandLog()[i]);
    }
    ASSERT_EQ(vs.size(), 1u);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(vs[0].ints[0], blockStart);
    EXPECT_EQ(fs[0].ints[0], blockStart + 256);
    // The next draw's block starts as a copy of this one.
    EXPECT_EQ(ring.GetBlockStart(), blockStart + 512);
    EXPECT_EQ(std::memcmp(ring.StageBlock(kShaderVertex), vertexBlock, 512), 0);
    rig.device->DestroyGpuProgram(fragment);
    EXPECT_FALSE(rig.device->IsShaderActive(kShaderFragment));
    EXPECT_TRUE(rig.device->IsShaderActive(kShaderVertex));
    rig.device->DestroyGpuProgram(vertex);
}

// [SECTION] Constant ring
TEST_F(DrawFixture, ConstantSpaceIsAllocatedIn256ByteSteps)
{
    ConstantBuffersMetal& ring = rig.device->GetConstantBuffers();
    ring.BeginAllocConstants();
    ring.AllocConstantSpace(kShaderVertex, 100);
    ring.AllocConstantSpace(kShaderFragment, 300);
    ring.EndAllocConstants();
    EXPECT_EQ(ring.GetStageOffset(kShaderVertex), 0);
    EXPECT_EQ(ring.GetStageOffset(kShaderFragment), 256);
    EXPECT_EQ(ring.GetBlockSize(), 768);
}

TEST_F(DrawFixture, StagesTooLargeForOneBlockAreCutAtTheBufferEnd)
{
    ConstantBuffersMetal& ring = rig.device->GetConstantBuffers();
    ring.BeginAllocConstants();
    ring.AllocConstantSpace(kShaderVertex, 400000);
    ring.AllocConstantSpace(kShaderFragment, 400000);
    ring.EndAllocConstants();
    EXPECT_LE(ring.GetBlockStart() + ring.GetBlockSize(), int(ConstantBuffersMetal::kBufferSize));
    EXPECT_LE(ring.GetBlockStart() + ring.GetStageOffset(kShaderFragment) + ring.GetStageSize(kShaderFragment),
              int(ConstantBuffersMetal::kBufferSize));
    EXPECT_EQ(ring.GetStageSize(kShaderVertex), 400000);
}

TEST_F(DrawFixture, ThreeHundredDrawsOfTwoKilobytesMoveToAFreshBufferAndKeepTheirValues)
{
    GpuProgramMetal* vertex = MetalDeviceRig::Program(23);
    std::unique_ptr<GpuProgramParameters> vp(Reflection(2048, -1, -1, {{"_Value", 16}}));
    GpuProgram* programs[6] = {vertex};
    const GpuProgramParameters* params[6] = {vp.get()};
    ConstantBuffersMetal& ring = rig.device->GetConstantBuffers();
    MTLBuffer* firstBuffer = ring.GetCurrentBuffer();
    struct Seen
    {
        MTLBuffer* buffer;
        int offset;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 300; ++i)
    {
        const std::vector<unsigned char> prepared = Prepared(*vp, {{float(i), 0, 0, 0}});
        const unsigned char* buffers[6] = {prepared.data()};
        rig.device->SetShadersThreadable(programs, params, buffers);
        seen.push_back({RetainObject(ring.GetCurrentBuffer()), ring.GetBlockStart()});
        rig.Draw(stream);
    }
    int moved = 0;
    for (int i = 0; i < 300; ++i)
    {
        moved += seen[i].buffer != firstBuffer;
        float v;
        std::memcpy(&v, static_cast<uint8_t*>(seen[i].buffer->contents()) + seen[i].offset + 16, 4);
        EXPECT_EQ(v, float(i)) << i;
        ReleaseObject(seen[i].buffer);
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(ring.GetCurrentBuffer()->label, "ConstBuffer_1");
    rig.device->DestroyGpuProgram(vertex);
}

TEST(ConstantRingTest, AFrameStillOnTheGPUGetsANewBufferAndACompletedOneIsReused)
{
    MetalDeviceRig rig;
    ConstantBuffersMetal& ring = rig.device->GetConstantBuffers();
    std::vector<MTLBuffer*> slotBuffers;
    for (int frame = 0; frame < 4; ++frame)
    {
        rig.StartFrame();
        slotBuffers.push_back(RetainObject(ring.GetCurrentBuffer()));
        rig.EndFrame();
    }
    // The fifth frame lands on the first frame's slot, still in flight.
    rig.StartFrame();
    EXPECT_NE(ring.GetCurrentBuffer(), slotBuffers[0]);
    rig.EndFrame();
    for (MTLBuffer*& b : slotBuffers)
        ReleaseObject(b);
    MTLFakeGPU::CompleteAll();
    for (int frame = 0; frame < 3; ++frame)
    {
        rig.StartFrame();
        rig.EndFrame();
    }
    MTLBuffer* before = ring.GetBuffer((ring.GetRingIndex() + 1) % 4);
    MTLFakeGPU::CompleteAll();
    rig.StartFrame();
    EXPECT_EQ(ring.GetCurrentBuffer(), before);
    rig.EndFrame();
}

// [SECTION] Buffer rings
TEST(BufferRingTest, UpdatesByMode)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* buffer = rig.device->CreateVertexBuffer();
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(buffer);
    std::vector<uint8_t> data(64, 1);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, data.data(), 0);
    MTLBuffer* first = RetainObject(b->GetCopy(0).buffer);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, data.data(), 0);
    EXPECT_NE(b->GetCopy(0).buffer, first);
    ReleaseObject(first);
    EXPECT_EQ(b->GetCopy(1).buffer, nullptr);

    rig.device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, data.data(), 0);
    MTLBuffer* copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i] = b->GetCopy(i).buffer;
    rig.EndFrame();
    MTLFakeGPU::CompleteAll();
    rig.StartFrame();
    data.assign(64, 2);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, data.data(), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(b->GetCopy(i).buffer, copies[i]) << i;
        EXPECT_EQ(static_cast<uint8_t*>(copies[i]->contents())[0], 2);
    }
    rig.EndFrame();
    rig.device->DeleteBuffer(buffer);
}

TEST(BufferRingTest, AnUpdateNeverWritesACopyTheGPUMayStillRead)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* buffer = rig.device->CreateVertexBuffer();
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(buffer);
    std::vector<uint8_t> data(64, 1);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, data.data(), 0);
    MTLBuffer* drawn = RetainObject(b->GetCurrentBuffer());
    rig.Draw(buffer);
    rig.EndFrame(); // not completed
    rig.StartFrame();
    data.assign(64, 9);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, data.data(), 0);
    EXPECT_EQ(static_cast<uint8_t*>(drawn->contents())[0], 1);
    EXPECT_EQ(static_cast<uint8_t*>(b->GetCurrentBuffer()->contents())[0], 9);
    ReleaseObject(drawn);
    rig.EndFrame();
    rig.device->DeleteBuffer(buffer);
}

TEST(BufferRingTest, DynamicWritesUseOneCopyPerFrameAndReplaceCopiesInFlight)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* buffer = rig.device->CreateVertexBuffer();
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(buffer);
    rig.device->UpdateBuffer(buffer, kGfxBufferModeCircular, kGfxBufferLabelDefault, 64, nullptr, 0);
    rig.EndFrame();
    MTLFakeGPU::CompleteAll();
    int frameCopies[5];
    MTLBuffer* written[5];
    for (int f = 0; f < 5; ++f)
    {
        rig.StartFrame();
        uint8_t* p = static_cast<uint8_t*>(rig.device->BeginBufferWrite(buffer, 0, 16));
        ASSERT_NE(p, nullptr);
        p[0] = uint8_t(f + 1);
        rig.device->EndBufferWrite(buffer, 16);
        const int copy = b->GetRingIndex();
        rig.device->BeginBufferWrite(buffer, 16, 16);
        rig.device->EndBufferWrite(buffer, 16);
        EXPECT_EQ(b->GetRingIndex(), copy); // the same copy within a frame
        frameCopies[f] = copy;
        written[f] = RetainObject(b->GetCurrentBuffer());
        rig.EndFrame(); // none completes
    }
    EXPECT_NE(frameCopies[1], frameCopies[0]);
    // Frame 5 came back to frame 1's copy, still in flight: a new buffer with the old bytes.
    EXPECT_EQ(frameCopies[4], frameCopies[0]);
    EXPECT_NE(written[4], written[0]);
    EXPECT_EQ(static_cast<uint8_t*>(written[4]->contents())[0], 5);
    for (MTLBuffer*& w : written)
        ReleaseObject(w);

    // A wrap replaces the current copy with an empty buffer of the same size.
    MTLBuffer* before = RetainObject(b->GetCurrentBuffer());
    b->NotifyCircularBufferWrap();
    EXPECT_NE(b->GetCurrentBuffer(), before);
    ReleaseObject(before);
    EXPECT_EQ(b->GetCurrentBuffer()->length(), 64u);
    EXPECT_EQ(static_cast<uint8_t*>(b->GetCurrentBuffer()->contents())[0], 0);
    rig.device->DeleteBuffer(buffer);
}

TEST(BufferRingTest, AFailedAllocationLeavesTheCopyEmptyAndWritesAreSkipped)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* buffer = rig.device->CreateVertexBuffer();
    MetalDeviceRig::Shell().device->failingBufferAllocations = 1;
    rig.device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, nullptr, 0);
    EXPECT_EQ(static_cast<BufferMetalImpl*>(buffer)->GetCurrentBuffer(), nullptr);
    EXPECT_EQ(rig.device->BeginBufferWrite(buffer, 0, 16), nullptr);
    rig.device->EndBufferWrite(buffer, 16);
    rig.Draw(buffer);
    rig.EndFrame();
    rig.device->DeleteBuffer(buffer);
}

TEST(BufferRingTest, TheDynamicBufferIsCircularWithTheDeviceSizes)
{
    MetalDeviceRig rig;
    GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(rig.device->GetDynamicVBO());
    EXPECT_EQ(vbo.GetMode(), kGfxBufferModeCircular);
    rig.StartFrame();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &chunk));
    vbo.ReleaseChunk(chunk, 4, 6);
    ASSERT_EQ(vbo.GetVertexBufferCount(), 1u);
    EXPECT_EQ(vbo.GetVertexBuffer(0)->GetSize(), 4194304u);
    EXPECT_EQ(vbo.GetIndexBuffer(0)->GetSize(), 65536u);
    BufferMetalImpl* vertices = static_cast<BufferMetalImpl*>(vbo.GetVertexBuffer(0));
    MTLBuffer* written = RetainObject(vertices->GetCurrentBuffer());
    // A second pass over the buffer within the same frame starts on a fresh buffer.
    vbo.SwapBuffers(1);
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &chunk));
    vbo.ReleaseChunk(chunk, 4, 6);
    EXPECT_NE(vertices->GetCurrentBuffer(), written);
    ReleaseObject(written);
    rig.EndFrame();
}

// [SECTION] Programs
TEST(GpuProgramMetalTest, CompilationWarningsAndMissingEntries)
{
    ConsoleCapture console;
    MetalDeviceRig rig;
    std::unique_ptr<GpuProgramMetal> good(MetalDeviceRig::Program(24, "fragment xlatMtlMain"));
    EXPECT_TRUE(good->IsSupported());
    EXPECT_EQ(good->GetStage(), kShaderFragment);
    EXPECT_NE(good->GetFunction(), nullptr);

    console.Clear();
    std::unique_ptr<GpuProgramMetal> warned(MetalDeviceRig::Program(23, "#warning soon\nvertex xlatMtlMain"));
    EXPECT_TRUE(warned->IsSupported());
    EXPECT_EQ(warned->GetStage(), kShaderVertex);
    EXPECT_TRUE(console.Contains("compiled with warnings\nprogram_source: warning\n\n"));
    EXPECT_TRUE(console.Contains("1: #warning soon\n2: vertex xlatMtlMain\n"));

    console.Clear();
    std::unique_ptr<GpuProgramMetal> missing(MetalDeviceRig::Program(24, "fragment other"));
    EXPECT_FALSE(missing->IsSupported());
    EXPECT_TRUE(console.Contains("Metal: Failed to get shader entry point 'xlatMtlMain'\n"));

    std::unique_ptr<GpuProgramMetal> failed(MetalDeviceRig::Program(24, "#error broken xlatMtlMain"));
    EXPECT_FALSE(failed->IsSupported());
}

TEST(GpuProgramMetalTest, ConversionsIntoTheConstantBlock)
{
    struct Case
    {
        int32_t type;
        std::vector<float> values;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {kShaderParamHalf, {1, 0.5f, -2, 65504}, {0x00, 0x3C, 0x00, 0x38, 0x00, 0xC0, 0xFF, 0x7B}},
        {kShaderParamBool, {0, 2}, {0x00, 0x01}},
        {kShaderParamInt, {-2.7f}, {0xFE, 0xFF, 0xFF, 0xFF}},
        {kShaderParamShort, {70000.0f}, {0x70, 0x11}},
        {kShaderParamFloat, {1.0f}, {0x00, 0x00, 0x80, 0x3F}},
    };
    for (const Case& c : cases)
    {
        uint8_t block[32];
        std::memset(block, 0xEE, sizeof(block));
        WriteToCB(block, c.type, 4, c.values.data(), int(c.values.size()), 32);
        EXPECT_EQ(std::vector<uint8_t>(block + 4, block + 4 + c.bytes.size()), c.bytes) << "type " << c.type;
        EXPECT_EQ(block[4 + c.bytes.size()], 0xEE);
        WriteToCB(block, c.type, 31, c.values.data(), int(c.values.size()), 32); // would pass the limit
        EXPECT_EQ(block[31], 0xEE);
    }
}

TEST_F(DrawFixture, MatricesTakeTheirTypesSizeAndNegativeShortsBecomeZero)
{
    struct Case
    {
        ShaderParamType type;
        int bytes;
    } cases[] = {{kShaderParamFloat, 64}, {ShaderParamType(kShaderParamHalf), 32},
                 {ShaderParamType(kShaderParamShort), 32}, {kShaderParamBool, 16}};
    for (const Case& c : cases)
    {
        GpuProgramMetal* vertex = MetalDeviceRig::Program(23);
        std::unique_ptr<GpuProgramParameters> p(new GpuProgramParameters());
        const int cb = p->AddConstantBuffer("Globals", 128, 0);
        p->AddMatrixParam(0, c.type, "_MyMatrix", 4, 4, cb, nullptr);
        p->MakeReady();
        std::vector<float> m(16, -3.0f);
        const std::vector<unsigned char> prepared = Prepared(*p, {m});
        GpuProgram* programs[6] = {vertex};
        const GpuProgramParameters* params[6] = {p.get()};
        const unsigned char* buffers[6] = {prepared.data()};
        uint8_t* block = nullptr;
        rig.device->SetShadersThreadable(programs, params, buffers);
        block = rig.device->GetConstantBuffers().StageBlock(kShaderVertex);
        ASSERT_NE(block, nullptr);
        int written = 0;
        for (int i = 0; i < 128; ++i)
            written = block[i] != 0 ? i + 1 : written;
        if (int(c.type) == int(kShaderParamShort))
            EXPECT_EQ(written, 0); // -3 -> 0
        else
            EXPECT_EQ(written, c.bytes) << c.type;
        rig.device->DestroyGpuProgram(vertex);
        rig.Draw(stream); // the next block
        std::memset(rig.device->GetConstantBuffers().StageBlock(kShaderVertex), 0, 128);
    }
}

TEST_F(DrawFixture, WithoutConstantBuffersNothingIsWrittenAndTexturesAreReadAfterFourBytes)
{
    GpuProgramMetal* fragment = MetalDeviceRig::Program(24);
    GpuProgramParameters p;
    p.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
    p.MakeReady();
    int32_t words[5] = {-1, 1, 0, 0, 5}; // empty section, one texture: index 0, sampler 0, id 5
    EXPECT_EQ(fragment->ApplyValueParams(p, reinterpret_cast<unsigned char*>(words)),
              reinterpret_cast<unsigned char*>(words) + 4);
    rig.device->DestroyGpuProgram(fragment);
}

TEST_F(DrawFixture, ShaderPropertiesCopiedReapplyIntoTheCurrentBlock)
{
    GpuProgramMetal* vertex = MetalDeviceRig::Program(23);
    std::unique_ptr<GpuProgramParameters> vp(Reflection(64, -1, -1, {{"_Tint", 0}}));
    GpuProgram* programs[6] = {vertex};
    const GpuProgramParameters* params[6] = {vp.get()};
    const std::vector<unsigned char> prepared = Prepared(*vp, {{1, 2, 3, 4}});
    const unsigned char* buffers[6] = {prepared.data()};
    rig.device->SetShadersThreadable(programs, params, buffers);
    ShaderPropertySheet sheet;
    sheet.SetVector(Vistrel::FastPropertyName("_Tint"), Vector4f(9, 8, 7, 6), false);
    rig.device->SetShaderPropertiesCopied(sheet);
    float v[4];
    std::memcpy(v, rig.device->GetConstantBuffers().StageBlock(kShaderVertex), 16);
    EXPECT_EQ(v[0], 9.0f);
    EXPECT_EQ(v[3], 6.0f);
    rig.device->DestroyGpuProgram(vertex);
}
} // namespace
