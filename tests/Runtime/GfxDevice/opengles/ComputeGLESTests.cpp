// Random-write target slots and the lazy memory-barrier bookkeeping of the OpenGL ES device,
// checked by counted glMemoryBarrier calls on a level-3 (ES 3.1) device.

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

using glestest::GLESDeviceSession;

namespace
{
// ES 3.1 through renderer 11 with the shell's selected version 4: feature level 3, with compute.
struct ComputeSession : GLESDeviceSession
{
    ComputeSession() : GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 100, 50, true, 4)
    {
        // Reflection records names in the property-name registry.
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
    }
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

// [SECTION] Counters
namespace
{
// Appends i + 100 at the counter's position: the counter counts the invocations.
const char kAppendShader[] = "#version 310 es\n"
                             "layout(local_size_x = 1) in;\n"
                             "layout(binding = 0, offset = 0) uniform atomic_uint Values_counter;\n"
                             "layout(std430, binding = 0) buffer Values { uint v[]; };\n"
                             "void main() { uint i = atomicCounterIncrement(Values_counter); v[i] = i + 100u; }\n";

// Dispatches `groups` invocations writing `buffer` with the kernel's counter.
void AppendDispatch(GfxDeviceGLES& device, ComputeProgramHandle program, const ComputeShaderResource& values,
                    ComputeBufferID buffer, unsigned groups)
{
    GfxDeviceGLES::ComputeResourcesGLES r;
    const uint32_t bind = (uint32_t)values.bindPoint;
    r.targetCount = 1;
    r.targetBinds = &bind;
    r.targetBuffers = &buffer;
    r.targetCounters = &values.counter;
    device.UpdateComputeResources(r);
    device.DispatchComputeProgram(program, groups, 1, 1);
}

uint32_t CounterOf(GfxDeviceGLES& device, ComputeBufferID buffer, ComputeBufferID scratch)
{
    device.CopyComputeBufferCount(buffer, scratch, 0);
    uint32_t value = 0xFFFFFFFF;
    device.GetComputeBufferData(scratch, &value, 4);
    return value;
}
} // namespace

TEST(ComputeGLES, BuffersSharingACounterOffsetKeepTheirOwnCounts)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program = MakeProgram(device, kAppendShader);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> params;
    device.ResolveComputeProgramResources(program, kernel, cbs, params, false);
    ASSERT_EQ(kernel.inBuffers.size(), 1u);
    const ComputeShaderResource& values = kernel.inBuffers[0];
    EXPECT_EQ(values.name, "Values");
    EXPECT_EQ(values.bindPoint, 0);
    EXPECT_EQ(values.counter.bindIndex, 0);
    EXPECT_EQ(values.counter.offset, 0);

    const ComputeBufferID a = device.CreateComputeBufferID(), b = device.CreateComputeBufferID(),
                          scratch = device.CreateComputeBufferID();
    device.CreateComputeBuffer(a, 16, 4, 2);
    device.CreateComputeBuffer(b, 16, 4, 2);
    device.CreateComputeBuffer(scratch, 4, 4, 0);

    GLCallRecorder gl(session.Api());
    AppendDispatch(device, program, values, a, 3);
    EXPECT_EQ(device.GetCounterSlotOwner(0), a);
    AppendDispatch(device, program, values, b, 2);
    EXPECT_EQ(device.GetCounterSlotOwner(0), b) << "b took the slot; a's 3 went to its own storage";
    EXPECT_EQ(CounterOf(device, a, scratch), 3u) << "read from a's own storage";
    AppendDispatch(device, program, values, a, 1);
    EXPECT_EQ(CounterOf(device, a, scratch), 4u);
    EXPECT_EQ(CounterOf(device, b, scratch), 2u);
    // Every counter went through one shared atomic-counter buffer at binding 0.
    std::set<long long> counterBuffers;
    for (const GLCall& call : gl.Calls())
        if (std::string(call.name) == "glBindBufferBase" && call.args[0] == GL_ATOMIC_COUNTER_BUFFER)
            counterBuffers.insert(call.args[2]);
    EXPECT_EQ(counterBuffers.size(), 1u);

    std::vector<uint32_t> contents(16);
    device.GetComputeBufferData(a, contents.data(), 64);
    EXPECT_EQ(std::vector<uint32_t>(contents.begin(), contents.begin() + 5), (std::vector<uint32_t>{100, 101, 102, 103, 0}));
    device.GetComputeBufferData(b, contents.data(), 64);
    EXPECT_EQ(std::vector<uint32_t>(contents.begin(), contents.begin() + 3), (std::vector<uint32_t>{100, 101, 0}));

