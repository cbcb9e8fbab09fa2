#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Graphics/SharedTextureData.h"

#include <cstdio>
#include <cstring>
#include <sstream>

// [SECTION] The log
size_t GfxCallLog::Count(const std::string& op) const
{
    size_t n = 0;
    for (const GfxCall& c : m_Calls)
        n += c.op == op;
    return n;
}

GfxCallLog GfxCallLog::Filter(std::initializer_list<std::string> ops) const
{
    GfxCallLog out;
    for (const GfxCall& c : m_Calls)
        for (const std::string& op : ops)
            if (c.op == op)
            {
                out.m_Calls.push_back(c);
                break;
            }
    return out;
}

std::vector<std::string> GfxCallLog::Lines() const
{
    std::vector<std::string> lines;
    for (const GfxCall& c : m_Calls)
        lines.push_back(c.ToString());
    return lines;
}

std::string GfxCallLog::ToString() const
{
    std::string text;
    for (const GfxCall& c : m_Calls)
        text += c.ToString() + "\n";
    return text;
}

std::string GfxCallLog::Diff(const GfxCallLog& expected, const GfxCallLog& actual)
{
    if (expected == actual)
        return "";
    const std::vector<std::string> a = expected.Lines(), b = actual.Lines();
    // Longest common subsequence, then a walk that prints both sides in order.
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::string out;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        if (i < a.size() && j < b.size() && a[i] == b[j])
        {
            out += "  " + a[i++] + "\n";
            ++j;
        }
        else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j]))
            out += "+ " + b[j++] + "\n";
        else
            out += "- " + a[i++] + "\n";
    }
    return out;
}

uint32_t GfxLogHash(const void* data, size_t size)
{
    uint32_t h = 2166136261u;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size && p; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// [SECTION] Argument formatting
namespace
{
struct Bytes
{
    const void* data;
    size_t size;
};

std::string Fmt(const std::string& s) { return s; }
std::string Fmt(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }
std::string Fmt(bool b) { return b ? "true" : "false"; }
std::string Fmt(int v) { return std::to_string(v); }
std::string Fmt(unsigned v) { return std::to_string(v); }
std::string Fmt(unsigned long v) { return std::to_string(v); }
std::string Fmt(long long v) { return std::to_string(v); }
std::string Fmt(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}
std::string Fmt(const Bytes& b)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%zu bytes %08x", b.data ? b.size : 0, GfxLogHash(b.data, b.data ? b.size : 0));
    return text;
}
std::string Fmt(const Matrix4x4f& m)
{
    std::string s = "[";
    for (int i = 0; i < 16; ++i)
        s += (i ? " " : "") + Fmt(m[i]);
    return s + "]";
}
std::string Fmt(const RectInt& r)
{
    return "(" + Fmt(r.x) + ", " + Fmt(r.y) + ", " + Fmt(r.width) + ", " + Fmt(r.height) + ")";
}
std::string Fmt(const ColorRGBAf& c)
{
    return "(" + Fmt(c.r) + ", " + Fmt(c.g) + ", " + Fmt(c.b) + ", " + Fmt(c.a) + ")";
}
std::string Fmt(const GfxBlendState& s)
{
    return "{mask " + Fmt(s.colorWriteMask) + " src " + Fmt(int(s.sourceBlend)) + " dst " +
           Fmt(int(s.destinationBlend)) + " srcA " + Fmt(int(s.sourceBlendAlpha)) + " dstA " +
           Fmt(int(s.destinationBlendAlpha)) + " op " + Fmt(int(s.blendOperation)) + " opA " +
           Fmt(int(s.blendOperationAlpha)) + " a2m " + Fmt(s.alphaToMask) + "}";
}
std::string Fmt(const GfxDepthState& s)
{
    return "{write " + Fmt(s.writeDepth) + " func " + Fmt(int(s.compareFunction)) + "}";
}
std::string Fmt(const GfxStencilFace& f)
{
    return Fmt(int(f.compare)) + "/" + Fmt(int(f.pass)) + "/" + Fmt(int(f.fail)) + "/" + Fmt(int(f.depthFail));
}
std::string Fmt(const GfxStencilState& s)
{
    return "{enabled " + Fmt(s.enabled) + " read " + Fmt(int(s.readMask)) + " write " + Fmt(int(s.writeMask)) +
           " front " + Fmt(s.front) + " back " + Fmt(s.back) + "}";
}
std::string Fmt(const GfxRasterState& s)
{
    return "{cull " + Fmt(s.cullMode) + " bias " + Fmt(s.depthBiasUnits) + " slope " + Fmt(s.slopeDepthBias) + "}";
}
std::string Fmt(const VertexChannelsInfo& layout)
{
    std::string s = "{";
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& ch = layout.channels[c];
        if (!ch.IsValid())
            continue;
        if (s.size() > 1)
            s += " ";
        s += std::string(kShaderChannelName[c]) + ":" + Fmt(int(ch.stream)) + "/" + Fmt(int(ch.offset)) + "/" +
             Fmt(int(ch.format)) + "x" + Fmt(int(ch.dimension));
    }
    return s + "}";
}
std::string Fmt(const ChannelAssigns& a)
{
    char text[48];
    std::snprintf(text, sizeof(text), "{targets %08x sources %08x}", a.GetTargetMap(), a.GetSourceMap());
    return text;
}

