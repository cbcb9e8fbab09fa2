// Rendering command buffers on the recording device: the stored record sizes, copies of buffers
// and event lists, one scenario per command kind with the device and pass-context calls it makes,
// target resolution and its messages, temporary render textures, plug-in events by registered
// index, and the state put back after a buffer, also after a stop.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Shared/CommandBufferRecorder.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using korvotest::CommandBufferRecorder;

const char* const kCommandTwoPassShader = R"(Shader "Test/CommandTwoPass" {
SubShader {
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } }
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } }
}
Fallback Off
})";

int s_CommandPluginEvents = 0;
bool s_CommandFlagSeen = false;
ShaderPassContext* s_CommandContext = nullptr;
RenderTexture* s_CommandShadowMap = nullptr;
int s_CommandShadowModeSeen = -1;
int s_CommandShadowFilterSeen = -1;

void CommandPluginEvent(int eventID)
{
    s_CommandPluginEvents += eventID;
    s_CommandFlagSeen = s_CommandContext != nullptr && s_CommandContext->executingCommandBuffer;
    if (s_CommandShadowMap != nullptr)
    {
        s_CommandShadowModeSeen = s_CommandShadowMap->GetShadowSamplingMode();
        s_CommandShadowFilterSeen = s_CommandShadowMap->GetSettings().m_FilterMode;
    }
}

int CommandPropertyID(const char* name) { return Vistrel::FastPropertyName(name).index; }

int CommandSheetOffset(const ShaderPropertySheet& sheet, const char* name, ShaderPropertySheet::PropertyType type)
{
    return sheet.FindPropertyOffset(Vistrel::FastPropertyName(name), type);
}
const float* CommandSheetFloat(const ShaderPropertySheet& sheet, const char* name)
{
    const int offset = CommandSheetOffset(sheet, name, ShaderPropertySheet::kFloat);
    return offset >= 0 ? sheet.GetFloatAt(offset) : nullptr;
}
} // namespace

class CommandBufferTest : public RenderTargetApiTest
{
protected:
    void SetUp() override
    {
        RenderTargetApiTest::SetUp();
        if (GetMeshVertexFormatManager() == nullptr)
            InitializeMeshVertexFormatManager();
        s_CommandPluginEvents = 0;
        s_CommandFlagSeen = false;
        s_CommandContext = &context;
        s_CommandShadowMap = nullptr;
    }
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : buffers)
        {
            buffer->ReleaseTempRTs();
            buffer->Release(kMemRenderer);
        }
        buffers.clear();
        s_CommandContext = nullptr;
        s_CommandShadowMap = nullptr;
        SetCurrentCamera(nullptr);
        context.properties.Clear(false);
        RenderTargetApiTest::TearDown();
    }

    RenderingCommandBuffer* NewBuffer(const char* name)
    {
        RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
        buffer->SetName(name);
        buffers.push_back(buffer);
        return buffer;
    }
    // Runs the buffer and returns the device calls of the named operations it made.
    std::vector<std::string> Run(RenderingCommandBuffer& buffer, std::initializer_list<std::string> ops)
    {
        device->Log().Clear();
        buffer.ExecuteCommandBuffer(context);
        return device->Log().Filter(ops).Lines();
    }
    Korvo::Material* TwoPassMaterial() { return MakeMaterial(*MakeShader(kCommandTwoPassShader), "TwoPass"); }
    Mesh* TriangleMesh()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        assets.push_back(mesh->GetInstanceID());
        const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(vertices, 3);
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetSubMeshCount(1, false);
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
        return mesh;
    }
    RenderTexture* MakeRT(int size = 64, RenderTextureFormat format = kRTFormatARGB32)
    {
        RenderTexture* texture = ProduceObject<RenderTexture>();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetColorFormat(format);
        return texture;
    }
    static size_t CountOp(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }));
    }
    static int CountLines(const ConsoleCapture& console, const std::string& text)
    {
        return int(std::count_if(console.Lines().begin(), console.Lines().end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    ShaderPassContext context;
    std::vector<RenderingCommandBuffer*> buffers;
};

// [SECTION] Stored form and lists

TEST_F(CommandBufferTest, RecordSizesCopiesAndEventLists)
{
    const size_t kSizes[] = {12, 80, 88, 88, 20, 120, 32, 28, 32, 4, 8, 20, 68, 16, 16, 8};
    for (int kind = 0; kind < 16; ++kind)
        EXPECT_EQ(GetRenderCommandRecordSize(kind), kSizes[kind]) << kind;
    EXPECT_EQ(GetRenderCommandRecordSize(16), 0u);
    EXPECT_EQ(GetRenderCommandRecordSize(-1), 0u);

    RenderingCommandBuffer* buffer = NewBuffer("Copied");
    CommandBufferRecorder(*buffer).SetGlobalFloat(CommandPropertyID("_CopyFloat"), 2.0f);
    buffer->GetTemporaryRTs().push_back({7, nullptr});
    RenderingCommandBuffer* copy = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer);
    buffers.push_back(copy);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetName(), "Copied");
    EXPECT_TRUE(std::equal(copy->GetStream().begin(), copy->GetStream().end(), buffer->GetStream().begin(),
                           buffer->GetStream().end()));
    ASSERT_EQ(copy->GetTemporaryRTs().size(), 1u);
    EXPECT_EQ(copy->GetTemporaryRTs()[0].nameID, 7);

    // A camera has 23 event lists, a light 4; a copy copies every buffer, nulls stay null.
    Camera* camera = ProduceObject<Camera>();
    EXPECT_EQ(camera->GetRenderEventsContext().GetEventCount(), 23);
    DestroySingleObject(camera);
    RenderEventsContext events(kRenderLightEventCount);
    EXPECT_EQ(events.GetEventCount(), 4);
    EXPECT_TRUE(events.AddCommandBuffer(kRenderLightEventAfterShadowMap, buffer));
    EXPECT_TRUE(events.AddCommandBuffer(kRenderLightEventAfterShadowMap, nullptr));
    EXPECT_FALSE(events.AddCommandBuffer(4, buffer));
    EXPECT_EQ(buffer->GetRefCount(), 2);
    {
        RenderEventsContext copied(events);
        const dynamic_array<RenderingCommandBuffer*>& list = copied.GetCommandBuffers(kRenderLightEventAfterShadowMap);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_NE(list[0], buffer);
        EXPECT_EQ(list[0]->GetName(), "Copied");
        EXPECT_EQ(list[0]->GetRefCount(), 1);
        EXPECT_EQ(list[1], nullptr);
        copied.RemoveAllCommandBuffers(); // frees the copy
    }
    events.RemoveCommandBuffers(kRenderLightEventAfterShadowMap);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_TRUE(events.GetCommandBuffers(kRenderLightEventAfterShadowMap).empty());
    EXPECT_TRUE(events.GetCommandBuffers(99).empty());
}

