// Display lists of the device client, in both client modes: the patched values a call hands the
// real device equal a direct preparation for the same sheets and built-in values; missing values
// take their defaults; what cannot be recorded fails the recording after running once; lists nest
// on the worker up to its capacity; patch points outside the recorded bytes are never written.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/GfxStreamReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Vistrel::FastPropertyName;

// [SECTION] Fixture
// A recording device whose programs are of the GLSL kind, so binding one makes stages 1 and 2
// active on the client; it logs compute data too.
class ListRealDevice : public RecordingGfxDevice
{
public:
    class GlslProgram : public GpuProgram
    {
    public:
        GlslProgram() : GpuProgram(kGpuProgramKindGLSL) {}
        void ApplyGpuProgram(const GpuProgramParameters&, const unsigned char*) override {}
    };
    using RecordingGfxDevice::RecordingGfxDevice;
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const dynamic_array<unsigned char>&,
                                 CreateGpuProgramOutput&) override
    {
        Log().Add("CreateGpuProgram", "glsl");
        return new GlslProgram();
    }
    void SetComputeBufferData(ComputeBufferID, const void*, size_t size) override
    {
        Log().Add("SetComputeBufferData", std::to_string(size));
    }
};

// The client in front of the device, current while it lives: threaded with its queue replayed on
// this thread at every publish, or forwarding (lists then replay through the worker object).
class ListClient
{
public:
    ListClient(RecordingGfxDevice& device, bool threaded)
    {
        if (threaded)
            m_Replay.reset(new GfxStreamReplay(device, kGfxCreateThreaded | kGfxCreateDontSetCurrent));
        else
        {
            m_Forwarding.reset(new GfxDeviceClient(false, kGfxCreateDontSetCurrent));
            m_Forwarding->SetRealGfxDevice(&device);
        }
        SetGfxDevice(&Client());
    }
    ~ListClient() { SetGfxDevice(nullptr); }
    GfxDeviceClient& Client() const { return m_Replay ? m_Replay->client : *m_Forwarding; }
    // Everything written so far performed on the device.
    void Flush() const
    {
        if (m_Replay)
            m_Replay->Finish();
    }
    GfxStreamReplay* Replay() const { return m_Replay.get(); }

private:
    std::unique_ptr<GfxStreamReplay> m_Replay;
    std::unique_ptr<GfxDeviceClient> m_Forwarding;
};

const char* const kListFloat = "_ListFloat";
const char* const kListVector = "_ListVector";
const char* const kListMatrix = "_ListMatrix";
const char* const kListTexture = "_ListTexture";
const char* const kListBuffer = "_ListBuffer";
const char* const kListTint = "_ListTint"; // from the material: baked into the recording
const int kListTimeVector = 70;            // "_Time"
const int kListProjectionMatrix = 1;       // "glstate_matrix_projection"

// One fragment program with a value of every patchable kind from the global sheet, a built-in
// vector and matrix, a material value, a texture and a buffer.
Vistrel::SubProgram* MakeListProgram()
{
    static const char text[] = "list program";
    dynamic_array<unsigned char> bytes;
    bytes.assign(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + 12);
    Vistrel::SubProgram* program = new Vistrel::SubProgram(1, bytes, nullptr);
    GpuProgramParameters& p = program->GetParameters();
    p.AddVectorParam(0, kShaderParamFloat, 1, kListFloat, -1, nullptr);
    p.AddVectorParam(1, kShaderParamFloat, 4, kListVector, -1, nullptr);
    p.AddMatrixParam(2, kShaderParamFloat, kListMatrix, 4, 4, -1, nullptr);
    p.AddVectorParam(3, kShaderParamFloat, 4, "_Time", -1, nullptr);
    p.AddMatrixParam(4, kShaderParamFloat, "glstate_matrix_projection", 4, 4, -1, nullptr);
    p.AddVectorParam(5, kShaderParamFloat, 4, kListTint, -1, nullptr);
    p.AddTextureParam(0, -1, kListTexture, kTexDim2D, nullptr);
    p.AddBufferParam(0, kListBuffer, nullptr, -1, 0);
    program->EnsureCompiled();
    return program;
}