template <typename T>
std::string JoinArgs(const T& first)
{
    return Fmt(first);
}
template <typename T, typename... Rest>
std::string JoinArgs(const T& first, const Rest&... rest)
{
    return Fmt(first) + ", " + JoinArgs(rest...);
}
inline std::string JoinArgs() { return ""; }

RecordingGfxDeviceOptions s_FactoryOptions;
bool s_FactoryInstalled = false;
RecordingGfxDevice* s_LastCreated = nullptr;
} // namespace

// [SECTION] Recorded objects
class RecordingGfxDevice::RecordedBuffer : public GfxBuffer
{
public:
    explicit RecordedBuffer(GfxBufferTarget target) : GfxBuffer(target) {}
    void Store(GfxBufferMode mode, GfxBufferLabel label, const void* data, size_t size)
    {
        bytes.assign(size, 0);
        if (data && size)
            std::memcpy(bytes.data(), data, size);
        SetContents(mode, label, size);
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> pending; // the region of an open BeginBufferWrite
    size_t pendingOffset = 0;
};

namespace
{
class RecordedDeclaration : public VertexDeclaration
{
public:
    VertexChannelsInfo layout;
};
} // namespace

VertexDeclaration* RecordingGfxDevice::Declarations::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    RecordedDeclaration* declaration = new RecordedDeclaration();
    declaration->layout = layout;
    m_Device.Made(declaration);
    return declaration;
}

void RecordingGfxDevice::Declarations::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    m_Device.Forget(declaration);
    delete declaration;
}

// [SECTION] Construction
RecordingGfxDevice::RecordingGfxDevice(const RecordingGfxDeviceOptions& options) : m_Options(options)
{
    m_Renderer = options.renderer;
    if (options.caps)
        GetGraphicsCaps() = *options.caps;
    // The back-buffer records are the back end's own; plain allocations, so a device deleted after
    // the runtime's memory manager shut down (a player run in a test) still frees them.
    m_BackBufferColor = new RenderSurfaceBase();
    m_BackBufferDepth = new RenderSurfaceBase();
    for (RenderSurfaceBase* record : {m_BackBufferColor, m_BackBufferDepth})
    {
        record->samples = 1;
        record->backBuffer = true;
    }
    m_BackBufferColor->colorSurface = true;
    Made(m_BackBufferColor);
    Made(m_BackBufferDepth);
    m_ActiveColor[0] = RenderSurfaceHandle(m_BackBufferColor);
    m_ActiveDepth = RenderSurfaceHandle(m_BackBufferDepth);
    m_IsInitialized = options.initialized;
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    if (s_LastCreated == this)
        s_LastCreated = nullptr;
    // Jobs still writing into mapped buffers finish before the buffers go.
    GfxDevice::EndGeometryJobFrame();
    CleanupSharedBuffers();
    DeleteDynamicVBO();
    m_Declarations.Clear();
    for (auto& entry : m_Buffers)
        OnDeleteBuffer(entry.second.get());
    m_Buffers.clear();
    delete m_BackBufferColor;
    delete m_BackBufferDepth;
}

void RecordingGfxDevice::InstallFactory(const RecordingGfxDeviceOptions* options)
{
    s_FactoryInstalled = options != nullptr;
    if (!options)
    {
        SetGfxDeviceFactory(nullptr);
        return;
    }
    s_FactoryOptions = *options;
    SetGfxDeviceFactory([](GfxDeviceRenderer renderer) -> GfxDevice* {
        RecordingGfxDeviceOptions o = s_FactoryOptions;
        o.renderer = renderer;
        s_LastCreated = new RecordingGfxDevice(o);
        return s_LastCreated;
    });
}

