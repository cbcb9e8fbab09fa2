#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace
{
struct TFShaderGLES
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint location = -1; // "bones", or the block index of "MtxBlock"
};

struct DeferredSkinningOperation
{
    VertexStreamSource source;
    TFShaderGLES shader;
    VertexBufferGLES* destination = nullptr;
    TransformFeedbackSkinPoseBuffer* pose = nullptr;
    GfxBuffer* boneWeights = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 0;
    unsigned channelMask = 0;
};

std::map<uint64_t, TFShaderGLES>& TFShaderCache()
{
    static std::map<uint64_t, TFShaderGLES> s_TFShaderCache;
    return s_TFShaderCache;
}

// Keyed by GL program, so that requests with one program run one after another.
std::multimap<GLuint, DeferredSkinningOperation>& TFQueue()
{
    static std::multimap<GLuint, DeferredSkinningOperation> s_TFQueue;
    return s_TFQueue;
}

GLuint s_TFFragShader = 0;

// Four 32-bit floats per texel.
constexpr gl::TexFormat kTFBoneTextureFormat = 25;

bool IsTFLevelES(int level) { return level >= 1 && level <= 4; }

int MaxUniformBones()
{
    return (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
}

// Bytes of skinned output per vertex.
int SkinnedStride(unsigned mask)
{
    using namespace TransformFeedbackSkinning;
    return ((mask & kChannelPosition) ? 12 : 0) + ((mask & kChannelNormal) ? 12 : 0) +
           ((mask & kChannelTangent) ? 16 : 0);
}

bool BuildTFProgram(ApiGLES& api, DeviceStateGLES& state, uint64_t key, int level, unsigned mask, int bonesPerVertex,
                    int kind, int boneCount, TFShaderGLES& out)
{
    using namespace TransformFeedbackSkinning;
    if (s_TFFragShader == 0)
    {
        GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, FragmentShaderSource(level).c_str());
        if (!api.CheckShader(fragment))
        {
            printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return false;
        }
        s_TFFragShader = fragment;
    }
    const std::string source = VertexShaderSource(level, mask, bonesPerVertex, kind, boneCount);
    GLuint vertex = api.CreateShader(gl::kVertexShaderStage, source.c_str());
    if (!api.CheckShader(vertex))
    {
        printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return false;
    }
    GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, s_TFFragShader);
    const char* varyings[3];
    GLsizei count = 0;
    if (mask & kChannelPosition)
        varyings[count++] = "out_pos";
    if (mask & kChannelNormal)
        varyings[count++] = "out_normal";
    if (mask & kChannelTangent)
        varyings[count++] = "out_tangent";
    api.glTransformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        printf_console("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteShader(vertex);
        return false;
    }
    out.program = program;
    out.vertexShader = vertex;
    if (kind == TFMethod::kUniformBuffer)
    {
        const GLuint block = api.glGetUniformBlockIndex(program, "MtxBlock");
        out.location = (GLint)block;
        if (block != GL_INVALID_INDEX)
            api.glUniformBlockBinding(program, block, 0);
    }
    else
    {
        out.location = api.glGetUniformLocation(program, "bones");
        if (kind == TFMethod::kTexture)
        {
            gles::UseGLSLProgram(state, program, false, 0);
            api.glUniform1i(out.location, 0);
        }
    }
    TFShaderCache()[key] = out;
    return true;
}