// [SECTION] Draws

TEST_F(CommandBufferTest, DrawRendererDrawsEveryPassOrTheGivenOne)
{
    Korvo::Material* material = TwoPassMaterial();
    Ref<ScriptRenderer> script = MakeRenderer("Drawn", {material});
    ::Renderer& renderer = NativeOf(script);
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(
        AddComponent(renderer.GetGameObject(), MeshFilter::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(filter, nullptr) << error;
    filter->SetSharedMesh(PPtr<Mesh>(TriangleMesh()));

    ConsoleCapture console;
    const struct
    {
        int pass;
        size_t draws;
        bool message;
    } kCases[] = {{-1, 2, false}, {1, 1, false}, {2, 0, true}, {-2, 0, true}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pass);
        RenderingCommandBuffer* buffer = NewBuffer("Renderers");
        CommandBufferRecorder(*buffer).DrawRenderer(renderer.GetInstanceID(), material->GetInstanceID(), 0, c.pass);
        const std::vector<std::string> calls = Run(*buffer, {"DrawBuffers", "SetWorldMatrixAndType"});
        EXPECT_EQ(CountOp(calls, "DrawBuffers"), c.draws);
        EXPECT_EQ(CountOp(calls, "SetWorldMatrixAndType"), 1u);
        EXPECT_EQ(CountLines(console, "RenderingCommandBuffer: invalid pass index " + std::to_string(c.pass) +
                                          " in DrawRenderer"),
                  c.message ? 1 : 0);
    }
    // Without a material nothing is drawn.
    RenderingCommandBuffer* bare = NewBuffer("Renderers");
    CommandBufferRecorder(*bare).DrawRenderer(renderer.GetInstanceID(), 0, 0, -1);
    EXPECT_TRUE(Run(*bare, {"DrawBuffers", "SetWorldMatrixAndType"}).empty());
}

TEST_F(CommandBufferTest, DrawMeshHandsItsBlockToEveryPassAndRefusesABadPass)
{
    Korvo::Material* material = TwoPassMaterial();
    Mesh* mesh = TriangleMesh();
    ShaderPropertySheet block(kMemTempAlloc);
    block.SetFloat(Vistrel::FastPropertyName("_BlockFloat"), 3.0f, false);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));

    RenderingCommandBuffer* buffer = NewBuffer("Meshes");
    CommandBufferRecorder(*buffer).DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, -1, &block);
    const std::vector<std::string> calls =
        Run(*buffer, {"SetShaderPropertiesCopied", "DrawBuffers", "SetWorldMatrixAndType"});
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls, (std::vector<std::string>{calls[0], "SetShaderPropertiesCopied()", calls[2],
                                                "SetShaderPropertiesCopied()", calls[4]}));
    EXPECT_EQ(CountOp(calls, "SetWorldMatrixAndType"), 1u);
    EXPECT_EQ(CountOp(calls, "DrawBuffers"), 2u);

    // Pass 5 of two: one message for the same text, nothing drawn; a mesh without block draws bare.
    InitializeRepeatingLogMessages();
    ConsoleCapture console;
    RenderingCommandBuffer* bad = NewBuffer("Meshes");
    CommandBufferRecorder record(*bad);
    record.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 5);
    record.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 5);
    record.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 0);
    const std::vector<std::string> badCalls = Run(*bad, {"SetShaderPropertiesCopied", "DrawBuffers"});
    EXPECT_EQ(badCalls.size(), 1u);
    EXPECT_EQ(CountOp(badCalls, "DrawBuffers"), 1u);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer: invalid pass index 5 in DrawMesh"), 1);
    CleanupRepeatingLogMessages();
}

