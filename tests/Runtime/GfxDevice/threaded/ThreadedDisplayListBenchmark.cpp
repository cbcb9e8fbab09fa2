// A frame of 1,000 pass set-ups (program with five global values, blend, depth and raster state)
// each followed by a draw, through the threaded client with the worker's render thread replaying:
// issued command by command each time, and as one recorded display list called with the sheet
// (the draw inside the list). The ratio of the two is what recording saves the caller. The work
// runs on two threads, so every time is real time.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
const int kListFrameDraws = 1000;
const char* const kListBenchNames[5] = {"_BenchA", "_BenchB", "_BenchC", "_BenchD", "_BenchE"};

// The threaded client, current, with one program, its sheet, states and a vertex buffer.
class ListBenchSetup
{
public:
    ListBenchSetup() : m_Threaded(m_Device), m_Sheet(kMemShader)
    {
        m_Device.SetLogging(false);
        GfxDeviceClient& client = Client();
        SetGfxDevice(&client);
        static const char text[] = "bench program";
        dynamic_array<unsigned char> bytes;
        bytes.assign(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + 13);
        m_Program.reset(new Vistrel::SubProgram(1, bytes, nullptr));
        for (int i = 0; i < 5; ++i)
        {
            m_Program->GetParameters().AddVectorParam(i, kShaderParamFloat, 4, kListBenchNames[i], -1, nullptr);
            m_Sheet.SetVector(Vistrel::FastPropertyName(kListBenchNames[i]), Vector4f(float(i), 1, 2, 3), false);
        }
        m_Program->EnsureCompiled();
        GfxBlendState blend;
        std::memset(&blend, 0, sizeof blend);
        blend.colorWriteMask = 15;
        blend.sourceBlend = blend.sourceBlendAlpha = 5;
        blend.destinationBlend = blend.destinationBlendAlpha = 6;
        m_Blend = client.CreateBlendState(blend);
        GfxDepthState depth;
        std::memset(&depth, 0, sizeof depth);
        depth.compareFunction = 4;
        m_Depth = client.CreateDepthState(depth);
        GfxRasterState raster;
        std::memset(&raster, 0, sizeof raster);
        raster.cullMode = 2;
        m_Raster = client.CreateRasterState(raster);
        m_Vertices = client.CreateVertexBuffer();
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        m_Declaration = client.GetVertexDeclaration(layout);
    }
    ~ListBenchSetup()
    {
        GfxDeviceClient& client = Client();
        client.FinishRendering();
        client.DeleteBuffer(m_Vertices);
        m_Program->DestroyGpuProgram();
        client.DestroySubProgram(m_Program.release());
        m_Threaded.Finish();
        SetGfxDevice(nullptr);
    }
    GfxDeviceClient& Client() const { return m_Threaded.Client(); }
    const ShaderPropertySheet& Sheet() const { return m_Sheet; }

    void PassAndDraw() const
    {
        GfxDeviceClient& client = Client();
        Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, m_Program.get()};
        client.SetBlendState(m_Blend);
        client.SetDepthState(m_Depth);
        client.SetRasterState(m_Raster);
        client.SetShadersMainThread(variants, nullptr, &m_Sheet);
        VertexStreamSource stream{m_Vertices, 12};
        DrawBuffersRange range;
        range.vertexCount = 3;
        client.DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    }

private:
    RecordingGfxDevice m_Device;
    GfxWorkerThreadReplay m_Threaded;
    ShaderPropertySheet m_Sheet;
    std::unique_ptr<Vistrel::SubProgram> m_Program;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};

void BM_PassAndDrawIssuedEachTime(benchmark::State& state)
{
    ListBenchSetup setup;
    for (auto _ : state)
    {
        setup.Client().BeginFrame();
        for (int i = 0; i < kListFrameDraws; ++i)
            setup.PassAndDraw();
        setup.Client().EndFrame();
        setup.Client().PresentFrame();
    }
    state.SetItemsProcessed(state.iterations() * kListFrameDraws);
}
BENCHMARK(BM_PassAndDrawIssuedEachTime)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PassAndDrawCalledAsList(benchmark::State& state)
{
    ListBenchSetup setup;
    setup.Client().BeginRecording();
    setup.PassAndDraw();
    GfxDisplayList* list = nullptr;
    if (!setup.Client().EndRecording(&list, setup.Sheet()))
    {
        state.SkipWithError("the recording failed");
        return;
    }
    for (auto _ : state)
    {
        setup.Client().BeginFrame();
        for (int i = 0; i < kListFrameDraws; ++i)
            list->Call(setup.Sheet());
        setup.Client().EndFrame();
        setup.Client().PresentFrame();
    }
    state.SetItemsProcessed(state.iterations() * kListFrameDraws);
    setup.Client().FinishRendering();
    list->Release(kMemGfxDevice);
}
BENCHMARK(BM_PassAndDrawCalledAsList)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