void RunTFQueue(ApiGLES& api, DeviceStateGLES& state)
{
    std::multimap<GLuint, DeferredSkinningOperation>& queue = TFQueue();
    if (queue.empty())
        return;
    using namespace TransformFeedbackSkinning;
    api.Enable(gl::kRasterizerDiscard);
    for (auto& entry : queue)
    {
        DeferredSkinningOperation& op = entry.second;
        op.destination->EnsureBuffer(op.destination->GetSize());
        DataBufferGLES* target = op.destination->GetBuffer();
        TFMethod* method = op.pose->GetMethod();
        if (!target || !method)
            continue;
        api.BindTransformFeedbackBuffer(0, target->GetBuffer());
        gles::UseGLSLProgram(state, op.shader.program, false, 0);
        method->BindForRendering((unsigned)op.shader.location);

        const bool normals = (op.channelMask & kChannelNormal) != 0;
        const bool tangents = (op.channelMask & kChannelTangent) != 0;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        if (normals)
            channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        if (tangents)
            channels.Bind(kShaderChannelTangent, kVertexCompTexCoord0);
        channels.Bind(kShaderChannelTexCoord1, VertexComponent(kVertexCompTexCoord0 + 1));
        if (op.bonesPerVertex > 1)
            channels.Bind(kShaderChannelTexCoord2, VertexComponent(kVertexCompTexCoord0 + 2));

        VertexChannelsInfo layout;
        auto set = [&](ShaderChannel channel, int stream, int offset, int format, int dimension) {
            ChannelInfo& info = layout.channels[channel];
            info.stream = (uint8_t)stream;
            info.offset = (uint8_t)offset;
            info.format = (uint8_t)format;
            info.dimension = (uint8_t)dimension;
        };
        set(kShaderChannelVertex, 0, 0, gl::kVertexFormatFloat, 3);
        if (normals)
            set(kShaderChannelNormal, 0, 12, gl::kVertexFormatFloat, 3);
        if (tangents)
            set(kShaderChannelTangent, 0, normals ? 24 : 12, gl::kVertexFormatFloat, 4);
        if (op.bonesPerVertex == 4)
        {
            set(kShaderChannelTexCoord1, 1, 16, gl::kVertexFormatUInt32, 4);
            set(kShaderChannelTexCoord2, 1, 0, gl::kVertexFormatFloat, 4);
        }
        else if (op.bonesPerVertex == 2)
        {
            set(kShaderChannelTexCoord1, 1, 8, gl::kVertexFormatUInt32, 2);
            set(kShaderChannelTexCoord2, 1, 0, gl::kVertexFormatFloat, 2);
        }
        else
            set(kShaderChannelTexCoord1, 1, 0, gl::kVertexFormatUInt32, 1);
        const VertexDeclarationGLES declaration(layout);
        VertexStreamSource streams[2] = {op.source, {}};
        streams[1].buffer = op.boneWeights;
        streams[1].stride = (uint32_t)BoneStreamStride(op.bonesPerVertex);
        SetVertexStateGLES(channels, declaration, streams, 0, 2, 0);
        api.DrawCapture(kPrimitivePoints, op.vertexCount);
        method->DoneRendering();
        target->RecordUpdate();
    }
    queue.clear();
    api.Disable(gl::kRasterizerDiscard);
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        api.BindUniformBuffer(0, 0);
    api.BindTransformFeedbackBuffer(0, 0);
}

} // namespace

// [SECTION] Bone methods
bool UniformTFMethod::IsSupported(int boneCount) { return boneCount < MaxUniformBones(); }

float* UniformTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    if (m_Bones.size() != floatCount)
        m_Bones.resize_initialized(floatCount, 0.0f);
    return m_Bones.data();
}

void UniformTFMethod::BindForRendering(unsigned location)
{
    if (!m_Bones.empty())
        gGL->glUniform4fv((GLint)location, (GLsizei)(m_Bones.size() / 4), m_Bones.data());
}

bool UniformBufferTFMethod::IsSupported(int boneCount)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    return g.uniformBufferSkinning && g.maxUniformBlockSize / 48 >= boneCount;
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer)
        m_Buffer->Release();
}

float* UniformBufferTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    if (m_Buffer)
        m_Buffer->Release();
    const int bytes = (int)(floatCount * 4);
    m_Buffer = GetBufferManagerGLES().AcquireBuffer(bytes, DataBufferGLES::kUniformBuffer, false);
    m_Buffer->EnsureStorage(bytes);
    void* mapped = m_Buffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    m_Mapped = mapped != nullptr;
    if (m_Mapped)
        return static_cast<float*>(mapped);
    m_Staging.resize_initialized(floatCount, 0.0f);
    return m_Staging.data();
}

