// GPU skinning by transform feedback on Mesa: the skinned destination buffer is read back and
// compared with skinning done here on the CPU (a linear blend of the bone matrices by weight).
// The bone methods are forced by faking the driver's uniform limits at device creation.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using glestest::GLESDeviceSession;
namespace tfs = TransformFeedbackSkinning;

namespace
{
// [SECTION] Faked limits
int s_TFFakeVertexUniforms = 0; // 0: the driver's
int s_TFFakeBlockSize = 0;
void (*s_TFRealGetIntegerv)(GLenum, GLint*) = nullptr;

void TFFakeGetIntegerv(GLenum name, GLint* value)
{
    s_TFRealGetIntegerv(name, value);
    if (name == GL_MAX_VERTEX_UNIFORM_COMPONENTS && s_TFFakeVertexUniforms)
        *value = s_TFFakeVertexUniforms;
    if (name == GL_MAX_UNIFORM_BLOCK_SIZE && s_TFFakeBlockSize)
        *value = s_TFFakeBlockSize;
}

void* TFFakeLimitsResolver(const char* name)
{
    if (std::strcmp(name, "glGetIntegerv") == 0)
    {
        s_TFRealGetIntegerv = reinterpret_cast<void (*)(GLenum, GLint*)>(gles::GetProcAddress(name));
        return reinterpret_cast<void*>(&TFFakeGetIntegerv);
    }
    return gles::GetProcAddress(name);
}

// An ES 3.0 device whose caps saw the given limits (0: the driver's own).
struct SkinSession
{
    SkinSession(int vertexUniforms = 0, int blockSize = 0, int api = apiOpenGLES3,
                GfxDeviceRenderer renderer = kGfxRendererGLES3)
    {
        s_TFFakeVertexUniforms = vertexUniforms;
        s_TFFakeBlockSize = blockSize;
        GfxDeviceGLES::SetEntryPointResolver(&TFFakeLimitsResolver);
        session.reset(new GLESDeviceSession(api, renderer));
        GfxDeviceGLES::SetEntryPointResolver(nullptr);
        // Skinning runs inside a frame, with the back buffer bound.
        if (session->Valid())
            session->device->BeginFrame();
    }
    ~SkinSession()
    {
        session.reset();
        s_TFFakeVertexUniforms = s_TFFakeBlockSize = 0;
    }
    bool Valid() const { return session->Valid(); }
    GfxDeviceGLES& Device() const { return *session->device; }
    std::unique_ptr<GLESDeviceSession> session;
};

// [SECTION] Meshes and the CPU reference
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

struct SkinInfluence
{
    float weights[4];
    uint32_t indices[4];
};

Matrix4x4f BoneMatrix(float angle, float tx, float ty, float tz, float scale)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    // Column-major: rotation about z, then a translation in the last column.
    m.m_Data[0] = c;
    m.m_Data[1] = s;
    m.m_Data[4] = -s;
    m.m_Data[5] = c;
    m.m_Data[10] = scale;
    m.m_Data[12] = tx;
    m.m_Data[13] = ty;
    m.m_Data[14] = tz;
    return m;
}

std::vector<Matrix4x4f> MakeBones(int count)
{
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < count; ++i)
        bones.push_back(BoneMatrix(0.3f * (float)i + 0.1f, 0.5f * (float)i, -0.25f * (float)i, 1.0f + 0.1f * (float)i,
                                   1.0f + 0.05f * (float)i));
    return bones;
}

// out = (sum of w_i * B_i) * v, for a point (w = 1) or a direction (w = 0).
void BlendTransform(const std::vector<Matrix4x4f>& bones, const SkinInfluence& in, int bonesPerVertex,
                    const float* v, float w, float* out)
{
    float m[16] = {};
    for (int b = 0; b < bonesPerVertex; ++b)
    {
        const float weight = bonesPerVertex == 1 ? 1.0f : in.weights[b];
        for (int k = 0; k < 16; ++k)
            m[k] += weight * bones[in.indices[b]].m_Data[k];
    }
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[r + 4] * v[1] + m[r + 8] * v[2] + m[r + 12] * w;
}