RecordingGfxDevice* RecordingGfxDevice::LastCreated() { return s_LastCreated; }

int RecordingGfxDevice::Made(const void* object)
{
    const int id = m_NextId++;
    m_Ids[object] = id;
    return id;
}

int RecordingGfxDevice::IdOf(const void* object) const
{
    auto it = m_Ids.find(object);
    return it == m_Ids.end() ? 0 : it->second;
}

std::string RecordingGfxDevice::Ref(const void* object) const
{
    if (!object)
        return "null";
    const int id = IdOf(object);
    return id ? "#" + std::to_string(id) : "foreign";
}

const std::vector<uint8_t>& RecordingGfxDevice::BufferBytes(const GfxBuffer* buffer) const
{
    static const std::vector<uint8_t> s_None;
    auto it = m_Buffers.find(buffer);
    return it == m_Buffers.end() ? s_None : it->second->bytes;
}

template <typename... Args>
void RecordingGfxDevice::LogCall(const char* op, const Args&... args)
{
    std::string joined = JoinArgs(args...);
    const std::lock_guard<std::mutex> lock(m_LogMutex);
    m_Log.Add(op, std::move(joined));
}

// The arguments are evaluated (their texts built) only while logging is on.
#define RECORD_CALL(...)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (m_Logging)                                                                                                 \
            LogCall(__VA_ARGS__);                                                                                      \
    } while (0)

// [SECTION] State
void RecordingGfxDevice::InvalidateState()
{
    RECORD_CALL("InvalidateState");
    GfxDevice::InvalidateState();
}
void RecordingGfxDevice::BeforePluginRender()
{
    RECORD_CALL("BeforePluginRender");
    GfxDevice::BeforePluginRender();
}
void RecordingGfxDevice::AfterPluginRender()
{
    RECORD_CALL("AfterPluginRender");
    GfxDevice::AfterPluginRender();
}
void RecordingGfxDevice::SetMaxBufferedFrames(int frames)
{
    RECORD_CALL("SetMaxBufferedFrames", frames);
    GfxDevice::SetMaxBufferedFrames(frames);
}
void RecordingGfxDevice::Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    RECORD_CALL("Clear", flags, color, depth, stencil);
}
void RecordingGfxDevice::SetInvertProjectionMatrix(bool invert)
{
    RECORD_CALL("SetInvertProjectionMatrix", invert);
    GfxDevice::SetInvertProjectionMatrix(invert);
}
void RecordingGfxDevice::RenderTargetBarrier() { RECORD_CALL("RenderTargetBarrier"); }

template <typename Description, typename StateObject>
StateObject* RecordingGfxDevice::CreateState(const char* op, DeviceStateCache<Description, StateObject>& cache,
                                             const Description& state)
{
    bool created = false;
    StateObject* object = cache.Get(state, &created);
    if (created)
        Made(object);
    RECORD_CALL(op, state, "-> " + Ref(object));
    return object;
}
DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return CreateState("CreateBlendState", m_Blend, state);
}
DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return CreateState("CreateDepthState", m_Depth, state);
}
DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return CreateState("CreateStencilState", m_Stencil, state);
}
DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return CreateState("CreateRasterState", m_Raster, state);
}
void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    RECORD_CALL("SetBlendState", Ref(state));
    m_CurrentBlend = state;
}
void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state) { RECORD_CALL("SetRasterState", Ref(state)); }
void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state) { RECORD_CALL("SetDepthState", Ref(state)); }
void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    RECORD_CALL("SetStencilState", Ref(state), stencilRef);
}
void RecordingGfxDevice::SetStencilRefWhenStencilWasSkipped(int stencilRef)
{
    RECORD_CALL("SetStencilRefWhenStencilWasSkipped", stencilRef);
    GfxDevice::SetStencilRefWhenStencilWasSkipped(stencilRef);
}
void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    RECORD_CALL("SetSRGBWrite", enable);
    m_SRGBWrite = enable;
}
void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    RECORD_CALL("SetUserBackfaceMode", enable);
    m_UserBackfaceMode = enable;
}
void RecordingGfxDevice::SetForceCullMode(CullMode mode)
{
    RECORD_CALL("SetForceCullMode", int(mode));
    m_ForceCullMode = mode;
}
void RecordingGfxDevice::SetWireframe(bool wire)
{
    RECORD_CALL("SetWireframe", wire);
    m_Wireframe = wire;
}