void UniformBufferTFMethod::UnmapBoneBuffer()
{
    if (!m_Buffer)
        return;
    if (m_Mapped)
        m_Buffer->Unmap();
    else
        m_Buffer->Upload(0, (int)(m_Staging.size() * 4), m_Staging.data());
    m_Mapped = false;
    m_Buffer->RecordUpdate();
}

void UniformBufferTFMethod::BindForRendering(unsigned)
{
    if (!m_Buffer)
        return;
    gGL->BindUniformBuffer(0, m_Buffer->GetBuffer());
    m_Buffer->RecordRender();
}

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    for (GLuint& texture : m_Textures)
        texture = gGL->GenTexture();
}

TextureTFMethod::~TextureTFMethod()
{
    if (!gGL)
        return;
    for (GLuint& texture : m_Textures)
    {
        if (g_DeviceStateGLES)
            for (TextureUnitStateGLES& unit : g_DeviceStateGLES->textureUnits)
                if (unit.texture == texture)
                    gles::Invalidate(unit);
        gGL->DeleteTexture(texture);
    }
}

bool TextureTFMethod::IsBoneCountSupported(int boneCount) const
{
    return boneCount <= GetGraphicsCaps().maxTextureSize;
}

float* TextureTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    m_BoneCount = (int)(floatCount / 12);
    if (m_Bones.size() < floatCount)
        m_Bones.resize_initialized(floatCount, 0.0f);
    return m_Bones.data();
}

void TextureTFMethod::UnmapBoneBuffer()
{
    if (m_BoneCount <= 0)
        return;
    ApiGLES& api = *gGL;
    GLuint& texture = m_Textures[m_Current];
    if (m_Heights[m_Current] < m_BoneCount)
    {
        if (g_DeviceStateGLES)
            for (TextureUnitStateGLES& unit : g_DeviceStateGLES->textureUnits)
                if (unit.texture == texture)
                    gles::Invalidate(unit);
        api.DeleteTexture(texture);
        texture = api.CreateTexture(kTexDim2D, kTFBoneTextureFormat, 1, 1, 3, m_BoneCount, 1);
        m_Heights[m_Current] = m_BoneCount;
    }
    api.TextureSubImage(texture, kTexDim2D, -1, kTFBoneTextureFormat, 0, 0, 0, 0, 3, m_BoneCount, 1,
                        (GLsizei)(m_BoneCount * 48), m_Bones.data());
}

void TextureTFMethod::BindForRendering(unsigned)
{
    if (g_DeviceStateGLES)
        gles::SetTexture(*g_DeviceStateGLES, m_Textures[m_Current], kTexDim2D, 0, kSamplerNone);
}

void TextureTFMethod::DoneRendering()
{
    if (g_DeviceStateGLES)
        gles::SetTexture(*g_DeviceStateGLES, 0, kTexDim2D, 0, kSamplerNone);
    m_Current = (m_Current + 1) % kRingSize;
}

// [SECTION] Pose buffer
TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    // A queued request must not outlive its pose.
    std::multimap<GLuint, DeferredSkinningOperation>& queue = TFQueue();
    for (auto it = queue.begin(); it != queue.end();)
        it = it->second.pose == this ? queue.erase(it) : std::next(it);
    delete m_Method;
}