Matrix4x4f ListMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = seed * 10.0f + float(i);
    return m;
}

// The global values in one layout for every seed; the float last, so a sheet without it is
// smaller than the recorded one.
void FillListSheet(ShaderPropertySheet& sheet, float seed, bool withFloat = true)
{
    sheet.SetVector(FastPropertyName(kListVector), Vector4f(seed, seed + 1, seed + 2, seed + 3), false);
    sheet.SetMatrix(FastPropertyName(kListMatrix), ListMatrix(seed));
    sheet.SetTextureWithNoAuxiliaryProperties(FastPropertyName(kListTexture), TextureID(int(seed) + 40), kTexDim2D);
    sheet.SetComputeBuffer(FastPropertyName(kListBuffer), uint32_t(seed) + 90);
    if (withFloat)
        sheet.SetFloat(FastPropertyName(kListFloat), seed * 0.5f, false);
}

void SetListBuiltins(GfxDevice& device, float seed)
{
    device.m_BuiltinParamValues.vectors[kListTimeVector] = Vector4f(seed, -seed, 2 * seed, 7);
    device.m_BuiltinParamValues.matrices[kListProjectionMatrix] = ListMatrix(-seed);
}

std::vector<uint8_t> PrepareDirectly(const Vistrel::SubProgram& program, const ShaderPropertySheet& material,
                                     const ShaderPropertySheet& global)
{
    dynamic_array<unsigned char> out;
    program.GetParameters().PrepareValues(&material, &global, out, 0, nullptr, nullptr);
    return std::vector<uint8_t>(out.begin(), out.end());
}

ThreadedDisplayList* AsThreaded(GfxDisplayList* list) { return static_cast<ThreadedDisplayList*>(list); }

class ThreadedDisplayLists : public GfxDeviceTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    ThreadedDisplayLists()
    {
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        InitializeBuiltinShaderParamNames();
    }
    bool Threaded() const { return GetParam(); }
    bool Logged(const std::string& text) const
    {
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// A program bound and released around each test body.
struct ListProgramScope
{
    ListProgramScope() : program(MakeListProgram()) {}
    ~ListProgramScope()
    {
        program->DestroyGpuProgram();
        GetGfxDevice().DestroySubProgram(program);
    }
    Vistrel::SubProgram* program;
};

// [SECTION] Patching
TEST_P(ThreadedDisplayLists, CallsWithOtherSheetsAndBuiltinsGiveTheDirectlyPreparedValues)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ListProgramScope scope;
    ShaderPropertySheet material(kMemShader);
    material.SetVector(FastPropertyName(kListTint), Vector4f(9, 8, 7, 6), false);
    ShaderPropertySheet sheets[3] = {ShaderPropertySheet(kMemShader), ShaderPropertySheet(kMemShader),
                                     ShaderPropertySheet(kMemShader)};
    for (int i = 0; i < 3; ++i)
        FillListSheet(sheets[i], float(i + 1));
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, scope.program};
    GfxBuffer* vertices = client.CreateVertexBuffer();
    VertexStreamSource stream{vertices, 12};
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
    DrawBuffersRange range;
    range.vertexCount = 3;

    SetListBuiltins(client, 1);
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(variants, &material, &sheets[0]);
    client.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ChannelAssigns());
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheets[0]));
    ASSERT_NE(list, nullptr);
    const GfxPatchInfo& patches = AsThreaded(list)->GetPatchableData().patches;
    // Global float, vector, matrix, texture, buffer; the built-in vector and matrix.
    const size_t expectedCounts[GfxPatchInfo::kKindCount] = {1, 2, 2, 1, 1};
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
        EXPECT_EQ(patches.patches[kind].size(), expectedCounts[kind]) << kind;
    lists.Flush();
    std::vector<std::vector<uint8_t>> received{device.LastShaderValues(kShaderFragment)};
    std::vector<std::vector<uint8_t>> expected{PrepareDirectly(*scope.program, material, sheets[0])};
    for (int call = 1; call < 3; ++call)
    {
        SetListBuiltins(client, float(call + 1));
        list->Call(sheets[call]);
        lists.Flush();
        received.push_back(device.LastShaderValues(kShaderFragment));
        expected.push_back(PrepareDirectly(*scope.program, material, sheets[call]));
    }
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(received[call], expected[call]) << "call " << call;
    EXPECT_NE(expected[1], expected[2]);
    EXPECT_EQ(device.Log().Count("SetShadersThreadable"), 3u);
    // A draw is serialised only by a threaded client; a forwarding one performed it while recording.
    EXPECT_EQ(device.Log().Count("DrawBuffers"), Threaded() ? 3u : 1u);
    list->Release(kMemGfxDevice);
    client.DeleteBuffer(vertices);
}