// [SECTION] Transforms, viewport, textures and programs
void RecordingGfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    RECORD_CALL("SetWorldMatrixAndType", matrix, int(type));
    GfxDevice::SetWorldMatrixAndType(matrix, type);
}
void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    RECORD_CALL("SetWorldMatrix", matrix);
    m_World = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}
void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    RECORD_CALL("SetViewMatrix", matrix);
    m_View = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}
void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    RECORD_CALL("SetProjectionMatrix", matrix);
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesGLConventions, m_InvertProjectionMatrix);
}
void RecordingGfxDevice::SetLODFade(float value)
{
    RECORD_CALL("SetLODFade", value);
    GfxDevice::SetLODFade(value);
}
void RecordingGfxDevice::SetBackfaceMode(bool backface)
{
    RECORD_CALL("SetBackfaceMode", backface);
    m_Backface = backface;
}
void RecordingGfxDevice::SetViewport(const RectInt& rect)
{
    RECORD_CALL("SetViewport", rect);
    m_Viewport = rect;
}
void RecordingGfxDevice::SetScissorRect(const RectInt& rect)
{
    RECORD_CALL("SetScissorRect", rect);
    m_Scissor = rect;
    m_ScissorEnabled = true;
}
void RecordingGfxDevice::DisableScissor()
{
    RECORD_CALL("DisableScissor");
    m_ScissorEnabled = false;
}
void RecordingGfxDevice::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    if (!m_Logging)
        return;
    std::string list;
    for (int i = 0; i < count && textures; ++i)
        list += (i ? " " : "") + Fmt(textures[i].samplerUnit) + ":" + Fmt(textures[i].textureID);
    LogCall("SetTextures", int(stage), count, "[" + list + "]");
}
void RecordingGfxDevice::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                          TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                          TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling)
{
    RECORD_CALL("SetTextureParams", texture, int(dim), filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace,
           shadowSampling);
}
void RecordingGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    RECORD_CALL("SetShaderPropertiesCopied");
    if (onShaderPropertiesCopied)
        onShaderPropertiesCopied(properties);
}
void RecordingGfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    RECORD_CALL("SetShaderPropertiesShared");
    GfxDevice::SetShaderPropertiesShared(properties);
}
GpuProgram* RecordingGfxDevice::CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                                 CreateGpuProgramOutput& output)
{
    RecordedGpuProgram* program = new RecordedGpuProgram();
    program->SetSupported(m_Options.gpuProgramsSupported);
    program->id = Made(program);
    RECORD_CALL("CreateGpuProgram", type, Bytes{source.data(), source.size()}, "-> " + Ref(program));
    return program;
}
void RecordingGfxDevice::SetShadersMainThread(Vistrel::SubProgram** programs, const ShaderPropertySheet* local,
                                              const ShaderPropertySheet* global)
{
    RECORD_CALL("SetShadersMainThread");
    GfxThreadableDevice::SetShadersMainThread(programs, local, global);
}
void RecordingGfxDevice::DestroySubProgram(Vistrel::SubProgram* program)
{
    RECORD_CALL("DestroySubProgram");
    delete program;
}
void RecordingGfxDevice::DestroyGpuProgram(const GpuProgram* program)
{
    RECORD_CALL("DestroyGpuProgram", Ref(program));
    for (const GpuProgram*& active : m_ActivePrograms)
        if (active == program)
            active = nullptr;
    Forget(program);
    GfxDevice::DestroyGpuProgram(program);
}
void RecordingGfxDevice::SetConstantBufferInfo(int id, int size) { RECORD_CALL("SetConstantBufferInfo", id, size); }