void Normalize3(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

// Skinned output of the CPU: position, then normal and tangent when the mask has them.
std::vector<float> CpuSkin(const std::vector<Matrix4x4f>& bones, const std::vector<SkinVertex>& vertices,
                           const std::vector<SkinInfluence>& influences, int bonesPerVertex, unsigned mask)
{
    std::vector<float> out;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        float p[3], n[3], t[3];
        BlendTransform(bones, influences[i], bonesPerVertex, vertices[i].position, 1.0f, p);
        out.insert(out.end(), p, p + 3);
        if (mask & tfs::kChannelNormal)
        {
            BlendTransform(bones, influences[i], bonesPerVertex, vertices[i].normal, 0.0f, n);
            Normalize3(n);
            out.insert(out.end(), n, n + 3);
        }
        if (mask & tfs::kChannelTangent)
        {
            BlendTransform(bones, influences[i], bonesPerVertex, vertices[i].tangent, 0.0f, t);
            Normalize3(t);
            out.insert(out.end(), t, t + 3);
            out.push_back(vertices[i].tangent[3]);
        }
    }
    return out;
}

std::vector<SkinVertex> FourVertices()
{
    return {{{1, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}},
            {{0, 2, 0}, {0, 1, 0}, {0, 0, 1, -1}},
            {{-1, -1, 0.5f}, {1, 0, 0}, {0, 1, 0, 1}},
            {{0.25f, 0.5f, -2}, {0.6f, 0.8f, 0}, {0.8f, -0.6f, 0, -1}}};
}

// The bone stream of the layout for bonesPerVertex: weights, then indices (one bone: the index only).
std::vector<uint8_t> BoneStream(const std::vector<SkinInfluence>& influences, int bonesPerVertex)
{
    std::vector<uint8_t> bytes;
    for (const SkinInfluence& in : influences)
    {
        const uint8_t* w = reinterpret_cast<const uint8_t*>(in.weights);
        const uint8_t* i = reinterpret_cast<const uint8_t*>(in.indices);
        if (bonesPerVertex > 1)
            bytes.insert(bytes.end(), w, w + 4 * bonesPerVertex);
        bytes.insert(bytes.end(), i, i + 4 * bonesPerVertex);
    }
    return bytes;
}

// Source, bone and destination buffers of one mesh on the device.
struct SkinMesh
{
    SkinMesh(GfxDeviceGLES& device, const std::vector<SkinVertex>& vertices,
             const std::vector<SkinInfluence>& influences, int bonesPerVertex, unsigned mask)
        : device(device), vertexCount((int)vertices.size()), bonesPerVertex(bonesPerVertex), mask(mask)
    {
        source = device.CreateVertexBuffer();
        device.UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault, vertices.size() * sizeof(SkinVertex),
                            vertices.data(), 0);
        const std::vector<uint8_t> stream = BoneStream(influences, bonesPerVertex);
        weights = device.CreateVertexBuffer();
        device.UpdateBuffer(weights, kGfxBufferModeImmutable, kGfxBufferLabelDefault, stream.size(), stream.data(), 0);
        const size_t outFloats = vertices.size() * ((mask & tfs::kChannelNormal ? 6 : 3) + (mask & tfs::kChannelTangent ? 4 : 0));
        const std::vector<float> marker(outFloats, 42.0f);
        destination = device.CreateVertexBuffer();
        device.UpdateBuffer(destination, kGfxBufferModeStreamOut, kGfxBufferLabelDefault, outFloats * 4, marker.data(),
                            0);
    }
    ~SkinMesh()
    {
        device.DeleteBuffer(source);
        device.DeleteBuffer(weights);
        device.DeleteBuffer(destination);
    }
    void Skin(GPUSkinPoseBuffer* pose, bool last)
    {
        VertexStreamSource stream;
        stream.buffer = source;
        stream.stride = sizeof(SkinVertex);
        device.SkinOnGPU(stream, weights, pose, destination, vertexCount, bonesPerVertex, mask, last);
    }
    std::vector<float> ReadBack() const
    {
        DataBufferGLES* buffer = static_cast<VertexBufferGLES*>(destination)->GetBuffer();
        std::vector<float> out(destination->GetSize() / 4);
        const void* data = buffer->Map(0, (int)destination->GetSize(), GL_MAP_READ_BIT);
        if (data)
        {
            std::memcpy(out.data(), data, destination->GetSize());
            buffer->Unmap();
        }
        return out;
    }

    GfxDeviceGLES& device;
    GfxBuffer* source = nullptr;
    GfxBuffer* weights = nullptr;
    GfxBuffer* destination = nullptr;
    int vertexCount;
    int bonesPerVertex;
    unsigned mask;
};