TEST_P(ThreadedDisplayLists, ValuesMissingFromTheSheetTakeTheirDefaults)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ListProgramScope scope;
    ShaderPropertySheet material(kMemShader), recorded(kMemShader), empty(kMemShader), noFloat(kMemShader);
    material.SetVector(FastPropertyName(kListTint), Vector4f(1, 1, 1, 1), false);
    FillListSheet(recorded, 3);
    FillListSheet(noFloat, 4, false);
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, scope.program};
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(variants, &material, &recorded);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, recorded));
    ThreadedDisplayList& threaded = *AsThreaded(list);
    const GfxPatchInfo& patches = threaded.GetPatchableData().patches;

    for (const ShaderPropertySheet* sheet : {&noFloat, &empty})
    {
        list->Call(*sheet);
        lists.Flush();
        const std::vector<uint8_t> values = device.LastShaderValues(kShaderFragment);
        ASSERT_FALSE(values.empty());
        // Where the received block sits in the list's bytes, to read the patch points from it.
        const unsigned char* data = threaded.GetData();
        const unsigned char* found = std::search(data, data + threaded.GetSize(), values.begin(), values.end());
        ASSERT_NE(found, data + threaded.GetSize());
        const uint32_t blockStart = uint32_t(found - data);
        auto at = [&](const GfxPatch& patch) { return values.data() + (patch.offset - blockStart); };
        auto named = [&](int kind, const char* name) -> const GfxPatch& {
            for (const GfxPatch& patch : patches.patches[kind])
                if (patch.name == FastPropertyName(name).index)
                    return patch;
            ADD_FAILURE() << name;
            return patches.patches[kind][0];
        };
        float f = -1;
        std::memcpy(&f, at(named(GfxPatchInfo::kFloat, kListFloat)), 4);
        EXPECT_EQ(f, 0.0f);
        if (sheet == &empty)
        {
            const float zero[4] = {0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(at(named(GfxPatchInfo::kVector, kListVector)), zero, 16), 0);
            Matrix4x4f identity;
            identity.SetIdentity();
            EXPECT_EQ(std::memcmp(at(named(GfxPatchInfo::kMatrix, kListMatrix)), identity.m_Data, 64), 0);
            const GfxTextureParam none = {0, 0, 0};
            EXPECT_EQ(std::memcmp(at(patches.patches[GfxPatchInfo::kTexture][0]), &none, sizeof none), 0);
            uint32_t buffer = 1;
            std::memcpy(&buffer, at(named(GfxPatchInfo::kBuffer, kListBuffer)), 4);
            EXPECT_EQ(buffer, 0u);
        }
        else
        {
            // The rest of the smaller sheet still lies where it was recorded.
            const float vector[4] = {4, 5, 6, 7};
            EXPECT_EQ(std::memcmp(at(named(GfxPatchInfo::kVector, kListVector)), vector, 16), 0);
        }
    }
    list->Release(kMemGfxDevice);
}

TEST_P(ThreadedDisplayLists, AListWithoutPatchPointsWritesNothingAfterItsCall)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ShaderPropertySheet sheet(kMemShader);
    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(RectInt(1, 2, 3, 4));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    if (Threaded())
    {
        ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
        const uint32_t before = queue.GetWriteTotal();
        list->Call(sheet);
        EXPECT_EQ(queue.GetWriteTotal() - before, 4 + sizeof(void*));
        uint32_t id = 0;
        std::memcpy(&id, queue.GetBuffer() + before, 4);
        EXPECT_EQ(id, uint32_t(kGfxCmd_CallDisplayList));
    }
    else
    {
        list->Call(sheet);
        // Replayed on this thread at once.
        EXPECT_EQ(device.Log().Count("SetViewport"), 2u);
    }
    lists.Flush();
    EXPECT_EQ(device.Log().Count("SetViewport"), 2u);
    EXPECT_EQ(AsThreaded(list)->GetRefCount(), 1);
    list->Release(kMemGfxDevice);
}