void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* bones, int boneCount)
{
    if (!bones || boneCount < 0)
        boneCount = 0;
    // 1.
    const int limit = std::max(GetGraphicsCaps().maxTextureSize, 8);
    if (boneCount > limit)
    {
        ErrorString(Format("GPU skinning: %d bones are more than the device can hold (%d)", boneCount, limit));
        return;
    }
    const int rounded = (boneCount + 7) & ~7;
    if (rounded != m_BoneCount && m_Method && !m_Method->IsBoneCountSupported(rounded))
    {
        delete m_Method;
        m_Method = nullptr;
    }
    m_BoneCount = rounded;
    // 2.
    if (!m_Method)
    {
        if (UniformTFMethod::IsSupported(rounded))
            m_Method = new UniformTFMethod();
        else if (UniformBufferTFMethod::IsSupported(rounded))
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod();
    }
    if (rounded == 0)
        return;
    // 3. Rows 0-2 of each column-major matrix.
    float* out = m_Method->MapBoneBuffer((unsigned long)rounded * 12);
    if (!out)
        return;
    for (int i = 0; i < boneCount; ++i)
    {
        const float* m = bones[i].m_Data;
        float* row = out + (size_t)i * 12;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                row[r * 4 + c] = m[r + c * 4];
    }
    m_Method->UnmapBoneBuffer();
}

// [SECTION] Programs
namespace TransformFeedbackSkinning
{
uint64_t ProgramKey(unsigned channelMask, int bonesPerVertex, int methodKind, int boneCount)
{
    return (uint64_t)(uint32_t)channelMask + (uint64_t)(uint32_t)bonesPerVertex * 65536u +
           (uint64_t)(uint32_t)methodKind * 524288u + (uint64_t)(uint32_t)boneCount * 33554432u;
}

int BoneStreamStride(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1: return 4;
    case 2: return 16;
    case 4: return 32;
    default: return 1;
    }
}

std::string FragmentShaderSource(int featureLevel)
{
    const bool es = IsTFLevelES(featureLevel);
    std::string s = "#version ";
    s += es ? "300 es" : "150";
    s += "\n";
    s += "\n";
    if (es)
        s += "precision lowp float;\n";
    s += "out vec4 outcol;\n";
    s += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return s;
}