std::vector<SkinInfluence> TwoBoneInfluences()
{
    return {{{0.75f, 0.25f, 0, 0}, {0, 2, 0, 0}},
            {{1.0f, 0.0f, 0, 0}, {1, 0, 0, 0}},
            {{0.5f, 0.5f, 0, 0}, {2, 1, 0, 0}},
            {{0.1f, 0.9f, 0, 0}, {1, 2, 0, 0}}};
}

void ExpectNear(const std::vector<float>& gpu, const std::vector<float>& cpu, const char* what)
{
    ASSERT_EQ(gpu.size(), cpu.size()) << what;
    for (size_t i = 0; i < cpu.size(); ++i)
        EXPECT_NEAR(gpu[i], cpu[i], 1e-5f) << what << " element " << i;
}

struct TFPose
{
    explicit TFPose(GfxDeviceGLES& device) : device(device), pose(device.CreateGPUSkinPoseBuffer()) {}
    ~TFPose() { device.DeleteGPUSkinPoseBuffer(pose); }
    TransformFeedbackSkinPoseBuffer& Get() const { return *static_cast<TransformFeedbackSkinPoseBuffer*>(pose); }
    GfxDeviceGLES& device;
    GPUSkinPoseBuffer* pose;
};
} // namespace

// [SECTION] Skinning results
TEST(TransformFeedbackSkinningGLES, FourVerticesWithTwoBonesMatchCpuSkinningForEachMethod)
{
    KORVO_REQUIRE_GLES();
    struct Case
    {
        const char* name;
        int vertexUniforms, blockSize;
        TFMethod::Kind kind;
    };
    // 40 components leave no bones for uniforms; a 48-byte block holds one bone.
    const Case cases[] = {{"uniforms", 0, 0, TFMethod::kUniforms},
                          {"uniform buffer", 40, 0, TFMethod::kUniformBuffer},
                          {"texture ring", 40, 48, TFMethod::kTexture}};
    const std::vector<Matrix4x4f> bones = MakeBones(3);
    const std::vector<SkinVertex> vertices = FourVertices();
    const std::vector<SkinInfluence> influences = TwoBoneInfluences();
    const unsigned mask = tfs::kChannelPosition | tfs::kChannelNormal | tfs::kChannelTangent;
    for (const Case& c : cases)
    {
        SkinSession session(c.vertexUniforms, c.blockSize);
        ASSERT_TRUE(session.Valid()) << c.name;
        ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
        GfxDeviceGLES& device = session.Device();
        TFPose pose(device);
        ASSERT_NE(pose.pose, nullptr);
        device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 3);
        EXPECT_EQ(pose.pose->GetBoneCount(), 8) << c.name;
        ASSERT_NE(pose.Get().GetMethod(), nullptr);
        EXPECT_EQ(pose.Get().GetMethod()->GetKind(), c.kind) << c.name;

        SkinMesh mesh(device, vertices, influences, 2, mask);
        ConsoleCapture console;
        mesh.Skin(pose.pose, true);
        EXPECT_TRUE(console.Lines().empty()) << c.name << ": " << (console.Lines().empty() ? "" : console.Lines()[0]);
        ExpectNear(mesh.ReadBack(), CpuSkin(bones, vertices, influences, 2, mask), c.name);
        EXPECT_EQ(tfs::GetQueuedCount(), 0u);
    }
}