// [SECTION] Draw sequences
// Buffers made before the recording; the recorded part sets state, matrices and the viewport and
// draws a triangle from them.
struct ListTriangle
{
    explicit ListTriangle(GfxDevice& device) : device(device)
    {
        positions = device.CreateVertexBuffer();
        indices = device.CreateIndexBuffer();
        const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint16_t triangle[3] = {0, 1, 2};
        device.UpdateBuffer(positions, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(p), p, 0);
        device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(triangle), triangle, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        declaration = device.GetVertexDeclaration(layout);
    }
    ~ListTriangle()
    {
        device.DeleteBuffer(indices);
        device.DeleteBuffer(positions);
    }
    void Draw() const
    {
        GfxBlendState blend{};
        blend.colorWriteMask = 7;
        blend.sourceBlend = blend.sourceBlendAlpha = 5; // through the map, not the fast table
        device.SetBlendState(device.CreateBlendState(blend));
        GfxRasterState raster{0, 2, 0.5f};
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetViewport(RectInt(0, 0, 64, 32));
        device.SetWorldMatrix(ListMatrix(3));
        device.SetViewMatrix(ListMatrix(4));
        VertexStreamSource stream;
        stream.buffer = positions;
        stream.stride = 12;
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        device.BeforeDrawCall();
        device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, assigns);
        device.AfterDrawCall();
    }
    GfxDevice& device;
    GfxBuffer* positions;
    GfxBuffer* indices;
    VertexDeclaration* declaration;
};

class ThreadedDisplayListDraws : public GfxDeviceTestFixture
{
};

TEST_F(ThreadedDisplayListDraws, ARecordedDrawSequenceReplaysAsTheDirectDeviceDrawsIt)
{
    // Recording runs the sequence once; two calls run it twice more.
    RecordingGfxDevice direct;
    {
        ListTriangle triangle(direct);
        for (int i = 0; i < 3; ++i)
            triangle.Draw();
    }

    RecordingGfxDevice behind;
    {
        ListClient lists(behind, true);
        GfxDeviceClient& client = lists.Client();
        ShaderPropertySheet sheet(kMemShader);
        {
            ListTriangle triangle(client);
            ASSERT_TRUE(client.BeginRecording());
            triangle.Draw();
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client.EndRecording(&list, sheet));
            ASSERT_NE(list, nullptr);
            list->Call(sheet);
            list->Call(sheet);
            lists.Flush();
            list->Release(kMemGfxDevice);
        }
        lists.Flush();
    }
    EXPECT_EQ(behind.Log().Count("DrawBuffers"), 3u);
    EXPECT_EQ(GfxCallLog::Diff(NormalizeStreamComparisonLog(direct.Log()), NormalizeStreamComparisonLog(behind.Log())),
              "");
}

// [SECTION] Recording rules
struct UnrecordableCase
{
    const char* name;
    const char* loggedOp;
    std::function<void(GfxDeviceClient&)> use;
};