// [SECTION] Buffers and drawing
GfxBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    RecordedBuffer* buffer = new RecordedBuffer(kGfxBufferTargetIndex);
    m_Buffers[buffer].reset(buffer);
    Made(buffer);
    OnCreateBuffer(buffer);
    RECORD_CALL("CreateIndexBuffer", "-> " + Ref(buffer));
    return buffer;
}
GfxBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    RecordedBuffer* buffer = new RecordedBuffer(kGfxBufferTargetVertex);
    m_Buffers[buffer].reset(buffer);
    Made(buffer);
    OnCreateBuffer(buffer);
    RECORD_CALL("CreateVertexBuffer", "-> " + Ref(buffer));
    return buffer;
}
void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                                      const void* data, unsigned flags)
{
    RECORD_CALL("UpdateBuffer", Ref(buffer), int(mode), int(label), Bytes{data, size}, flags);
    auto it = m_Buffers.find(buffer);
    if (it != m_Buffers.end())
        it->second->Store(mode, label, data, size);
}
void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size)
{
    RECORD_CALL("BeginBufferWrite", Ref(buffer), offset, size);
    auto it = m_Buffers.find(buffer);
    if (it == m_Buffers.end())
        return nullptr;
    it->second->pending.assign(size ? size : it->second->GetSize(), 0);
    it->second->pendingOffset = offset;
    return it->second->pending.data();
}
void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten)
{
    auto it = m_Buffers.find(buffer);
    if (it == m_Buffers.end())
    {
        RECORD_CALL("EndBufferWrite", Ref(buffer), bytesWritten);
        return;
    }
    RecordedBuffer& b = *it->second;
    const size_t written = std::min<size_t>(bytesWritten, b.pending.size());
    RECORD_CALL("EndBufferWrite", Ref(buffer), Bytes{b.pending.data(), written});
    if (b.bytes.size() < b.pendingOffset + written)
        b.bytes.resize(b.pendingOffset + written);
    if (written)
        std::memcpy(b.bytes.data() + b.pendingOffset, b.pending.data(), written);
    b.pending.clear();
}
void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    RECORD_CALL("DeleteBuffer", Ref(buffer));
    auto it = m_Buffers.find(buffer);
    if (it == m_Buffers.end())
        return;
    OnDeleteBuffer(buffer);
    Forget(buffer);
    m_Buffers.erase(it);
}
void RecordingGfxDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    RECORD_CALL("SetBufferName", Ref(buffer), name);
}
void RecordingGfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    RECORD_CALL("ReleaseSharedMeshData", std::string(data ? "payload" : "null"));
    GfxDevice::ReleaseSharedMeshData(data);
}
VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    VertexDeclaration* declaration = m_Declarations.GetVertexDecl(layout);
    RECORD_CALL("GetVertexDeclaration", layout, "-> " + Ref(declaration));
    return declaration;
}
void RecordingGfxDevice::DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                     const ChannelAssigns& channels)
{
    m_Stats.GetDrawStats().calls++;
    if (!m_Logging)
        return;
    std::string streamList, rangeList;
    for (int i = 0; i < streamCount && streams; ++i)
        streamList += (i ? " " : "") + Ref(streams[i].buffer) + "/" + Fmt(streams[i].stride);
    for (int i = 0; i < rangeCount && ranges; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        rangeList += (i ? " " : "") + Fmt(int(r.topology)) + ":" + Fmt(r.firstIndexByte) + "+" + Fmt(r.indexCount) +
                     " v" + Fmt(r.baseVertex) + "/" + Fmt(r.firstVertex) + "+" + Fmt(r.vertexCount);
    }
    LogCall("DrawBuffers", Ref(indices), "[" + streamList + "]", "[" + rangeList + "]", Ref(declaration), channels);
}
void RecordingGfxDevice::EndGeometryJobFrame()
{
    RECORD_CALL("EndGeometryJobFrame");
    GfxDevice::EndGeometryJobFrame();
}
void RecordingGfxDevice::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects)
{
    RECORD_CALL("AddStaticBatchStats", primitives, vertices, objects);
    GfxDevice::AddStaticBatchStats(primitives, vertices, objects);
}
void RecordingGfxDevice::AddBatchingStats(int primitives, int vertices, int objects)
{
    RECORD_CALL("AddBatchingStats", primitives, vertices, objects);
    GfxDevice::AddBatchingStats(primitives, vertices, objects);
}
void RecordingGfxDevice::AddSetPassStat()
{
    RECORD_CALL("AddSetPassStat");
    GfxDevice::AddSetPassStat();
}