TEST(TransformFeedbackSkinningGLES, TheTextureMethodRotatesThroughThreeTexturesThreeBonesWide)
{
    KORVO_REQUIRE_GLES();
    SkinSession session(40, 48);
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = session.Device();
    TFPose pose(device);
    std::vector<Matrix4x4f> bones = MakeBones(3);
    const std::vector<SkinVertex> vertices = FourVertices();
    const std::vector<SkinInfluence> influences = TwoBoneInfluences();
    SkinMesh mesh(device, vertices, influences, 2, tfs::kChannelPosition);

    std::vector<GLuint> used;
    for (int frame = 0; frame < 4; ++frame)
    {
        bones[0] = BoneMatrix(0.2f * (float)frame, (float)frame, 0, 0, 1);
        device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 3);
        TextureTFMethod& method = static_cast<TextureTFMethod&>(*pose.Get().GetMethod());
        ASSERT_EQ(method.GetKind(), TFMethod::kTexture);
        EXPECT_EQ(method.GetCurrentIndex(), frame % 3);
        used.push_back(method.GetTexture(method.GetCurrentIndex()));
        EXPECT_EQ(method.GetAllocatedHeight(method.GetCurrentIndex()), 8) << "one row per rounded bone";
        mesh.Skin(pose.pose, true);
        ExpectNear(mesh.ReadBack(), CpuSkin(bones, vertices, influences, 2, tfs::kChannelPosition), "frame");
    }
    EXPECT_NE(used[0], used[1]);
    EXPECT_NE(used[1], used[2]);
    EXPECT_NE(used[0], used[2]);
    EXPECT_EQ(used[3], used[0]) << "the fourth update writes the first texture again";

    // Texels are four 32-bit floats, three per bone.
    TextureTFMethod& method = static_cast<TextureTFMethod&>(*pose.Get().GetMethod());
    ApiGLES& api = device.GetApi();
    const GLuint framebuffer = api.CreateFramebuffer();
    api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    api.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, method.GetTexture(0), 0);
    GLint type = 0;
    api.glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &type);
    EXPECT_EQ(type, GL_FLOAT);
    std::vector<float> row(3 * 4, 0.0f);
    api.glReadPixels(0, 0, 3, 1, GL_RGBA, GL_FLOAT, row.data());
    const float* m = bones[0].m_Data;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(row[r * 4 + c], m[r + c * 4]) << "bone 0 row " << r;
    api.BindFramebuffer(gl::kReadFramebuffer, 0);
    GLuint fb = framebuffer;
    api.DeleteFramebuffer(fb, 0);
    device.InvalidateState();
}

// [SECTION] Bone counts and methods
TEST(TransformFeedbackSkinningGLES, BoneCountsRoundToEightAndPickTheirMethodFromTheLimits)
{
    KORVO_REQUIRE_GLES();
    SkinSession session(1024, 65536);
    ASSERT_TRUE(session.Valid());
    ASSERT_EQ(GetGraphicsCaps().gles.maxVertexUniformComponents, 1024);
    ASSERT_GE(GetGraphicsCaps().maxTextureSize, 1368);
    GfxDeviceGLES& device = session.Device();
    const std::vector<Matrix4x4f> bones = MakeBones(1368);

    // 17 bones round to 24; rows of the first 17 are written, the rest stay zero.
    {
        TFPose pose(device);
        device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 17);
        EXPECT_EQ(pose.pose->GetBoneCount(), 24);
        const UniformTFMethod& method = static_cast<const UniformTFMethod&>(*pose.Get().GetMethod());
        ASSERT_EQ(method.GetKind(), TFMethod::kUniforms);
        const dynamic_array<float>& rows = method.GetBones();
        ASSERT_EQ(rows.size(), 24u * 12u);
        for (int b = 0; b < 24; ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(rows[(size_t)(b * 12 + r * 4 + c)], b < 17 ? bones[(size_t)b].m_Data[r + c * 4] : 0.0f)
                        << b;
    }

    struct Case
    {
        int bones, rounded;
        TFMethod::Kind kind;
    };
    // (1024 / 4 - 10) / 3 = 82 bones of uniforms; 65536 / 48 = 1365 in a uniform block.
    const Case cases[] = {{1, 8, TFMethod::kUniforms},        {80, 80, TFMethod::kUniforms},
                          {81, 88, TFMethod::kUniformBuffer}, {88, 88, TFMethod::kUniformBuffer},
                          {1360, 1360, TFMethod::kUniformBuffer}, {1361, 1368, TFMethod::kTexture}};
    for (const Case& c : cases)
    {
        TFPose pose(device);
        device.UpdateSkinPoseBuffer(pose.pose, bones.data(), c.bones);
        EXPECT_EQ(pose.pose->GetBoneCount(), c.rounded) << c.bones;
        EXPECT_EQ(pose.Get().GetMethod()->GetKind(), c.kind) << c.bones;
    }

    // A pose buffer that grows past its method's limit switches on that update; shrinking keeps it.
    TFPose pose(device);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 16);
    EXPECT_EQ(pose.Get().GetMethod()->GetKind(), TFMethod::kUniforms);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 88);
    EXPECT_EQ(pose.Get().GetMethod()->GetKind(), TFMethod::kUniformBuffer);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 1368);
    EXPECT_EQ(pose.Get().GetMethod()->GetKind(), TFMethod::kTexture);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 16);
    EXPECT_EQ(pose.Get().GetMethod()->GetKind(), TFMethod::kTexture) << "the texture holds fewer bones too";

    // More bones than any method holds are refused.
    {
        ConsoleCapture console;
        TFPose big(device);
        device.UpdateSkinPoseBuffer(big.pose, bones.data(), GetGraphicsCaps().maxTextureSize + 1);
        EXPECT_EQ(big.pose->GetBoneCount(), 0);
        EXPECT_EQ(console.Lines().size(), 1u);
    }
}