TEST_P(ThreadedDisplayLists, AnOperationThatCannotBeRecordedRunsOnceAndFailsTheRecording)
{
    static const std::vector<uint8_t> pixels(5 * 1024 * 1024, 0x5A);
    const UnrecordableCase cases[] = {
        {"texture upload", "UploadTexture2D",
         [](GfxDeviceClient& c) {
             c.UploadTexture2D(7, kTexDim2D, pixels.data(), int(pixels.size()), 1024, 1280, kTexFormatRGBA32, 1, 0,
                               TextureUsageMode(0), TextureColorSpace(0));
         }},
        {"sub-program destruction", "DestroySubProgram",
         [](GfxDeviceClient& c) {
             dynamic_array<unsigned char> bytes;
             c.DestroySubProgram(new Vistrel::SubProgram(1, bytes, nullptr));
         }},
        {"compute data", "SetComputeBufferData",
         [](GfxDeviceClient& c) {
             static const uint8_t data[16] = {1, 2, 3};
             c.SetComputeBufferData(ComputeBufferID(5), data, sizeof data);
         }},
        {"debug name", "SetTextureName", [](GfxDeviceClient& c) { c.SetTextureName(3, "named"); }},
    };
    for (const UnrecordableCase& c : cases)
    {
        ListRealDevice device;
        ListClient lists(device, Threaded());
        GfxDeviceClient& client = lists.Client();
        ShaderPropertySheet sheet(kMemShader);
        const bool active[kShaderTypeCount] = {false, true, true};
        client.UpdateShadersActive(active);
        ASSERT_TRUE(client.BeginRecording()) << c.name;
        EXPECT_TRUE(client.IsShaderActive(kShaderGeometry)) << "the previous context's flags carry over";
        client.SetViewport(RectInt(0, 0, 5, 5));
        c.use(client);
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&client);
        EXPECT_FALSE(client.EndRecording(&list, sheet)) << c.name;
        EXPECT_EQ(list, nullptr) << c.name;
        EXPECT_FALSE(client.IsRecording());
        lists.Flush();
        EXPECT_EQ(device.Log().Count("SetViewport"), 1u) << c.name;
        EXPECT_EQ(device.Log().Count(c.loggedOp), 1u) << c.name;
    }
}

TEST_P(ThreadedDisplayLists, EachCallLeavesTheListsShaderActiveFlagsAndStencilReference)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ListProgramScope scope;
    ShaderPropertySheet sheet(kMemShader);
    FillListSheet(sheet, 1);
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, scope.program};
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(variants, nullptr, &sheet);
    client.SetStencilRefWhenStencilWasSkipped(6);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    Vistrel::SubProgram* none[kShaderTypeCount] = {};
    for (int call = 0; call < 2; ++call)
    {
        client.SetShadersMainThread(none, nullptr, &sheet);
        client.SetStencilRefWhenStencilWasSkipped(0);
        EXPECT_FALSE(client.IsShaderActive(kShaderFragment));
        list->Call(sheet);
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            EXPECT_EQ(client.IsShaderActive(ShaderType(stage)), stage == 1 || stage == 2) << stage;
        EXPECT_EQ(client.GetCurrentContext().stencilRefWhenSkipped, 6);
    }
    lists.Flush();
    list->Release(kMemGfxDevice);
}

TEST_P(ThreadedDisplayLists, RecordingsDoNotNestAndEndingWithoutOneFails)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ShaderPropertySheet sheet(kMemShader);
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client.EndRecording(&list, sheet));
    EXPECT_TRUE(Logged("EndRecording without a recording"));
    ASSERT_TRUE(client.BeginRecording());
    EXPECT_FALSE(client.BeginRecording());
    EXPECT_TRUE(Logged("recordings do not nest"));
    EXPECT_EQ(client.GetRecordingDepth(), 1);
    client.SetViewport(RectInt(0, 0, 2, 2));
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    EXPECT_FALSE(client.IsRecording());
    EXPECT_EQ(client.GetCurrentCommandQueue(), client.GetMainCommandQueue());
    EXPECT_EQ(client.IsSerializing(), Threaded());
    lists.Flush();
    EXPECT_EQ(device.Log().Count("SetViewport"), 1u);
    list->Release(kMemGfxDevice);
}

// [SECTION] Nesting on the worker
// Lists 1..n, list k calling list k-1 between two viewports of its own; list 1 sets a scissor.
std::vector<GfxDisplayList*> RecordListChain(GfxDeviceClient& client, const ShaderPropertySheet& sheet, int n)
{
    std::vector<GfxDisplayList*> chain;
    for (int k = 1; k <= n; ++k)
    {
        EXPECT_TRUE(client.BeginRecording());
        if (k == 1)
            client.SetScissorRect(RectInt(1, 1, 1, 1));
        else
        {
            client.SetViewport(RectInt(k, 0, 1, 1));
            chain.back()->Call(sheet);
            client.SetViewport(RectInt(k, 1, 1, 1));
        }
        GfxDisplayList* list = nullptr;
        EXPECT_TRUE(client.EndRecording(&list, sheet));
        chain.push_back(list);
    }
    return chain;
}

