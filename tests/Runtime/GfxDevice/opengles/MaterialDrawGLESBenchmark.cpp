// 10,000 draws per frame on Mesa: each a material's pass set-up (SetPassFast, values unchanged)
// and a DrawBuffers of one small triangle from device buffers, against a hand-written GL loop
// drawing the same triangle with the same program and state (one glUniformMatrix4fv and one
// glDrawElements per draw). DeviceOverBare runs both alternately and reports the time ratio, the
// device's overhead; the device benchmark also reports the GL calls it makes per draw. Frames end
// with glFinish, so Mesa's rasteriser threads are counted: real time.

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
const int kDraws = 10000;

const char* const kGlsl = "#version 300 es\n"
                          "#ifdef VERTEX\n"
                          "in vec4 _glesVertex;\n"
                          "uniform highp mat4 glstate_matrix_mvp;\n"
                          "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                          "#endif\n"
                          "#ifdef FRAGMENT\n"
                          "uniform lowp vec4 _Color;\n"
                          "layout(location = 0) out lowp vec4 _glesFragData;\n"
                          "void main() { _glesFragData = _Color; }\n"
                          "#endif\n";

const float kTriangle[9] = {-0.01f, -0.01f, 0, 0, 0.01f, 0, 0.01f, -0.01f, 0};
const uint16_t kIndices[3] = {0, 1, 2};

// The shader (its program baked as the content build does), a material and the triangle's
// buffers on a level-2 device.
struct Scene
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    Shader* shader = nullptr;
    Korvo::Material* material = nullptr;
    Vistrel::Pass* pass = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;

    bool Start()
    {
        static bool s_Objects = (shadertest::StartShaderAssetObjects(), Shader::InstallShaderHooks(), true);
        (void)s_Objects;
        session.reset(new glestest::GLESDeviceSession());
        if (!session->Valid())
            return false;
        ShaderAssetContent content;
        content.name = "Bench/Draw";
        content.source = std::string("Shader \"Bench/Draw\" { Properties { _Color (\"c\", Color) = (1, 0, 0, 1) }\n"
                                     "SubShader { Pass { Cull Off ZTest Always ZWrite Off\n"
                                     "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
                                     "Program \"fp\" { SubProgram \"gles3 \" { \"") +
                         kGlsl + "\" } } } }\nFallback Off }\n";
        if (!BakeShaderPrograms(content))
            return false;
        const dynamic_array<uint8_t> bytes = WriteShaderAssetData(content);
        shader = ProduceObject<Shader>();
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        shader->Transfer(reader);
        reader.GetCachedReader().End();
        shader->AwakeFromLoadThreaded();
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!shader->GetParsedShader() || shader->GetParsedShader()->subShaders.empty())
            return false;
        material = Korvo::Material::CreateMaterial(*shader, 0);
        pass = shader->GetParsedShader()->subShaders[0]->passes[0];
        GfxDeviceGLES& device = *session->device;
        vertices = device.CreateVertexBuffer();
        indices = device.CreateIndexBuffer();
        device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof kTriangle, kTriangle, 0);
        device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof kIndices, kIndices, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        declaration = device.GetVertexDeclaration(layout);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity);
        device.BeginFrame();
        device.SetViewport(RectInt(0, 0, session->Width(), session->Height()));
        return material->SetPassFast(pass, g_SharedPassContext, shader, 0) != nullptr;
    }

    void DeviceFrame()
    {
        GfxDeviceGLES& device = *session->device;
        const VertexStreamSource stream{vertices, 12};
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        for (int i = 0; i < kDraws; ++i)
        {
            const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
            device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, *channels);
        }
        device.FinishRendering();
    }
};

// The same triangle with a program of the same source, made and drawn with bare GL calls.
struct BareScene
{
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint mvp = -1, color = -1;

    static GLuint Compile(GLenum stage, const char* source)
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }
    void Start(glestest::GLESDeviceSession& session)
    {
        const std::string vertex = "#version 300 es\nin vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                   "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
        const std::string fragment = "#version 300 es\nprecision highp float;\nuniform lowp vec4 _Color;\n"
                                     "layout(location = 0) out lowp vec4 _glesFragData;\n"
                                     "void main() { _glesFragData = _Color; }\n";
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex.c_str()));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment.c_str()));
        glBindAttribLocation(program, 0, "_glesVertex");
        glLinkProgram(program);
        mvp = glGetUniformLocation(program, "glstate_matrix_mvp");
        color = glGetUniformLocation(program, "_Color");
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof kTriangle, kTriangle, GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kIndices, kIndices, GL_STATIC_DRAW);
        (void)session;
    }
    void Frame(glestest::GLESDeviceSession& session)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, session.BackBufferFBO());
        glViewport(0, 0, session.Width(), session.Height());
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(program);
        const float red[4] = {1, 0, 0, 1};
        glUniform4fv(color, 1, red);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        Matrix4x4f identity;
        identity.SetIdentity();
        for (int i = 0; i < kDraws; ++i)
        {
            glUniformMatrix4fv(mvp, 1, GL_FALSE, identity.m_Data);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
};

void GLESMaterialDraws(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start())
        return state.SkipWithError("no OpenGL ES on this machine");
    for (auto _ : state)
        scene.DeviceFrame();
    {
        GLCallRecorder gl(scene.session->device->GetApi());
        scene.DeviceFrame();
        state.counters["glCallsPerDraw"] = (double)gl.Calls().size() / kDraws;
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(GLESMaterialDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareGLDraws(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start())
        return state.SkipWithError("no OpenGL ES on this machine");
    BareScene bare;
    bare.Start(*scene.session);
    for (auto _ : state)
        bare.Frame(*scene.session);
    state.counters["glCallsPerDraw"] = 2;
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BareGLDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void DeviceOverBareDraws(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start())
        return state.SkipWithError("no OpenGL ES on this machine");
    BareScene bare;
    bare.Start(*scene.session);
    using Clock = std::chrono::steady_clock;
    Clock::duration deviceTime{}, bareTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        scene.DeviceFrame();
        const auto t1 = Clock::now();
        bare.Frame(*scene.session);
        // The bare calls went around the device's cache.
        scene.session->device->InvalidateState();
        deviceTime += t1 - t0;
        bareTime += Clock::now() - t1;
    }
    state.counters["ratio"] = bareTime.count() ? (double)deviceTime.count() / (double)bareTime.count() : 0.0;
}
BENCHMARK(DeviceOverBareDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
