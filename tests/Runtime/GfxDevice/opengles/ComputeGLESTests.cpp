// Random-write target slots and the lazy memory-barrier bookkeeping of the OpenGL ES device,
// checked by counted glMemoryBarrier calls on a level-3 (ES 3.1) device.

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using glestest::GLESDeviceSession;

namespace
{
// ES 3.1 through renderer 11 with the shell's selected version 4: feature level 3, with compute.
struct ComputeSession : GLESDeviceSession
{
    ComputeSession() : GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 100, 50, true, 4) {}
};

int Barriers(const GLCallRecorder& gl) { return gl.Count("glMemoryBarrier"); }
} // namespace

TEST(RandomWriteTargetsGLES, SlotsHoldOneKindAndRefuseIndicesOutOfRange)
{
    KORVO_REQUIRE_GLES();
    GLESDeviceSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());

    device.SetRandomWriteTargetTexture(2, 7);
    EXPECT_TRUE(device.HasActiveRandomWriteTarget());
    EXPECT_EQ(device.GetRandomWriteTexture(2), 7);
    device.SetRandomWriteTargetBuffer(2, 9);
    EXPECT_EQ(device.GetRandomWriteTexture(2), 0) << "a slot holds a texture or a buffer, never both";
    EXPECT_EQ(device.GetRandomWriteBuffer(2), 9);
    device.SetRandomWriteTargetTexture(7, 3);

    for (int bad : {8, -1, 100})
    {
        ConsoleCapture console;
        device.SetRandomWriteTargetTexture(bad, 11);
        device.SetRandomWriteTargetBuffer(bad, 12);
        EXPECT_EQ(console.Lines().size(), 2u) << bad;
        EXPECT_TRUE(console.Contains("Random write target index out of bounds")) << bad;
    }
    for (int i = 0; i < GfxDeviceGLES::kRandomWriteSlotCount; ++i)
    {
        EXPECT_EQ(device.GetRandomWriteTexture(i), i == 7 ? 3 : 0) << i;
        EXPECT_EQ(device.GetRandomWriteBuffer(i), i == 2 ? 9 : 0) << i;
    }

    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    EXPECT_EQ(device.GetRandomWriteBuffer(2), 0);
    EXPECT_EQ(device.GetRandomWriteTexture(7), 0);
}

TEST(MemoryBarriersGLES, AWriteReadTwiceGetsOneBarrier)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShader) << "Mesa's ES 3.1 runs compute";
    MemoryBarriersGLES& barriers = session.device->GetBarriers();
    GLCallRecorder gl(session.Api());

    // A shader write at the running serial, then a draw that samples it.
    const uint64_t written = barriers.RunningSerial();
    barriers.Require(written, gl::kBarrierTextureFetch);
    session.device->BeforeDrawCall();
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glMemoryBarrier", GL_TEXTURE_FETCH_BARRIER_BIT)});
    EXPECT_EQ(barriers.Pending(), 0u);

    // Sampled again without another write: nothing.
    gl.Clear();
    barriers.Require(written, gl::kBarrierTextureFetch);
    session.device->BeforeDrawCall();
    EXPECT_EQ(Barriers(gl), 0);

    // Immediate barriers follow the same serials.
    barriers.MemoryBarrierImmediate(written, gl::kBarrierTextureFetch);
    EXPECT_EQ(Barriers(gl), 0);
    const uint64_t later = barriers.RunningSerial();
    barriers.MemoryBarrierImmediate(later, gl::kBarrierFramebuffer);
    barriers.MemoryBarrierImmediate(later, gl::kBarrierFramebuffer);
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glMemoryBarrier", GL_FRAMEBUFFER_BARRIER_BIT)});
}

TEST(MemoryBarriersGLES, EachPassFiltersThePendingBitsAndIssuesAtMostOneCall)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    MemoryBarriersGLES& barriers = session.device->GetBarriers();
    EXPECT_EQ(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_ELEMENT_ARRAY_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT |
                  GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT |
                  GL_TRANSFORM_FEEDBACK_BARRIER_BIT | GL_ATOMIC_COUNTER_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT,
              (GLbitfield)MemoryBarriersGLES::kDrawFilter);

    struct Case
    {
        GLbitfield filter;
        GLbitfield issued;
    };
    const GLbitfield all = GL_COMMAND_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT |
                           GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT;
    const Case cases[] = {
        {MemoryBarriersGLES::kDrawFilter,
         GL_SHADER_STORAGE_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT},
        {MemoryBarriersGLES::kDispatchFilter, GL_SHADER_STORAGE_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT},
        {MemoryBarriersGLES::kIndirectDrawFilter, GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT |
                                                      GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT |
                                                      GL_TEXTURE_FETCH_BARRIER_BIT},
    };
    for (const Case& c : cases)
    {
        GLCallRecorder gl(session.Api());
        const uint64_t written = barriers.RunningSerial();
        for (gl::MemoryBarrierType t : {gl::kBarrierCommand, gl::kBarrierBufferUpdate, gl::kBarrierShaderStorage,
                                        gl::kBarrierVertexAttribArray, gl::kBarrierTextureFetch})
            barriers.Require(written, t);
        barriers.SetFilter(c.filter);
        barriers.DoMemoryBarriers();
        EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glMemoryBarrier", c.issued)}) << c.filter;
        EXPECT_EQ(barriers.Pending(), all & ~c.issued) << "bits the filter held back stay pending";
        EXPECT_EQ(barriers.Filter(), (GLbitfield)MemoryBarriersGLES::kDrawFilter) << "the filter returns";
        EXPECT_EQ(barriers.RunningSerial(), written + 1);

        // What stayed pending goes out with the next pass that lets it through, in one call.
        gl.Clear();
        barriers.SetFilter(0xFFFFFFFF);
        barriers.DoMemoryBarriers();
        EXPECT_EQ(Barriers(gl), 1);
        EXPECT_EQ(barriers.Pending(), 0u);
    }
}

