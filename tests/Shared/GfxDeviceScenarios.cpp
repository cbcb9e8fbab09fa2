#include "tests/Shared/GfxDeviceScenarios.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// [SECTION] Helpers
// Makes the device current while a scenario needs code that reaches it through GetGfxDevice.
class ScenarioCurrentDevice
{
public:
    explicit ScenarioCurrentDevice(GfxDevice& device) : m_Previous(GetUncheckedGfxDevice()) { SetGfxDevice(&device); }
    ~ScenarioCurrentDevice() { SetGfxDevice(m_Previous); }

private:
    GfxDevice* m_Previous;
};

// Geometry jobs run on the job queue; a scenario that needs one brings it when none exists.
class ScenarioJobQueue
{
public:
    ScenarioJobQueue() : m_Created(!JobQueueCreated())
    {
        if (m_Created)
            CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    }
    ~ScenarioJobQueue()
    {
        if (m_Created)
            DestroyJobQueue();
    }

private:
    bool m_Created;
};

Matrix4x4f ScenarioMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = seed + float(i) * 0.25f;
    return m;
}

GfxBlendState ScenarioBlend(uint32_t mask, uint8_t source, uint8_t destination)
{
    GfxBlendState d;
    std::memset(&d, 0, sizeof(d));
    d.colorWriteMask = mask;
    d.sourceBlend = d.sourceBlendAlpha = source;
    d.destinationBlend = d.destinationBlendAlpha = destination;
    return d;
}

GfxDepthState ScenarioDepth(bool write, uint8_t compare)
{
    GfxDepthState d;
    std::memset(&d, 0, sizeof(d));
    d.writeDepth = write;
    d.compareFunction = compare;
    return d;
}

GfxStencilState ScenarioStencil(uint8_t readMask)
{
    GfxStencilState d;
    std::memset(&d, 0, sizeof(d));
    d.enabled = true;
    d.readMask = readMask;
    d.writeMask = 0xFF;
    d.front = {3, 2, 1, 0};
    d.back = {8, 0, 0, 1};
    return d;
}

GfxRasterState ScenarioRaster(int cull, int bias, float slope)
{
    GfxRasterState d;
    std::memset(&d, 0, sizeof(d));
    d.cullMode = cull;
    d.depthBiasUnits = bias;
    d.slopeDepthBias = slope;
    return d;
}

ChannelAssigns ScenarioPositionAssigns()
{
    ChannelAssigns a;
    a.Bind(kShaderChannelVertex, kVertexCompVertex);
    return a;
}

// Position (float3) in stream 0, colour (4 bytes) in stream 1.
VertexChannelsInfo ScenarioLayout(uint8_t colorStream)
{
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {colorStream, 0, kChannelFormatColor, 4};
    return layout;
}

std::vector<uint8_t> ScenarioBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// A colour and a depth surface of the given size.
struct ScenarioTargets
{
    ScenarioTargets(GfxDevice& device, int width, int height) : m_Device(device)
    {
        color = device.CreateRenderColorSurface(0, width, height, 1, 1, kTexDim2D, 0, 0);
        depth = device.CreateRenderDepthSurface(0, width, height, 1, kTexDim2D, kDepthFormat24, 0);
    }
    ~ScenarioTargets()
    {
        RenderSurfaceHandle c(color), d(depth);
        m_Device.DestroyRenderSurface(c);
        m_Device.DestroyRenderSurface(d);
    }
    GfxRenderTargetSetup Setup() const
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(color);
        setup.depth = RenderSurfaceHandle(depth);
        setup.colorCount = 1;
        return setup;
    }

    GfxDevice& m_Device;
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
};

void ScenarioBackBufferTargets(GfxDevice& device)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
}

// A vertex and an index buffer holding a triangle and its colours, drawn once.
void ScenarioDrawTriangle(GfxDevice& device)
{
    GfxBuffer* positions = device.CreateVertexBuffer();
    GfxBuffer* colors = device.CreateVertexBuffer();
    GfxBuffer* indices = device.CreateIndexBuffer();
    const std::vector<uint8_t> p = ScenarioBytes(36, 1), c = ScenarioBytes(12, 9);
    const uint16_t triangle[3] = {0, 1, 2};
    device.UpdateBuffer(positions, kGfxBufferModeImmutable, kGfxBufferLabelDefault, p.size(), p.data(), 0);
    device.UpdateBuffer(colors, kGfxBufferModeDynamic, kGfxBufferLabelDefault, c.size(), c.data(), 0);
    device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(triangle), triangle, 0);
    VertexStreamSource streams[2];
    streams[0].buffer = positions;
    streams[0].stride = 12;
    streams[1].buffer = colors;
    streams[1].stride = 4;
    DrawBuffersRange range;
    range.indexCount = 3;
    range.vertexCount = 3;
    VertexDeclaration* declaration = device.GetVertexDeclaration(ScenarioLayout(1));
    device.BeforeDrawCall();
    device.DrawBuffers(indices, streams, 2, &range, 1, declaration, ScenarioPositionAssigns());
    device.AfterDrawCall();
    device.DeleteBuffer(indices);
    device.DeleteBuffer(colors);
    device.DeleteBuffer(positions);
}

// [SECTION] State objects and fixed-function flags
void ScenarioBlendStates(GfxDevice& device)
{
    device.SetBlendState(device.CreateBlendState(ScenarioBlend(15, 1, 0)));
    device.SetBlendState(device.CreateBlendState(ScenarioBlend(5, 1, 0)));
    device.SetBlendState(device.CreateBlendState(ScenarioBlend(15, 5, 10)));
    GfxBlendState alphaToMask = ScenarioBlend(15, 1, 0);
    alphaToMask.alphaToMask = true;
    device.SetBlendState(device.CreateBlendState(alphaToMask));
    device.SetBlendState(device.CreateBlendState(ScenarioBlend(15, 5, 10)));
}