// [SECTION] Render targets and surfaces
void RecordingGfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    if (m_Logging)
    {
        std::string colors;
        for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
            colors += (i ? " " : "") + Handle(setup.color[i]);
        LogCall("SetRenderTargets", "[" + colors + "]", Handle(setup.depth), setup.mipLevel, int(setup.cubemapFace),
                setup.flags);
    }
    m_LastTargetSetup = setup;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < setup.colorCount ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveDepth = setup.depth;
    m_ActiveCount = setup.colorCount;
}
RenderSurfaceBase* RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                                int depth, TextureDimension dim,
                                                                RenderTextureFormat format, unsigned flags)
{
    RenderSurfaceBase* surface =
        m_Options.nullColorSurfaces
            ? nullptr
            : GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, flags);
    if (surface && !IdOf(surface))
        Made(surface);
    RECORD_CALL("CreateRenderColorSurface", texture, width, height, samples, depth, int(dim), format, flags,
           "-> " + Ref(surface));
    return surface;
}
RenderSurfaceBase* RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                                TextureDimension dim, DepthBufferFormat format,
                                                                unsigned flags)
{
    RenderSurfaceBase* surface = m_Options.nullDepthSurfaces
                                     ? nullptr
                                     : GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dim,
                                                                           format, flags);
    if (surface && !IdOf(surface))
        Made(surface);
    RECORD_CALL("CreateRenderDepthSurface", texture, width, height, samples, int(dim), int(format), flags,
           "-> " + Ref(surface));
    return surface;
}
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    RECORD_CALL("DestroyRenderSurface", Handle(surface));
    const void* object = surface.object;
    GfxDevice::DestroyRenderSurface(surface);
    if (object && !surface.IsValid())
        Forget(object);
}
// A record is named when it is allocated, so one allocated by a client in front of this device
// has the same name as one this device creates itself.
RenderSurfaceBase* RecordingGfxDevice::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceBase* surface = GfxDevice::AllocRenderSurface(colorSurface);
    Made(surface);
    return surface;
}
void RecordingGfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    Forget(surface);
    GfxDevice::DeallocRenderSurface(surface);
}
void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RECORD_CALL("ResolveColorSurface", Handle(source), Handle(destination));
}
void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle& surface) { RECORD_CALL("DiscardContents", Handle(surface)); }
RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : RenderSurfaceHandle();
}
void RecordingGfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RECORD_CALL("SetBackBufferColorDepthSurface", Ref(color), Ref(depth));
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}
bool RecordingGfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    return !m_Options.failColorSurfaces;
}
bool RecordingGfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    return !m_Options.failDepthSurfaces;
}
void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) {}
void RecordingGfxDevice::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask)
{
    RECORD_CALL("SetSurfaceFlags", Handle(surface), flags, mask);
    if (surface.IsValid())
        surface.object->flags = (surface.object->flags & ~mask) | (flags & mask);
}

bool RecordingGfxDevice::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                                   DepthBufferFormat depth)
{
    return m_Options.configValid ? m_Options.configValid(width, height, color, depth)
                                 : GfxDevice::IsRenderTargetConfigValid(width, height, color, depth);
}
void RecordingGfxDevice::IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface)
{
    RECORD_CALL("IgnoreNextUnresolveOnRS", Handle(surface));
}
void RecordingGfxDevice::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    RECORD_CALL("SetRenderSurfaceName", Ref(surface), name);
}

// [SECTION] Textures
TextureID RecordingGfxDevice::CreateTextureID()
{
    const TextureID id = GfxDevice::CreateTextureID();
    RECORD_CALL("CreateTextureID", "-> " + Fmt(id));
    return id;
}
void RecordingGfxDevice::RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim)
{
    RECORD_CALL("RegisterNativeTexture", texture, (long long)native, int(dim));
    GfxDevice::RegisterNativeTexture(texture, native, dim);
}
void RecordingGfxDevice::UnregisterNativeTexture(TextureID texture)
{
    RECORD_CALL("UnregisterNativeTexture", texture);
    GfxDevice::UnregisterNativeTexture(texture);
}
void RecordingGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data,
                                         int dataSize, int width, int height, TextureFormat format, int mipCount,
                                         unsigned uploadFlags, TextureUsageMode usage, TextureColorSpace colorSpace)
{
    RECORD_CALL("UploadTexture2D", texture, int(dim), Bytes{data, size_t(std::max(dataSize, 0))}, width, height, format,
           mipCount, uploadFlags, usage, colorSpace);
}
void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize,
                                                int mipLevel, int x, int y, int width, int height, TextureFormat format,
                                                TextureColorSpace colorSpace)
{
    RECORD_CALL("UploadTextureSubData2D", texture, Bytes{data, size_t(std::max(dataSize, 0))}, mipLevel, x, y, width,
           height, format, colorSpace);
}
void RecordingGfxDevice::UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize,
                                           int faceDataSize, int size, TextureFormat format, int mipCount,
                                           unsigned uploadFlags, TextureColorSpace colorSpace)
{
    RECORD_CALL("UploadTextureCube", texture, Bytes{data, size_t(std::max(dataSize, 0))}, faceDataSize, size, format,
           mipCount, uploadFlags, colorSpace);
}
void RecordingGfxDevice::UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width,
                                         int height, int depth, TextureFormat format, int mipCount,
                                         unsigned uploadFlags)
{
    RECORD_CALL("UploadTexture3D", texture, Bytes{data, size_t(std::max(dataSize, 0))}, width, height, depth, format,
           mipCount, uploadFlags);
}
void RecordingGfxDevice::DeleteTexture(TextureID texture) { RECORD_CALL("DeleteTexture", texture); }
void RecordingGfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        RECORD_CALL("ReleaseSharedTextureData", data->GetWidth(), data->GetHeight(), int(data->GetFormat()));
    GfxDevice::ReleaseSharedTextureData(data);
}
void RecordingGfxDevice::SetTextureName(TextureID texture, const char* name) { RECORD_CALL("SetTextureName", texture, name); }