TEST(TransformFeedbackSkinningGLES, PoseBuffersNeedTransformFeedback)
{
    KORVO_REQUIRE_GLES();
    SkinSession session(0, 0, apiOpenGLES2, kGfxRendererGLES2);
    ASSERT_TRUE(session.Valid());
    EXPECT_FALSE(GetGraphicsCaps().hasGPUSkinning);
    EXPECT_EQ(session.Device().CreateGPUSkinPoseBuffer(), nullptr);
    session.Device().DeleteGPUSkinPoseBuffer(nullptr);
}

// [SECTION] Programs and the queue
TEST(TransformFeedbackSkinningGLES, GeneratedSourcesFollowTheChannelsBonesAndMethod)
{
    EXPECT_EQ(tfs::ProgramKey(0x83, 4, 2, 24), 0x83ull + 4ull * 65536 + 2ull * 524288 + 24ull * 33554432);
    EXPECT_EQ(tfs::ProgramKey(0x1, 1, 0, 1368), 1ull + 65536 + 1368ull * 33554432) << "64-bit sum";

    const std::string fragment = tfs::FragmentShaderSource(2);
    EXPECT_EQ(fragment.rfind("#version 300 es\n\nprecision lowp float;\n", 0), 0u) << fragment;
    EXPECT_EQ(tfs::FragmentShaderSource(13).rfind("#version 150\n\nout vec4 outcol;\n", 0), 0u);

    // One bone without normals: one varying and an integer index.
    const std::string one = tfs::VertexShaderSource(2, tfs::kChannelPosition, 1, TFMethod::kUniforms, 8);
    EXPECT_NE(one.find("layout(location=4) in int in_boneIndices;\n"), std::string::npos);
    EXPECT_NE(one.find("out vec3 out_pos;\n"), std::string::npos);
    EXPECT_EQ(one.find("out_normal"), std::string::npos);
    EXPECT_EQ(one.find("in_boneWeights"), std::string::npos);
    EXPECT_NE(one.find("const int max_bone_count = 8;\nconst highp float"), std::string::npos);
    EXPECT_EQ(tfs::BoneStreamStride(1), 4);
    EXPECT_EQ(tfs::BoneStreamStride(2), 16);
    EXPECT_EQ(tfs::BoneStreamStride(4), 32);
    EXPECT_EQ(tfs::BoneStreamStride(3), 1);

    const std::string four = tfs::VertexShaderSource(13, 0x83, 4, TFMethod::kUniformBuffer, 16);
    EXPECT_EQ(four.rfind("#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n", 0), 0u);
    EXPECT_NE(four.find("in ivec4 in_boneIndices;\n"), std::string::npos);
    EXPECT_NE(four.find("uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"), std::string::npos);
    EXPECT_NE(four.find("GET_MATRIX(in_boneIndices.w) * in_boneWeights[3]"), std::string::npos);
    EXPECT_NE(four.find("out vec4 out_tangent;\n"), std::string::npos);
    // Bone rows are read at full precision: a low-precision sampler rounds them to half floats.
    EXPECT_NE(tfs::VertexShaderSource(2, 1, 2, TFMethod::kTexture, 8).find("uniform highp sampler2D bones;\n"),
              std::string::npos);
    EXPECT_NE(tfs::VertexShaderSource(13, 1, 2, TFMethod::kTexture, 8).find("uniform sampler2D bones;\n"),
              std::string::npos);
}

