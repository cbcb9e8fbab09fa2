#include "Runtime/GfxDevice/opengles/GpuProgramsGLES.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    kSlotVertex = 1,
    kSlotFragment = 2,
    kSlotGeometry = 3,
    kSlotHull = 4,
    kSlotDomain = 5,
};

struct VertexAttribute
{
    const char* name;
    const char* alternateName;
    int location;
    const char* channel; // null: no mesh channel
};

const VertexAttribute kVertexAttributes[12] = {
    {"_glesVertex", "in_POSITION0", 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, nullptr},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7"},
};

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

int Occurrences(const std::string& text, const char* what)
{
    int n = 0;
    const size_t length = std::strlen(what);
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + length))
        ++n;
    return n;
}

bool IsFeatureLevelES(int level) { return level >= 1 && level <= 4; }

DeviceStateGLES* DeviceState() { return g_DeviceStateGLES; }

GpuProgram* ConstructGlslProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                 CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(type, source, output);
}

// Reads the position that starts an entry of a parameter buffer section; false at the section's end.
bool ReadEntryPosition(const unsigned char*& p, int32_t& position)
{
    std::memcpy(&position, p, 4);
    p += 4;
    return position >= 0;
}

// One prepared value (four floats, or a column-major 4x4 matrix) into a uniform block, laid out
// as std140: integer and boolean members as 32-bit integers, a matrix column by column 16 bytes
// apart. Reflection dropped any block a member does not fit; the shadow copy refuses the rest.
void SetBlockValue(ConstantBuffersGLES& blocks, int slot, const GpuProgramParameters::ValueParameter& v,
                   const unsigned char* value)
{
    if (slot < 0)
        return;
    float floats[16];
    if (v.isMatrix)
    {
        std::memcpy(floats, value, 64);
        for (int column = 0; column < v.colCount && column < 4; ++column)
            blocks.SetCBConstant(slot, v.index + 16 * column, floats + 4 * column, 4 * std::min<int>(v.rowCount, 4));
        return;
    }
    if (v.colCount == 0 || v.colCount > 4)
        return; // a whole-array entry: its elements carry the values
    std::memcpy(floats, value, 16);
    if (v.type == kShaderParamFloat)
    {
        blocks.SetCBConstant(slot, v.index, floats, 4 * v.colCount);
        return;
    }
    int32_t integers[4];
    for (int i = 0; i < 4; ++i)
        integers[i] = TruncateUniformToInt(floats[i]);
    blocks.SetCBConstant(slot, v.index, integers, 4 * v.colCount);
}
} // namespace

void RegisterGlslGpuProgramGLES() { SetGpuProgramConstructor(kGpuProgramBackEndGLES, &ConstructGlslProgram); }

bool PatchShaderSourceForAdrenoES3Workaround(const std::string& source, std::string& out)
{
    if (!GetGraphicsCaps().gles.isAdreno)
        return false;
    out = InsertAfterProgramHead(source, "#define KORVO_ADRENO_ES3 1\n");
    return true;
}

// [SECTION] Construction
GlslGpuProgramGLES::GlslGpuProgramGLES(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                       CreateGpuProgramOutput& output)
    : GpuProgram(kGpuProgramKindGLSL)
{
    if (source.empty())
        return;
    SetSupported(false);
    const char* shaderName = output.shaderName ? output.shaderName->c_str() : "<unknown>";
    ChannelAssigns& assigns = output.CreateChannelAssigns();
    if (!Create(type, source, assigns))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    FillParams(m_Program, params, output.names);
    m_UniformCache.Create(&params);
    if ((int)params.GetTextureParams().size() > GetGraphicsCaps().maxTexUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                       shaderName);
        return;
    }
    SetSupported(true);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    ApiGLES* api = gGL;
    if (api)
    {
        for (GLuint& shader : m_Shaders)
            if (shader != 0 && shader != gl::kInvalidName)
                api->DeleteShader(shader);
        if (m_Program != 0 && m_Program != gl::kInvalidName)
            api->DeleteProgram(m_Program);
        if (DeviceStateGLES* state = DeviceState())
            if (state->activeProgram == m_Program)
                state->activeProgram = 0;
    }
    m_UniformCache.Destroy();
}

// [SECTION] Splitting and compiling
bool GlslGpuProgramGLES::Create(ShaderGpuProgramType, const dynamic_array<unsigned char>& source,
                                ChannelAssigns& assigns)
{
    const std::string text(reinterpret_cast<const char*>(source.data()), source.size());
    const GlslStageSources s = SplitGlslStages(text);
    return CompileProgram(s.vertex, s.fragment, s.geometry, s.hull, s.domain, assigns);
}