// [SECTION] Frames, statistics and the rest
void RecordingGfxDevice::BeginFrame()
{
    RECORD_CALL("BeginFrame");
    m_InsideFrame = true;
}
void RecordingGfxDevice::EndFrame()
{
    RECORD_CALL("EndFrame");
    m_InsideFrame = false;
}
void RecordingGfxDevice::PresentFrame()
{
    RECORD_CALL("PresentFrame");
    CallGfxPresentCallback(nullptr);
}
void RecordingGfxDevice::SwapDynamicVBOBuffers(unsigned frame)
{
    RECORD_CALL("SwapDynamicVBOBuffers", frame);
    GfxDevice::SwapDynamicVBOBuffers(frame);
}
void RecordingGfxDevice::AcquireThreadOwnership() { RECORD_CALL("AcquireThreadOwnership"); }
void RecordingGfxDevice::ReleaseThreadOwnership() { RECORD_CALL("ReleaseThreadOwnership"); }
void RecordingGfxDevice::FinishRendering() { RECORD_CALL("FinishRendering"); }
bool RecordingGfxDevice::CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba)
{
    RECORD_CALL("CaptureScreenshot", x, y, width, height);
    const int readIndex = m_CaptureCount++;
    if (m_CaptureFails)
        return false;
    if (rgba && width > 0 && height > 0)
    {
        if (m_CapturePattern == nullptr)
            std::memset(rgba, 0, size_t(width) * size_t(height) * 4);
        else
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    const uint32_t pixel = m_CapturePattern(readIndex, x + column, y + row);
                    std::memcpy(rgba + (size_t(row) * size_t(width) + size_t(column)) * 4, &pixel, 4);
                }
    }
    return rgba != nullptr;
}
bool RecordingGfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                       int destY)
{
    RECORD_CALL("ReadbackImage", left, bottom, width, height, destX, destY);
    return false;
}
void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                               int width, int height)
{
    RECORD_CALL("GrabIntoRenderTexture", Handle(color), Handle(depth), x, y, width, height);
}
void RecordingGfxDevice::BeforeDrawCall() { RECORD_CALL("BeforeDrawCall"); }
void RecordingGfxDevice::ResetFrameStats()
{
    RECORD_CALL("ResetFrameStats");
    GfxDevice::ResetFrameStats();
}
void RecordingGfxDevice::BeginFrameStats()
{
    RECORD_CALL("BeginFrameStats");
    GfxDevice::BeginFrameStats();
}
void RecordingGfxDevice::EndFrameStats()
{
    RECORD_CALL("EndFrameStats");
    GfxDevice::EndFrameStats();
}
void RecordingGfxDevice::SaveDrawStats()
{
    RECORD_CALL("SaveDrawStats");
    GfxDevice::SaveDrawStats();
}
void RecordingGfxDevice::RestoreDrawStats()
{
    RECORD_CALL("RestoreDrawStats");
    GfxDevice::RestoreDrawStats();
}
void RecordingGfxDevice::SetGlobalDepthBias(float factor, float units)
{
    RECORD_CALL("SetGlobalDepthBias", factor, units);
    GfxDevice::SetGlobalDepthBias(factor, units);
}
void RecordingGfxDevice::ReloadResources()
{
    RECORD_CALL("ReloadResources");
    CommonReloadResources(7);
}
void RecordingGfxDevice::InsertCustomMarker(int eventId)
{
    RECORD_CALL("InsertCustomMarker", eventId);
    GfxDevice::InsertCustomMarker(eventId);
}
void RecordingGfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    RECORD_CALL("InsertCustomMarkerCallback", eventId);
    GfxDevice::InsertCustomMarkerCallback(callback, eventId);
}
ComputeBufferID RecordingGfxDevice::CreateComputeBufferID()
{
    const ComputeBufferID id = GfxDevice::CreateComputeBufferID();
    RECORD_CALL("CreateComputeBufferID", "-> " + Fmt(id));
    return id;
}
void RecordingGfxDevice::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    RECORD_CALL("DrawNullGeometry", int(topology), vertexCount, instanceCount);
}
void RecordingGfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset)
{
    RECORD_CALL("DrawNullGeometryIndirect", int(topology), int(arguments), offset);
}
// The immediate calls are logged, then collected and drawn by the base device's collector.
void RecordingGfxDevice::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape)
{
    RECORD_CALL("ImmediateShape", x, y, z, size, int(shape));
    GfxDevice::ImmediateShape(x, y, z, size, shape);
}
void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    RECORD_CALL("ImmediateVertex", x, y, z);
    GfxDevice::ImmediateVertex(x, y, z);
}
void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    RECORD_CALL("ImmediateNormal", x, y, z);
    GfxDevice::ImmediateNormal(x, y, z);
}
void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    RECORD_CALL("ImmediateColor", r, g, b, a);
    GfxDevice::ImmediateColor(r, g, b, a);
}
void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    RECORD_CALL("ImmediateTexCoordAll", x, y, z);
    GfxDevice::ImmediateTexCoordAll(x, y, z);
}
void RecordingGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    RECORD_CALL("ImmediateTexCoord", unit, x, y, z);
    GfxDevice::ImmediateTexCoord(unit, x, y, z);
}
void RecordingGfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    RECORD_CALL("ImmediateBegin", int(type), channels ? Fmt(*channels) : std::string("null"));
    GfxDevice::ImmediateBegin(type, channels);
}
void RecordingGfxDevice::ImmediateEnd()
{
    RECORD_CALL("ImmediateEnd");
    GfxDevice::ImmediateEnd();
}
void RecordingGfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                                              VertexDeclaration* declaration, unsigned long maxVertices,
                                              unsigned long maxIndices, GfxPrimitiveType topology)
{
    RECORD_CALL("BeginDynamicBatching", channels, channelMask, stride, Ref(declaration), maxVertices, maxIndices,
            int(topology));
    GfxDevice::BeginDynamicBatching(channels, channelMask, stride, declaration, maxVertices, maxIndices, topology);
}
void RecordingGfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                          unsigned firstVertex, unsigned vertexCount, const unsigned short* indices,
                                          unsigned indexCount, GfxTransformVerticesFlags flags)
{
    RECORD_CALL("DynamicBatchMesh", matrix, firstVertex, vertexCount, indexCount, unsigned(flags));
    GfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
}
void RecordingGfxDevice::EndDynamicBatching(TransformType type)
{
    RECORD_CALL("EndDynamicBatching", int(type));
    GfxDevice::EndDynamicBatching(type);
}
void RecordingGfxDevice::SetStereoTarget(StereoscopicEye eye) { RECORD_CALL("SetStereoTarget", eye); }
bool RecordingGfxDevice::SetDisplayTarget(unsigned display)
{
    RECORD_CALL("SetDisplayTarget", display);
    return false;
}
void RecordingGfxDevice::CopyContextDataFrom(const GfxDevice* other)
{
    RECORD_CALL("CopyContextDataFrom");
    GfxDevice::CopyContextDataFrom(other);
}
DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    DynamicVBO* vbo = new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0);
    Made(vbo);
    RECORD_CALL("CreateDynamicVBO", "-> " + Ref(vbo));
    return vbo;
}
void RecordingGfxDevice::OnDeviceCreated(bool threaded) { RECORD_CALL("OnDeviceCreated", threaded); }
void RecordingGfxDevice::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                              const unsigned char* const* paramsBuffer)
{
    std::string list;
    std::string buffers;
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        m_ActivePrograms[i] = programs ? programs[i] : nullptr;
        m_LastShaderValues[i].clear();
        if (params && params[i] && paramsBuffer && paramsBuffer[i])
            m_LastShaderValues[i].assign(paramsBuffer[i], paramsBuffer[i] + params[i]->GetPreparedSize());
        if (!m_Logging)
            continue;
        list += (i ? " " : "") + Ref(m_ActivePrograms[i]);
        // The prepared values of each stage that has them, by length and content hash.
        if (params && params[i] && paramsBuffer && paramsBuffer[i])
            buffers += (buffers.empty() ? "" : " ") + std::to_string(i) + ": " +
                       Fmt(Bytes{paramsBuffer[i], params[i]->GetPreparedSize()});
    }
    if (!m_Logging)
        return;
    if (buffers.empty())
        LogCall("SetShadersThreadable", "[" + list + "]");
    else
        LogCall("SetShadersThreadable", "[" + list + "]", "{" + buffers + "}");
}