TEST(MemoryBarriersGLES, LevelsWithoutComputeIssueNone)
{
    KORVO_REQUIRE_GLES();
    GLESDeviceSession session; // level 2 (ES 3.0)
    ASSERT_TRUE(session.Valid());
    EXPECT_FALSE(GetGraphicsCaps().hasComputeShader);
    GLCallRecorder gl(session.Api());
    session.device->BeforeDrawCall();
    session.device->SetRandomWriteTargetTexture(0, 5);
    session.device->BeforeDrawCall();
    EXPECT_EQ(Barriers(gl), 0);
    EXPECT_EQ(session.device->GetBarriers().RunningSerial(), 1u) << "write serials never advance";
}

namespace
{
const char kFillShader[] = "#version 310 es\n"
                           "layout(local_size_x = 4) in;\n"
                           "layout(std430, binding = 0) buffer Values { uint v[]; };\n"
                           "void main() { v[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";

ComputeProgramHandle MakeProgram(GfxDevice& device, const char* source)
{
    return device.CreateComputeProgram(reinterpret_cast<const unsigned char*>(source), strlen(source) + 1);
}
} // namespace

TEST(ComputeGLES, ADispatchFillsAStorageBufferThatReadsBack)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program = MakeProgram(device, kFillShader);
    ASSERT_TRUE(program.IsValid());

    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 16, 4, 0);
    EXPECT_EQ(device.GetComputeBufferSize(id), 64u);
    std::vector<uint32_t> values(16, 0xFFFFFFFF);
    device.GetComputeBufferData(id, values.data(), 64);
    EXPECT_EQ(values, std::vector<uint32_t>(16, 0)) << "new buffers start zeroed";

    GLCallRecorder gl(session.Api());
    const int bind = 0;
    device.UpdateComputeResources(0, nullptr, nullptr, 1, &id, &bind);
    device.DispatchComputeProgram(program, 4, 1, 1);
    EXPECT_EQ(gl.Count("glDispatchCompute"), 1);
    device.GetComputeBufferData(id, values.data(), 64);
    EXPECT_EQ(gl.Find(GLCallText("glMemoryBarrier", GL_BUFFER_UPDATE_BARRIER_BIT)) >= 0, true)
        << "reading back waits for the shader write";
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 1) << i;

    // Uploaded data reads back as it was.
    std::vector<uint32_t> upload(16);
    for (uint32_t i = 0; i < 16; ++i)
        upload[i] = 100 + i;
    device.SetComputeBufferData(id, upload.data(), 64);
    device.GetComputeBufferData(id, values.data(), 64);
    EXPECT_EQ(values, upload);

    device.DestroyComputeBuffer(id);
    EXPECT_EQ(device.GetComputeBufferSize(id), 0u);
    device.DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
}

TEST(ComputeGLES, BadCountsSizesAndSourcesAreRefused)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program = MakeProgram(device, kFillShader);
    ASSERT_TRUE(program.IsValid());
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, 4, 0);

    GLCallRecorder gl(session.Api());
    const unsigned groups[][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0x7FFFFFFF, 1, 1}, {1, 0xFFFFFFFF, 1}};
    for (const auto& g : groups)
    {
        ConsoleCapture console;
        device.DispatchComputeProgram(program, g[0], g[1], g[2]);
        EXPECT_TRUE(console.Contains("thread group count")) << g[0] << " " << g[1] << " " << g[2];
    }
    EXPECT_EQ(gl.Count("glDispatchCompute"), 0);

    {
        ConsoleCapture console;
        const int binds[] = {-1, 1 << 20};
        const ComputeBufferID ids[] = {id, id};
        device.UpdateComputeResources(0, nullptr, nullptr, 2, ids, binds);
        EXPECT_EQ(console.Lines().size(), 2u);
        EXPECT_EQ(gl.Count("glBindBufferBase"), 0);
    }

    // Reads and writes past the buffer's 16 bytes are refused; the destination is untouched.
    uint32_t big[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    {
        ConsoleCapture console;
        device.GetComputeBufferData(id, big, sizeof(big));
        device.SetComputeBufferData(id, big, sizeof(big));
        EXPECT_EQ(console.Lines().size(), 2u);
    }
    for (uint32_t v : big)
        EXPECT_EQ(v, 7u);
    uint32_t four[4] = {1, 1, 1, 1};
    device.GetComputeBufferData(id, four, sizeof(four));
    EXPECT_EQ(four[0], 0u) << "the refused write left the buffer as it was";

    {
        ConsoleCapture console;
        EXPECT_FALSE(MakeProgram(device, "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nope; }\n")
                         .IsValid());
        const ComputeBufferID bad = device.CreateComputeBufferID();
        device.CreateComputeBuffer(bad, size_t(1) << 40, 16, 0);
        EXPECT_EQ(device.GetComputeBufferSize(bad), 0u);
    }
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
}