std::string VertexShaderSource(int featureLevel, unsigned mask, int bonesPerVertex, int kind, int boneCount)
{
    const bool es = IsTFLevelES(featureLevel);
    const char* P = es ? " highp " : " ";
    const bool normals = (mask & kChannelNormal) != 0;
    const bool tangents = (mask & kChannelTangent) != 0;
    std::string s = "#version ";
    s += es ? "300 es\n" : "150\n";
    s += "\n";
    if (!es)
        s += "#extension GL_ARB_explicit_attrib_location : enable\n";
    s += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + P +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + P +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=" + "0" + ") in vec3 in_vertex;\n";
    if (normals)
        s += std::string("layout(location=") + "2" + ") in vec3 in_normal;\n";
    if (tangents)
        s += std::string("layout(location=") + "3" + ") in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += std::string("layout(location=") + "4" + ") in ivec2 in_boneIndices;\n" + "layout(location=" + "5" +
             ") in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += std::string("layout(location=") + "4" + ") in ivec4 in_boneIndices;\n" + "layout(location=" + "5" +
             ") in vec4  in_boneWeights;\n";
    else
        s += std::string("layout(location=") + "4" + ") in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normals)
        s += "out vec3 out_normal;\n";
    if (tangents)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == TFMethod::kUniformBuffer)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == TFMethod::kTexture)
        // ES vertex shaders sample at low precision unless told otherwise, which rounds the bone
        // rows to half floats.
        s += es ? "uniform highp sampler2D bones;\n" : "uniform sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    s += "#define GET_MATRIX(idx) ";
    if (kind == TFMethod::kUniformBuffer)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (kind == TFMethod::kTexture)
        s += std::string("mat4(") +
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    const char* twoBones = " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
                           "\tif(in_boneWeights[1] > 0.0)\n"
                           "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
    if (bonesPerVertex == 2)
        s += twoBones;
    else if (bonesPerVertex == 4)
    {
        s += twoBones;
        s += "\tif(in_boneWeights[2] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
        s += "\tif(in_boneWeights[3] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normals)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangents)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

void SkinMesh(const VertexStreamSource& source, GfxBuffer* boneWeights, GPUSkinPoseBuffer* pose,
              GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisBatch)
{
    DeviceStateGLES* state = g_DeviceStateGLES;
    if (!state || !state->api || !gGL)
        return;
    ApiGLES& api = *state->api;
    TransformFeedbackSkinPoseBuffer* tfPose = static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    if (tfPose && tfPose->GetMethod() && tfPose->GetBoneCount() > 0 && source.buffer && boneWeights && destination &&
        vertexCount > 0 && destination->GetTarget() == kGfxBufferTargetVertex &&
        source.buffer->GetTarget() == kGfxBufferTargetVertex && boneWeights->GetTarget() == kGfxBufferTargetVertex)
    {
        // Every read and the captured output stay inside their buffers.
        const bool normals = (channelMask & kChannelNormal) != 0;
        const bool tangents = (channelMask & kChannelTangent) != 0;
        const size_t sourceBytes = 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
        const size_t weightBytes = (size_t)BoneStreamStride(bonesPerVertex);
        const size_t outBytes = (size_t)SkinnedStride(channelMask);
        const size_t n = (size_t)vertexCount;
        if (outBytes == 0 || source.stride < sourceBytes || source.buffer->GetSize() < source.stride * n ||
            boneWeights->GetSize() < weightBytes * n || destination->GetSize() < outBytes * n)
        {
            ErrorString(Format("GPU skinning: %d vertices do not fit the source, bone or destination buffers",
                               vertexCount));
        }
        else
        {
            const int level = GetGraphicsCaps().gles.featureLevel;
            const int kind = tfPose->GetMethod()->GetKind();
            const int bones = tfPose->GetBoneCount();
            const uint64_t key = ProgramKey(channelMask, bonesPerVertex, kind, bones);
            TFShaderGLES shader;
            auto found = TFShaderCache().find(key);
            bool ready = found != TFShaderCache().end();
            if (ready)
                shader = found->second;
            else
                ready = BuildTFProgram(api, *state, key, level, channelMask, bonesPerVertex, kind, bones, shader);
            if (ready)
            {
                DeferredSkinningOperation op;
                op.source = source;
                op.shader = shader;
                op.destination = static_cast<VertexBufferGLES*>(destination);
                op.pose = tfPose;
                op.boneWeights = boneWeights;
                op.vertexCount = vertexCount;
                op.bonesPerVertex = bonesPerVertex;
                op.channelMask = channelMask;
                TFQueue().insert({shader.program, op});
            }
        }
    }
    if (lastThisBatch)
        RunTFQueue(api, *state);
}

void ForgetBuffer(const GfxBuffer* buffer)
{
    std::multimap<GLuint, DeferredSkinningOperation>& queue = TFQueue();
    for (auto it = queue.begin(); it != queue.end();)
    {
        const DeferredSkinningOperation& op = it->second;
        const bool uses = op.source.buffer == buffer || op.boneWeights == buffer || op.destination == buffer;
        it = uses ? queue.erase(it) : std::next(it);
    }
}

void CleanupTransformFeedbackShaders()
{
    if (gGL)
    {
        ApiGLES& api = *gGL;
        if (s_TFFragShader)
            api.DeleteShader(s_TFFragShader);
        for (auto& entry : TFShaderCache())
        {
            api.DeleteProgram(entry.second.program);
            api.DeleteShader(entry.second.vertexShader);
        }
    }
    s_TFFragShader = 0;
    TFShaderCache().clear();
    TFQueue().clear();
}

size_t GetProgramCount() { return TFShaderCache().size(); }
size_t GetQueuedCount() { return TFQueue().size(); }

GLuint GetProgram(uint64_t key)
{
    auto it = TFShaderCache().find(key);
    return it == TFShaderCache().end() ? 0 : it->second.program;
}
} // namespace TransformFeedbackSkinning