    // A counter value set while another buffer holds the slot is used on the next dispatch.
    device.SetComputeBufferCounterValue(a, 10);
    AppendDispatch(device, program, values, b, 1);
    AppendDispatch(device, program, values, a, 1);
    EXPECT_EQ(CounterOf(device, a, scratch), 11u);
    device.GetComputeBufferData(a, contents.data(), 64);
    EXPECT_EQ(contents[10], 110u);

    // A reset while taking the slot from another buffer reaches the slot the shader counts in.
    ASSERT_EQ(device.GetCounterSlotOwner(0), a);
    device.SetComputeBuffer(b, 0, values.counter, true, false, true);
    EXPECT_EQ(device.GetCounterSlotOwner(0), b);
    device.DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(CounterOf(device, b, scratch), 2u) << "counted from 0, not from b's earlier 2";
    EXPECT_EQ(CounterOf(device, a, scratch), 11u);

    // Copies that would leave the destination are refused.
    {
        ConsoleCapture console;
        device.CopyComputeBufferCount(a, scratch, 14);
        device.CopyComputeBufferCount(a, scratch, 2);
        EXPECT_EQ(console.Lines().size(), 2u);
    }
    device.DestroyComputeBuffer(b);
    device.DestroyComputeBuffer(a);
    EXPECT_EQ(device.GetCounterSlotOwner(0), 0);
    device.DestroyComputeBuffer(scratch);
    device.DestroyComputeProgram(program);
}

// [SECTION] Reflection into the kernel
TEST(ComputeGLES, ResolvingResourcesFillsTheKernelAndPreserveKeepsItsOrder)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program =
        MakeProgram(device, "#version 310 es\n"
                            "layout(local_size_x = 4) in;\n"
                            "layout(std140) uniform Params { vec4 scale; float bias; };\n"
                            "uniform float plain;\n"
                            "uniform highp sampler2D Source;\n"
                            "layout(rgba8, binding = 1) writeonly uniform highp image2D Result;\n"
                            "layout(binding = 0, offset = 0) uniform atomic_uint Values_counter;\n"
                            "layout(std430, binding = 2) buffer Values { float v[]; };\n"
                            "void main() { uint i = atomicCounterIncrement(Values_counter);\n"
                            "  v[i] = scale.x * plain + bias + textureLod(Source, vec2(0.5), 0.0).x;\n"
                            "  imageStore(Result, ivec2(i, 0), vec4(v[i])); }\n");
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> params;
    device.ResolveComputeProgramResources(program, kernel, cbs, params, false);

    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].name, "plain");
    EXPECT_EQ(params[0].type, 0);
    EXPECT_GE(params[0].location, 0);
    ASSERT_EQ(cbs.size(), 1u);
    EXPECT_EQ(cbs[0].name, "Params");
    EXPECT_EQ(cbs[0].byteSize, 32);
    std::vector<std::string> members;
    for (const ComputeShaderParam& p : cbs[0].params)
        members.push_back(p.name + "@" + std::to_string(p.location) + "x" + std::to_string(p.columns));
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"bias@16x1", "scale@0x4"}));
    ASSERT_EQ(kernel.cbs.size(), 1u);
    EXPECT_EQ(kernel.cbs[0].name, "Params");
    EXPECT_EQ(kernel.cbs[0].nameIndex, -1);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, "Source");
    EXPECT_EQ(kernel.textures[0].bindPoint, 0);
    ASSERT_EQ(kernel.builtinSamplers.size(), 1u);
    EXPECT_EQ(kernel.builtinSamplers[0].sampler, 4);
    ASSERT_EQ(kernel.inBuffers.size(), 1u);
    EXPECT_EQ(kernel.inBuffers[0].name, "Values");
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 2);
    EXPECT_EQ(kernel.inBuffers[0].counter.bindIndex, 0);
    ASSERT_EQ(kernel.outBuffers.size(), 1u);
    EXPECT_EQ(kernel.outBuffers[0].name, "Result");
    EXPECT_EQ(kernel.outBuffers[0].bindPoint, 1);

    // A second kernel of the shader shares the constant buffer entry.
    ComputeShaderKernel other;
    device.ResolveComputeProgramResources(program, other, cbs, params, false);
    EXPECT_EQ(cbs.size(), 1u);
    EXPECT_EQ(other.cbs.size(), 1u);

    // Preserve: entries keep their places and take the program's bindings; a texture the program
    // lacks goes with its sampler; the high half of a texture's bind field stays.
    kernel.textures.insert(kernel.textures.begin(), ComputeShaderResource{"Gone", -1, 5, {}});
    kernel.builtinSamplers.insert(kernel.builtinSamplers.begin(), ComputeShaderBuiltinSampler{1, 5});
    kernel.textures[1].bindPoint = 0x00030007;
    kernel.inBuffers[0].bindPoint = 9;
    kernel.outBuffers.push_back(ComputeShaderResource{"Extra", -1, 4, {}});
    device.ResolveComputeProgramResources(program, kernel, cbs, params, true);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, "Source");
    EXPECT_EQ(kernel.textures[0].bindPoint, 0x00030000);
    ASSERT_EQ(kernel.builtinSamplers.size(), 1u);
    EXPECT_EQ(kernel.builtinSamplers[0].bindPoint, 0);
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 2);
    ASSERT_EQ(kernel.outBuffers.size(), 2u);
    EXPECT_EQ(kernel.outBuffers[1].bindPoint, 4) << "not in the program: left alone";

    ComputeProgramHandle none;
    device.ResolveComputeProgramResources(none, kernel, cbs, params, false);
    EXPECT_EQ(kernel.textures.size(), 1u) << "a null program changes nothing";
    device.DestroyComputeProgram(program);
}