TEST(ComputeGLES, WithoutComputeEveryCallReturnsAtOnce)
{
    KORVO_REQUIRE_GLES();
    GLESDeviceSession session; // level 2
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    GLCallRecorder gl(session.Api());
    ComputeProgramHandle program = MakeProgram(device, kFillShader);
    EXPECT_FALSE(program.IsValid());
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, 4, 0);
    EXPECT_EQ(device.GetComputeBufferSize(id), 0u);
    uint32_t data[4] = {5, 5, 5, 5};
    device.SetComputeBufferData(id, data, sizeof(data));
    device.GetComputeBufferData(id, data, sizeof(data));
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(data[0], 5u);
    EXPECT_TRUE(gl.Calls().empty()) << gl.Texts().front();
}

TEST(ComputeGLES, UniformsTakeTheParameterShapeAndRefuseTooFewElements)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program = MakeProgram(device, "#version 310 es\n"
                                                       "layout(local_size_x = 16) in;\n"
                                                       "uniform mat4 m;\n"
                                                       "layout(std430, binding = 0) buffer Values { float v[]; };\n"
                                                       "void main() { uint i = gl_GlobalInvocationID.x;\n"
                                                       "  v[i] = m[i / 4u][i % 4u]; }\n");
    ASSERT_TRUE(program.IsValid());
    const GLuint name = *static_cast<const GLuint*>(program.object);
    ComputeShaderParam param;
    param.name = "m";
    param.location = session.Api().glGetUniformLocation(name, "m");
    param.columns = param.rows = 4;
    ASSERT_GE(param.location, 0);

    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 16, 4, 0);
    const int bind = 0;
    auto run = [&] {
        device.UpdateComputeResources(0, nullptr, nullptr, 1, &id, &bind);
        device.DispatchComputeProgram(program, 1, 1, 1);
        std::vector<float> out(16);
        device.GetComputeBufferData(id, out.data(), 64);
        return out;
    };

    std::vector<float> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[i] = float(i + 1);
    GLCallRecorder gl(session.Api());
    {
        ConsoleCapture console;
        device.SetComputeUniform(program, param, twenty.size() * 4, twenty.data());
        EXPECT_TRUE(console.Contains("ComputeShader: Trying to set uniform with 20 elements whereas only 16 were "
                                     "expected. The excess data is being discarded."));
    }
    EXPECT_EQ(gl.Count("glProgramUniformMatrix4fv"), 1);
    EXPECT_EQ(run(), std::vector<float>(twenty.begin(), twenty.begin() + 16));

    gl.Clear();
    const std::vector<float> twelve(12, -1.0f);
    {
        ConsoleCapture console;
        device.SetComputeUniform(program, param, twelve.size() * 4, twelve.data());
        EXPECT_TRUE(console.Contains("ComputeShader: Trying to set uniform with 12 elements whereas 16 were expected. "
                                     "Could not set uniform."));
    }
    EXPECT_EQ(gl.Count("glProgramUniformMatrix4fv"), 0);
    EXPECT_EQ(run(), std::vector<float>(twenty.begin(), twenty.begin() + 16)) << "the matrix stays as it was";

    // Vector, int and unsigned shapes pick their own upload.
    struct Shape
    {
        int type, columns, rows;
        const char* call;
    };
    const Shape shapes[] = {{0, 3, 1, "glProgramUniform3fv"},     {0, 2, 2, "glProgramUniformMatrix2fv"},
                            {0, 3, 4, "glProgramUniformMatrix4x3fv"}, {1, 2, 1, "glProgramUniform2iv"},
                            {2, 4, 1, "glProgramUniform4uiv"}};
    for (const Shape& s : shapes)
    {
        gl.Clear();
        ConsoleCapture quiet;
        ComputeShaderParam p;
        p.type = s.type;
        p.location = -1; // GL ignores location -1
        p.columns = s.columns;
        p.rows = s.rows;
        device.SetComputeUniform(program, p, 64, twenty.data());
        EXPECT_EQ(quiet.Lines().size(), s.columns * s.rows < 16 ? 1u : 0u) << s.call;
        EXPECT_EQ(gl.Count(s.call), 1) << s.call;
    }
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
}