void ScenarioDepthStates(GfxDevice& device)
{
    for (int compare : {4, 2, 8, 0})
        device.SetDepthState(device.CreateDepthState(ScenarioDepth(compare != 8, uint8_t(compare))));
    device.SetDepthState(device.CreateDepthState(ScenarioDepth(true, 4)));
}

void ScenarioStencilStates(GfxDevice& device)
{
    DeviceStencilState* first = device.CreateStencilState(ScenarioStencil(0xFF));
    DeviceStencilState* second = device.CreateStencilState(ScenarioStencil(0x0F));
    device.SetStencilState(first, 1);
    device.SetStencilState(device.CreateStencilState(ScenarioStencil(0xFF)), 2);
    device.SetStencilState(second, 3);
    device.SetStencilRefWhenStencilWasSkipped(7);
}

void ScenarioRasterStates(GfxDevice& device)
{
    device.SetRasterState(device.CreateRasterState(ScenarioRaster(2, 0, 0.0f)));
    device.SetRasterState(device.CreateRasterState(ScenarioRaster(2, 0, 0.5f)));
    device.SetRasterState(device.CreateRasterState(ScenarioRaster(1, 3, 0.0f)));
    device.SetRasterState(device.CreateRasterState(ScenarioRaster(0, 0, 0.0f)));
    device.SetRasterState(device.CreateRasterState(ScenarioRaster(2, 0, 0.5f)));
}

void ScenarioRenderFlags(GfxDevice& device)
{
    device.SetSRGBWrite(true);
    (void)device.GetSRGBWrite();
    device.SetWireframe(true);
    (void)device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(kCullFront);
    device.SetBackfaceMode(true);
    device.SetGlobalDepthBias(1.5f, 2.0f);
    device.SetSRGBWrite(false);
}

void ScenarioInvertProjection(GfxDevice& device)
{
    device.SetProjectionMatrix(ScenarioMatrix(1.0f));
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    device.SetProjectionMatrix(ScenarioMatrix(2.0f));
    device.SetInvertProjectionMatrix(false);
}

// [SECTION] Matrices, viewport and scissor
void ScenarioMatrices(GfxDevice& device)
{
    device.SetViewMatrix(ScenarioMatrix(3.0f));
    device.SetWorldMatrix(ScenarioMatrix(-1.0f));
    device.SetProjectionMatrix(ScenarioMatrix(0.5f));
    (void)device.GetWorldViewMatrix();
    (void)device.GetWorldMatrix();
    (void)device.GetViewMatrix();
    (void)device.GetProjectionMatrix();
    (void)device.GetDeviceProjectionMatrix();
    Matrix4x4f converted = ScenarioMatrix(4.0f);
    device.CalculateDeviceProjectionMatrix(converted, false, true);
    device.SetWorldMatrix(converted);
}

void ScenarioWorldMatrixAndType(GfxDevice& device)
{
    device.SetWorldMatrixAndType(ScenarioMatrix(2.0f), kTransformOddNegativeScale | kTransformUniformScale);
    device.SetWorldMatrixAndType(ScenarioMatrix(5.0f), kTransformNonUniformScale);
    device.SetLODFade(0.3f);
    device.SetLODFade(1.0f);
}

void ScenarioViewportAndScissor(GfxDevice& device)
{
    device.SetViewport(RectInt(0, 0, 320, 240));
    (void)device.GetViewport();
    (void)device.IsScissorEnabled();
    device.SetScissorRect(RectInt(8, 8, 100, 50));
    (void)device.IsScissorEnabled();
    (void)device.GetScissorRect();
    device.DisableScissor();
    device.SetViewport(RectInt(10, 20, 30, 40));
}

void ScenarioInvalidate(GfxDevice& device)
{
    device.SetMaxBufferedFrames(2);
    device.SetViewMatrix(ScenarioMatrix(1.0f));
    device.InvalidateState();
    device.BeforePluginRender();
    device.AfterPluginRender();
    device.SetMaxBufferedFrames(1);
}

// [SECTION] Targets and surfaces
void ScenarioRenderTargets(GfxDevice& device)
{
    ScenarioTargets targets(device, 64, 32);
    device.SetRenderTargets(targets.Setup());
    (void)device.GetActiveRenderColorSurface(0);
    (void)device.GetActiveRenderDepthSurface();
    (void)device.GetActiveRenderTargetCount();
    (void)device.GetActiveRenderSurfaceWidth();
    (void)device.GetActiveRenderSurfaceHeight();
    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.RenderTargetBarrier();
    ScenarioBackBufferTargets(device);
}

void ScenarioMultipleTargets(GfxDevice& device)
{
    ScenarioTargets first(device, 16, 16), second(device, 16, 16);
    GfxRenderTargetSetup setup = first.Setup();
    setup.color[1] = RenderSurfaceHandle(second.color);
    setup.colorCount = 2;
    setup.mipLevel = 1;
    setup.cubemapFace = CubemapFace(2);
    setup.flags = 5;
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    ScenarioBackBufferTargets(device);
}