// [SECTION] Constant buffers
TEST(ComputeGLES, ConstantBuffersUploadWhatIsDirtyAndBindAtTheirPoints)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ComputeProgramHandle program =
        MakeProgram(device, "#version 310 es\n"
                            "layout(local_size_x = 4) in;\n"
                            "layout(std140, binding = 3) uniform Params { vec4 scale; };\n"
                            "layout(std430, binding = 0) buffer Values { float v[]; };\n"
                            "void main() { v[gl_GlobalInvocationID.x] = scale[gl_GlobalInvocationID.x]; }\n");
    ASSERT_TRUE(program.IsValid());
    const uint32_t sizes[2] = {16, 64};
    ConstantBufferHandle handles[2];
    device.CreateComputeConstantBuffers(2, sizes, handles);
    ASSERT_NE(handles[0].object, nullptr);
    ASSERT_NE(GfxDeviceGLES::ConstantBufferID(handles[0]), GfxDeviceGLES::ConstantBufferID(handles[1]));

    const ComputeBufferID out = device.CreateComputeBufferID();
    device.CreateComputeBuffer(out, 4, 4, 0);
    const int bind = 0;
    const float data[8] = {9, 9, 9, 9, 1.5f, 2.5f, 3.5f, 4.5f};
    const uint32_t uploadSizes[2] = {16, 0}, offsets[2] = {16, 0};
    const int points[2] = {3, -1};
    auto run = [&](uint32_t dirty) {
        device.UpdateComputeConstantBuffers(2, handles, dirty, reinterpret_cast<const unsigned char*>(data),
                                            uploadSizes, offsets, points);
        device.UpdateComputeResources(0, nullptr, nullptr, 1, &out, &bind);
        device.DispatchComputeProgram(program, 1, 1, 1);
        std::vector<float> values(4);
        device.GetComputeBufferData(out, values.data(), 16);
        return values;
    };
    GLCallRecorder gl(session.Api());
    EXPECT_EQ(run(1), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f})) << "16 bytes from offset 16";
    EXPECT_EQ(gl.Count("glBindBufferBase"), 2) << "the constant buffer at 3 and the storage buffer";
    gl.Clear();
    EXPECT_EQ(run(0), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f})) << "nothing dirty: bound as it is";
    EXPECT_EQ(gl.Count("glBufferSubData") + gl.Count("glBufferData"), 0);

    {
        ConsoleCapture console;
        const uint32_t tooBig[2] = {64, 0};
        device.UpdateComputeConstantBuffers(2, handles, 1, reinterpret_cast<const unsigned char*>(data), tooBig, offsets,
                                            points);
        const int badPoints[2] = {ApiGLES::kMaxUniformBufferBindings, -1};
        device.UpdateComputeConstantBuffers(2, handles, 1, reinterpret_cast<const unsigned char*>(data), uploadSizes,
                                            offsets, badPoints);
        EXPECT_EQ(console.Lines().size(), 2u);
    }
    device.DestroyComputeConstantBuffers(2, handles);
    EXPECT_EQ(handles[0].object, nullptr);
    EXPECT_EQ(handles[1].object, nullptr);
    device.DestroyComputeBuffer(out);
    device.DestroyComputeProgram(program);
}