bool GlslGpuProgramGLES::CompileProgram(const std::string& vertex, const std::string& fragment,
                                        const std::string& geometry, const std::string& hull,
                                        const std::string& domain, ChannelAssigns& assigns)
{
    ApiGLES& api = *gGL;
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    // 1. - 3.
    if (!vertex.empty())
    {
        if (g.hasVertexTextureUnits == 0 && (Contains(vertex, "texture2D") || Contains(vertex, "tex2D")))
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        else
        {
            std::string patched;
            const bool applied = PatchShaderSourceForAdrenoES3Workaround(vertex, patched);
            m_Shaders[kSlotVertex] = api.CreateShader(gl::kVertexShaderStage, (applied ? patched : vertex).c_str());
        }
    }
    if (!fragment.empty())
        m_Shaders[kSlotFragment] = CompileFragmentShader(fragment);
    if (!geometry.empty() && g.hasGeometryShader)
        m_Shaders[kSlotGeometry] = api.CreateShader(gl::kGeometryShaderStage, geometry.c_str());
    if (!hull.empty() && g.hasTessellationShader)
        m_Shaders[kSlotHull] = api.CreateShader(gl::kControlShaderStage, hull.c_str());
    if (!domain.empty() && g.hasTessellationShader)
        m_Shaders[kSlotDomain] = api.CreateShader(gl::kEvalShaderStage, domain.c_str());

    // 4.
    bool compiled = true;
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && shader != gl::kInvalidName && !api.CheckShader(shader))
            compiled = false;
    if (!compiled)
        return false;
    auto name = [&](int slot) { return m_Shaders[slot] == gl::kInvalidName ? 0u : m_Shaders[slot]; };

    // 5.
    m_Program = api.CreateGraphicsProgram(name(kSlotVertex), name(kSlotHull), name(kSlotDomain), name(kSlotGeometry),
                                          name(kSlotFragment));
    if (!BindVProgAttrbutes(vertex, assigns, m_Program))
    {
        api.DeleteProgram(m_Program);
        m_Program = 0;
        return false;
    }
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
    {
        m_Program = 0;
        return false;
    }

    // 6.
    m_Linked[0] = m_Linked[1] = true;
    m_HasHull = !hull.empty() && name(kSlotHull) != 0;
    m_HasDomain = !domain.empty() && name(kSlotDomain) != 0;
    m_HasGeometry = !geometry.empty() && name(kSlotGeometry) != 0;
    if (m_HasHull)
        api.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_HasGeometry)
    {
        GLint input = 0;
        api.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        switch (input)
        {
        case GL_POINTS: m_GeometryInput = kPrimitivePoints; break;
        case GL_LINES: m_GeometryInput = kPrimitiveLines; break;
        case GL_LINE_STRIP: m_GeometryInput = kPrimitiveLineStrip; break;
        case GL_TRIANGLES: m_GeometryInput = kPrimitiveTriangles; break;
        case GL_TRIANGLE_STRIP: m_GeometryInput = kPrimitiveTriangleStrip; break;
        default:
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            api.DeleteProgram(m_Program);
            m_Program = 0;
            m_Linked[0] = m_Linked[1] = false;
            return false;
        }
    }
    return true;
}

GLuint GlslGpuProgramGLES::CompileFragmentShader(const std::string& source)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    std::string text = source;
    if (IsFeatureLevelES(g.featureLevel))
    {
        text = AddFragmentPrecision(source, g.hasFragmentHighPrecision);
        std::string patched;
        if (PatchShaderSourceForAdrenoES3Workaround(text, patched))
            text = patched;
    }
    return gGL->CreateShader(gl::kFragmentShaderStage, text.c_str());
}