TEST(TransformFeedbackSkinningGLES, OneBoneWithoutNormalsCapturesOnlyPositions)
{
    KORVO_REQUIRE_GLES();
    SkinSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = session.Device();
    TFPose pose(device);
    const std::vector<Matrix4x4f> bones = MakeBones(5);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 5);
    const std::vector<SkinVertex> vertices = FourVertices();
    std::vector<SkinInfluence> influences = TwoBoneInfluences();
    for (size_t i = 0; i < influences.size(); ++i)
        influences[i].indices[0] = (uint32_t)(4 - i);
    SkinMesh mesh(device, vertices, influences, 1, tfs::kChannelPosition);
    EXPECT_EQ(mesh.weights->GetSize(), 16u) << "4 bytes per vertex";

    GLCallRecorder gl(device.GetApi());
    mesh.Skin(pose.pose, true);
    int count = -1;
    for (const GLCall& call : gl.Calls())
        if (std::string(call.name) == "glTransformFeedbackVaryings")
            count = (int)call.args[1];
    EXPECT_EQ(count, 1);
    ExpectNear(mesh.ReadBack(), CpuSkin(bones, vertices, influences, 1, tfs::kChannelPosition), "one bone");
}

TEST(TransformFeedbackSkinningGLES, RequestsQueueUntilTheLastAndRunGroupedByProgram)
{
    KORVO_REQUIRE_GLES();
    SkinSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = session.Device();
    tfs::CleanupTransformFeedbackShaders();
    TFPose pose(device);
    const std::vector<Matrix4x4f> bones = MakeBones(3);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 3);
    const std::vector<SkinVertex> vertices = FourVertices();
    const std::vector<SkinInfluence> influences = TwoBoneInfluences();
    SkinMesh twoA(device, vertices, influences, 2, tfs::kChannelPosition);
    SkinMesh one(device, vertices, influences, 1, tfs::kChannelPosition);
    SkinMesh twoB(device, vertices, influences, 2, tfs::kChannelPosition);

    GLCallRecorder gl(device.GetApi());
    twoA.Skin(pose.pose, false);
    one.Skin(pose.pose, false);
    EXPECT_EQ(tfs::GetQueuedCount(), 2u);
    EXPECT_EQ(gl.Count("glBeginTransformFeedback"), 0) << "nothing runs before the last request";
    twoB.Skin(pose.pose, true);
    EXPECT_EQ(tfs::GetQueuedCount(), 0u);
    EXPECT_EQ(tfs::GetProgramCount(), 2u) << "one program per key";
    EXPECT_EQ(gl.Count("glLinkProgram"), 2);
    EXPECT_EQ(gl.Count("glBeginTransformFeedback"), 3);

    const GLuint programTwo = tfs::GetProgram(tfs::ProgramKey(1, 2, 0, 8));
    const GLuint programOne = tfs::GetProgram(tfs::ProgramKey(1, 1, 0, 8));
    ASSERT_NE(programTwo, 0u);
    ASSERT_NE(programOne, 0u);
    // Each program is bound once for the run, inside the rasterizer discard.
    std::vector<long long> bound;
    bool discardOn = false, drewWithoutDiscard = false;
    for (const GLCall& call : gl.Calls())
    {
        const std::string name = call.name;
        if (name == "glUseProgram")
            bound.push_back(call.args[0]);
        if (name == "glEnable" && call.args[0] == GL_RASTERIZER_DISCARD)
            discardOn = true;
        if (name == "glDisable" && call.args[0] == GL_RASTERIZER_DISCARD)
            discardOn = false;
        if (name == "glDrawArrays" && !discardOn)
            drewWithoutDiscard = true;
    }
    EXPECT_FALSE(drewWithoutDiscard);
    EXPECT_FALSE(discardOn) << "discard ends with the run";
    std::vector<long long> expected = {(long long)std::min(programOne, programTwo),
                                       (long long)std::max(programOne, programTwo)};
    ASSERT_GE(bound.size(), 2u);
    EXPECT_EQ(std::vector<long long>(bound.end() - 2, bound.end()), expected) << "ordered by program";
    EXPECT_EQ(device.GetApi().transformFeedbackBufferBinding[0], 0u) << "unbound after the run";

    const std::vector<float> cpuTwo = CpuSkin(bones, vertices, influences, 2, tfs::kChannelPosition);
    ExpectNear(twoA.ReadBack(), cpuTwo, "first");
    ExpectNear(twoB.ReadBack(), cpuTwo, "third");
    ExpectNear(one.ReadBack(), CpuSkin(bones, vertices, influences, 1, tfs::kChannelPosition), "second");
}