TEST_F(CommandBufferTest, ProceduralDrawsAndTheirMessages)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool instancing = caps.hasInstancing, indirect = caps.hasIndirectDraw;
    caps.hasInstancing = caps.hasIndirectDraw = true;
    Korvo::Material* material = TwoPassMaterial();
    ConsoleCapture console;
    RenderingCommandBuffer* buffer = NewBuffer("Procedural");
    CommandBufferRecorder record(*buffer);
    record.DrawProcedural(Matrix4x4f(), material->GetInstanceID(), 0, kPrimitiveLines, 6, 2);
    record.DrawProceduralIndirect(Matrix4x4f(), material->GetInstanceID(), 1, kPrimitiveTriangles, 5, 16);
    record.DrawProceduralIndirect(Matrix4x4f(), material->GetInstanceID(), 0, kPrimitiveTriangles, 0, 0);
    record.DrawProcedural(Matrix4x4f(), material->GetInstanceID(), 3, kPrimitiveLines, 6, 1);
    record.DrawProceduralIndirect(Matrix4x4f(), material->GetInstanceID(), -3, kPrimitiveTriangles, 5, 0);
    EXPECT_EQ(Run(*buffer, {"DrawNullGeometry", "DrawNullGeometryIndirect"}),
              (std::vector<std::string>{"DrawNullGeometry(3, 6, 2)", "DrawNullGeometryIndirect(0, 5, 16)"}));
    EXPECT_EQ(CountLines(console, "Graphics.DrawProcedural with invalid buffer"), 1);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer: invalid pass index 3 in DrawProcedural"), 1);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer: invalid pass index -3 in DrawProceduralIndirect"), 1);
    caps.hasInstancing = instancing;
    caps.hasIndirectDraw = indirect;
}

// [SECTION] Targets