void ScenarioResolveAndDiscard(GfxDevice& device)
{
    ScenarioTargets source(device, 32, 32), destination(device, 32, 32);
    device.SetRenderTargets(source.Setup());
    device.Clear(3, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device.ResolveColorSurface(RenderSurfaceHandle(source.color), RenderSurfaceHandle(destination.color));
    device.ResolveDepthIntoTexture(RenderSurfaceHandle(source.color), RenderSurfaceHandle(source.depth));
    device.IgnoreNextUnresolveOnCurrentRenderTarget();
    device.IgnoreNextUnresolveOnRS(RenderSurfaceHandle(source.depth));
    RenderSurfaceHandle discard(destination.color);
    device.DiscardContents(discard);
    device.GrabIntoRenderTexture(RenderSurfaceHandle(destination.color), RenderSurfaceHandle(), 0, 0, 32, 32);
    ScenarioBackBufferTargets(device);
}

void ScenarioSurfacePlatform(GfxDevice& device)
{
    (void)device.RenderSurfaceStructMemorySize(true);
    (void)device.RenderSurfaceStructMemorySize(false);
    (void)device.IsRenderTargetConfigValid(128, 128, 0, kDepthFormat24);
    RenderSurfaceBase* color = device.AllocRenderSurface(true);
    color->width = color->height = 8;
    color->dim = kTexDim2D;
    (void)device.CreateColorRenderSurfacePlatform(color, 0);
    RenderSurfaceBase* depth = device.AllocRenderSurface(false);
    depth->width = depth->height = 8;
    (void)device.CreateDepthRenderSurfacePlatform(depth, kDepthFormat16);
    RenderSurfaceBase* copy = device.AllocRenderSurface(true);
    device.CopyRenderSurfaceDesc(copy, color);
    device.SetSurfaceFlags(RenderSurfaceHandle(copy), 3, 1);
    device.SetRenderSurfaceName(copy, "scenario copy");
    for (RenderSurfaceBase* surface : {copy, depth, color})
    {
        device.DestroyRenderSurfacePlatform(surface);
        device.DeallocRenderSurface(surface);
    }
}

void ScenarioBackBuffer(GfxDevice& device)
{
    ScenarioTargets targets(device, 48, 24);
    const RenderSurfaceHandle color = device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = device.GetBackBufferDepthSurface();
    device.SetBackBufferColorDepthSurface(targets.color, targets.depth);
    ScenarioBackBufferTargets(device);
    device.SetSurfaceFlags(color, 0, 0);
    device.SetSurfaceFlags(depth, 0, 0);
}

// [SECTION] Buffers, declarations and drawing
void ScenarioBuffers(GfxDevice& device)
{
    GfxBuffer* vertices = device.CreateVertexBuffer();
    GfxBuffer* indices = device.CreateIndexBuffer();
    const std::vector<uint8_t> bytes = ScenarioBytes(48, 3);
    device.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
    device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelInternal, 12, nullptr, 0);
    device.SetBufferName(vertices, "scenario vertices");
    if (void* mapped = device.BeginBufferWrite(vertices, 0, 0))
        std::memset(mapped, 0x5A, 16);
    device.EndBufferWrite(vertices, 16);
    if (void* mapped = device.BeginBufferWrite(indices, 4, 8))
        std::memset(mapped, 0x11, 8);
    device.EndBufferWrite(indices, 0);
    device.DeleteBuffer(indices);
    device.DeleteBuffer(vertices);
}

void ScenarioDeclarationsAndDraws(GfxDevice& device)
{
    VertexDeclaration* first = device.GetVertexDeclaration(ScenarioLayout(1));
    VertexDeclaration* again = device.GetVertexDeclaration(ScenarioLayout(1));
    VertexDeclaration* other = device.GetVertexDeclaration(ScenarioLayout(0));
    (void)first;
    (void)again;
    (void)other;
    ScenarioDrawTriangle(device);
    ScenarioDrawTriangle(device);
}

void ScenarioNullGeometry(GfxDevice& device)
{
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    device.DrawNullGeometry(kPrimitivePoints, 64, 4);
    device.DrawNullGeometryIndirect(kPrimitiveLines, 5, 16);
}

// [SECTION] Programs, properties and textures
// Binds the variants as the engine's pass code does: a threadable device gets the prepared
// values, any other device the variants and sheets.
void ScenarioApplyPrograms(GfxDevice& device, Vistrel::SubProgram** variants, const ShaderPropertySheet* local,
                           const ShaderPropertySheet* global)
{
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        dynamic_array<unsigned char> buffer;
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        const unsigned char* values[kShaderTypeCount];
        GraphicsHelper::PrepareShaderParameterBuffer(buffer, programs, params, values, variants, local, global);
        threadable->SetShadersThreadable(programs, params, values);
    }
    else
        device.SetShadersMainThread(variants, local, global);
}

void ScenarioShaderPrograms(GfxDevice& device)
{
    ScenarioCurrentDevice current(device);
    Vistrel::SubProgram* vertex = CreateScenarioSubProgram("scenario vertex", "_ScenarioTint");
    Vistrel::SubProgram* fragment = CreateScenarioSubProgram("scenario fragment", "_ScenarioColor");
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetVector(Vistrel::FastPropertyName("_ScenarioTint"), Vector4f(1, 2, 3, 4), false);
    global.SetVector(Vistrel::FastPropertyName("_ScenarioColor"), Vector4f(0.5f, 0.25f, 0, 1), false);
    Vistrel::SubProgram* variants[kShaderTypeCount] = {vertex, fragment};
    ScenarioApplyPrograms(device, variants, &local, &global);
    (void)device.IsShaderActive(kShaderVertex);
    (void)device.IsShaderActive(kShaderFragment);
    Vistrel::SubProgram* vertexOnly[kShaderTypeCount] = {vertex};
    ScenarioApplyPrograms(device, vertexOnly, &local, &global);
    vertex->DestroyGpuProgram();
    fragment->DestroyGpuProgram();
    device.DestroySubProgram(vertex);
    device.DestroySubProgram(fragment);
}