// [SECTION] Images
TEST(ComputeGLES, ImageTexturesNeedARandomWriteFormatAndAreWrittenForReal)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    const int kRGB565 = 4;
    ASSERT_TRUE(GetGraphicsCaps().supportsRandomWriteFormat[0]);
    ASSERT_FALSE(GetGraphicsCaps().supportsRandomWriteFormat[kRGB565]);
    RenderSurfaceBase* image = device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* plain =
        device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, kRGB565, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(plain, nullptr);

    GLCallRecorder gl(session.Api());
    {
        ConsoleCapture console;
        device.SetImageTexture(plain->textureID, 0);
        device.SetImageTexture(0, 0);
        EXPECT_EQ(console.Lines().size(), 1u);
        EXPECT_TRUE(console.Contains("Bad render texture format for random writes: Not supported as GL image unit "
                                     "format."));
    }
    EXPECT_EQ(gl.Count("glBindImageTexture"), 0);

    ComputeProgramHandle program =
        MakeProgram(device, "#version 310 es\n"
                            "layout(local_size_x = 4, local_size_y = 4) in;\n"
                            "layout(rgba8, binding = 2) writeonly uniform highp image2D Result;\n"
                            "void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                            "  imageStore(Result, p, vec4(float(p.x) / 3.0, float(p.y) / 3.0, 1.0, 1.0)); }\n");
    ASSERT_TRUE(program.IsValid());
    GfxDeviceGLES::ComputeResourcesGLES r;
    const uint32_t bind = 0x80000000u | 2;
    const TextureID texture = image->textureID;
    r.targetCount = 1;
    r.targetBinds = &bind;
    r.targetTextures = &texture;
    device.UpdateComputeResources(r);
    device.DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(gl.Count("glBindImageTexture"), 1);
    // Read back through a framebuffer, after the barrier a resolve would issue.
    device.GetBarriers().MemoryBarrierImmediate(device.GetBarriers().RunningSerial(), gl::kBarrierFramebuffer);
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, image, nullptr);
    device.SetRenderTargets(setup);
    device.BeforeDrawCall();
    const RGBA8Image pixels = korvotest::ReadFramebuffer(session.Api(), device.GetFramebuffer().GetFramebufferName(setup),
                                                         0, 0, 4, 4);
    EXPECT_EQ((int)pixels.pixels[(0 * 4 + 1) * 4 + 0], 85) << "x = 1 of 3 on the top row";
    EXPECT_EQ((int)pixels.pixels[(0 * 4 + 1) * 4 + 1], 255) << "y = 3 of 3";
    EXPECT_EQ((int)pixels.pixels[(0 * 4 + 1) * 4 + 2], 255);

    GfxRenderTargetSetup back;
    gles::FillRenderTargetSetup(back, device.GetFramebuffer().GetBackBufferColorSurface(),
                                device.GetFramebuffer().GetBackBufferDepthSurface());
    device.SetRenderTargets(back);
    RenderSurfaceHandle h1(image), h2(plain);
    device.DestroyRenderSurface(h1);
    device.DestroyRenderSurface(h2);
    device.DestroyComputeProgram(program);
}