TEST_F(CommandBufferTest, SetRenderTargetResolvesTexturesBuiltinsAndTemporariesAndIsPutBack)
{
    RenderTexture* target = MakeRT();
    Camera* camera = ProduceObject<Camera>();
    SetCurrentCamera(camera);
    ConsoleCapture console;
    RenderingCommandBuffer* buffer = NewBuffer("Targets");
    CommandBufferRecorder record(*buffer);
    record.SetRenderTarget(CommandBufferRecorder::TextureTarget(target->GetInstanceID()));
    record.SetRenderTarget(CommandBufferRecorder::BuiltinTarget(2)); // the camera has no target: back buffer
    record.SetRenderTarget(CommandBufferRecorder::BuiltinTarget(3));
    record.SetRenderTarget(CommandBufferRecorder::TemporaryTarget(CommandPropertyID("_NeverMade")));
    const std::vector<std::string> calls = Run(*buffer, {"SetRenderTargets"});
    ASSERT_EQ(calls.size(), 3u); // the texture, the back buffer, and the targets put back
    EXPECT_NE(calls[0], calls[1]);
    EXPECT_EQ(calls[1], calls[2]);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(CountLines(console, "CommandBuffer: built-in render texture type 3 not found while executing Targets "
                                  "(SetRenderTarget)"),
              1);
    EXPECT_EQ(CountLines(console, "CommandBuffer: temporary render texture _NeverMade not found while executing "
                                  "Targets (SetRenderTarget)"),
              1);

    // Several targets: one missing name sets none at all, and nothing needs putting back.
    RenderingCommandBuffer* several = NewBuffer("Several");
    CommandBufferRecorder(*several).SetRenderTargets(
        {CommandBufferRecorder::TextureTarget(target->GetInstanceID()),
         CommandBufferRecorder::TemporaryTarget(CommandPropertyID("_Missing"))},
        CommandBufferRecorder::TextureTarget(target->GetInstanceID()));
    EXPECT_TRUE(Run(*several, {"SetRenderTargets"}).empty());
    EXPECT_EQ(CountLines(console, "CommandBuffer: temporary render texture _Missing not found while executing "
                                  "Several (SetRenderTarget color buffer)"),
              1);
    RenderTexture* second = MakeRT();
    RenderingCommandBuffer* both = NewBuffer("Both");
    CommandBufferRecorder(*both).SetRenderTargets({CommandBufferRecorder::TextureTarget(target->GetInstanceID()),
                                                   CommandBufferRecorder::TextureTarget(second->GetInstanceID())},
                                                  CommandBufferRecorder::TextureTarget(target->GetInstanceID()));
    const std::vector<std::string> bothCalls = Run(*both, {"SetRenderTargets"});
    ASSERT_EQ(bothCalls.size(), 2u);
    EXPECT_EQ(std::count(bothCalls[0].begin(), bothCalls[0].end(), ' ') -
                  std::count(bothCalls[1].begin(), bothCalls[1].end(), ' '),
              1); // two colour surfaces, then one
    DestroySingleObject(camera);
}

TEST_F(CommandBufferTest, BlitResolvesSourceAndDestinationAndClearReachesTheDevice)
{
    Korvo::Material* material = TwoPassMaterial();
    RenderTexture* source = MakeRT();
    RenderTexture* destination = MakeRT();
    const int temp = CommandPropertyID("_BlitTemp");
    ConsoleCapture console;
    RenderingCommandBuffer* buffer = NewBuffer("Blits");
    CommandBufferRecorder record(*buffer);
    record.GetTemporaryRT(temp, 32, 32);
    record.Blit(CommandBufferRecorder::TextureTarget(source->GetInstanceID()),
                CommandBufferRecorder::TextureTarget(destination->GetInstanceID()));
    record.Blit(CommandBufferRecorder::TemporaryTarget(temp), CommandBufferRecorder::BuiltinTarget(2),
                material->GetInstanceID(), 1);
    record.Blit(CommandBufferRecorder::TextureTarget(source->GetInstanceID()),
                CommandBufferRecorder::TemporaryTarget(CommandPropertyID("_NoBlitTarget")));
    record.ClearRenderTarget(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 3, 0.5f, 7);
    std::vector<std::string> calls = Run(*buffer, {"Clear", "ImmediateEnd"});
    ASSERT_EQ(buffer->GetTemporaryRTs().size(), 1u);
    // The copy has no copy shader here; the material blit draws its pass 1 into the back buffer.
    EXPECT_EQ(CountLines(console, "Unable to use Blit. Shader is not yet initialized!"), 1);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "ImmediateEnd()");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    calls.erase(calls.begin());
    EXPECT_EQ(CountLines(console, "temporary render texture _NoBlitTarget not found while executing Blits (Blit "
                                  "destination)"),
              1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].compare(0, 8, "Clear(3,"), 0) << calls[0];
}

// [SECTION] Temporary textures and globals