void ScenarioGpuPrograms(GfxDevice& device)
{
    dynamic_array<unsigned char> source;
    const char text[] = "scenario program";
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(text);
    source.assign(begin, begin + sizeof(text));
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(1, source, output);
    if (program)
        device.SetGpuProgramName(program, "scenario program");
    device.SetConstantBufferInfo(3, 64);
    device.DestroyGpuProgram(program);
}

// A shared sheet is held by reference: a device that performs the call later keeps it alive with
// its own reference, so it lives on the heap, not in the caller's frame.
void ScenarioShaderProperties(GfxDevice& device)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
    sheet->SetFloat(Vistrel::FastPropertyName("_ScenarioFloat"), 2.0f, false);
    device.SetShaderPropertiesCopied(*sheet);
    device.SetShaderPropertiesShared(*sheet);
    sheet->Release();
}

void ScenarioTextureBindings(GfxDevice& device)
{
    const GfxTextureParam textures[2] = {{0, 0, 41}, {1, 3, 42}};
    device.SetTextures(kShaderFragment, 2, textures);
    device.SetTextures(kShaderVertex, 0, nullptr);
    device.SetTextureParams(41, kTexDim2D, 1, 0, 4, -0.5f, true, 0, 0);
    device.SetTextureParams(42, kTexDimCUBE, 2, 1, 1, 0.0f, false, 1, 1);
}

void ScenarioTextureUploads(GfxDevice& device)
{
    const std::vector<uint8_t> pixels = ScenarioBytes(4 * 4 * 4 * 6, 17);
    device.UploadTexture2D(51, kTexDim2D, pixels.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    device.UploadTextureSubData2D(51, pixels.data(), 16, 0, 1, 1, 2, 2, kTexFormatRGBA32, 0);
    device.UploadTextureCube(52, pixels.data(), int(pixels.size()), 64, 4, kTexFormatRGBA32, 1, 0, 0);
    device.UploadTexture3D(53, pixels.data(), 128, 4, 4, 2, kTexFormatRGBA32, 1, 0);
    device.SetTextureName(51, "scenario texture");
    device.DeleteTexture(53);
    device.DeleteTexture(52);
    device.DeleteTexture(51);
}

void ScenarioTextureIdsAndNatives(GfxDevice& device)
{
    const TextureID created = device.CreateTextureID();
    device.FreeTextureID(created);
    device.RegisterNativeTexture(61, 0x1000, kTexDim2D);
    (void)device.GetNativeTexturePointer(61);
    device.UnregisterNativeTexture(61);
    const std::pair<int, int> tiles = device.CreateSparseTexture(62, 256, 256, kTexFormatRGBA32, 1, 0);
    (void)tiles;
    const std::vector<uint8_t> tile = ScenarioBytes(64, 2);
    device.UploadSparseTextureTile(62, 0, 0, 0, tile.data(), int(tile.size()), 16);
    device.DeleteTexture(62);
}

// [SECTION] Batching, immediate mode, geometry jobs, skinning
void ScenarioStaticBatchStats(GfxDevice& device)
{
    device.AddStaticBatchStats(12, 36, 3);
    device.AddBatchingStats(4, 12, 2);
    device.AddSetPassStat();
    device.AddSetPassStat();
}

void ScenarioDynamicBatching(GfxDevice& device)
{
    // Read by reference when the commands are replayed, possibly after the scenario returned.
    static const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    VertexBufferData vertices;
    vertices.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    vertices.streams[0].channelMask = 1u << kShaderChannelVertex;
    vertices.streams[0].stride = 12;
    vertices.buffer = const_cast<float*>(positions);
    vertices.bufferSize = uint32_t(sizeof(positions));
    vertices.vertexCount = 4;
    static const unsigned short indices[6] = {0, 1, 2, 2, 1, 3};
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    device.BeginDynamicBatching(ScenarioPositionAssigns(), 1, 12, declaration, 8, 12, kPrimitiveTriangles);
    device.DynamicBatchMesh(ScenarioMatrix(1.0f), vertices, 0, 4, indices, 6, 0);
    device.DynamicBatchMesh(ScenarioMatrix(2.0f), vertices, 0, 4, indices, 6, 0);
    device.EndDynamicBatching(kTransformNoScale);
}

void ScenarioImmediate(GfxDevice& device)
{
    const ChannelAssigns assigns = ScenarioPositionAssigns();
    device.ImmediateBegin(kPrimitiveTriangles, &assigns);
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateNormal(0, 0, 1);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateTexCoord(1, 0.5f, 0.5f, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateEnd();
}

void ScenarioImmediateShapes(GfxDevice& device)
{
    device.ImmediateShape(0, 0, 0, 1.0f, GfxDevice::kShapeCube);
    device.ImmediateShape(1, 2, 3, 0.5f, GfxDevice::kShapeDodecahedron);
}

// Writes 1, 2, 3 ... into as many vertex bytes and 200 + i into as many index bytes as the job's
// counts say (bytes in the mapped form, at most that many in the dynamic form).
void ScenarioFillGeometry(GeometryJobData* data)
{
    if (data->vertexData)
        for (uint32_t i = 0; i < data->vertexCount; ++i)
            static_cast<uint8_t*>(data->vertexData)[i] = uint8_t(i + 1);
    if (data->indexData)
        for (uint32_t i = 0; i < data->indexCount; ++i)
            static_cast<uint8_t*>(data->indexData)[i] = uint8_t(200 + i);
}

void ScenarioGeometryJobs(GfxDevice& device)
{
    ScenarioJobQueue queue;
    GfxBuffer* vertices = device.CreateVertexBuffer();
    GfxBuffer* indices = device.CreateIndexBuffer();
    device.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, nullptr, 0);
    device.UpdateBuffer(indices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 12, nullptr, 0);
    GeometryJobData data = {};
    GeometryJobInstruction instruction = {};
    instruction.fence = device.CreateGeometryJobFence();
    instruction.data = &data;
    instruction.vertexBuffer = vertices;
    instruction.vertexSize = 32;
    instruction.indexBuffer = indices;
    instruction.indexSize = 12;
    device.ScheduleGeometryJobsInternal(&ScenarioFillGeometry, &instruction, 1);
    device.PutGeometryJobFence(instruction.fence);
    device.EndGeometryJobFrame();
    device.DeleteBuffer(indices);
    device.DeleteBuffer(vertices);
    // The job data and the queue live on this stack; a render thread runs the jobs later.
    device.FinishRendering();
}

void ScenarioDynamicGeometryJobs(GfxDevice& device)
{
    ScenarioJobQueue queue;
    GeometryJobData data[2] = {};
    GeometryJobInstruction instructions[2] = {};
    const UniqueSmallID fence = device.CreateGeometryJobFence();
    for (int i = 0; i < 2; ++i)
    {
        instructions[i].fence = fence;
        instructions[i].data = &data[i];
        instructions[i].vertexStride = 12;
        instructions[i].vertexCount = 3;
        instructions[i].indexCount = 3;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&ScenarioFillGeometry, instructions, 2, kPrimitiveTriangles, &chunk);
    device.PutGeometryJobFence(fence);
    device.EndGeometryJobFrame();
    device.FinishRendering();
}

// Chunks of the device's dynamic buffer: one drawn whole, one drawn in two parts. (A chunk that is
// dropped at its release never reaches a real buffer behind the stream, so it is left out here.)
void ScenarioDynamicVertexBuffer(GfxDevice& device)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const ChannelAssigns assigns = ScenarioPositionAssigns();
    DynamicVBOChunkHandle whole;
    if (vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &whole))
    {
        const std::vector<uint8_t> vertices = ScenarioBytes(48, 3);
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(whole.vbPtr, vertices.data(), vertices.size());
        std::memcpy(whole.ibPtr, indices, sizeof indices);
    }
    vbo.ReleaseChunk(whole, 4, 6);
    vbo.DrawChunk(whole, assigns, 1, declaration, nullptr, 0);

    DynamicVBOChunkHandle parts;
    if (vbo.GetChunk(12, 6, 0, kPrimitiveTriangles, &parts))
    {
        const std::vector<uint8_t> vertices = ScenarioBytes(72, 11);
        std::memcpy(parts.vbPtr, vertices.data(), vertices.size());
    }
    vbo.ReleaseChunk(parts, 6, 0);
    const DynamicVBO::DrawParams halves[2] = {{12, 0, 3, 0, 0}, {12, 36, 3, 0, 0}};
    vbo.DrawChunk(parts, assigns, 1, declaration, halves, 2);

}