// [SECTION] Failures
TEST(TransformFeedbackSkinningGLES, ALinkFailureDropsTheRequestAndLeavesTheDestination)
{
    KORVO_REQUIRE_GLES();
    SkinSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = session.Device();
    tfs::CleanupTransformFeedbackShaders();
    TFPose pose(device);
    const std::vector<Matrix4x4f> bones = MakeBones(3);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 3);
    SkinMesh mesh(device, FourVertices(), TwoBoneInfluences(), 2, tfs::kChannelPosition);
    {
        GLCallRecorder gl(device.GetApi());
        gl.Replace<&ApiGLES::glGetProgramiv>([](GLuint program, GLenum name, GLint* value) {
            GLCallRecorder::Original<&ApiGLES::glGetProgramiv>()(program, name, value);
            if (name == GL_LINK_STATUS)
                *value = GL_FALSE;
        });
        ConsoleCapture console;
        mesh.Skin(pose.pose, true);
        EXPECT_TRUE(console.Contains("ERROR: Unable to link Transform Feedback shader!"));
        EXPECT_EQ(gl.Count("glBeginTransformFeedback"), 0);
    }
    EXPECT_EQ(tfs::GetProgramCount(), 0u);
    EXPECT_EQ(tfs::GetQueuedCount(), 0u);
    EXPECT_EQ(mesh.ReadBack(), std::vector<float>(12, 42.0f)) << "the destination keeps its contents";

    // The next request with that key builds the program again.
    mesh.Skin(pose.pose, true);
    EXPECT_EQ(tfs::GetProgramCount(), 1u);
    ExpectNear(mesh.ReadBack(), CpuSkin(bones, FourVertices(), TwoBoneInfluences(), 2, tfs::kChannelPosition),
               "rebuilt");
}

TEST(TransformFeedbackSkinningGLES, VertexCountsPastTheBuffersAreRefused)
{
    KORVO_REQUIRE_GLES();
    SkinSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = session.Device();
    TFPose pose(device);
    const std::vector<Matrix4x4f> bones = MakeBones(3);
    device.UpdateSkinPoseBuffer(pose.pose, bones.data(), 3);
    SkinMesh mesh(device, FourVertices(), TwoBoneInfluences(), 2, tfs::kChannelPosition);
    mesh.vertexCount = 5;
    GLCallRecorder gl(device.GetApi());
    ConsoleCapture console;
    mesh.Skin(pose.pose, true);
    EXPECT_TRUE(console.Contains("GPU skinning: 5 vertices do not fit"));
    EXPECT_EQ(gl.Count("glBeginTransformFeedback"), 0);
    EXPECT_EQ(mesh.ReadBack(), std::vector<float>(12, 42.0f));
    // Requests whose buffers or pose go away before the run are dropped with them.
    mesh.vertexCount = 4;
    mesh.Skin(pose.pose, false);
    EXPECT_EQ(tfs::GetQueuedCount(), 1u);
    {
        SkinMesh other(device, FourVertices(), TwoBoneInfluences(), 2, tfs::kChannelPosition);
        other.Skin(pose.pose, false);
        EXPECT_EQ(tfs::GetQueuedCount(), 2u);
    }
    EXPECT_EQ(tfs::GetQueuedCount(), 1u);
    {
        TFPose transient(device);
        device.UpdateSkinPoseBuffer(transient.pose, bones.data(), 3);
        mesh.Skin(transient.pose, false);
        EXPECT_EQ(tfs::GetQueuedCount(), 2u);
    }
    EXPECT_EQ(tfs::GetQueuedCount(), 1u);
    mesh.Skin(nullptr, true);
    EXPECT_EQ(tfs::GetQueuedCount(), 0u);
    gl.Clear();
    // A pose buffer that was never updated has nothing to skin with.
    TFPose empty(device);
    mesh.vertexCount = 4;
    mesh.Skin(empty.pose, true);
    EXPECT_EQ(gl.Count("glBeginTransformFeedback"), 0);
}