bool GlslGpuProgramGLES::BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& assigns, GLuint program)
{
    ApiGLES& api = *gGL;
    const int maxAttribs = GetGraphicsCaps().gles.maxVertexAttribs;
    for (int k = 0; k < 12; ++k)
    {
        const VertexAttribute& a = kVertexAttributes[k];
        for (const char* attributeName : {a.name, a.alternateName})
        {
            if (!Contains(vertexSource, attributeName) || a.location < 0)
                continue;
            if (a.location >= maxAttribs)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                return false;
            }
            api.glBindAttribLocation(program, (GLuint)a.location, attributeName);
            if (a.channel)
            {
                const ShaderChannel channel = GetShaderChannelFromName(a.channel);
                if (channel != kShaderChannelNone)
                    assigns.Bind(channel, VertexComponent(k));
            }
        }
    }
    if (Occurrences(vertexSource, "INTERNALTESSPOS") >= 2)
    {
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        api.glBindAttribLocation(program, 0,
                                 Contains(vertexSource, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0"
                                                                                : "_glesInternalTessPos");
    }
    if (Occurrences(vertexSource, "TANGENT") >= 2)
    {
        for (int c = 6; c <= 26; ++c)
        {
            if (assigns.GetTargetMap() & (1u << c))
                continue;
            assigns.Bind(kShaderChannelTangent, VertexComponent(c));
            if (c - 1 < maxAttribs)
                api.glBindAttribLocation(program, (GLuint)(c - 1),
                                         Contains(vertexSource, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}

void GlslGpuProgramGLES::FillParams(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    if (program == 0)
        return;
    Bind();
    FillParamsBaseGLES(program, params, names);
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
            device->SetConstantBufferInfo(cb.name.index, cb.size);
    params.MakeReady();
}

void GlslGpuProgramGLES::Bind()
{
    if (DeviceStateGLES* state = DeviceState())
        gles::UseGLSLProgram(*state, m_Program, HasTessellation(), m_PatchVertices);
    else
        gGL->BindProgram(m_Program, HasTessellation());
}

// [SECTION] Applying
void GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const unsigned char* buffer)
{
    if (m_Program == 0)
        return;
    Bind();
    const dynamic_array<GpuProgramParameters::ValueParameter>& values = params.GetValueParams();
    if (!buffer)
        return;
    ApiGLES& api = *gGL;
    const unsigned char* p = buffer;
    int32_t position;
    while (ReadEntryPosition(p, position))
    {
        if ((size_t)position >= values.size())
            return; // not a buffer prepared for these parameters
        const GpuProgramParameters::ValueParameter& v = values[(size_t)position];
        float value[16];
        if (v.isMatrix || v.arraySize != 1)
        {
            std::memcpy(value, p, 64);
            p += 64;
            if (v.rowCount == 3 && v.colCount == 3)
            {
                const float m3[9] = {value[0], value[1], value[2], value[4], value[5],
                                     value[6], value[8], value[9], value[10]};
                api.glUniformMatrix3fv(v.index, 1, GL_FALSE, m3);
            }
            else
                api.glUniformMatrix4fv(v.index, 1, GL_FALSE, value);
            continue;
        }
        std::memcpy(value, p, 16);
        p += 16;
        switch (v.colCount)
        {
        case 1: CachedUniform1(&m_UniformCache, v.type, v.index, value); break;
        case 2: CachedUniform2(&m_UniformCache, v.type, v.index, value); break;
        case 3: CachedUniform3(&m_UniformCache, v.type, v.index, value); break;
        case 4: CachedUniform4(&m_UniformCache, v.type, v.index, value); break;
        default: break; // a whole-array entry: its elements carry the values
        }
    }
    // Uniform blocks: this program's blocks take their binding points (from whatever program held
    // them before), and each member's value goes into its block's shadow copy at its offset; the
    // changed blocks are uploaded before the next draw.
    DeviceStateGLES* state = DeviceState();
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = params.GetConstantBuffers();
    if (state && !blocks.empty())
        state->constantBuffers.ResetBindings();
    for (size_t c = 0; c < blocks.size(); ++c)
    {
        const GpuProgramParameters::ConstantBuffer& cb = blocks[c];
        const int slot = state ? state->constantBuffers.FindAndBindCB(cb.name.index, cb.bindIndex, cb.size) : -1;
        while (ReadEntryPosition(p, position))
        {
            if ((size_t)position >= cb.valueParams.size())
                return;
            const GpuProgramParameters::ValueParameter& v = cb.valueParams[(size_t)position];
            const int stored = (v.isMatrix || v.arraySize != 1) ? 64 : 16;
            if (state)
                SetBlockValue(state->constantBuffers, slot, v, p);
            p += stored;
        }
    }
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (!device)
        return;
    p = SetTextureParametersOnGfxDevice(p, *device, kShaderFragment, params);
    // The buffer section: (position, compute buffer) pairs bound at the parameter's binding.
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    while (ReadEntryPosition(p, position))
    {
        if ((size_t)position >= buffers.size())
            return;
        ComputeBufferID id;
        std::memcpy(&id, p, 4);
        p += 4;
        const GpuProgramParameters::BufferParameter& b = buffers[(size_t)position];
        if (id != 0 && b.index >= 0 && state && state->computeBuffers)
            state->computeBuffers->BindProgramComputeBuffer(id, b.index, b.counterIndex, b.counterOffset);
    }
}