// A program of type 1 whose values come from the global sheet (a vector and a float) and the
// built-in time vector.
Vistrel::SubProgram* CreateScenarioListProgram()
{
    static const char text[] = "scenario list program";
    dynamic_array<unsigned char> bytes;
    bytes.assign(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + 21);
    Vistrel::SubProgram* program = new Vistrel::SubProgram(1, bytes, nullptr);
    GpuProgramParameters& params = program->GetParameters();
    params.AddVectorParam(0, kShaderParamFloat, 4, "_ScenarioListColor", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 1, "_ScenarioListScale", -1, nullptr);
    params.AddVectorParam(2, kShaderParamFloat, 4, "_Time", -1, nullptr);
    program->EnsureCompiled();
    return program;
}

void ScenarioListSheet(ShaderPropertySheet& sheet, float seed)
{
    sheet.SetVector(Vistrel::FastPropertyName("_ScenarioListColor"), Vector4f(seed, 0.5f, 0.25f, 1), false);
    sheet.SetFloat(Vistrel::FastPropertyName("_ScenarioListScale"), seed * 2.0f, false);
}

// A pass set-up recorded once and called with three global sheets while the built-in time
// changes, each call followed by a draw; the list calls another list of state changes. A device
// that does not record performs the same commands each time.
void ScenarioDisplayLists(GfxDevice& device)
{
    ScenarioCurrentDevice current(device);
    Vistrel::SubProgram* program = CreateScenarioListProgram();
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, program};
    ShaderPropertySheet local(kMemShader);
    ShaderPropertySheet sheets[3] = {ShaderPropertySheet(kMemShader), ShaderPropertySheet(kMemShader),
                                     ShaderPropertySheet(kMemShader)};
    for (int i = 0; i < 3; ++i)
        ScenarioListSheet(sheets[i], float(i + 1));
    const DeviceBlendState* blend = device.CreateBlendState(ScenarioBlend(7, 5, 6));
    auto inner = [&] {
        device.SetViewport(RectInt(1, 2, 30, 40));
        device.SetBlendState(blend);
    };
    auto setUp = [&](const ShaderPropertySheet& global) {
        device.SetScissorRect(RectInt(0, 0, 16, 16));
        ScenarioApplyPrograms(device, variants, &local, &global);
    };
    auto time = [&](int call) { device.m_BuiltinParamValues.vectors[70] = Vector4f(0.5f * float(call), 1, 2, 3); };

    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&device);
    time(0);
    if (client)
    {
        GfxDisplayList* innerList = nullptr;
        GfxDisplayList* list = nullptr;
        client->BeginRecording();
        inner();
        (void)client->EndRecording(&innerList, sheets[0]);
        client->BeginRecording();
        if (innerList)
            innerList->Call(sheets[0]);
        setUp(sheets[0]);
        (void)client->EndRecording(&list, sheets[0]);
        ScenarioDrawTriangle(device);
        for (int call = 1; call < 3; ++call)
        {
            time(call);
            if (list)
                list->Call(sheets[call]);
            ScenarioDrawTriangle(device);
        }
        if (list)
            list->Release(kMemGfxDevice);
        if (innerList)
            innerList->Release(kMemGfxDevice);
    }
    else
    {
        // The inner list took effect once when its recording ended.
        inner();
        for (int call = 0; call < 3; ++call)
        {
            time(call);
            inner();
            setUp(sheets[call]);
            ScenarioDrawTriangle(device);
        }
    }
    program->DestroyGpuProgram();
    device.DestroySubProgram(program);
}