// [SECTION] Barriers between draws
TEST(MemoryBarriersGLES, AnImageWrittenInOneDrawAndSampledInTheNextWaitsOnce)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    RenderSurfaceBase* image = device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(image, nullptr);
    GLCallRecorder gl(session.Api());

    device.SetRandomWriteTargetTexture(1, image->textureID);
    device.BeforeDrawCall();
    EXPECT_EQ(gl.Count("glBindImageTexture"), 1);
    EXPECT_EQ(Barriers(gl), 0) << "nothing was written before";
    device.ClearRandomWriteTargets();

    const GfxTextureParam sample = {0, 0, image->textureID};
    gl.Clear();
    device.SetTextures(kShaderFragment, 1, &sample);
    device.BeforeDrawCall();
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glMemoryBarrier", GL_TEXTURE_FETCH_BARRIER_BIT)});
    gl.Clear();
    device.SetTextures(kShaderFragment, 1, &sample);
    device.BeforeDrawCall();
    EXPECT_EQ(Barriers(gl), 0) << "sampled again without a write";

    // Written in draws one after another: each write waits for the one before, one call per draw.
    device.SetRandomWriteTargetTexture(0, image->textureID);
    const std::string bind = GLCallText("glBindImageTexture", 0, gles::GetTextureName(image->textureID), 0, GL_FALSE,
                                        0, GL_WRITE_ONLY, GL_RGBA8);
    for (int draw = 0; draw < 3; ++draw)
    {
        gl.Clear();
        device.BeforeDrawCall();
        const std::vector<std::string> expected = {bind,
                                                   GLCallText("glMemoryBarrier", GL_SHADER_IMAGE_ACCESS_BARRIER_BIT)};
        EXPECT_EQ(gl.Texts(), expected) << draw;
    }
    device.ClearRandomWriteTargets();
    gl.Clear();
    device.SetTextures(kShaderFragment, 1, &sample);
    device.BeforeDrawCall();
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glMemoryBarrier", GL_TEXTURE_FETCH_BARRIER_BIT)})
        << "the last write, made after its own draw's barrier, is waited for";
    device.ClearRandomWriteTargets();

    // An upload over the shader's write waits for it with the next pass that lets it through.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x40);
    device.UploadTexture2D(image->textureID, kTexDim2D, pixels.data(), (int)pixels.size(), 4, 4, kTexFormatRGBA32, 1, 0,
                           0, 0);
    EXPECT_NE(device.GetBarriers().Pending() & GL_TEXTURE_UPDATE_BARRIER_BIT, 0u);
    RenderSurfaceHandle handle(image);
    device.DestroyRenderSurface(handle);
}

namespace
{
// Every fragment copies the input buffer's value into the written buffer.
const char kStoringFragmentProgram[] =
    "#version 310 es\n"
    "#ifdef VERTEX\n"
    "void main() { vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "  gl_Position = vec4(p, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "layout(std430, binding = 0) buffer Hits { uint hits[]; };\n"
    "layout(std430, binding = 1) readonly buffer Input { uint value; };\n"
    "layout(location = 0) out highp vec4 color;\n"
    "void main() { hits[0] = value; color = vec4(1.0); }\n"
    "#endif\n";

struct StoringProgram
{
    explicit StoringProgram(GfxDeviceGLES& device) : device(device)
    {
        InitializeBuiltinShaderParamNames();
        dynamic_array<unsigned char> source(kMemTempAlloc);
        source.assign(reinterpret_cast<const unsigned char*>(kStoringFragmentProgram),
                      reinterpret_cast<const unsigned char*>(kStoringFragmentProgram) + strlen(kStoringFragmentProgram));
        CreateGpuProgramOutput output;
        program = new GlslGpuProgramGLES(5, source, output);
        params.reset(output.params ? output.params : new GpuProgramParameters());
        output.params = nullptr;
    }
    ~StoringProgram() { device.DestroyGpuProgram(program); }
    // Both faces of the full-screen triangle draw, with depth testing off.
    void PrepareDraw(int width, int height)
    {
        device.SetViewport(RectInt{0, 0, width, height});
        GfxRasterState raster = {};
        raster.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthState depth = {};
        depth.compareFunction = 0; // no depth test
        device.SetDepthState(device.CreateDepthState(depth));
    }
    // Binds it with a prepared buffer whose buffer section names `input` for the Input block.
    void Use(ComputeBufferID input)
    {
        const int32_t words[] = {-1, 0, 1, (int32_t)input, -1};
        prepared.assign(reinterpret_cast<const unsigned char*>(words),
                        reinterpret_cast<const unsigned char*>(words) + sizeof(words));
        GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
        const GpuProgramParameters* list[kShaderTypeCount] = {nullptr, params.get()};
        const unsigned char* buffers[kShaderTypeCount] = {nullptr, prepared.data()};
        device.SetShadersThreadable(programs, list, buffers);
    }
    GfxDeviceGLES& device;
    GlslGpuProgramGLES* program = nullptr;
    std::unique_ptr<GpuProgramParameters> params;
    std::vector<unsigned char> prepared;
};

uint32_t FirstWord(GfxDeviceGLES& device, ComputeBufferID id)
{
    uint32_t v = 0xFFFFFFFF;
    device.GetComputeBufferData(id, &v, 4);
    return v;
}
} // namespace

TEST(RandomWriteTargetsGLES, DrawsBindBufferSlotsAndProgramBuffersAndWriteThemForReal)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    device.BeginFrame();
    StoringProgram program(device);
    program.PrepareDraw(session.Width(), session.Height());
    ASSERT_TRUE(program.program->IsSupported());
    ASSERT_EQ(program.params->GetBufferParams().size(), 2u) << "Hits at binding 0, Input at 1";
    const ComputeBufferID hits = device.CreateComputeBufferID(), input = device.CreateComputeBufferID();
    device.CreateComputeBuffer(hits, 4, 4, 0);
    device.CreateComputeBuffer(input, 1, 4, 0);
    const uint32_t seven = 7;
    device.SetComputeBufferData(input, &seven, 4);

