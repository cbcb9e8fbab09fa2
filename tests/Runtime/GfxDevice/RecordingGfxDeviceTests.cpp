#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
GfxCallLog DrawAFrame()
{
    RecordingGfxDevice device;
    device.BeginFrame();
    device.SetViewport(RectInt(0, 0, 64, 32));
    GfxBlendState blend = {};
    blend.colorWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxBuffer* vb = device.CreateVertexBuffer();
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    device.UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
    VertexStreamSource stream{vb, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, channels);
    device.DeleteBuffer(vb);
    device.EndFrame();
    return device.Log();
}
} // namespace

class RecordingDeviceLog : public GfxDeviceTestFixture
{
};

TEST_F(RecordingDeviceLog, TwoRunsLogTheSameEntriesWithObjectsByCreationNumber)
{
    const GfxCallLog first = DrawAFrame();
    const GfxCallLog second = DrawAFrame();
    EXPECT_EQ(first, second);
    EXPECT_EQ(GfxCallLog::Diff(first, second), "");
    EXPECT_EQ(first.Filter({"SetViewport", "SetBlendState", "DeleteBuffer"}).Lines(),
              (std::vector<std::string>{"SetViewport((0, 0, 64, 32))", "SetBlendState(#3)", "DeleteBuffer(#4)"}));
    const std::string upload = first.Filter({"UpdateBuffer"}).Calls().at(0).args;
    EXPECT_EQ(upload.substr(0, 19), "#4, 1, 0, 36 bytes ") << upload;
    EXPECT_EQ(first.Count("DrawBuffers"), 1u);
}

TEST_F(RecordingDeviceLog, DiffMarksMissingAndExtraEntries)
{
    GfxCallLog expected, actual;
    expected.Add("BeginFrame", "");
    expected.Add("Clear", "1");
    expected.Add("EndFrame", "");
    actual.Add("BeginFrame", "");
    actual.Add("Clear", "2");
    actual.Add("EndFrame", "");
    actual.Add("PresentFrame", "");
    EXPECT_EQ(GfxCallLog::Diff(expected, actual),
              "  BeginFrame()\n+ Clear(2)\n- Clear(1)\n  EndFrame()\n+ PresentFrame()\n");
}

TEST_F(RecordingDeviceLog, BuffersKeepTheirBytesThroughMappedWrites)
{
    RecordingGfxDevice device;
    GfxBuffer* ib = device.CreateIndexBuffer();
    const uint8_t bytes[] = {1, 2, 3, 4};
    device.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 4, bytes, 0);
    uint8_t* mapped = static_cast<uint8_t*>(device.BeginBufferWrite(ib, 2, 2));
    ASSERT_NE(mapped, nullptr);
    mapped[0] = 9;
    mapped[1] = 8;
    device.EndBufferWrite(ib, 2);
    EXPECT_EQ(device.BufferBytes(ib), std::vector<uint8_t>({1, 2, 9, 8}));
    EXPECT_EQ(ib->GetSize(), 4u);
    EXPECT_EQ(device.IdOf(ib), 3);
    EXPECT_EQ(device.LiveBufferCount(), 1u);
    device.DeleteBuffer(ib);
    EXPECT_EQ(device.LiveBufferCount(), 0u);

    RecordingGfxDeviceOptions unsupported;
    unsupported.gpuProgramsSupported = false;
    RecordingGfxDevice old(unsupported);
    dynamic_array<unsigned char> source = {'v', 's'};
    CreateGpuProgramOutput output;
    GpuProgram* program = old.CreateGpuProgram(1, source, output);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    GpuProgram* programs[kShaderTypeCount] = {program};
    old.SetShadersThreadable(programs, nullptr, nullptr);
    EXPECT_TRUE(old.IsShaderActive(kShaderVertex));
    old.DestroyGpuProgram(program);
    EXPECT_FALSE(old.IsShaderActive(kShaderVertex));
}