TEST_F(CommandBufferTest, TemporaryTexturesAreHeldByNameUntilReleased)
{
    const int a = CommandPropertyID("_TempA"), b = CommandPropertyID("_TempB"), c = CommandPropertyID("_TempC");
    RenderBufferManager& pool = GetRenderBufferManager();
    const size_t takenBefore = pool.GetTakenCount();
    RenderingCommandBuffer* buffer = NewBuffer("Temps");
    CommandBufferRecorder record(*buffer);
    record.ReleaseTemporaryRT(c); // never obtained: nothing
    record.GetTemporaryRT(a, 16, 16, 0, 0, 0);
    record.GetTemporaryRT(b, 32, 32);
    record.GetTemporaryRT(c, 8, 8);
    record.ReleaseTemporaryRT(a); // the last entry takes its place
    Run(*buffer, {});
    ASSERT_EQ(buffer->GetTemporaryRTs().size(), 2u);
    EXPECT_EQ(buffer->GetTemporaryRTs()[0].nameID, c);
    EXPECT_EQ(buffer->GetTemporaryRTs()[1].nameID, b);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore + 2);
    RenderTexture* held = buffer->GetTemporaryRTs()[1].texture;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetWidth(), 32);
    EXPECT_EQ(held->GetSettings().m_FilterMode, 1);
    // The texture property under the name is set in the pass context.
    EXPECT_GE(CommandSheetOffset(context.properties, "_TempB", ShaderPropertySheet::kTexture), 0);

    buffer->ReleaseTempRTs();
    EXPECT_TRUE(buffer->GetTemporaryRTs().empty());
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
}

TEST_F(CommandBufferTest, GlobalsShadowSamplingAndPluginEvents)
{
    const int f = CommandPropertyID("_CmdFloat"), v = CommandPropertyID("_CmdVector"), m = CommandPropertyID("_CmdMatrix"),
              t = CommandPropertyID("_CmdTexture");
    RenderTexture* plain = MakeRT();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    const bool depthFilter = caps.hasDepthTextureFilter, halfFilter = caps.hasHalfFloatFilter,
               floatFilter = caps.hasFloatFilter;
    caps.hasDepthTextureFilter = caps.hasHalfFloatFilter = caps.hasFloatFilter = true;
    RenderTexture* shadowMap = MakeRT(64, kRTFormatShadowMap);
    ASSERT_EQ(shadowMap->GetColorFormat(), kRTFormatShadowMap);
    shadowMap->SetFilterMode(2);
    ASSERT_EQ(shadowMap->GetSettings().m_FilterMode, 2);
    s_CommandShadowMap = shadowMap;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(4, 5, 6));
    const uint32_t callback = RegisterRenderingPluginCallback(&CommandPluginEvent);
    EXPECT_EQ(RegisterRenderingPluginCallback(&CommandPluginEvent), callback);

    ConsoleCapture console;
    RenderingCommandBuffer* buffer = NewBuffer("Globals");
    CommandBufferRecorder record(*buffer);
    record.SetGlobalFloat(f, 1.5f);
    record.SetGlobalVector(v, Vector4f(1, 2, 3, 4));
    record.SetGlobalMatrix(m, matrix);
    record.SetGlobalTexture(t, CommandBufferRecorder::TextureTarget(plain->GetInstanceID()));
    record.SetShadowSamplingMode(CommandBufferRecorder::TextureTarget(plain->GetInstanceID()), 1); // not a shadow map
    record.SetShadowSamplingMode(CommandBufferRecorder::TextureTarget(shadowMap->GetInstanceID()), 1);
    record.IssuePluginEvent(callback, 40);
    record.IssuePluginEvent(callback + 1000, 2); // never registered
    EXPECT_EQ(Run(*buffer, {"InsertCustomMarkerCallback"}), (std::vector<std::string>{"InsertCustomMarkerCallback(40)"}));
    EXPECT_EQ(s_CommandPluginEvents, 40);
    EXPECT_TRUE(s_CommandFlagSeen);
    EXPECT_FALSE(context.executingCommandBuffer);
    // While the buffer ran: sampling mode 1 with point filtering; afterwards mode 0 and the old filter.
    EXPECT_EQ(s_CommandShadowModeSeen, 1);
    EXPECT_EQ(s_CommandShadowFilterSeen, 0);
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 0);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(plain->GetShadowSamplingMode(), 2);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer: unknown plug-in callback"), 1);

    const ShaderPropertySheet& sheet = context.properties;
    ASSERT_NE(CommandSheetFloat(sheet, "_CmdFloat"), nullptr);
    EXPECT_EQ(*CommandSheetFloat(sheet, "_CmdFloat"), 1.5f);
    const int vector = CommandSheetOffset(sheet, "_CmdVector", ShaderPropertySheet::kVector);
    ASSERT_GE(vector, 0);
    EXPECT_EQ(*sheet.GetVectorAt(vector), Vector4f(1, 2, 3, 4));
    const int matrixAt = CommandSheetOffset(sheet, "_CmdMatrix", ShaderPropertySheet::kMatrix);
    ASSERT_GE(matrixAt, 0);
    EXPECT_EQ(sheet.GetMatrixAt(matrixAt)[12], 4.0f);
    EXPECT_GE(CommandSheetOffset(sheet, "_CmdTexture", ShaderPropertySheet::kTexture), 0);
    caps.hasDepthTextureFilter = depthFilter;
    caps.hasHalfFloatFilter = halfFilter;
    caps.hasFloatFilter = floatFilter;
    (void)f, (void)v, (void)m, (void)t;
}