    // The prepared buffer's buffer section binds the input; the random-write slot the written buffer.
    GLCallRecorder gl(session.Api());
    program.Use(input);
    EXPECT_EQ(gl.Count("glBindBufferBase"), 1);
    device.SetRandomWriteTargetBuffer(0, hits);
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(gl.Count("glBindBufferBase"), 2);
    gl.Clear();
    EXPECT_EQ(FirstWord(device, hits), 7u);
    ASSERT_FALSE(gl.Texts().empty());
    EXPECT_EQ(gl.Texts().front(), GLCallText("glMemoryBarrier", GL_BUFFER_UPDATE_BARRIER_BIT))
        << "reading back waits for the draw's write";

    // New input data reaches the next draw.
    const uint32_t nine = 9;
    device.SetComputeBufferData(input, &nine, 4);
    program.Use(input);
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(FirstWord(device, hits), 9u);

    // A slot past the program's buffer parameters binds nothing.
    device.ClearRandomWriteTargets();
    device.SetRandomWriteTargetBuffer(5, hits);
    gl.Clear();
    device.BeforeDrawCall();
    EXPECT_EQ(gl.Count("glBindBufferBase"), 0);
    device.ClearRandomWriteTargets();
    device.DestroyComputeBuffer(hits);
    device.DestroyComputeBuffer(input);
}

TEST(RandomWriteTargetsGLES, IndirectDrawsReadArgumentsAComputeShaderWrote)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    device.BeginFrame();
    StoringProgram program(device);
    program.PrepareDraw(session.Width(), session.Height());
    ComputeProgramHandle writer =
        MakeProgram(device, "#version 310 es\n"
                            "layout(local_size_x = 1) in;\n"
                            "layout(std430, binding = 1) buffer Args { uint a[]; };\n"
                            "void main() { a[0] = 3u; a[1] = 1u; a[2] = 0u; a[3] = 0u; }\n");
    ASSERT_TRUE(writer.IsValid());
    const ComputeBufferID args = device.CreateComputeBufferID(), hits = device.CreateComputeBufferID();
    device.CreateComputeBuffer(args, 4, 4, 0x100);
    device.CreateComputeBuffer(hits, 4, 4, 0);
    const int bind = 1;
    device.UpdateComputeResources(0, nullptr, nullptr, 1, &args, &bind);
    device.DispatchComputeProgram(writer, 1, 1, 1);

    const ComputeBufferID input = device.CreateComputeBufferID();
    device.CreateComputeBuffer(input, 1, 4, 0);
    const uint32_t seven = 7;
    device.SetComputeBufferData(input, &seven, 4);
    program.Use(input);
    device.SetRandomWriteTargetBuffer(0, hits);
    GLCallRecorder gl(session.Api());
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, args, 0);
    EXPECT_EQ(gl.Count("glDrawArraysIndirect"), 1);
    ASSERT_EQ(Barriers(gl), 1) << "one barrier for the draw";
    for (const GLCall& call : gl.Calls())
        if (std::string(call.name) == "glMemoryBarrier")
        {
            EXPECT_NE(call.args[0] & GL_COMMAND_BARRIER_BIT, 0) << "the arguments were written by a shader";
        }
    EXPECT_EQ(FirstWord(device, hits), 7u) << "the three vertices drew";

    gl.Clear();
    {
        ConsoleCapture console;
        device.DrawNullGeometryIndirect(kPrimitiveTriangles, args, 4);
        device.DrawNullGeometryIndirect(kPrimitiveTriangles, args, 2);
        EXPECT_EQ(console.Lines().size(), 2u) << "arguments past the buffer or unaligned";
    }
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, 12345, 0);
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(gl.Count("glDrawArraysIndirect"), 0) << "unknown buffers draw nothing";
    device.ClearRandomWriteTargets();
    device.DestroyComputeBuffer(args);
    device.DestroyComputeBuffer(hits);
    device.DestroyComputeBuffer(input);
    device.DestroyComputeProgram(writer);
}