TEST_P(ThreadedDisplayLists, AListCallingAnotherReturnsToTheOuterListAndThenToTheQueue)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ShaderPropertySheet sheet(kMemShader);
    std::vector<GfxDisplayList*> chain = RecordListChain(client, sheet, 2);
    lists.Flush();
    device.Log().Clear();
    chain[1]->Call(sheet);
    client.SetViewport(RectInt(9, 9, 1, 1));
    lists.Flush();
    EXPECT_EQ(device.Log().Filter({"SetViewport", "SetScissorRect"}).Lines(),
              (std::vector<std::string>{"SetViewport((2, 0, 1, 1))", "SetScissorRect((1, 1, 1, 1))",
                                        "SetViewport((2, 1, 1, 1))", "SetViewport((9, 9, 1, 1))"}));
    // The inner list is held by its creator and by the list that calls it; every replay's own
    // reference is back.
    EXPECT_EQ(AsThreaded(chain[0])->GetRefCount(), 2);
    EXPECT_EQ(AsThreaded(chain[1])->GetRefCount(), 1);
    chain[1]->Release(kMemGfxDevice);
    EXPECT_EQ(AsThreaded(chain[0])->GetRefCount(), 1);
    chain[0]->Release(kMemGfxDevice);
}

TEST_P(ThreadedDisplayLists, AFifthLevelIsRefusedAndTheStreamStaysInStep)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ShaderPropertySheet sheet(kMemShader);
    std::vector<GfxDisplayList*> chain = RecordListChain(client, sheet, 4);
    lists.Flush();
    EXPECT_FALSE(Logged("nest deeper"));
    // Four levels: list 4's end replayed list 1 at the bottom.
    EXPECT_EQ(device.Log().Count("SetScissorRect"), 4u);
    device.Log().Clear();
    chain.push_back(nullptr);
    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(RectInt(5, 0, 1, 1));
    chain[3]->Call(sheet);
    client.SetViewport(RectInt(5, 1, 1, 1));
    ASSERT_TRUE(client.EndRecording(&chain[4], sheet));
    client.SetViewport(RectInt(9, 9, 1, 1));
    lists.Flush();
    EXPECT_TRUE(Logged("nest deeper"));
    EXPECT_EQ(device.Log().Count("SetScissorRect"), 0u);
    EXPECT_EQ(device.Log().Filter({"SetViewport"}).Lines(),
              (std::vector<std::string>{"SetViewport((5, 0, 1, 1))", "SetViewport((4, 0, 1, 1))",
                                        "SetViewport((3, 0, 1, 1))", "SetViewport((2, 0, 1, 1))",
                                        "SetViewport((2, 1, 1, 1))", "SetViewport((3, 1, 1, 1))",
                                        "SetViewport((4, 1, 1, 1))", "SetViewport((5, 1, 1, 1))",
                                        "SetViewport((9, 9, 1, 1))"}));
    if (lists.Replay())
    {
        EXPECT_FALSE(lists.Replay()->failed);
    }
    for (size_t k = 0; k < chain.size(); ++k)
        EXPECT_EQ(AsThreaded(chain[k])->GetRefCount(), k + 1 == chain.size() ? 1 : 2) << k;
    for (size_t k = chain.size(); k-- > 0;)
        chain[k]->Release(kMemGfxDevice);
}

TEST_P(ThreadedDisplayLists, PatchPointsOutsideTheRecordedBytesAreSkipped)
{
    ListRealDevice device;
    ListClient lists(device, Threaded());
    GfxDeviceClient& client = lists.Client();
    ListProgramScope scope;
    ShaderPropertySheet sheet(kMemShader);
    FillListSheet(sheet, 2);
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, scope.program};
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(variants, nullptr, &sheet);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    lists.Flush();
    const std::vector<uint8_t> before = device.LastShaderValues(kShaderFragment);
    ThreadedDisplayList& threaded = *AsThreaded(list);
    GfxPatchInfo& patches = threaded.GetPatchableData().patches;
    patches.patches[GfxPatchInfo::kMatrix][0].offset = threaded.GetSize() - 60;
    patches.patches[GfxPatchInfo::kFloat][0].offset = 0xFFFFFFF0u;
    // A stale source past the sheet's values falls back to the name.
    patches.patches[GfxPatchInfo::kVector][0].source = 1 << 20;
    list->Call(sheet);
    lists.Flush();
    EXPECT_TRUE(Logged("patch point outside the recorded commands"));
    EXPECT_EQ(device.LastShaderValues(kShaderFragment), before);
    list->Release(kMemGfxDevice);
}