void ScenarioSkinning(GfxDevice& device)
{
    GfxBuffer* source = device.CreateVertexBuffer();
    GfxBuffer* weights = device.CreateVertexBuffer();
    GfxBuffer* destination = device.CreateVertexBuffer();
    GPUSkinPoseBuffer* poses = device.CreateGPUSkinPoseBuffer();
    const Matrix4x4f bones[2] = {ScenarioMatrix(1.0f), ScenarioMatrix(2.0f)};
    device.UpdateSkinPoseBuffer(poses, bones, 2);
    VertexStreamSource stream;
    stream.buffer = source;
    stream.stride = 12;
    device.SkinOnGPU(stream, weights, poses, destination, 3, 2, 1, true);
    device.DeleteGPUSkinPoseBuffer(poses);
    device.DeleteBuffer(destination);
    device.DeleteBuffer(weights);
    device.DeleteBuffer(source);
}

// [SECTION] Frames, statistics, read-back
void ScenarioFrame(GfxDevice& device)
{
    (void)device.GetPresentMode();
    device.BeginFrame();
    ScenarioBackBufferTargets(device);
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ScenarioDrawTriangle(device);
    device.EndFrame();
    device.EndFrame();
    device.PresentFrame();
    device.SwapDynamicVBOBuffers(1);
    const ChannelAssigns assigns = ScenarioPositionAssigns();
    device.BeginFrame();
    device.EndFrame();
    device.PresentFrame(&assigns);
    device.FinishRendering();
}

void ScenarioFrameStatistics(GfxDevice& device)
{
    ScenarioTargets targets(device, 32, 32);
    device.ResetFrameStats();
    device.BeginFrameStats();
    device.SetRenderTargets(targets.Setup());
    device.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ScenarioDrawTriangle(device);
    device.SaveDrawStats();
    ScenarioBackBufferTargets(device);
    device.RestoreDrawStats();
    device.EndFrameStats();
    device.SynchronizeStats();
}

void ScenarioReadback(GfxDevice& device)
{
    std::vector<unsigned char> rgba(4 * 4 * 4);
    (void)device.CaptureScreenshot(0, 0, 4, 4, rgba.data());
    std::vector<unsigned char> pixels(8 * 8 * 4);
    ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
    (void)device.ReadbackImage(image, 0, 0, 8, 8, 0, 0);
}

// [SECTION] Device queries, ownership, fences, contexts
void ScenarioDeviceQueries(GfxDevice& device)
{
    (void)device.GetDeviceLevel();
    (void)device.IsValidState();
    (void)device.HandleInvalidState();
    (void)device.GetMultiGPUCount();
    (void)device.GetCurrentGPU();
    (void)device.GetDefaultRTFormat();
    (void)device.GetDefaultHDRRTFormat();
    (void)device.GetNativeGfxDevice();
    device.ResetDynamicResources();
}

void ScenarioOwnershipAndFences(GfxDevice& device)
{
    device.AcquireThreadOwnership();
    device.SetViewport(RectInt(1, 2, 3, 4));
    device.ReleaseThreadOwnership();
    const uint32_t next = device.GetNextCPUFence();
    (void)next;
    const uint32_t fence = device.InsertCPUFence();
    device.WaitOnCPUFence(fence);
    device.WakeRenderThread();
}

void ScenarioContexts(GfxDevice& device)
{
    device.SetActiveContext(nullptr);
    device.ReloadResources();
    DynamicVBO* vbo = device.CreateDynamicVBO();
    delete vbo;
    ScenarioBackBufferTargets(device);
    device.CopyContextDataFrom(&device);
}

// [SECTION] Shared data, markers, async work
void ScenarioSharedData(GfxDevice& device)
{
    device.ReleaseSharedMeshData(nullptr);
    device.ReleaseSharedTextureData(
        KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 1, 1, true, true));
    device.ReleaseSharedTextureData(nullptr);
    device.ReleaseAsyncCommandHeader(nullptr);
}

// The marker callback runs on the device's thread, maybe while the next frame's async work runs on
// the caller's.
std::atomic<int> g_ScenarioMarkerCalls{0};
void ScenarioMarkerCallback(int eventId) { g_ScenarioMarkerCalls += eventId; }

void ScenarioPluginMarkers(GfxDevice& device)
{
    device.InsertCustomMarker(11);
    device.InsertCustomMarkerCallback(&ScenarioMarkerCallback, 12);
}

void ScenarioAsyncWork(GfxDevice& device)
{
    JobFence fence;
    device.ExecuteAsync([](void*) { ++g_ScenarioMarkerCalls; }, nullptr, fence);
    device.AsyncResourceUpload(2, 4);
    device.SyncAsyncResourceUpload(71, AsyncFence(), 4);
}