TEST(ComputeGLES, WithoutComputeTheNewOperationsReturnAtOnce)
{
    KORVO_REQUIRE_GLES();
    GLESDeviceSession session; // level 2
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    const uint32_t sizes[1] = {16};
    ConstantBufferHandle handle;
    handle.object = reinterpret_cast<void*>(1);
    GLCallRecorder gl(session.Api());
    device.CreateComputeConstantBuffers(1, sizes, &handle);
    EXPECT_EQ(handle.object, nullptr);
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, 4, 2);
    device.SetComputeBufferCounterValue(id, 3);
    device.CopyComputeBufferCount(id, id, 0);
    device.SetImageTexture(5, 0);
    device.DrawNullGeometryIndirect(kPrimitiveTriangles, id, 0);
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> params;
    device.ResolveComputeProgramResources(ComputeProgramHandle(), kernel, cbs, params, false);
    device.SetRandomWriteTargetBuffer(0, id);
    device.BeforeDrawCall();
    EXPECT_EQ(Barriers(gl) + gl.Count("glBindImageTexture") + gl.Count("glDrawArraysIndirect") +
                  gl.Count("glBindBufferBase"),
              0);
    EXPECT_EQ(device.GetBarriers().RunningSerial(), 1u);
}

TEST(ComputeGLES, KernelBindingsPastTheLimitsAreRefused)
{
    KORVO_REQUIRE_GLES();
    ComputeSession session;
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    RenderSurfaceBase* image = device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    const ComputeBufferID buffer = device.CreateComputeBufferID();
    device.CreateComputeBuffer(buffer, 4, 4, 2);
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;

    struct Case
    {
        const char* what;
        uint32_t textureUnit, imageUnit;
        ComputeBufferCounter counter;
    };
    const Case cases[] = {{"texture unit", 40, 0, {}},
                          {"image unit", 0, 1000, {}},
                          {"counter binding", 0, 0, {g.maxAtomicCounterBufferBindings, 0}},
                          {"counter offset", 0, 0, {0, 1024}}};
    for (const Case& c : cases)
    {
        GfxDeviceGLES::ComputeResourcesGLES r;
        const TextureID texture = image->textureID;
        const TextureDimension dim = kTexDim2D;
        const uint32_t sampler = 0;
        const uint32_t binds[2] = {0x80000000u | c.imageUnit, 0};
        const ComputeBufferID buffers[2] = {0, buffer};
        const TextureID textures[2] = {texture, 0};
        const ComputeBufferCounter counters[2] = {{}, c.counter};
        if (c.textureUnit)
        {
            r.textureCount = 1;
            r.textures = &texture;
            r.textureDimensions = &dim;
            r.textureUnits = &c.textureUnit;
            r.samplers = &sampler;
        }
        else
        {
            r.targetCount = 2;
            r.targetBinds = binds;
            r.targetBuffers = buffers;
            r.targetTextures = textures;
            r.targetCounters = counters;
        }
        GLCallRecorder gl(session.Api());
        ConsoleCapture console;
        device.UpdateComputeResources(r);
        EXPECT_EQ(console.Lines().size(), 1u) << c.what;
        if (c.textureUnit)
            EXPECT_EQ(gl.Count("glBindTexture") + gl.Count("glActiveTexture"), 0) << c.what;
        else if (c.imageUnit)
            EXPECT_EQ(gl.Count("glBindImageTexture"), 0) << c.what;
        else
        {
            for (const GLCall& call : gl.Calls())
                if (std::string(call.name) == "glBindBufferBase")
                {
                    EXPECT_NE(call.args[0], GL_ATOMIC_COUNTER_BUFFER) << c.what;
                }
            EXPECT_EQ(device.GetCounterSlotOwner(0), 0) << c.what;
        }
    }
    device.DestroyComputeBuffer(buffer);
    RenderSurfaceHandle handle(image);
    device.DestroyRenderSurface(handle);
}