// [SECTION] Stops and restoration

TEST_F(CommandBufferTest, UnknownOrTruncatedCommandsStopOnlyTheirBufferAndStateIsPutBack)
{
    RenderTexture* target = MakeRT();
    GfxDevice& gfx = GetGfxDevice();
    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(0, 0, -5));
    projection.SetScale(Vector3f(2, 2, 1));
    gfx.SetViewMatrix(view);
    gfx.SetProjectionMatrix(projection);
    const int f = CommandPropertyID("_StopFloat"), g = CommandPropertyID("_AfterStop");

    ConsoleCapture console;
    RenderingCommandBuffer* first = NewBuffer("First");
    CommandBufferRecorder record(*first);
    record.SetRenderTarget(CommandBufferRecorder::TextureTarget(target->GetInstanceID()));
    record.SetGlobalFloat(f, 1.0f);
    record.Word(99);
    record.SetGlobalFloat(g, 2.0f); // never reached
    RenderingCommandBuffer* truncated = NewBuffer("Truncated");
    CommandBufferRecorder(*truncated).Word(kRenderCommandSetGlobalMatrix); // a kind without its record
    RenderingCommandBuffer* partial = NewBuffer("Partial");
    CommandBufferRecorder(*partial).SetGlobalFloat(CommandPropertyID("_PartialFloat"), 4.0f);
    partial->GetStream().push_back(9); // two bytes of a next kind word
    partial->GetStream().push_back(0);
    RenderingCommandBuffer* second = NewBuffer("Second");
    CommandBufferRecorder(*second).SetGlobalFloat(CommandPropertyID("_SecondFloat"), 3.0f);

    RenderEventsContext events(kRenderCameraEventCount);
    for (RenderingCommandBuffer* b : {first, truncated, partial, second})
        events.AddCommandBuffer(kRenderCameraEventBeforeSkybox, b);
    device->Log().Clear();
    events.ExecuteCommandBuffers(kRenderCameraEventBeforeSkybox, context);
    const std::vector<std::string> targets = device->Log().Filter({"SetRenderTargets"}).Lines();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(CountLines(console, "Unknown RenderingCommandBuffer command: 99 (previous command: 10) in First"), 1);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer command 12 (previous command: 16) runs past the end of the "
                                  "stream in Truncated"),
              1);
    EXPECT_EQ(CountLines(console, "RenderingCommandBuffer command -1 (previous command: 10) runs past the end of the "
                                  "stream in Partial"),
              1);
    EXPECT_NE(CommandSheetFloat(context.properties, "_PartialFloat"), nullptr);
    EXPECT_NE(CommandSheetFloat(context.properties, "_StopFloat"), nullptr);
    EXPECT_EQ(CommandSheetFloat(context.properties, "_AfterStop"), nullptr);
    EXPECT_NE(CommandSheetFloat(context.properties, "_SecondFloat"), nullptr);
    EXPECT_FALSE(context.executingCommandBuffer);
    EXPECT_TRUE(std::equal(view.m_Data, view.m_Data + 16, gfx.GetViewMatrix().m_Data));
    EXPECT_TRUE(std::equal(projection.m_Data, projection.m_Data + 16, gfx.GetProjectionMatrix().m_Data));
    events.RemoveAllCommandBuffers();

    // A property block running past the stream's end stops the buffer before the draw.
    RenderingCommandBuffer* block = NewBuffer("Block");
    CommandBufferRecorder(*block).DrawProcedural(Matrix4x4f(), TwoPassMaterial()->GetInstanceID(), 0, 0, 3, 1);
    RenderCommandRecords::DrawProcedural r{};
    std::memcpy(&r, block->GetStream().data() + 4, sizeof(r));
    r.propertyBlockSize = 4096;
    std::memcpy(block->GetStream().data() + 4, &r, sizeof(r));
    EXPECT_TRUE(Run(*block, {"DrawNullGeometry"}).empty());
    EXPECT_EQ(CountLines(console, "runs past the end of the stream in Block"), 1);
    (void)f, (void)g;
}
} // namespace RenderingApiTests