INSTANTIATE_TEST_SUITE_P(ClientModes, ThreadedDisplayLists, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Threaded" : "NonThreaded");
                         });

// [SECTION] The worker alone
class ThreadedDisplayListWorker : public GfxDeviceTestFixture
{
};

TEST_F(ThreadedDisplayListWorker, CallImmediateReplaysOnTheCallersThreadAndReleasesItsReference)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    EXPECT_EQ(worker.GetNestingCapacity(), 4);
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
    GfxStreamPut(recording, uint32_t(kGfxCmd_SetViewport));
    GfxStreamPut(recording, RectInt(3, 4, 5, 6));
    GfxStreamPut(recording, uint32_t(kGfxCmd_EndDisplayList));
    DisplayListContext context;
    ThreadedDisplayList* list = ThreadedDisplayList::Create(recording.GetBuffer(), recording.GetCurrentSize(), context);
    worker.CallImmediate(list);
    worker.CallImmediate(list);
    EXPECT_EQ(worker.GetCallDepth(), 0);
    EXPECT_EQ(device.Log().Filter({"SetViewport"}).Lines(),
              (std::vector<std::string>{"SetViewport((3, 4, 5, 6))", "SetViewport((3, 4, 5, 6))"}));
    EXPECT_EQ(list->GetRefCount(), 1);
    list->Release(kMemGfxDevice);
}

TEST_F(ThreadedDisplayListWorker, ACallWhosePatchValuesAreMissingStillDropsTheClientsReference)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
    GfxStreamPut(recording, uint32_t(kGfxCmd_SetViewport));
    GfxStreamPut(recording, RectInt(1, 2, 3, 4));
    GfxStreamPut(recording, uint32_t(kGfxCmd_EndDisplayList));
    DisplayListContext context;
    ThreadedDisplayList* list = ThreadedDisplayList::Create(recording.GetBuffer(), recording.GetCurrentSize(), context);
    list->GetPatchableData().patches.patches[GfxPatchInfo::kFloat].push_back(GfxPatch{-1, -1, 4, 0, 0});
    // The call command the client queues with its reference, cut off before the float it needs.
    list->AddRef();
    ThreadedStreamBuffer call(ThreadedStreamBuffer::kModeGrowable, 0);
    GfxStreamPut(call, uint32_t(kGfxCmd_CallDisplayList));
    GfxStreamPut(call, list);
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(call.GetBuffer()),
                               static_cast<const uint8_t*>(call.GetBuffer()) + call.GetCurrentSize());
    ThreadedStreamBuffer view;
    view.CreateReadOnly(bytes.data(), uint32_t(bytes.size()));
    EXPECT_FALSE(worker.RunCommand(view));
    EXPECT_EQ(worker.GetCallDepth(), 0);
    EXPECT_EQ(device.Log().Count("SetViewport"), 0u);
    EXPECT_EQ(list->GetRefCount(), 1);
    list->Release(kMemGfxDevice);
}

TEST_F(ThreadedDisplayListWorker, AListThatEndsWithoutItsEndCommandIsLeft)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
    GfxStreamPut(recording, uint32_t(kGfxCmd_SetViewport));
    GfxStreamPut(recording, RectInt(1, 1, 1, 1));
    DisplayListContext context;
    ThreadedDisplayList* list = ThreadedDisplayList::Create(recording.GetBuffer(), recording.GetCurrentSize(), context);
    worker.CallImmediate(list);
    EXPECT_EQ(worker.GetCallDepth(), 0);
    EXPECT_EQ(device.Log().Count("SetViewport"), 1u);
    EXPECT_EQ(list->GetRefCount(), 1);
    list->Release(kMemGfxDevice);
}
} // namespace