// [SECTION] Compute, stereo and displays
void ScenarioComputeBuffers(GfxDevice& device)
{
    const ComputeBufferID buffer = device.CreateComputeBufferID();
    const ComputeBufferID counter = device.CreateComputeBufferID();
    device.CreateComputeBuffer(buffer, 16, 4, 0);
    device.CreateComputeBuffer(counter, 1, 4, 2);
    const std::vector<uint8_t> values = ScenarioBytes(64, 5);
    device.SetComputeBufferData(buffer, values.data(), values.size());
    std::vector<uint8_t> back(64);
    device.GetComputeBufferData(buffer, back.data(), back.size());
    device.CopyComputeBufferCount(buffer, counter, 0);
    device.SetRandomWriteTargetBuffer(1, buffer);
    device.SetRandomWriteTargetTexture(0, 81);
    (void)device.HasActiveRandomWriteTarget();
    device.ClearRandomWriteTargets();
    device.DestroyComputeBuffer(counter);
    device.DestroyComputeBuffer(buffer);
    device.DestroyComputeBuffer(0);
    device.FreeComputeBufferID(counter);
    device.FreeComputeBufferID(buffer);
}

void ScenarioComputePrograms(GfxDevice& device)
{
    const std::vector<uint8_t> code = ScenarioBytes(32, 8);
    ComputeProgramHandle program = device.CreateComputeProgram(code.data(), code.size());
    device.ResolveComputeProgramResources(program);
    const uint32_t sizes[2] = {16, 64};
    ConstantBufferHandle buffers[2];
    device.CreateComputeConstantBuffers(2, sizes, buffers);
    const std::vector<uint8_t> data = ScenarioBytes(80, 1);
    const uint32_t offsets[2] = {0, 16};
    const int binds[2] = {0, 1};
    device.UpdateComputeConstantBuffers(2, buffers, 3, data.data(), sizes, offsets, binds);
    const TextureID textures[1] = {91};
    const int textureBinds[1] = {0};
    device.UpdateComputeResources(1, textures, textureBinds, 0, nullptr, nullptr);
    const float uniform[4] = {1, 2, 3, 4};
    device.SetComputeUniform(program, 0, sizeof(uniform), uniform);
    device.SetComputeProgram(program);
    device.DispatchComputeProgram(program, 4, 2, 1);
    device.DestroyComputeConstantBuffers(2, buffers);
    device.DestroyComputeProgram(program);
    device.DestroyComputeProgram(program);
    device.SetComputeProgram(ComputeProgramHandle());
}

void ScenarioStereoAndDisplays(GfxDevice& device)
{
    device.BeginFrameVR(1);
    device.SetStereoTarget(0);
    device.EndEyeVR(0);
    device.SetStereoTarget(1);
    device.EndEyeVR(1);
    device.EndFrameVR(1);
    (void)device.ActivateDisplay(1);
    (void)device.SetDisplayTarget(0);
}
} // namespace

Vistrel::SubProgram* CreateScenarioSubProgram(const char* text, const char* valueName)
{
    dynamic_array<unsigned char> bytes;
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(text);
    bytes.assign(begin, begin + std::strlen(text));
    Vistrel::SubProgram* program = new Vistrel::SubProgram(1, bytes, nullptr);
    program->GetParameters().AddVectorParam(0, kShaderParamFloat, 4, valueName, -1, nullptr);
    program->EnsureCompiled();
    return program;
}

const std::vector<GfxDeviceScenario>& GetGfxDeviceScenarios()
{
    static const std::vector<GfxDeviceScenario> s_Scenarios = {
        {"BlendStates", ScenarioBlendStates},
        {"DepthStates", ScenarioDepthStates},
        {"StencilStates", ScenarioStencilStates},
        {"RasterStates", ScenarioRasterStates},
        {"RenderFlags", ScenarioRenderFlags},
        {"InvertProjection", ScenarioInvertProjection},
        {"Matrices", ScenarioMatrices},
        {"WorldMatrixAndType", ScenarioWorldMatrixAndType},
        {"ViewportAndScissor", ScenarioViewportAndScissor},
        {"Invalidate", ScenarioInvalidate},
        {"RenderTargets", ScenarioRenderTargets},
        {"MultipleTargets", ScenarioMultipleTargets},
        {"ResolveAndDiscard", ScenarioResolveAndDiscard},
        {"SurfacePlatform", ScenarioSurfacePlatform},
        {"BackBuffer", ScenarioBackBuffer},
        {"Buffers", ScenarioBuffers},
        {"DeclarationsAndDraws", ScenarioDeclarationsAndDraws},
        {"NullGeometry", ScenarioNullGeometry},
        {"ShaderPrograms", ScenarioShaderPrograms},
        {"GpuPrograms", ScenarioGpuPrograms},
        {"ShaderProperties", ScenarioShaderProperties},
        {"TextureBindings", ScenarioTextureBindings},
        {"TextureUploads", ScenarioTextureUploads},
        {"TextureIdsAndNatives", ScenarioTextureIdsAndNatives},
        {"StaticBatchStats", ScenarioStaticBatchStats},
        {"DynamicBatching", ScenarioDynamicBatching},
        {"Immediate", ScenarioImmediate},
        {"ImmediateShapes", ScenarioImmediateShapes},
        {"GeometryJobs", ScenarioGeometryJobs},
        {"DynamicGeometryJobs", ScenarioDynamicGeometryJobs},
        {"DynamicVertexBuffer", ScenarioDynamicVertexBuffer},
        {"DisplayLists", ScenarioDisplayLists},
        {"Skinning", ScenarioSkinning},
        {"Frame", ScenarioFrame},
        {"FrameStatistics", ScenarioFrameStatistics},
        {"Readback", ScenarioReadback},
        {"DeviceQueries", ScenarioDeviceQueries},
        {"OwnershipAndFences", ScenarioOwnershipAndFences},
        {"Contexts", ScenarioContexts},
        {"SharedData", ScenarioSharedData},
        {"PluginMarkers", ScenarioPluginMarkers},
        {"AsyncWork", ScenarioAsyncWork},
        {"ComputeBuffers", ScenarioComputeBuffers},
        {"ComputePrograms", ScenarioComputePrograms},
        {"StereoAndDisplays", ScenarioStereoAndDisplays},
    };
    return s_Scenarios;
}

// [SECTION] Comparing a direct log with one made behind the client
const std::vector<GfxClientLogDifference>& GetGfxClientLogDifferences()
{
    static const std::vector<GfxClientLogDifference> s_Differences = {
        {{"BeforePluginRender", "AfterPluginRender", "ReloadResources", "SetStencilRefWhenStencilWasSkipped",
          "IgnoreNextUnresolveOnRS", "BeforeDrawCall", "CopyContextDataFrom", "CreateDynamicVBO"},
         "answered by the client from its mirror or its own objects (class L); the real device never sees them "
         "(the invalidation a direct device runs inside the two plugin-render calls goes with them)"},
        {{"SetWorldMatrixAndType", "CreateRenderColorSurface", "CreateRenderDepthSurface", "DestroyRenderSurface",
          "CreateTextureID", "CreateComputeBufferID", "ImmediateShape"},
         "inherited by the client from the device base (class B): the direct device logs the operation itself, "
         "behind the client only the parts it is made of arrive"},
        {{"AcquireThreadOwnership", "ReleaseThreadOwnership"},
         "the client asks the real device for its direct reads (class D) and builds its fast tables between an "
         "ownership acquire and release, at points where a direct caller has none"},
        {{"CreateBlendState", "CreateDepthState", "CreateStencilState", "CreateRasterState"},
         "the client makes the common state objects up front and answers repeated descriptions itself; the "
         "setters are compared by the description of the state they set"},
        {{"SetInvertProjectionMatrix", "EndFrame"},
         "calls the client's mirror shows to change nothing are not forwarded: an inversion equal to the current "
         "one, an end of frame outside a frame; only calls that change the state are compared"},
        {{"GetVertexDeclaration"},
         "the client answers a layout it has seen from its own declaration cache; only first requests are "
         "compared"},
    };
    return s_Differences;
}

namespace
{
bool ScenarioIsStateCreation(const std::string& op)
{
    return op == "CreateBlendState" || op == "CreateDepthState" || op == "CreateStencilState" ||
           op == "CreateRasterState";
}

// Replaces every "#n" by the number of the object's first mention.
std::string ScenarioRenumber(const std::string& text, std::map<std::string, int>& numbers)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '#' || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
        {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string token = text.substr(i, end - i);
        auto found = numbers.try_emplace(token, int(numbers.size()) + 1).first;
        out += "#" + std::to_string(found->second);
        i = end;
    }
    return out;
}
} // namespace

GfxCallLog NormalizeClientComparisonLog(const GfxCallLog& log)
{
    std::set<std::string> dropped;
    for (const GfxClientLogDifference& difference : GetGfxClientLogDifferences())
        for (const std::string& op : difference.operations)
            if (!ScenarioIsStateCreation(op) && op != "GetVertexDeclaration" && op != "SetInvertProjectionMatrix" &&
                op != "EndFrame")
                dropped.insert(op);
    std::map<std::string, std::string> stateDescriptions;
    std::set<std::string> layoutsSeen;
    std::map<std::string, int> numbers;
    std::string inverted = "false";
    bool insideFrame = false;
    GfxCallLog out;
    const std::vector<GfxCall>& calls = log.Calls();
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const GfxCall& call = calls[i];
        if (dropped.count(call.op))
        {
            if ((call.op == "BeforePluginRender" || call.op == "AfterPluginRender") && i + 1 < calls.size() &&
                calls[i + 1].op == "InvalidateState")
                ++i;
            continue;
        }
        if (call.op == "SetInvertProjectionMatrix")
        {
            if (call.args == inverted)
                continue;
            inverted = call.args;
        }
        if (call.op == "BeginFrame")
            insideFrame = true;
        if (call.op == "EndFrame" && !std::exchange(insideFrame, false))
            continue;
        const size_t result = call.args.rfind(", -> ");
        if (ScenarioIsStateCreation(call.op) && result != std::string::npos)
        {
            stateDescriptions[call.args.substr(result + 5)] = call.args.substr(0, result);
            continue;
        }
        if (call.op == "GetVertexDeclaration" && result != std::string::npos &&
            !layoutsSeen.insert(call.args.substr(0, result)).second)
            continue;
        std::string args = call.args;
        if (call.op == "SetBlendState" || call.op == "SetDepthState" || call.op == "SetRasterState" ||
            call.op == "SetStencilState")
        {
            const size_t comma = args.find(", ");
            const std::string object = args.substr(0, comma);
            auto description = stateDescriptions.find(object);
            if (description != stateDescriptions.end())
                args = description->second + (comma == std::string::npos ? "" : args.substr(comma));
        }
        out.Add(call.op, ScenarioRenumber(args, numbers));
    }
    return out;
}

// [SECTION] Comparing a direct log with one replayed from the command stream
const std::vector<GfxClientLogDifference>& GetGfxStreamLogDifferences()
{
    static const std::vector<GfxClientLogDifference> s_Differences = {
        {{"BeginBufferWrite"},
         "the client stages a buffer write itself and the worker maps exactly the bytes written, so a write of "
         "nothing reaches the device not at all; compared by the bytes each EndBufferWrite stores"},
    };
    return s_Differences;
}

GfxCallLog NormalizeStreamComparisonLog(const GfxCallLog& log)
{
    const GfxCallLog normalized = NormalizeClientComparisonLog(log);
    GfxCallLog out;
    for (const GfxCall& call : normalized.Calls())
    {
        if (call.op == "BeginBufferWrite")
            continue;
        if (call.op == "EndBufferWrite" && call.args.find(", 0 bytes ") != std::string::npos)
            continue;
        out.Add(call.op, call.args);
    }
    return out;
}
